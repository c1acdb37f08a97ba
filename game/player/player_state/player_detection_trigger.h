#pragma once
// PlayerDetectionTrigger: marks one of the player's detection colliders. Enemies recognise the
// player by finding this component on a collider of the layer "PlayerDetectionTrigger", and
// reach the player's sockets through it.

#include "engine/object/behaviour.h"
#include "game/player/player_state/player_sockets.h"

namespace game {

class PlayerDetectionTrigger : public engine::Behaviour {
  AERIE_COMPONENT(PlayerDetectionTrigger, engine::Behaviour)

 public:
  static constexpr const char* kLayerName = "PlayerDetectionTrigger";

  static void Describe(engine::TypeBuilder<PlayerDetectionTrigger>& t) {
    t.Field("sockets", &PlayerDetectionTrigger::sockets);
  }

  PlayerSockets* Sockets() const { return sockets.Get(); }

  engine::Ref<PlayerSockets> sockets;
};

}  // namespace game
