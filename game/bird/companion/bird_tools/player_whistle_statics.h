#pragma once
// The whistle's shared state: its blockers, whether its pointer line is on, the blow count the
// quests read and its static events. Header only, on engine types alone, so that the code
// below the whistle (the hints, the menus, the quit flow's wiring) can read and hold it
// without linking the whistle tool; PlayerWhistle derives from it and is the only writer of
// the aiming flag, the count and the events.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include <algorithm>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"

namespace game {

class WhistleTargetBase;

class PlayerWhistleStatics {
 public:
  // Owners that block the whistle; no duplicates. Blocked while any is listed.
  static void AddBlocker(const void* source) {
    if (std::find(whistleBlockers.begin(), whistleBlockers.end(), source) == whistleBlockers.end()) {
      whistleBlockers.push_back(source);
    }
  }
  static void RemoveBlocker(const void* source) { std::erase(whistleBlockers, source); }
  static bool Blocked() { return !whistleBlockers.empty(); }

  // The pointer line is on.
  static bool IsAiming() { return isAiming; }
  // Blows counted for quests.
  static int ExtraWhistleCount() { return extraWhistleCount; }

  static inline std::vector<const void*> whistleBlockers;
  // Level time before which blows are not counted.
  static inline float allowWhistleCountTime = 0.0f;
  static inline bool isAiming = false;
  static inline int extraWhistleCount = 0;

  // The pointer line turned on, turned off; the selected target changed (null: none); any
  // blow, counted or not, call or command.
  static inline engine::CallbackList<> OnWhistleAim;
  static inline engine::CallbackList<> OnWhistleAimStop;
  static inline engine::CallbackList<WhistleTargetBase*> OnWhistleTarget;
  static inline engine::CallbackList<> OnWhistleBlow;

 private:
  static inline const int resetHook = engine::World::AddResetHook([] {
    whistleBlockers.clear();
    allowWhistleCountTime = 0.0f;
    isAiming = false;
    extraWhistleCount = 0;
    OnWhistleAim.Clear();
    OnWhistleAimStop.Clear();
    OnWhistleTarget.Clear();
    OnWhistleBlow.Clear();
  });
};

}  // namespace game
