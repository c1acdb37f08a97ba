#pragma once
// The minimal pet brain that the core runtime and timelines read. The bird-flight subsystem
// replaces it with the brain of the active bird.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include "engine/events/callback_list.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace game {

// A place the bird can fly to and land on (the bird-flight subsystem's).
class FlyToTarget;

class FlyingPetBrain : public engine::Behaviour {
  AERIE_COMPONENT(FlyingPetBrain, engine::Behaviour)

 public:
  // The brain of the bird active in the world, or none.
  static inline engine::Ref<FlyingPetBrain> pet;

  // The bird is perched on the player's hand.
  bool LandedOnHand() const { return landedOnHand; }

  // Raised with the new fly target whenever a command sets the bird's fly target.
  static inline engine::CallbackList<FlyToTarget*> onFlyTargetChanged;
  // Raised when the bird takes off from any perch.
  static inline engine::CallbackList<> onTakeOff;
  // The listeners belong to the engine world: its reset drops them.
  static inline const int eventsResetHook = engine::World::AddResetHook([] {
    onFlyTargetChanged.Clear();
    onTakeOff.Clear();
  });

  // Places the bird at `position` with `rotation` and makes it the active bird with its object
  // switched on. With no landing target it takes off (it is off the hand); with one it lands
  // there at once. Each call is recorded.
  void ActivateBird(const engine::Vector3& position, const engine::Quaternion& rotation, FlyToTarget* landTarget) {
    transform()->SetPositionAndRotation(position, rotation);
    pet = this;
    gameObject()->SetActive(true);
    if (landTarget == nullptr) landedOnHand = false;
    ++activations;
    lastActivation = Activation{position, rotation, landTarget};
  }

  struct Activation {
    engine::Vector3 position;
    engine::Quaternion rotation;
    FlyToTarget* landTarget = nullptr;
  };
  bool landedOnHand = false;
  int activations = 0;
  Activation lastActivation;
};

// Holds the young bird while the game returns to the main menu.
class BabyBirdFlightLimiter {
 public:
  static inline bool MainMenuBlocking = false;
};

}  // namespace game
