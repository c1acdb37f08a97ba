#pragma once
// The minimal head look of the bird: it pecks a peck target on request and tells what it is
// pecking, and turns its head towards what the perch step gives it to look at (`currentLook`;
// `currentLookX` is the head's horizontal angle, snapped at once and held within 90 degrees). The companionship
// subsystem replaces it with the bird's look and peck behaviour.

#include <algorithm>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"

namespace game {

class PeckTarget;

class PetLookAt : public engine::Behaviour {
  AERIE_COMPONENT(PetLookAt, engine::Behaviour)

 public:
  // Pecks `target` now (`ignoreRange`: even out of reach; `instantPeck`: without waiting for
  // the head to turn). Each request is recorded.
  void PeckNow(PeckTarget* target, bool ignoreRange, bool instantPeck) {
    ++pecks;
    lastPeck = Peck{target, ignoreRange, instantPeck};
  }
  // The head look step (the perch step runs it each perched frame).
  void DoUpdate() {
    ++updates;
    const engine::Transform* look = currentLook.Get();
    if (look == nullptr) {
      currentLookX = 0.0f;
      return;
    }
    engine::Vector3 to = look->position() - transform()->position();
    to.y = 0.0f;
    engine::Vector3 forward = transform()->forward();
    forward.y = 0.0f;
    if (to.sqrMagnitude() == 0.0f || forward.sqrMagnitude() == 0.0f) return;
    currentLookX = std::clamp(engine::Vector3::SignedAngle(forward, to, engine::Vector3::up), -90.0f, 90.0f);
  }

  // The head is within a peck.
  bool Pecking() const { return pecking; }
  // The target of the running peck, or none.
  PeckTarget* CurrentPeckTarget() const { return pecking ? lastPeck.target : nullptr; }

  struct Peck {
    PeckTarget* target = nullptr;
    bool ignoreRange = false;
    bool instantPeck = false;
  };
  // What the head looks at, or none (straight ahead), and the head's horizontal angle.
  engine::Ref<engine::Transform> currentLook;
  float currentLookX = 0.0f;
  int updates = 0;
  bool pecking = false;
  int pecks = 0;
  Peck lastPeck;
};

}  // namespace game
