#pragma once
// VRModeManager: the player rig. It holds four rig configurations (no VR, the standalone
// headset, the desktop action runtime, the console headset), knows which one is active and which
// controller mode is in effect, wires the shared head, hand and tracker children into the active
// rig, and sets the headset's quality level, render scale, foveation and tracking origin.
//
// On the standalone headset the manager activates the headset configuration with motion
// controllers at its creation; the others stay inactive. Every frame the controller mode follows
// the comfort option (`VR_COMFORT_CONTROLS`: 0 first-person, else teleport) and the presence of
// the paired Touch controllers with the user wearing the headset; the posture option
// (`VR_POSTURE`: 0 seated) picks the tracking origin and the head's height.
//
// The active configuration's head, teleport root and camera are the player's view, feet and
// camera for every subsystem. `ActiveConfig()` is the configuration as it was activated (a copy;
// the source is one of the four fields, `CurrentAPIType` tells which).
//
// Events: `OnActiveConfigChanged(old, new)` (old is null on the first activation; both point at
// the four fields), `OnControllerModeChanged(mode)`, and `OnAnyCameraReset`, raised once for each
// of the two by relays the manager subscribes at its creation. The relays come first in those
// lists, so a listener of both a change and the reset hears the reset first, then the change.
// `OnQualityChange(before, vr)` around each quality level applied.
//
//   - type: VRModeManager
//     fields:
//       oculusConfig:
//         root: {ref: 10, component: Transform}
//         head: {ref: 11, component: Transform}
//         leftHand: {ref: 12, component: Transform}
//         rightHand: {ref: 13, component: Transform}
//         tracker: {ref: 14, component: Transform}
//         teleportRoot: {ref: 10, component: Transform}
//         teleportRootToDefaultCameraRootOffset: [0, 0, 0]
//         otherObjects: [{ref: 15}]
//         camera: {ref: 11, component: Camera}
//       headChildren: [{ref: 20, component: Transform}]
//       leftHandChildren: [{ref: 21, component: Transform}]
//       rightHandChildren: [{ref: 22, component: Transform}]
//       motionControlObjects: [{ref: 30}]
//       fpsBehaviours: [{ref: 40, component: SomeBehaviour}]

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <string>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/core/options/options.h"
#include "game/core/vr_services/vr_services.h"
#include "platform/xr/headset_runtime.h"

namespace game {

class VRModeManager : public engine::Behaviour, public IVRModeManager {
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

  // One rig configuration, authored in the scene: the shared fields every subsystem reads, and
  // the tracker parent, the offset between the manager and the teleport root, and the objects
  // switched with the configuration.
  struct VRConfig : RigConfig {
    AERIE_STRUCT_DERIVED(VRConfig, RigConfig)
    static void Describe(engine::TypeBuilder<VRConfig>& t);
    engine::Ref<engine::Transform> tracker;
    engine::Vector3 teleportRootToDefaultCameraRootOffset;
    std::vector<engine::Ref<engine::GameObject>> otherObjects;
  };

  // (old configuration or null, new configuration).
  using ActiveConfigChangedEvent = engine::Delegate<void(const VRConfig*, const VRConfig*)>;

  static void Describe(engine::TypeBuilder<VRModeManager>& t);

  static constexpr const char* kVRQualityName = "VR - Good";
  static constexpr const char* kNonVRQualityName = "NonVR - Fantastic";
  static constexpr const char* kOculusDeviceName = "Oculus";
  // The head's height above the tracking origin when seated (eye-level origin).
  static constexpr float kSeatedHeight = 1.6f;

  // The manager; when none is registered the first one in the loaded scenes is cached.
  static VRModeManager* instance();
  // A manager is registered (no search).
  static bool available();

  // --- Queries ---
  bool isVR() const override { return activeSource_ != &noVRConfig; }
  bool IsSteamVR() const override { return activeSource_ == &steamConfig; }
  APIType CurrentAPIType() const;
  bool GamepadMode() const override { return (controllerMode & GAMEPAD) != 0; }
  bool MotionMode() const override { return (controllerMode & MOTION) != 0; }
  bool FPSMode() const override { return (controllerMode & FPS) != 0; }
  bool TeleportMode() const override { return (controllerMode & TELEPORT) != 0; }
  bool CanSwapLocomotion() const { return MotionMode() && !IsSteamVR(); }
  engine::Transform* GetLeftHand() const;
  engine::Transform* GetRightHand() const;
  const VRConfig& ActiveConfig() const override { return activeConfig; }
  engine::Camera* NonVRCamera() const { return nonVRCamera.Get(); }
  bool UseOcclusionCulling() const override { return shouldUseOcclusionCulling; }
  // `VR_RENDER_SCALE` remapped, in hundredths, once the options are installed; else 1.
  static float WindowsVRRenderScale();
  bool IsCameraAttached() const { return false; }

  // --- Commands ---
  void ActivateConfig(VRConfig& config);
  void SetControllerMode(ControllerModes newMode);
  void SetUseOcclusionCulling(bool value) override;
  // The far clip of each configuration's camera: no VR, headset, desktop, console.
  void SetAllCameraFarClip(float dist) override;
  // Remembers that the rig's cameras are wanted and switches the headset camera on now when a
  // manager exists; a manager created later does it at its creation.
  static void EnableCameras();
  void SetFixedResetPosition(engine::Vector3 position, engine::Quaternion rotation);
  void SetFixedResetPositionCurrent();
  void ClearFixedResetPosition() { hasFixedResetPosition = false; }
  void SetVRQualityLevel();
  void SetNonVRQualityLevel();
  // Debugging aids without callers.
  void DebugSetFixedFoveatedLevel(platform::xr::FixedFoveatedLevel level);
  void DebugEnableDynamicFoveated();
  void ForceShutdownVR() {}
  void ForceRestartVR() {}

  // The posture option's listener (and the all-options notification).
  void OnOptionChanged(Options::AllOptions key);
  // Seated: eye-level origin and the head's parent 1.6 up; standing: floor level and 0.
  void SetTrackingType(bool seated);
  // The per-frame step (also run by the component's update).
  void StepFrame();

  // --- Events ---
  engine::CallbackList<const VRConfig*, const VRConfig*> OnActiveConfigChanged;
  engine::CallbackList<ControllerModes> OnControllerModeChanged;
  engine::CallbackList<> OnAnyCameraReset;

  // --- Scene-set fields ---
  std::vector<engine::Ref<engine::Transform>> headChildren;
  std::vector<engine::Ref<engine::Transform>> leftHandChildren;
  std::vector<engine::Ref<engine::Transform>> rightHandChildren;
  std::vector<engine::Ref<engine::Transform>> trackerChildren;
  VRConfig noVRConfig;
  VRConfig oculusConfig;
  VRConfig steamConfig;
  VRConfig PSVRConfig;
  engine::Ref<engine::Transform> leftHandGamepad;
  engine::Ref<engine::Transform> rightHandGamepad;
  std::vector<engine::Ref<engine::GameObject>> motionControlObjects;
  std::vector<engine::Ref<engine::GameObject>> gamepadControlObjects;
  std::vector<engine::Ref<engine::Behaviour>> fpsBehaviours;
  engine::Ref<engine::Camera> nonVRCamera;

  // --- State ---
  // The active configuration as activated; empty before the first activation.
  VRConfig activeConfig;
  ControllerModes controllerMode = static_cast<ControllerModes>(0);
  ControllerModes desiredVRLocomotionMode = TELEPORT;
  bool shouldUseOcclusionCulling = true;
  int VRQualityLevel = 0;
  int NonVRQualityLevel = 0;
  std::string cachedLoadedDeviceName;
  bool tryingToLoadDevices = false;
  bool oculusSoftDisable = false;
  platform::xr::Controller lastActiveController = platform::xr::Controller::None;
  bool hasFixedResetPosition = false;
  engine::Vector3 fixedResetPosition;
  engine::Quaternion fixedResetRotation;
  // The head height applied with the posture last (the loading screen moves by its change).
  float appliedPostureHeight = 0.0f;
  // The start-up loading screen's place in the start-up camera's space, and the frame it was
  // taken in.
  engine::Vector3 loadingScreenLocalPosition;
  int loadingScreenFrame = -1;
  static inline bool ShouldEnableCameras = false;
  static constexpr bool neoMode = false;

 protected:
  void Awake() override;
  void Update() override { StepFrame(); }
  void OnDestroy() override;

 private:
  // Which of the four fields is active, or none.
  const VRConfig* activeSource_ = nullptr;
  // Bits of the rig objects found missing and logged (each once per manager).
  uint32_t missingLogged_ = 0;
  void ApplyControllerWiring();
  // Re-parents the children under `parent`, keeping their local coordinates; a missing parent
  // is logged once (under `what`) and leaves them where they are.
  void Reparent(const std::vector<engine::Ref<engine::Transform>>& children, engine::Transform* parent,
                const char* what, uint32_t bit);
  void PlaceLoadingScreen();
  void RelayControllerMode(ControllerModes) { OnAnyCameraReset.Invoke(); }
  void RelayActiveConfig(const VRConfig*, const VRConfig*) { OnAnyCameraReset.Invoke(); }
};

}  // namespace game
