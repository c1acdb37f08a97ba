/*
 * Derives velocity, angular velocity and acceleration from successive poses by finite differences,
 * with given values taking precedence over derived ones.
 */
#include "platform/xr/xr_types.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace platform::xr {

namespace {

// The rotation from `from` to `to` as an angular velocity over dt seconds (radians per second),
// taking the short way round.
engine::Vector3 AngularVelocityBetween(const engine::Quaternion& from, const engine::Quaternion& to, float dt) {
  engine::Quaternion delta = to * engine::Quaternion::Inverse(from);
  float angle = 0.0f;
  engine::Vector3 axis;
  delta.ToAngleAxis(angle, axis);
  // A turn of 350 degrees becomes -10, which reverses the direction along the same axis.
  if (angle > 180.0f) angle -= 360.0f;
  if (std::fabs(angle) < 1e-4f) return engine::Vector3::zero;
  return axis * (angle * engine::Mathf::Deg2Rad / dt);
}

}  // namespace

void TrackedMotion::Advance(const Pose& next, float dt) {
  const bool timePassed = std::isfinite(dt) && dt > 0.0f;
  if (samples == 0) {
    lastVelocity = engine::Vector3::zero;
    velocity = givenVelocity ? givenVelocityValue : engine::Vector3::zero;
    angularVelocity = givenAngularVelocity ? givenAngularVelocityValue : engine::Vector3::zero;
    acceleration = givenAcceleration ? givenAccelerationValue : engine::Vector3::zero;
    pose = next;
    samples = 1;
    return;
  }
  // After a single sample the velocity is only a zero placeholder unless given. Differencing
  // against it would report a false jump: 1 m/s reached over 0.01 s would read as 100 m/s².
  const bool hadVelocity = samples >= 2 || givenVelocity;
  // Saved before `velocity` is overwritten, because the acceleration below needs both.
  lastVelocity = velocity;
  if (givenVelocity) {
    velocity = givenVelocityValue;
  } else if (timePassed) {
    velocity = (next.position - pose.position) / dt;
  }
  if (givenAngularVelocity) {
    angularVelocity = givenAngularVelocityValue;
  } else if (timePassed) {
    angularVelocity = AngularVelocityBetween(pose.orientation, next.orientation, dt);
  }
  if (givenAcceleration) {
    acceleration = givenAccelerationValue;
  } else if (timePassed) {
    acceleration = hadVelocity ? (velocity - lastVelocity) / dt : engine::Vector3::zero;
  }
  // A step without elapsed time derives no velocity, so it does not count as the second sample.
  if (timePassed && samples < 2) samples = 2;
  // Replaced last, since the differences above read the previous pose; it moves on even when no
  // time has passed.
  pose = next;
}

}  // namespace platform::xr
