#pragma once
// PlayerWhistleFaceTrigger: marks the collider at the player's face. The whistle hand entering
// it is the motion-controller call gesture (the whistle raised to the mouth).

#include "engine/object/behaviour.h"

namespace game {

class PlayerWhistleFaceTrigger : public engine::Behaviour {
  AERIE_COMPONENT(PlayerWhistleFaceTrigger, engine::Behaviour)
};

}  // namespace game
