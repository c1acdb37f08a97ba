#pragma once
// The minimal VR mode manager that the core runtime and start-up call: the controller mode
// and its flags, the camera switch, occlusion culling, whether a headset rig is active and
// the quality-change event. The VR subsystem replaces it with the real rig manager.

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace game {

class VRModeManager : public engine::Behaviour {
  AERIE_COMPONENT(VRModeManager, engine::Behaviour)

 public:
  enum ControllerModes : int32_t {
    MOTIONTELEPORT = 1,
    GAMEPADFPS = 2,
    GAMEPADVR = 4,
    MOTIONFPS = 8,
    MOTION = 9,
    GAMEPAD = 6,
    FPS = 10,
    TELEPORT = 5,
  };
  enum APIType : int32_t { INVALID = 0, NONE = 1, OCULUS = 2, STEAM = 4, PSVR = 8, ANYVR = 14, ANYPCVR = 6, ANY = 15 };

  // One rig configuration; the active one's head, feet (teleportRoot) and camera are the
  // player's view for every subsystem.
  struct VRConfig {
    engine::Ref<engine::Transform> root;
    engine::Ref<engine::Transform> head;
    engine::Ref<engine::Transform> leftHand;
    engine::Ref<engine::Transform> rightHand;
    engine::Ref<engine::Transform> teleportRoot;
    engine::Ref<engine::Camera> camera;
  };

  // The manager; when none is registered the first one in the loaded scenes is cached.
  static VRModeManager* instance();
  // A manager is registered (no search).
  static bool available();

  bool GamepadMode() const { return (controllerMode & GAMEPAD) != 0; }
  bool MotionMode() const { return (controllerMode & MOTION) != 0; }
  bool FPSMode() const { return (controllerMode & FPS) != 0; }
  bool TeleportMode() const { return (controllerMode & TELEPORT) != 0; }
  // The active configuration is a headset rig.
  bool isVR() const { return activeApi != NONE && activeApi != INVALID; }

  bool UseOcclusionCulling() const { return shouldUseOcclusionCulling; }
  // A changed value is stored and applied to the active configuration's camera.
  void SetUseOcclusionCulling(bool value);

  // Start-up asks for the rig cameras to be switched on; a manager created later does it then.
  static void EnableCameras() { ShouldEnableCameras = true; }
  static inline bool ShouldEnableCameras = false;

  const VRConfig& ActiveConfig() const { return activeConfig; }
  // The far clip distance of every rig camera.
  void SetAllCameraFarClip(float dist);

  // Raised with before = true just before a quality level is applied, false just after.
  engine::CallbackList<bool, bool> OnQualityChange;

  ControllerModes controllerMode = MOTIONTELEPORT;
  APIType activeApi = OCULUS;
  bool shouldUseOcclusionCulling = true;
  VRConfig activeConfig;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
