#pragma once
// The minimal spawn point: a place the player can respawn at, named by its GUID. The player
// subsystem replaces it with the spawn point that places the player.

#include "engine/object/behaviour.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"

namespace game {

class PlayerSpawnPoint : public engine::Behaviour {
  AERIE_COMPONENT(PlayerSpawnPoint, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerSpawnPoint>& t) { t.Field("guid", &PlayerSpawnPoint::guid); }

  UnityGuidWrapper guid;
};

}  // namespace game
