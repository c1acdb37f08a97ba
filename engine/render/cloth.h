#pragma once
// Cloth: the cloth simulation on a skinned mesh. Here it keeps whether it simulates, which
// props switch off while hidden and back on when shown, how much of its transform's world
// acceleration and velocity moves the cloth, and counts the clears of its transform motion
// (after a clear the cloth does not react to the jump its transform just made).
//
//   - type: Cloth
//     fields: {enabled: false}

#include "engine/object/component.h"

namespace engine {

class Cloth final : public Component {
  AERIE_COMPONENT(Cloth, Component)
 public:
  static void Describe(TypeBuilder<Cloth>& t) {
    t.Field("enabled", &Cloth::enabled_);
    t.Field("worldAccelerationScale", &Cloth::worldAccelerationScale_);
    t.Field("worldVelocityScale", &Cloth::worldVelocityScale_);
  }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  float worldAccelerationScale() const { return worldAccelerationScale_; }
  void SetWorldAccelerationScale(float value) { worldAccelerationScale_ = value; }
  float worldVelocityScale() const { return worldVelocityScale_; }
  void SetWorldVelocityScale(float value) { worldVelocityScale_ = value; }

  void ClearTransformMotion() { ++transformMotionClears_; }
  int transformMotionClears() const { return transformMotionClears_; }

 private:
  bool enabled_ = true;
  float worldAccelerationScale_ = 1.0f;
  float worldVelocityScale_ = 0.5f;
  int transformMotionClears_ = 0;
};

}  // namespace engine
