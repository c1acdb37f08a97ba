#pragma once
// The minimal baton tool: the menu-mode switch that the menu flow sets, whether the baton is
// disabled, its delayed put-away, which the global input step asks for, and the owners that
// keep it from swinging. The player subsystem replaces it with the baton tool.

#include <algorithm>
#include <vector>

#include "engine/object/world.h"
#include "game/player/player_state/player_inventory.h"
#include "game/vr_input/hands/player_hand_tool.h"

namespace game {

class PlayerToolMelee : public PlayerHandTool {
  AERIE_COMPONENT(PlayerToolMelee, PlayerHandTool)

 public:
  // Owners that hold the switch; no duplicates. The switch is on while any is listed.
  static void AddBatonMenuModeObject(const void* owner) {
    if (std::find(batonMenuModeObjects.begin(), batonMenuModeObjects.end(), owner) == batonMenuModeObjects.end())
      batonMenuModeObjects.push_back(owner);
  }
  static void RemoveBatonMenuModeObject(const void* owner) { std::erase(batonMenuModeObjects, owner); }
  static inline std::vector<const void*> batonMenuModeObjects;
  static bool InMenuMode() { return !batonMenuModeObjects.empty(); }

  // Owners that disable the baton; no duplicates.
  static void AddBatonDisabler(const void* owner) {
    if (std::find(batonDisablers.begin(), batonDisablers.end(), owner) == batonDisablers.end())
      batonDisablers.push_back(owner);
  }
  static void RemoveBatonDisabler(const void* owner) { std::erase(batonDisablers, owner); }
  static inline std::vector<const void*> batonDisablers;
  // The owners belong to the engine world: its reset lets the baton go.
  static inline const int resetHook = engine::World::AddResetHook([] { batonDisablers.clear(); });
  // True while any owner disables the baton, or while the baton is not unlocked.
  static bool BatonDisabled() {
    return !batonDisablers.empty() || !PlayerInventory::instance().IsUnlocked(PlayerInventory::BATON);
  }

  // Owners that keep the baton from swinging (a trigger whose start the baton button gives);
  // no duplicates. The baton does not swing while any is listed.
  static void AddSwingPreventer(const void* owner) {
    if (std::find(swingPreventers.begin(), swingPreventers.end(), owner) == swingPreventers.end())
      swingPreventers.push_back(owner);
  }
  static void RemoveSwingPreventer(const void* owner) { std::erase(swingPreventers, owner); }
  static bool SwingPrevented() { return !swingPreventers.empty(); }
  static inline std::vector<const void*> swingPreventers;
  static inline const int swingPreventersResetHook = engine::World::AddResetHook([] { swingPreventers.clear(); });

  // Puts the baton away after a short delay; here it only counts the requests.
  void DelayedPutAway() { ++delayedPutAwayRequests; }
  int delayedPutAwayRequests = 0;
};

}  // namespace game
