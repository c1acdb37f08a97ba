#pragma once
// Pieces shared by the two runtime stand-ins (the standalone headset's and the desktop action
// runtime): a tracked pose, and one digital control's held state with its edges.

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace platform::xr {

// A position and orientation in a runtime's tracking space.
struct Pose {
  engine::Vector3 position;
  engine::Quaternion orientation;
};

// One digital control: what the writer holds it at, and what the game reads for the current
// frame (held, went down, went up). Writes take effect at the next `Commit`, the runtime's
// per-frame call, which turns changes of the held state into one frame of down or up.
//
// A press and release written between two commits (a press shorter than a frame) is not lost:
// that commit shows it held (one down frame) and the next one released (one up frame). The
// same goes for a release and press between two commits while held. A second such glitch
// before the deferred edge has shown merges into the hold.
class DigitalControl {
 public:
  void Write(bool held) {
    if (held == written_) return;
    written_ = held;
    if (written_ != state_) {
      away_ = true;
    } else if (away_) {
      transient_ = true;
    }
  }
  void Commit() {
    const bool prev = state_;
    if (written_ != state_) {
      state_ = written_;
    } else if (transient_) {
      state_ = !state_;
    }
    down_ = state_ && !prev;
    up_ = !state_ && prev;
    away_ = false;
    transient_ = false;
  }

  bool written() const { return written_; }
  bool held() const { return state_; }
  bool down() const { return down_; }
  bool up() const { return up_; }

 private:
  bool written_ = false;
  bool state_ = false;
  bool down_ = false;
  bool up_ = false;
  bool away_ = false;       // written differed from the held state since the last commit
  bool transient_ = false;  // ... and came back to it
};

// The motion of a tracked device between two runtime frames: velocity, angular velocity
// (radians per second about the axis, in tracking space) and acceleration are derived from
// the pose track unless the writer gives them; a given value stays until it is cleared.
struct TrackedMotion {
  Pose pose;
  engine::Vector3 velocity;
  engine::Vector3 angularVelocity;
  engine::Vector3 acceleration;
  engine::Vector3 lastVelocity;  // the velocity of the previous frame

  // Derives this frame's motion from the previous committed pose and `next`, over `dt` seconds.
  // Without a previous pose (the first frame) the velocities are zero, and the acceleration
  // stays zero until two velocities have been derived; with no time passed the last motion
  // values stay.
  void Advance(const Pose& next, float dt);
  // Forgets the track (the next frame is a first one again); given values stay.
  void Restart() { samples = 0; }

  int samples = 0;  // frames advanced, counted up to 2
  bool givenVelocity = false;
  bool givenAngularVelocity = false;
  bool givenAcceleration = false;
  engine::Vector3 givenVelocityValue;
  engine::Vector3 givenAngularVelocityValue;
  engine::Vector3 givenAccelerationValue;
};

}  // namespace platform::xr
