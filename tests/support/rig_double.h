#pragma once
// For tests: the player's rig reduced to one configuration of transforms that the test fills,
// in motion-controller mode unless `motion` is cleared (then in gamepad mode, not in VR).

#include "game/core/vr_services/vr_services.h"

namespace aerie::testing {

class RigDouble : public game::IVRModeManager {
 public:
  bool GamepadMode() const override { return !motion; }
  bool MotionMode() const override { return motion; }
  bool FPSMode() const override { return false; }
  bool TeleportMode() const override { return true; }
  bool isVR() const override { return motion; }
  bool IsSteamVR() const override { return false; }
  bool UseOcclusionCulling() const override { return false; }
  void SetUseOcclusionCulling(bool) override {}
  const RigConfig& ActiveConfig() const override { return config; }
  void SetAllCameraFarClip(float) override {}
  RigConfig config;
  bool motion = true;
};

}  // namespace aerie::testing
