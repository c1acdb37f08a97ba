#pragma once
// Builds its director's playable graph when created, so that the timeline's first frame does
// not pay for it, and disables itself.
//
//   - type: TimelinePrebuildGraph
//     fields: {director: {ref: 1, component: PlayableDirector}}

#include "engine/object/behaviour.h"
#include "engine/timeline/playable_director.h"

namespace game {

class TimelinePrebuildGraph : public engine::Behaviour {
  AERIE_COMPONENT(TimelinePrebuildGraph, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TimelinePrebuildGraph>& t);

  engine::Ref<engine::PlayableDirector> director;

 protected:
  void Awake() override;
};

}  // namespace game
