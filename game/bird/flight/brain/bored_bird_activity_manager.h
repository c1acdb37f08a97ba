#pragma once
// BoredBirdActivityManager: the list of the bored-bird activities that are enabled, and the
// choice of one for a bored bird: the valid one in reach with the highest priority.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/object.h"
#include "engine/object/world.h"

namespace game {

class BoredBirdActivityBase;

class BoredBirdActivityManager {
 public:
  // The one manager, for the whole run.
  static BoredBirdActivityManager instance;

  // Appends the activity (an activity enabled twice without a disable is listed twice).
  void AddActivity(BoredBirdActivityBase* activity);
  // Removes the first occurrence: the last entry takes its place. Nothing when absent.
  void RemoveActivity(BoredBirdActivityBase* activity);
  // The valid activity in reach of `position` with the highest priority (equal priorities:
  // the one nearest the end of the list) among those whose minimum bored time `timeBored`
  // has reached; none when there is none. Entries whose activity was destroyed are purged on
  // the way. Allocates nothing.
  BoredBirdActivityBase* ChooseActivity(const engine::Vector3& position, float timeBored);

  std::vector<engine::Ref<BoredBirdActivityBase>> activities;

 private:
  // Removes entry `index`: the last entry moves into its place.
  void RemoveAt(size_t index);
};

inline BoredBirdActivityManager BoredBirdActivityManager::instance;

// The activities belong to the engine world: its reset forgets them.
inline const int boredBirdActivitiesResetHook =
    engine::World::AddResetHook([] { BoredBirdActivityManager::instance.activities.clear(); });

}  // namespace game
