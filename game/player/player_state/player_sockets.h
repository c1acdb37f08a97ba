#pragma once
// The minimal player sockets: the component on the player rig that enemies reach through the
// player's detection trigger. The player subsystem completes it with the rig's attachment
// points.

#include "engine/object/behaviour.h"

namespace game {

class PlayerSockets : public engine::Behaviour {
  AERIE_COMPONENT(PlayerSockets, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerSockets>&) {}
};

}  // namespace game
