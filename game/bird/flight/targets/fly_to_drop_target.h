#pragma once
// The brain's own target for dropping a carried object onto another target (the linked
// target). It aims above the linked target until the bird is close and high enough, then
// holds the bird's height, and leads a moving target by its velocity over the fall time; the
// release velocity is corrected so that the object falls onto where the target will be.
//
// Read by the flight model through this header alone.

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/math/vector3.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/targets/i_velocity_provider.h"

namespace game {

class FlyToDropTarget : public FlyToTarget {
  AERIE_COMPONENT(FlyToDropTarget, FlyToTarget)

 public:
  static void Describe(engine::TypeBuilder<FlyToDropTarget>& t) {
    t.Field("dropApproachRange", &FlyToDropTarget::dropApproachRange);
    t.Field("maxThrowSpeed", &FlyToDropTarget::maxThrowSpeed);
    t.Field("linkedTarget", &FlyToDropTarget::linkedTarget);
  }

  FlyToTarget* LinkedTarget() const { return linkedTarget.Get(); }
  void SetLinkedTarget(FlyToTarget* target) {
    linkedTarget = target;
    SetIVP();
  }
  // The velocity provider on the linked target's object (on its own without one).
  void SetIVP() {
    const FlyToTarget* source = linkedTarget ? linkedTarget.Get() : this;
    IVelocityProvider* found = source->GetComponent<IVelocityProvider>();
    ivpOwner = dynamic_cast<engine::Component*>(found);
    ivp_ = found;
  }
  // The provider while its component lives, else none.
  IVelocityProvider* ivp() const { return ivpOwner ? ivp_ : nullptr; }

  engine::Vector3 GetActualTargetPosition(engine::Rigidbody* body) override {
    FlyToTarget* linked = linkedTarget.Get();
    if (linked == nullptr) return transform()->position();
    const engine::Vector3 p = linked->transform()->position() + linked->extraOffset;
    const float h = std::max(MinDropHeight, linked->extraTargetHeight);
    const engine::Vector3 birdPos = body != nullptr ? body->position() : transform()->position();
    const engine::Vector3 birdVel = body != nullptr ? body->velocity() : engine::Vector3::zero;
    engine::Vector3 aim;
    if (lastDistanceSq > dropApproachRange * dropApproachRange || birdPos.y < p.y + h) {
      aim = p + engine::Vector3(0.0f, h, 0.0f);
    } else {
      aim = engine::Vector3(p.x, birdPos.y, p.z);
      if (birdPos.y < p.y + linked->extraTargetHeight) aim.y += reachTolerance * 0.5f;
    }
    const IVelocityProvider* provider = ivp();
    const engine::Vector3 targetVel = provider != nullptr ? provider->Velocity() : engine::Vector3::zero;
    const float t = GetTimeToTargetY(birdPos, linked->transform()->position(), targetVel.y);
    if (t > 0.0f) {
      if (provider != nullptr) aim += targetVel * t;
      aim -= Horizontal(birdVel) * t;
    }
    lastDistanceSq = Horizontal(aim - birdPos).sqrMagnitude();
    return aim;
  }
  engine::Vector3 GetTargetNavPosition(engine::Rigidbody* body) override { return GetActualTargetPosition(body); }

  // Seconds an object at `objectPos` moving up at `yvel` takes to fall to `targetPos`'s height
  // under the physics gravity (0 when it is already below). Gravity without a vertical part
  // never brings it down: 0.
  static float GetTimeToTargetY(const engine::Vector3& objectPos, const engine::Vector3& targetPos, float yvel) {
    const float g = std::fabs(engine::Physics::gravity().y);
    if (g == 0.0f) return 0.0f;
    const float d = std::max(objectPos.y - targetPos.y, 0.0f);
    const float s = std::sqrt(yvel * yvel + 2.0f * g * d);
    const float early = (yvel - s) / g;
    if (early > 0.0f) return early;
    return std::max((yvel + s) / g, 0.0f);
  }

  // The release velocity that makes an object dropped at `dropObjectPosition` with
  // `currentVelocity` land on the linked target, the correction capped at `maxThrowSpeed`.
  // Without a linked target there is nothing to aim at: logged, and the velocity is kept.
  engine::Vector3 AdjustVelocityToHit(const engine::Vector3& dropObjectPosition,
                                      const engine::Vector3& currentVelocity) {
    FlyToTarget* linked = linkedTarget.Get();
    if (linked == nullptr) {
      engine::Debug::LogErrorFormat("FlyToDropTarget {}: asked to aim a drop without a linked target", name());
      return currentVelocity;
    }
    const engine::Vector3 targetPos = linked->transform()->position();
    const float t = GetTimeToTargetY(dropObjectPosition, targetPos, currentVelocity.y);
    if (t <= 0.00001f) return currentVelocity;
    const IVelocityProvider* provider = ivp();
    const engine::Vector3 targetVel = provider != nullptr ? Horizontal(provider->Velocity()) : engine::Vector3::zero;
    const engine::Vector3 predicted = targetPos + targetVel * t;
    const engine::Vector3 miss = predicted - (dropObjectPosition + Horizontal(currentVelocity) * t);
    engine::Vector3 correction = Horizontal(miss) / t;
    if (correction.magnitude() > maxThrowSpeed) correction = correction.normalized() * maxThrowSpeed;
    return currentVelocity + correction;
  }

  float dropApproachRange = 0.0f;
  float maxThrowSpeed = 0.0f;
  engine::Ref<FlyToTarget> linkedTarget;
  // Written by the brain from the carried object.
  float MinDropHeight = 0.0f;
  // Squared horizontal distance from the bird to the last aim point.
  float lastDistanceSq = 0.0f;

 protected:
  void Awake() override {
    FlyToTarget::Awake();
    SetIVP();
  }

 private:
  static engine::Vector3 Horizontal(engine::Vector3 v) { return engine::Vector3(v.x, 0.0f, v.z); }

  engine::Ref<engine::Component> ivpOwner;
  IVelocityProvider* ivp_ = nullptr;
};

}  // namespace game
