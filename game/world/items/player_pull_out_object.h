#pragma once
// The minimal pull-out pickup: an object stuck in something (a needle in the bird) that the
// player pulls out by taking it into a hand. Whatever it is stuck in listens to its pickup.
// The items subsystem replaces it with the pull-out resistance and its hand feedback.

#include "game/world/items/player_pickupable_object.h"

namespace game {

class PlayerPullOutObject : public PlayerPickupableObject {
  AERIE_COMPONENT(PlayerPullOutObject, PlayerPickupableObject)
};

}  // namespace game
