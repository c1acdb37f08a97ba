#pragma once
// A bird's flight tuning: every value is scene data, none is written by code. A bird carries
// several sets; the path follower picks the active one and hands it to the flight model. Top
// speed and turn rate are buffable (the bird's SPEED buffs scale them).
//
// Tuning that would divide by zero or less (a top speed or cruise climb of 0 or less) and
// blends of zero width (the wobble's reduce distances, the two fly angles) are logged when
// the set is created, naming the object and the field. Such a blend steps at its end instead
// of dividing by its width: the values here never turn into NaN through them.

#include <cstdint>

#include "engine/math/animation_curve.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class BuffableLocalTimers;

class FlyStats : public engine::Behaviour {
  AERIE_COMPONENT(FlyStats, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FlyStats>& t);

  // `maxSpeed` through the SPEED buffs.
  float maxSpeedBuffed() const;
  // The slowest cruise speed: `accelCurve` at `lowSpeedAccelPercent` times the buffed top speed.
  float MinCruiseSpeed() const;
  // The horizontal speed above which the climb controller uses the fast climb values.
  float maxClimbRateBelowSpeed() const;
  // Degrees per second at `currentSpeedAccelPercent` of the buffed top speed: the high-speed
  // rate from `lowSpeedTurnMaxPercent` up (tested first, so the blend below never divides by a
  // range of zero width), the low-speed rate up to `lowSpeedAccelPercent`, a blend between,
  // all through the SPEED buffs.
  float GetMaxTurn(float currentSpeedAccelPercent) const;

  // The wobble's fade near the destination: 1 from `MaxWobbleReduceDistance` on, 0 at
  // `MinWobbleReduceDistance`, linear between; a range of zero width steps from 0 to 1 at its
  // end.
  float WobbleReduceFactor(float horizontalDistance) const;
  // How far the bird still flies at full speed for a target `angle` degrees off its nose: 1 up
  // to `maxFullSpeedFlyAngle`, falling to 0 at `minSpeedFlyAngle`; a range of zero width steps
  // from 1 to 0 at its end.
  float FlyAngleSpeedBlend(float angle) const;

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
  void Awake() override;
};

}  // namespace game
