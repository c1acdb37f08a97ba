#pragma once
// The minimal grab tool of a hand, with the static owner list that blocks grabbing. The VR
// subsystem replaces it with the real grab tool.

#include <algorithm>
#include <vector>

#include "game/vr_input/hands/player_hand_tool.h"

namespace game {

class PlayerGrabObject : public PlayerHandTool {
  AERIE_COMPONENT(PlayerGrabObject, PlayerHandTool)

 public:
  // Owners that block grabbing; no duplicates. Grabbing is blocked while any is listed.
  static void AddBlocker(const void* owner) {
    if (std::find(blockers.begin(), blockers.end(), owner) == blockers.end()) blockers.push_back(owner);
  }
  static void RemoveBlocker(const void* owner) { std::erase(blockers, owner); }
  static bool Blocked() { return !blockers.empty(); }
  static inline std::vector<const void*> blockers;

  // A pickup that the other hand takes: forgets it when it is the one held (unless grabbing is
  // blocked).
  void SwitchPickupHands(engine::Object* pickup) {
    if (!Blocked() && HeldObject == engine::Ref<engine::Object>(pickup)) HeldObject = nullptr;
  }
  // Forgets the held object; pickups call it when they leave the hand.
  void ReleaseHeldObject() { HeldObject = nullptr; }

  // The pickup this hand holds, or none.
  engine::Ref<engine::Object> HeldObject;
};

}  // namespace game
