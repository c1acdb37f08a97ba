/*
 * Rebuilds the graph inside Awake, so activating the object bears the cost; without a director it
 * only disables itself.
 */
#include "game/presentation/timeline/timeline_prebuild_graph.h"

namespace game {

void TimelinePrebuildGraph::Describe(engine::TypeBuilder<TimelinePrebuildGraph>& t) {
  t.Field("director", &TimelinePrebuildGraph::director);
}

void TimelinePrebuildGraph::Awake() {
  if (engine::PlayableDirector* d = director.Get()) d->RebuildGraph();
  SetEnabled(false);
}

}  // namespace game
