#pragma once
// The minimal pet brain that the core runtime and timelines read. The bird-flight subsystem
// replaces it with the brain of the active bird.

#include <cstdint>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <string>

#include "engine/events/callback_list.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/flight/brain/landed_behaviour.h"

namespace game {

// A place the bird can fly to and land on (the bird-flight subsystem's).
class FlyToTarget;
// Food the bird can peck (the companionship subsystem's).
class PeckTarget;

class FlyingPetBrain : public engine::Behaviour {
  AERIE_COMPONENT(FlyingPetBrain, engine::Behaviour)

 public:
  // The brain of the bird active in the world, or none.
  static inline engine::Ref<FlyingPetBrain> pet;

  // The bird is perched on the player's hand.
  bool LandedOnHand() const { return landedOnHand; }

  // The object the bird carries in its beak (a pickup), or none.
  engine::GameObject* HeldObject() const { return heldObject.Get(); }
  // The bird carries nothing, has no needles stuck and nothing blocks petting.
  bool CanPet() const {
    const BirdDamageable* health = damageable.Get();
    return HeldObject() == nullptr && (health == nullptr || health->needleCount() == 0) && !pettingBlocked;
  }
  // The bird's look-at behaviour is within a peck.
  bool Pecking() const { return pecking; }
  // Makes the bird peck `target` now; only while it is perched on the hand. Each peck that
  // happens is recorded.
  void PeckNow(PeckTarget* target, bool ignoreRange, bool instantPeck) {
    if (!LandedOnHand()) return;
    ++pecks;
    lastPeck = Peck{target, ignoreRange, instantPeck};
  }
  // The transform of the bird's current perch, or none when it is not perched.
  engine::Transform* LandedAt() const { return landedAt.Get(); }
  // The glove pose trigger to fire while the bird is on that hand.
  const std::string& BirdHandTrigger() const { return birdHandTrigger; }
  // The bird's hand stance, a HandAnimator::BirdHandStance value (adult 0, baby 1).
  int32_t BirdHandStance() const { return birdHandStance; }

  // The bird's health, perching behaviour and stroke area.
  engine::Ref<BirdDamageable> damageable;
  engine::Ref<LandedBehaviour> landedBehaviour;
  engine::Ref<StrokePet> strokePet;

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
  struct Peck {
    PeckTarget* target = nullptr;
    bool ignoreRange = false;
    bool instantPeck = false;
  };
  bool landedOnHand = false;
  engine::Ref<engine::Transform> landedAt;
  int activations = 0;
  Activation lastActivation;
  engine::Ref<engine::GameObject> heldObject;
  bool pettingBlocked = false;
  bool pecking = false;
  int pecks = 0;
  Peck lastPeck;
  std::string birdHandTrigger;
  int32_t birdHandStance = 0;
};

// Holds the young bird while the game returns to the main menu.
class BabyBirdFlightLimiter {
 public:
  static inline bool MainMenuBlocking = false;
};

}  // namespace game
