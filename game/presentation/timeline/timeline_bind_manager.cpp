/*
 * Keeps the list that pairs track names with objects. The static calls all go through one lazily
 * made instance, so a World reset can drop it and the next call starts with an empty list.
 */
#include "game/presentation/timeline/timeline_bind_manager.h"

#include "engine/object/world.h"

namespace game {

namespace {

std::unique_ptr<TimelineBindManager>& Instance() {
  static std::unique_ptr<TimelineBindManager> instance;
  return instance;
}

// The entries and listeners belong to the World's objects.
const int kResetHook = engine::World::AddResetHook([] {
  Instance().reset();
  TimelineBindManager::OnAddedObject.Clear();
});

}  // namespace

TimelineBindManager::TimelineBindManager() { bindInfos.reserve(64); }

TimelineBindManager& TimelineBindManager::instance() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TimelineBindManager>();
  return *instance;
}

void TimelineBindManager::AddObject(std::string_view trackName, engine::Object* boundObject) {
  // Stored before the callback is raised, so a listener that looks up the name already finds an
  // entry.
  instance().bindInfos.push_back(TimelineBindInfo{boundObject, std::string(trackName)});
  OnAddedObject.Invoke(trackName, boundObject);
}

void TimelineBindManager::RemoveObject(std::string_view trackName, const engine::Ref<engine::Object>& boundObject) {
  auto& list = instance().bindInfos;
  // From the last entry to the first, the last entry moving into each freed place.
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].boundObject.instanceId() != boundObject.instanceId() || list[i].trackName != trackName) continue;
    // The entry moved in comes from a higher index, which this backward scan has already checked,
    // so none is skipped. The test avoids moving the last entry onto itself.
    if (i + 1 != list.size()) list[i] = std::move(list.back());
    list.pop_back();
  }
}

engine::Object* TimelineBindManager::FindTrack(std::string_view trackName) {
  for (const TimelineBindInfo& info : instance().bindInfos) {
    if (info.trackName == trackName) return info.boundObject.Get();
  }
  return nullptr;
}

}  // namespace game
