#pragma once
// The minimal player-spawning service that the core runtime reads and timelines move the
// player with. The player subsystem replaces it with the real spawning component; until then
// the spawn is reported by hand and a teleport moves the active rig's root.

#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

class PlayerSpawning {
 public:
  // True once 0.5 s of game time have passed since the last spawn.
  static bool SpawnSucceeded() { return spawnSucceeded; }
  static void SetSpawnSucceededForTests(bool value) { spawnSucceeded = value; }
  // Raised at the end of every spawn.
  static inline engine::CallbackList<> OnDidRespawn;

  // Places the player's rig (the root of the VR mode's active configuration) at `position`
  // with `rotation`. Without a mode manager or a rig root nothing moves; the call is recorded
  // either way. The manager is reached through the core's rig interface, which the top module
  // fills.
  static void TeleportTo(const engine::Vector3& position, const engine::Quaternion& rotation) {
    teleports.push_back(Teleport{position, rotation});
    IVRModeManager* vr = IVRModeManager::instance();
    engine::Transform* root = vr != nullptr ? vr->ActiveConfig().root.Get() : nullptr;
    if (root != nullptr) root->SetPositionAndRotation(position, rotation);
  }
  struct Teleport {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  // Every teleport asked for since the World was reset, oldest first.
  static inline std::vector<Teleport> teleports;
  static inline const int resetHook = engine::World::AddResetHook([] { teleports.clear(); });

 private:
  static inline bool spawnSucceeded = false;
};

}  // namespace game
