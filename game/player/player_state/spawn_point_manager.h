#pragma once
// The minimal spawn-point manager that start-up initialises and the save stations set: the
// current spawn point's GUID, copied in by SetSpawnPoint. The player subsystem replaces it
// with the saved current spawn point.

#include "engine/object/world.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"

namespace game {

class SpawnPointManager {
 public:
  static void Initialize() { initialized = true; }
  static inline bool initialized = false;

  static SpawnPointManager* instance() {
    static SpawnPointManager manager;
    return &manager;
  }

  // The spawn point of that GUID becomes the player's respawn point. Each call is counted.
  void SetSpawnPoint(const UnityGuidWrapper& spawnGuid) {
    savedGuid = spawnGuid.GUID();
    ++spawnPointsSet;
  }

  // The 16 bytes of the current spawn point's GUID; all zeros for none.
  Guid savedGuid{};
  int spawnPointsSet = 0;
};

// The manager belongs to the engine world: its reset forgets the spawn point. (Outside the
// class, where the class is complete.)
inline const int spawnPointManagerResetHook = engine::World::AddResetHook([] {
  SpawnPointManager* m = SpawnPointManager::instance();
  m->savedGuid = Guid{};
  m->spawnPointsSet = 0;
});

}  // namespace game
