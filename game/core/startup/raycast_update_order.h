#pragma once
// The one dispatcher entry that runs the raycast-heavy per-frame work of several subsystems in
// a fixed order: the left hand's interaction, the right hand's, the teleport, the creature leg
// contacts, the drone raycasts. A step that throws ends that pass; the dispatcher logs it.

#include <functional>

#include "game/core/updater/updater.h"

namespace game {

class PlayerTeleport;

class RaycastUpdateOrder {
 public:
  // Registers OnUpdate on the update list once.
  static void Init();
  static void OnUpdate();
  static void ResetForTests();

  // The two hands' interaction passes, left then right: the VR subsystem's hands, which the top
  // module fills in; empty, there are none.
  static inline std::function<void()> handInteractions;
  // Set by the teleport itself; may be absent.
  static inline PlayerTeleport* teleport = nullptr;
  static inline Updater::UpdateHandle updateHandle;
};

}  // namespace game
