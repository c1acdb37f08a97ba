/*
 * Keeps one of several camera rigs active and attaches the shared head, hand and tracker children
 * to it. ActivateConfig swaps the rig and carries the player's place across, SetControllerMode
 * chooses between motion and gamepad hands, and both use ApplyControllerWiring before they tell
 * their listeners. Awake brings up the headset rig, applies the posture and arranges for the
 * loading screen to be placed; StepFrame then follows the comfort option and the headset's state.
 * Tracking height, render scale and foveation go to HeadsetRuntime.
 */
#include "game/vr_input/vr_mode/vr_mode_manager.h"

#include <fmt/format.h>

#include <string>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "engine/render/quality_settings.h"
#include "game/core/scenes/write_console.h"
#include "game/core/startup/pre_startup.h"
#include "game/core/updater/updater.h"

namespace game {

namespace {

using platform::xr::HeadsetRuntime;

engine::Ref<VRModeManager> current;

// ShouldEnableCameras is static and would otherwise carry over into the next world.
const int kResetHook = engine::World::AddResetHook([] {
  current.Reset();
  VRModeManager::ShouldEnableCameras = false;
});

// The bits of `missingLogged_`.
constexpr uint32_t kMissingHead = 1;
// Shared by the motion hand and the gamepad hand of this side: once one is reported missing, the
// other is not reported.
constexpr uint32_t kMissingLeftHand = 2;
constexpr uint32_t kMissingRightHand = 4;
constexpr uint32_t kMissingTracker = 8;

void SetActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& o : objects) {
    if (engine::GameObject* go = o.Get()) go->SetActive(active);
  }
}

void SetRootActive(const VRModeManager::VRConfig& config, bool active) {
  if (engine::Transform* root = config.root.Get()) root->gameObject()->SetActive(active);
}

}  // namespace

void VRModeManager::VRConfig::Describe(engine::TypeBuilder<VRConfig>& t) {
  t.Field("tracker", &VRConfig::tracker);
  t.Field("teleportRootToDefaultCameraRootOffset", &VRConfig::teleportRootToDefaultCameraRootOffset);
  t.Field("otherObjects", &VRConfig::otherObjects);
}

void VRModeManager::Describe(engine::TypeBuilder<VRModeManager>& t) {
  t.Field("headChildren", &VRModeManager::headChildren);
  t.Field("leftHandChildren", &VRModeManager::leftHandChildren);
  t.Field("rightHandChildren", &VRModeManager::rightHandChildren);
  t.Field("trackerChildren", &VRModeManager::trackerChildren);
  t.Field("noVRConfig", &VRModeManager::noVRConfig);
  t.Field("oculusConfig", &VRModeManager::oculusConfig);
  t.Field("steamConfig", &VRModeManager::steamConfig);
  t.Field("PSVRConfig", &VRModeManager::PSVRConfig);
  t.Field("leftHandGamepad", &VRModeManager::leftHandGamepad);
  t.Field("rightHandGamepad", &VRModeManager::rightHandGamepad);
  t.Field("motionControlObjects", &VRModeManager::motionControlObjects);
  t.Field("gamepadControlObjects", &VRModeManager::gamepadControlObjects);
  t.Field("fpsBehaviours", &VRModeManager::fpsBehaviours);
  t.Field("nonVRCamera", &VRModeManager::nonVRCamera);
}

// Falls back to a search of the world and keeps what it finds, so it can answer before this
// component's Awake has run. While there is none, each call searches again.
VRModeManager* VRModeManager::instance() {
  if (VRModeManager* live = current.Get()) return live;
  current = engine::Object::FindObjectOfType<VRModeManager>();
  return current.Get();
}

// Looks only at the kept reference and does not search, so it can be false while instance() would
// find a manager.
bool VRModeManager::available() { return current.Get() != nullptr; }

// Compares the address of the source configuration, since activeConfig is only a copy. Before the
// first activation there is no match and the result is INVALID.
VRModeManager::APIType VRModeManager::CurrentAPIType() const {
  if (activeSource_ == &noVRConfig) return NONE;
  if (activeSource_ == &PSVRConfig) return PSVR;
  if (activeSource_ == &steamConfig) return STEAM;
  if (activeSource_ == &oculusConfig) return OCULUS;
  return INVALID;
}

// The motion hand belongs to the active rig and changes with it; the gamepad hand is the manager's
// own and is the same for every rig.
engine::Transform* VRModeManager::GetLeftHand() const {
  switch (controllerMode) {
    case MOTIONTELEPORT:
    case MOTIONFPS: return activeConfig.leftHand.Get();
    case GAMEPADFPS:
    case GAMEPADVR: return leftHandGamepad.Get();
    default: return nullptr;
  }
}

engine::Transform* VRModeManager::GetRightHand() const {
  switch (controllerMode) {
    case MOTIONTELEPORT:
    case MOTIONFPS: return activeConfig.rightHand.Get();
    case GAMEPADFPS:
    case GAMEPADVR: return rightHandGamepad.Get();
    default: return nullptr;
  }
}

float VRModeManager::WindowsVRRenderScale() {
  if (!Options::Initialized()) return 1.0f;
  // The remapped option is a percentage: 80 gives a scale of 0.8.
  return static_cast<float>(Options::GetRemappedValue(Options::VR_RENDER_SCALE)) / 100.0f;
}

void VRModeManager::Awake() {
  current = this;

  // The levels are found by name because their index depends on the order of the quality list. A
  // name that is not in the list leaves its field as it was.
  const std::vector<std::string> names = engine::QualitySettings::names();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[static_cast<size_t>(i)] == kVRQualityName) VRQualityLevel = i;
    if (names[static_cast<size_t>(i)] == kNonVRQualityName) NonVRQualityLevel = i;
  }

  SetRootActive(noVRConfig, false);
  SetRootActive(steamConfig, false);

  // First in their lists, so every later listener of a change hears the camera reset first.
  OnControllerModeChanged.Add(engine::Delegate<void(ControllerModes)>(this, &VRModeManager::RelayControllerMode));
  OnActiveConfigChanged.Add(
      engine::Delegate<void(const VRConfig*, const VRConfig*)>(this, &VRModeManager::RelayActiveConfig));

  if (PreStartup* pre = PreStartup::instance()) {
    const engine::Vector3 world = pre->GetLoadingScreenPosition();
    engine::Transform* cam = pre->GetAndroidCameraTransform();
    // Kept in the camera's space, or in world space when there is no camera; PlaceLoadingScreen
    // makes the same choice when it converts back. Setting the frame below also marks that there
    // is a screen to place.
    loadingScreenLocalPosition = cam != nullptr ? cam->InverseTransformPoint(world) : world;
    loadingScreenFrame = engine::Time::frameCount();
  }

  if (ShouldEnableCameras) {
    if (engine::Camera* cam = oculusConfig.camera.Get()) cam->SetEnabled(true);
  }

  cachedLoadedDeviceName = kOculusDeviceName;
  HeadsetRuntime::SetXROutputEnabled(true);

  // The configuration goes first: the controller mode's wiring takes the motion hands from
  // activeConfig, which is not filled until then.
  ActivateConfig(oculusConfig);
  SetControllerMode(MOTIONTELEPORT);

  HeadsetRuntime::SetRenderViewportScale(WindowsVRRenderScale());
  HeadsetRuntime::SetFixedFoveatedLevel(platform::xr::FixedFoveatedLevel::High);
  HeadsetRuntime::SetDynamicFoveatedEnabled(true);

  const int posture = Options::GetOption(Options::VR_POSTURE);
  Options::OnOptionChanged.Add(engine::Delegate<void(Options::AllOptions)>(this, &VRModeManager::OnOptionChanged));
  // Applied without the comparison OnOptionChanged makes, so the rig's height is set at start
  // whatever origin the runtime reports.
  SetTrackingType(posture == 0);

  // Put the start-up loading screen back where it was in the start-up camera's space, in the
  // late pass of this frame and once more in a later one. Without the start-up controller there
  // is no loading screen to place.
  if (loadingScreenFrame >= 0) {
    if (Updater* updater = Updater::instance()) {
      // The update can outlive this component, so it holds a reference it can test and not a bare
      // this.
      const engine::Ref<VRModeManager> self(this);
      const int createdIn = loadingScreenFrame;
      updater->AddLateUpdate([self, createdIn] {
        VRModeManager* manager = self.Get();
        if (manager != nullptr) manager->PlaceLoadingScreen();
        // Created in frame 10, it places the screen in frame 10 and stays, then places it again in
        // frame 11 and removes itself.
        if (manager == nullptr || engine::Time::frameCount() > createdIn) Updater::instance()->RemoveCurrentUpdate();
      });
    }
  }
}

void VRModeManager::OnDestroy() {
  // The option event is static and outlives this component, so the delegate has to be taken off
  // here.
  Options::OnOptionChanged.Remove(engine::Delegate<void(Options::AllOptions)>(this, &VRModeManager::OnOptionChanged));
  if (current.Get() == this) current.Reset();
}

void VRModeManager::PlaceLoadingScreen() {
  PreStartup* pre = PreStartup::instance();
  if (pre == nullptr) return;
  engine::Transform* cam = pre->GetAndroidCameraTransform();
  const engine::Vector3 place =
      cam != nullptr ? cam->TransformPoint(loadingScreenLocalPosition) : loadingScreenLocalPosition;
  // The spot was taken before the posture was applied: keep the posture's height on it, so that
  // a later change of posture moves the screen from where it shows.
  pre->SetLoadingScreenPosition(place + engine::Vector3(0.0f, appliedPostureHeight, 0.0f));
}

void VRModeManager::Reparent(const std::vector<engine::Ref<engine::Transform>>& children, engine::Transform* parent,
                             const char* what, uint32_t bit) {
  // Checked before the parent, so a rig without this part is not reported when there is nothing to
  // attach to it.
  if (children.empty()) return;
  if (parent == nullptr) {
    // Each activation and mode change asks again for the same part, so the bit keeps the error to
    // one per part.
    if ((missingLogged_ & bit) == 0) {
      missingLogged_ |= bit;
      engine::Debug::LogError(
          fmt::format("VRModeManager: the active rig configuration has no {}; its children stay where "
                      "they are",
                      what),
          this);
    }
    return;
  }
  for (const auto& c : children) {
    if (engine::Transform* child = c.Get()) child->SetParent(parent, false);
  }
}

void VRModeManager::ActivateConfig(VRConfig& config) {
  if (&config == activeSource_) return;
  const VRConfig* old = activeSource_;
  if (old != nullptr) {
    engine::Transform* own = transform();
    if (engine::Transform* feet = activeConfig.teleportRoot.Get()) {
      // The manager's own transform carries the place between rigs: old feet plus old offset here,
      // minus the new offset further down. With the old feet at height 0 and offset 1 it stands at
      // 1; a new offset of 0.5 puts the new feet at 0.5. The offsets are added along world axes
      // and are not turned with the rotation.
      own->SetPositionAndRotation(feet->position() + activeConfig.teleportRootToDefaultCameraRootOffset,
                                  feet->rotation());
      // When the feet are this very transform, resetting them would wipe the place just stored.
      if (feet != own) feet->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    }
    SetRootActive(activeConfig, false);
    SetActive(activeConfig.otherObjects, false);
    if (engine::Camera* cam = activeConfig.camera.Get()) cam->SetUseOcclusionCulling(true);
  }

  // Source and copy are both set before the wiring, which reads the hands from activeConfig, and
  // before the event, so listeners that ask for the runtime or a hand get the new rig's.
  activeSource_ = &config;
  activeConfig = config;
  SetActive(config.otherObjects, true);
  Reparent(headChildren, config.head.Get(), "head", kMissingHead);
  ApplyControllerWiring();
  Reparent(trackerChildren, config.tracker.Get(), "tracker", kMissingTracker);
  SetRootActive(config, true);
  if (engine::Transform* feet = config.teleportRoot.Get()) {
    const engine::Transform* own = transform();
    feet->SetPositionAndRotation(own->position() - config.teleportRootToDefaultCameraRootOffset, own->rotation());
  }
  // The headset runtime drives this configuration's eye camera.
  if (&config == &oculusConfig) HeadsetRuntime::SetHeadTransform(config.head.Get());

  // On the first activation old is null, so listeners have to accept a null first argument.
  OnActiveConfigChanged.Invoke(old, &config);
  if (engine::Camera* cam = config.camera.Get()) cam->SetUseOcclusionCulling(shouldUseOcclusionCulling);
}

void VRModeManager::SetControllerMode(ControllerModes newMode) {
  // StepFrame calls this every frame while Touch controllers are in use; an unchanged mode must
  // not rewire or raise the event.
  if (newMode == controllerMode) return;
  controllerMode = newMode;
  ApplyControllerWiring();
  OnControllerModeChanged.Invoke(newMode);
}

void VRModeManager::ApplyControllerWiring() {
  switch (controllerMode) {
    case MOTIONTELEPORT:
    case MOTIONFPS:
      // The outgoing set goes off before the hands move and the incoming one comes on after, so
      // objects wake with the hands already in place.
      SetActive(gamepadControlObjects, false);
      Reparent(leftHandChildren, activeConfig.leftHand.Get(), "left hand", kMissingLeftHand);
      Reparent(rightHandChildren, activeConfig.rightHand.Get(), "right hand", kMissingRightHand);
      SetActive(motionControlObjects, true);
      break;
    case GAMEPADFPS:
    case GAMEPADVR:
      SetActive(motionControlObjects, false);
      Reparent(leftHandChildren, leftHandGamepad.Get(), "gamepad left hand", kMissingLeftHand);
      Reparent(rightHandChildren, rightHandGamepad.Get(), "gamepad right hand", kMissingRightHand);
      SetActive(gamepadControlObjects, true);
      break;
    // A mode outside these four leaves hands and control objects as they are; the FPS behaviours
    // below are still switched off.
    default: break;
  }
  const bool fps = controllerMode == MOTIONFPS || controllerMode == GAMEPADFPS;
  for (const auto& b : fpsBehaviours) {
    if (engine::Behaviour* behaviour = b.Get()) behaviour->SetEnabled(fps);
  }
}

void VRModeManager::SetUseOcclusionCulling(bool value) {
  if (value == shouldUseOcclusionCulling) return;
  shouldUseOcclusionCulling = value;
  // Only the active camera is touched; another rig's camera receives the stored setting when
  // ActivateConfig brings it in.
  if (engine::Camera* cam = activeConfig.camera.Get()) cam->SetUseOcclusionCulling(value);
}

void VRModeManager::SetAllCameraFarClip(float dist) {
  // Set on every rig's camera, active or not, because ActivateConfig does not carry the far clip
  // over.
  for (const VRConfig* config : {&noVRConfig, &oculusConfig, &steamConfig, &PSVRConfig}) {
    if (engine::Camera* cam = config->camera.Get()) cam->SetFarClipPlane(dist);
  }
}

void VRModeManager::EnableCameras() {
  // The flag serves a manager that does not exist yet, whose Awake reads it; a live one is handled
  // directly below.
  ShouldEnableCameras = true;
  if (VRModeManager* manager = instance()) {
    if (engine::Camera* cam = manager->oculusConfig.camera.Get()) cam->SetEnabled(true);
  }
}

void VRModeManager::SetFixedResetPosition(engine::Vector3 position, engine::Quaternion rotation) {
  fixedResetPosition = position;
  fixedResetRotation = rotation;
  hasFixedResetPosition = true;
}

void VRModeManager::SetFixedResetPositionCurrent() {
  const engine::Transform* head = activeConfig.head.Get();
  const engine::Transform* feet = activeConfig.teleportRoot.Get();
  // The position comes from the head but the rotation from the teleport root, so the direction of
  // the player's gaze is not stored. Missing transforms give the origin and no rotation.
  SetFixedResetPosition(head != nullptr ? head->position() : engine::Vector3::zero,
                        feet != nullptr ? feet->rotation() : engine::Quaternion::identity);
}

void VRModeManager::SetVRQualityLevel() {
  // Listeners hear of the change twice: the first argument is true before the level is set and
  // false after it. The second tells the VR level from the other one.
  OnQualityChange.Invoke(true, true);
  engine::QualitySettings::SetQualityLevel(VRQualityLevel, true);
  OnQualityChange.Invoke(false, true);
}

void VRModeManager::SetNonVRQualityLevel() {
  OnQualityChange.Invoke(true, false);
  engine::QualitySettings::SetQualityLevel(NonVRQualityLevel, true);
  OnQualityChange.Invoke(false, false);
}

void VRModeManager::DebugSetFixedFoveatedLevel(platform::xr::FixedFoveatedLevel level) {
  // Dynamic foveation picks the level itself and would override a fixed choice. It stays off even
  // if the level turns out to be unsupported, until DebugEnableDynamicFoveated is called.
  HeadsetRuntime::SetDynamicFoveatedEnabled(false);
  if (HeadsetRuntime::fixedFoveatedSupported()) {
    HeadsetRuntime::SetFixedFoveatedLevel(level);
  } else {
    WriteConsole::LogWarning("Fixed foveated not supported according to ovrplugin.  This will have no effect.");
  }
}

void VRModeManager::DebugEnableDynamicFoveated() { HeadsetRuntime::SetDynamicFoveatedEnabled(true); }

void VRModeManager::OnOptionChanged(Options::AllOptions key) {
  if (key != Options::VR_POSTURE && key != Options::COUNT) return;
  const bool seated = Options::GetOption(Options::VR_POSTURE) == 0;
  const bool eyeLevel = HeadsetRuntime::trackingOrigin() == platform::xr::TrackingOrigin::EyeLevel;
  // Compared with the origin the runtime reports, so a notification that leaves the posture
  // unchanged does nothing.
  if (seated != eyeLevel) SetTrackingType(seated);
}

void VRModeManager::SetTrackingType(bool seated) {
  HeadsetRuntime::SetTrackingOrigin(seated ? platform::xr::TrackingOrigin::EyeLevel
                                           : platform::xr::TrackingOrigin::FloorLevel);
  // An eye-level origin reports the head relative to itself, so the height has to be added to the
  // rig; a floor-level origin already includes it.
  const float height = seated ? kSeatedHeight : 0.0f;
  // The loading screen follows the head: it moves by the change of height since the posture
  // was last applied, so seated then standing puts it back.
  if (PreStartup* pre = PreStartup::instance()) {
    pre->OffsetLoadingScreen(engine::Vector3(0.0f, height - appliedPostureHeight, 0.0f));
  }
  // Stored only after the offset above has used the old value. Seated twice in a row therefore
  // moves the screen by 0 the second time.
  appliedPostureHeight = height;
  if (engine::Transform* head = oculusConfig.head.Get()) {
    // The height goes on the head's parent because the runtime drives the head itself. Only y
    // changes, so an x or z offset of the parent survives.
    if (engine::Transform* parent = head->parent()) {
      engine::Vector3 local = parent->localPosition();
      local.y = height;
      parent->SetLocalPosition(local);
    }
  }
}

void VRModeManager::StepFrame() {
  const int comfort = Options::GetOption(Options::VR_COMFORT_CONTROLS);
  // A value of -1 leaves the mode alone, as does the rig without a headset.
  if (activeSource_ != &noVRConfig && comfort != -1) {
    const ControllerModes wanted = comfort == 0 ? FPS : TELEPORT;
    if ((controllerMode & wanted) == 0) {
      // Stored as well as applied, since the Touch branch below sets the mode from it in the same
      // call and would undo the switch. With comfort 0 in MOTIONTELEPORT, the desired mode becomes
      // FPS and the mode MOTIONFPS.
      desiredVRLocomotionMode = wanted;
      SetControllerMode(comfort == 0 ? MOTIONFPS : MOTIONTELEPORT);
    }
  }

  if (tryingToLoadDevices || cachedLoadedDeviceName != kOculusDeviceName) return;

  // Brings the headset rig back after its output was off or a soft disable was asked for. Clearing
  // the flag keeps this from repeating each frame, and ActivateConfig does nothing if the rig is
  // still the active one.
  if (!HeadsetRuntime::xrOutputEnabled() || oculusSoftDisable) {
    SetVRQualityLevel();
    oculusSoftDisable = false;
    HeadsetRuntime::SetXROutputEnabled(true);
    HeadsetRuntime::SetRenderViewportScale(WindowsVRRenderScale());
    HeadsetRuntime::SetFixedFoveatedLevel(platform::xr::FixedFoveatedLevel::High);
    ActivateConfig(oculusConfig);
  }

  const platform::xr::Controller kind = HeadsetRuntime::GetActiveController();
  if (kind == platform::xr::Controller::Touch && HeadsetRuntime::isUserPresent()) {
    SetControllerMode(desiredVRLocomotionMode == TELEPORT ? MOTIONTELEPORT : MOTIONFPS);
  } else if (kind != lastActiveController) {
    WriteConsole::LogWarning(fmt::format("Oculus reports controller type {}", platform::xr::ControllerName(kind)));
  }
  lastActiveController = kind;
}

}  // namespace game
