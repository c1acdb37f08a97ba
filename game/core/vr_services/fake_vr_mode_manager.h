#pragma once
// A rig manager for the tests of the core and the presentation, which do not link the VR
// subsystem: a component whose controller mode, rig kind, occlusion-culling flag and active
// configuration the test sets. The first one created installs the lookups; the lookups find the
// latest live one.

#include "engine/object/behaviour.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

class FakeVRModeManager : public engine::Behaviour, public IVRModeManager {
  AERIE_COMPONENT(FakeVRModeManager, engine::Behaviour)

 public:
  // The rig manager's own numbering of the controller modes and rig kinds.
  enum ControllerModes : int32_t { MOTIONTELEPORT = 1, GAMEPADFPS = 2, GAMEPADVR = 4, MOTIONFPS = 8 };
  enum APIType : int32_t { INVALID = 0, NONE = 1, OCULUS = 2, STEAM = 4, PSVR = 8 };

  bool GamepadMode() const override { return (controllerMode & (GAMEPADFPS | GAMEPADVR)) != 0; }
  bool MotionMode() const override { return (controllerMode & (MOTIONTELEPORT | MOTIONFPS)) != 0; }
  bool FPSMode() const override { return (controllerMode & (GAMEPADFPS | MOTIONFPS)) != 0; }
  bool TeleportMode() const override { return (controllerMode & (MOTIONTELEPORT | GAMEPADVR)) != 0; }
  bool isVR() const override { return activeApi != NONE && activeApi != INVALID; }
  bool IsSteamVR() const override { return activeApi == STEAM; }
  bool UseOcclusionCulling() const override { return shouldUseOcclusionCulling; }
  void SetUseOcclusionCulling(bool value) override {
    if (value == shouldUseOcclusionCulling) return;
    shouldUseOcclusionCulling = value;
    if (engine::Camera* cam = activeConfig.camera.Get()) cam->SetUseOcclusionCulling(value);
  }
  const RigConfig& ActiveConfig() const override { return activeConfig; }
  void SetAllCameraFarClip(float dist) override {
    ++farClipCalls;
    if (engine::Camera* cam = activeConfig.camera.Get()) cam->SetFarClipPlane(dist);
  }

  static inline engine::Ref<FakeVRModeManager> current;
  static inline int enableCamerasCalls = 0;

  int32_t controllerMode = MOTIONTELEPORT;
  APIType activeApi = OCULUS;
  bool shouldUseOcclusionCulling = true;
  RigConfig activeConfig;
  int farClipCalls = 0;

 protected:
  void Awake() override {
    current = this;
    lookups.instance = [] { return static_cast<IVRModeManager*>(current.Get()); };
    lookups.available = [] { return current.Get() != nullptr; };
    lookups.enableCameras = [] { ++enableCamerasCalls; };
  }
};

}  // namespace game
