#pragma once
// A bird's flight tuning: every value is scene data, none is written by code. A bird carries
// several sets; the path follower picks the active one and hands it to the flight model. Top
// speed and turn rate are buffable (the bird's SPEED buffs scale them).
//
// Tuning that would divide by zero or less (a top speed or cruise climb of 0 or less) and
// blends of zero width (the wobble's reduce distances, the two fly angles) are logged when
// the set is created, naming the object and the field. Such a blend steps at its end instead
// of dividing by its width: the values here never turn into NaN through them.
//
// Header only, so that the brain and the path follower read it without linking the flight
// model.

#include <cstdint>

#include "engine/log/log.h"
#include "engine/math/animation_curve.h"
#include "engine/math/mathf.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "engine/scene/content_types.h"
#include "game/player/damage/buffable_local_timers.h"

namespace game {

class FlyStats : public engine::Behaviour {
  AERIE_COMPONENT(FlyStats, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FlyStats>& t) {
    t.Field("buffable", &FlyStats::buffable);
    t.Field("lowSpeedAccelPercent", &FlyStats::lowSpeedAccelPercent);
    t.Field("maxSpeed", &FlyStats::maxSpeed);
    t.Field("maxLowSpeedTurnRate", &FlyStats::maxLowSpeedTurnRate);
    t.Field("maxHighSpeedTurnRate", &FlyStats::maxHighSpeedTurnRate);
    t.Field("lowSpeedTurnMaxPercent", &FlyStats::lowSpeedTurnMaxPercent);
    t.Field("maxCruiseClimb", &FlyStats::maxCruiseClimb);
    t.Field("maxLowSpeedClimbRate", &FlyStats::maxLowSpeedClimbRate);
    t.Field("accelCurve", &FlyStats::accelCurve);
    t.Field("landingSpeedPercent", &FlyStats::landingSpeedPercent);
    t.Field("recoveryDelay", &FlyStats::recoveryDelay);
    t.Field("animBankRange", &FlyStats::animBankRange);
    t.Field("animBankSpeed", &FlyStats::animBankSpeed);
    t.Field("circleLeashDistance", &FlyStats::circleLeashDistance);
    t.Field("maxCruiseClimbAccel", &FlyStats::maxCruiseClimbAccel);
    t.Field("maxLowSpeedClimbAccel", &FlyStats::maxLowSpeedClimbAccel);
    t.Field("maxPhysicsAccel", &FlyStats::maxPhysicsAccel);
    t.Field("minPhysicsAccel", &FlyStats::minPhysicsAccel);
    t.Field("minPhysicsAccelLanding", &FlyStats::minPhysicsAccelLanding);
    t.Field("physicsDecelIntoClimbExtraUpAccel", &FlyStats::physicsDecelIntoClimbExtraUpAccel);
    t.Field("minDesiredVerticalRate", &FlyStats::minDesiredVerticalRate);
    t.Field("physicsLandHoverRange", &FlyStats::physicsLandHoverRange);
    t.Field("obstacleCastVerticalOffset", &FlyStats::obstacleCastVerticalOffset);
    t.Field("obstacleCastRadius", &FlyStats::obstacleCastRadius);
    t.Field("obstacleCastTime", &FlyStats::obstacleCastTime);
    t.Field("obstacleAvoidanceDistance", &FlyStats::obstacleAvoidanceDistance);
    t.Field("obstacleLayers", &FlyStats::obstacleLayers);
    t.Field("triggerObstacleLayers", &FlyStats::triggerObstacleLayers);
    t.Field("jumpSpeed", &FlyStats::jumpSpeed);
    t.Field("maxDiveSpeed", &FlyStats::maxDiveSpeed);
    t.Field("maxDiveCorrectionAccel", &FlyStats::maxDiveCorrectionAccel);
    t.Field("maxDiveRotationRate", &FlyStats::maxDiveRotationRate);
    t.Field("minObstacleDist", &FlyStats::minObstacleDist);
    t.Field("vtolAngle", &FlyStats::vtolAngle);
    t.Field("vtolRadius", &FlyStats::vtolRadius);
    t.Field("vtolMaxHeight", &FlyStats::vtolMaxHeight);
    t.Field("maxFullSpeedFlyAngle", &FlyStats::maxFullSpeedFlyAngle);
    t.Field("minSpeedFlyAngle", &FlyStats::minSpeedFlyAngle);
    t.Field("minLandingSpeed", &FlyStats::minLandingSpeed);
    t.Field("beginLandingTimeToTarget", &FlyStats::beginLandingTimeToTarget);
    t.Field("prelandAngle", &FlyStats::prelandAngle);
    t.Field("cancelLandingTime", &FlyStats::cancelLandingTime);
    t.Field("takeOffTime", &FlyStats::takeOffTime);
    t.Field("WobbleChangeTime", &FlyStats::WobbleChangeTime);
    t.Field("MaxWobbleVerticalSpeed", &FlyStats::MaxWobbleVerticalSpeed);
    t.Field("MaxWobbleHorizontalSpeed", &FlyStats::MaxWobbleHorizontalSpeed);
    t.Field("MaxWobbleHorizontal", &FlyStats::MaxWobbleHorizontal);
    t.Field("MaxWobbleVertical", &FlyStats::MaxWobbleVertical);
    t.Field("MinWobbleReduceDistance", &FlyStats::MinWobbleReduceDistance);
    t.Field("MaxWobbleReduceDistance", &FlyStats::MaxWobbleReduceDistance);
    t.Field("attackSpeedBoost", &FlyStats::attackSpeedBoost);
    t.Field("dropItemAttackPauseTime", &FlyStats::dropItemAttackPauseTime);
  }

  // `maxSpeed` through the SPEED buffs.
  float maxSpeedBuffed() const { return Buffed(maxSpeed); }
  // The slowest cruise speed: `accelCurve` at `lowSpeedAccelPercent` times the buffed top speed.
  float MinCruiseSpeed() const { return accelCurve.Evaluate(lowSpeedAccelPercent) * maxSpeedBuffed(); }
  // The horizontal speed above which the climb controller uses the fast climb values.
  float maxClimbRateBelowSpeed() const { return maxSpeedBuffed() * lowSpeedAccelPercent * 1.02f; }
  // Degrees per second at `currentSpeedAccelPercent` of the buffed top speed: the high-speed
  // rate from `lowSpeedTurnMaxPercent` up (tested first, so the blend below never divides by a
  // range of zero width), the low-speed rate up to `lowSpeedAccelPercent`, a blend between,
  // all through the SPEED buffs.
  float GetMaxTurn(float currentSpeedAccelPercent) const {
    const float p = currentSpeedAccelPercent;
    float rate = maxLowSpeedTurnRate;
    if (p >= lowSpeedTurnMaxPercent) {
      rate = maxHighSpeedTurnRate;
    } else if (p > lowSpeedAccelPercent) {
      rate = engine::Mathf::Lerp(maxLowSpeedTurnRate, maxHighSpeedTurnRate,
                                 (p - lowSpeedAccelPercent) / (lowSpeedTurnMaxPercent - lowSpeedAccelPercent));
    }
    return Buffed(rate);
  }

  // The wobble's fade near the destination: 1 from `MaxWobbleReduceDistance` on, 0 at
  // `MinWobbleReduceDistance`, linear between; a range of zero width steps from 0 to 1 at its
  // end.
  float WobbleReduceFactor(float horizontalDistance) const {
    if (horizontalDistance >= MaxWobbleReduceDistance) return 1.0f;
    const float width = MaxWobbleReduceDistance - MinWobbleReduceDistance;
    if (width == 0.0f) return 0.0f;
    return engine::Mathf::Clamp01((horizontalDistance - MinWobbleReduceDistance) / width);
  }
  // How far the bird still flies at full speed for a target `angle` degrees off its nose: 1 up
  // to `maxFullSpeedFlyAngle`, falling to 0 at `minSpeedFlyAngle`; a range of zero width steps
  // from 1 to 0 at its end.
  float FlyAngleSpeedBlend(float angle) const {
    if (angle <= maxFullSpeedFlyAngle) return 1.0f;
    const float width = minSpeedFlyAngle - maxFullSpeedFlyAngle;
    if (width == 0.0f) return 0.0f;
    return engine::Mathf::Clamp01((minSpeedFlyAngle - angle) / width);
  }

  // The bird's buffs (none: unbuffed).
  engine::Ref<BuffableLocalTimers> buffable;
  float lowSpeedAccelPercent = 0.3f;
  float maxSpeed = 10.0f;
  float maxLowSpeedTurnRate = 90.0f;
  float maxHighSpeedTurnRate = 45.0f;
  float lowSpeedTurnMaxPercent = 0.6f;
  float maxCruiseClimb = 3.0f;
  float maxLowSpeedClimbRate = 2.0f;
  engine::AnimationCurve accelCurve;
  float landingSpeedPercent = 0.3f;
  float recoveryDelay = 1.0f;
  float animBankRange = 30.0f;
  float animBankSpeed = 60.0f;
  float circleLeashDistance = 20.0f;
  float maxCruiseClimbAccel = 15.0f;
  float maxLowSpeedClimbAccel = 12.0f;
  float maxPhysicsAccel = 8.0f;
  float minPhysicsAccel = -8.0f;
  float minPhysicsAccelLanding = -12.0f;
  float physicsDecelIntoClimbExtraUpAccel = 2.0f;
  float minDesiredVerticalRate = -3.0f;
  float physicsLandHoverRange = 1.0f;
  float obstacleCastVerticalOffset = 0.0f;
  float obstacleCastRadius = 0.3f;
  float obstacleCastTime = 1.0f;
  float obstacleAvoidanceDistance = 2.0f;
  int32_t obstacleLayers = 1;
  int32_t triggerObstacleLayers = 0;
  float jumpSpeed = 2.0f;
  float maxDiveSpeed = 20.0f;
  float maxDiveCorrectionAccel = 20.0f;
  // Radians per second.
  float maxDiveRotationRate = 3.0f;
  float minObstacleDist = 2.0f;
  float vtolAngle = 20.0f;
  float vtolRadius = 1.0f;
  float vtolMaxHeight = 3.0f;
  float maxFullSpeedFlyAngle = 20.0f;
  float minSpeedFlyAngle = 90.0f;
  float minLandingSpeed = 0.5f;
  float beginLandingTimeToTarget = 1.0f;
  float prelandAngle = 30.0f;
  float cancelLandingTime = 1.0f;
  float takeOffTime = 0.5f;
  // 0 or less turns the wobble off.
  float WobbleChangeTime = 0.0f;
  float MaxWobbleVerticalSpeed = 0.0f;
  float MaxWobbleHorizontalSpeed = 0.0f;
  float MaxWobbleHorizontal = 0.0f;
  float MaxWobbleVertical = 0.0f;
  float MinWobbleReduceDistance = 1.0f;
  float MaxWobbleReduceDistance = 5.0f;
  float attackSpeedBoost = 2.0f;
  float dropItemAttackPauseTime = 1.0f;

  // The number of tuning faults logged when the set was created.
  int tuningFaults = 0;

 protected:
  void Awake() override {
    tuningFaults = 0;
    auto divisor = [this](const char* field, float value) {
      if (value > 0.0f) return;
      ++tuningFaults;
      engine::Debug::LogErrorFormat("FlyStats on {}: {} is {}, but the flight divides by it and needs it above 0",
                                    name(), field, value);
    };
    auto range = [this](const char* from, float a, const char* to, float b) {
      if (a != b) return;
      ++tuningFaults;
      engine::Debug::LogErrorFormat(
          "FlyStats on {}: {} and {} are both {}, so their blend has no width and steps at {}", name(), from, to, a, b);
    };
    divisor("maxSpeed", maxSpeed);
    divisor("maxCruiseClimb", maxCruiseClimb);
    range("MinWobbleReduceDistance", MinWobbleReduceDistance, "MaxWobbleReduceDistance", MaxWobbleReduceDistance);
    range("maxFullSpeedFlyAngle", maxFullSpeedFlyAngle, "minSpeedFlyAngle", minSpeedFlyAngle);
  }

 private:
  float Buffed(float value) const {
    const BuffableLocalTimers* buffs = buffable.Get();
    return buffs != nullptr ? buffs->Calculate(value, BuffDefinition::SPEED) : value;
  }
};

}  // namespace game
