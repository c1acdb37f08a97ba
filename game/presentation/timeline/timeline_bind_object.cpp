/*
 * Offers one object to the bind registry under a track name. Without onlyWhenEnabled the entry
 * lasts from Awake to OnDestroy; with it, from each OnEnable to the next OnDisable.
 */
#include "game/presentation/timeline/timeline_bind_object.h"

#include "game/presentation/timeline/timeline_bind_manager.h"

namespace game {

void TimelineBindObject::Describe(engine::TypeBuilder<TimelineBindObject>& t) {
  t.Field("boundObject", &TimelineBindObject::boundObject);
  t.Field("trackName", &TimelineBindObject::trackName);
  t.Field("onlyWhenEnabled", &TimelineBindObject::onlyWhenEnabled);
}

void TimelineBindObject::Awake() {
  if (!onlyWhenEnabled) TimelineBindManager::AddObject(trackName, boundObject.Get());
}

void TimelineBindObject::OnEnable() {
  if (onlyWhenEnabled) TimelineBindManager::AddObject(trackName, boundObject.Get());
}

void TimelineBindObject::OnDisable() {
  // Removal matches on name and object, so neither field may change between adding and removing,
  // or the old entry stays.
  if (onlyWhenEnabled) TimelineBindManager::RemoveObject(trackName, boundObject);
}

// With onlyWhenEnabled the disable before this has removed the entry already; removing again
// finds nothing.
void TimelineBindObject::OnDestroy() { TimelineBindManager::RemoveObject(trackName, boundObject); }

}  // namespace game
