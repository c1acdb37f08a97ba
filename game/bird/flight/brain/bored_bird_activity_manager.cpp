#include "game/bird/flight/brain/bored_bird_activity_manager.h"

#include <algorithm>

#include "game/bird/flight/brain/bored_bird_activity_base.h"

namespace game {

void BoredBirdActivityManager::AddActivity(BoredBirdActivityBase* activity) { activities.emplace_back(activity); }

void BoredBirdActivityManager::RemoveActivity(BoredBirdActivityBase* activity) {
  if (activity == nullptr) return;
  // By instance id: inside its destroy callbacks the activity already reads as none.
  const int32_t id = activity->GetInstanceID();
  for (size_t i = 0; i < activities.size(); ++i) {
    if (activities[i].instanceId() == id) {
      RemoveAt(i);
      return;
    }
  }
}

void BoredBirdActivityManager::RemoveAt(size_t index) {
  activities[index] = activities.back();
  activities.pop_back();
}

BoredBirdActivityBase* BoredBirdActivityManager::ChooseActivity(const engine::Vector3& position, float timeBored) {
  int bestPriority = -1;
  BoredBirdActivityBase* choice = nullptr;
  // From the last entry down: a purged entry takes the last one, which was looked at already.
  for (size_t i = activities.size(); i-- > 0;) {
    BoredBirdActivityBase* activity = activities[i].Get();
    // A destroyed activity's fields cannot be read, so it goes before its minimum bored time
    // is asked; it could not have been chosen either way.
    if (activity == nullptr) {
      RemoveAt(i);
      continue;
    }
    if (timeBored < activity->MinimumBoredTime()) continue;
    if (!activity->isValid() || activity->Priority() <= bestPriority) continue;
    // Height only counts while the bird is below the activity.
    const engine::Vector3 at = activity->position();
    const engine::Vector3 d = position - engine::Vector3(at.x, std::max(position.y, at.y), at.z);
    const float radius = activity->Radius();
    if (d.sqrMagnitude() <= radius * radius) {
      choice = activity;
      bestPriority = activity->Priority();
    }
  }
  return choice;
}

}  // namespace game
