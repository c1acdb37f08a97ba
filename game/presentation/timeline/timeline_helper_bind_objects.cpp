/*
 * Fills a director's empty timeline bindings from TimelineBindManager. Check looks up each unbound
 * output by stream name; when one is missing, Awake or Update subscribes, and OnAddedObject fills
 * it once that name is registered. Neither path replaces an existing binding, which is what makes
 * repeated checks and duplicate handlers harmless.
 */
#include "game/presentation/timeline/timeline_helper_bind_objects.h"

#include "engine/timeline/timeline_asset.h"
#include "game/presentation/timeline/timeline_bind_manager.h"

namespace game {

namespace {
using Handler = engine::Delegate<void(std::string_view, engine::Object*)>;
}  // namespace

void TimelineHelperBindObjects::Describe(engine::TypeBuilder<TimelineHelperBindObjects>& t) {
  t.Field("director", &TimelineHelperBindObjects::director);
}

void TimelineHelperBindObjects::Awake() {
  if (!Check()) Subscribe();
}

void TimelineHelperBindObjects::Update() {
  if (!Check()) Subscribe();
}

void TimelineHelperBindObjects::Subscribe() {
  TimelineBindManager::OnAddedObject.Add(Handler(this, &TimelineHelperBindObjects::OnAddedObject));
}

bool TimelineHelperBindObjects::Check() {
  engine::PlayableDirector* d = director.Get();
  // True here means there is nothing to wait for, so the caller does not subscribe.
  if (d == nullptr) return true;
  bool complete = true;
  if (const engine::TimelineAsset* timeline = d->playableAsset()) {
    for (const engine::PlayableBinding& output : timeline->outputs()) {
      if (d->GetGenericBinding(output.sourceObject) != nullptr) continue;
      if (engine::Object* found = TimelineBindManager::FindTrack(output.streamName)) {
        d->SetGenericBinding(output.sourceObject, found);
      } else {
        complete = false;
      }
    }
  }
  // Stops Update, so enabling the component again leads to one check rather than one per frame.
  SetEnabled(false);
  // Takes away one copy of the handler: a helper subscribed three times keeps two.
  if (complete) TimelineBindManager::OnAddedObject.Remove(Handler(this, &TimelineHelperBindObjects::OnAddedObject));
  return complete;
}

void TimelineHelperBindObjects::OnAddedObject(std::string_view trackName, engine::Object* obj) {
  engine::PlayableDirector* d = director.Get();
  if (d == nullptr) return;
  const engine::TimelineAsset* timeline = d->playableAsset();
  if (timeline == nullptr) return;
  for (const engine::PlayableBinding& output : timeline->outputs()) {
    if (output.streamName != trackName || d->GetGenericBinding(output.sourceObject) != nullptr) continue;
    d->SetGenericBinding(output.sourceObject, obj);
  }
}

}  // namespace game
