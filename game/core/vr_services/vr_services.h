#pragma once
// The player rig and the global input as the core runtime and the presentation reach them.
// The rig's manager and the global input handler live in the VR subsystem, which stands on the
// core; so the core calls them through this interface and these lookups, which the top module
// fills at start-up. Unfilled (the core's own tests, or before the install), there is no rig
// manager and the calls do nothing.

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/events/callback_list.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/render/camera.h"

namespace game {

class IVRModeManager {
 public:
  // What every subsystem reads of the active rig configuration: its root, the head (the
  // player's view), the hands, the teleport root (the player's feet) and the camera.
  struct RigConfig {
    AERIE_STRUCT(RigConfig)
    static void Describe(engine::TypeBuilder<RigConfig>& t) {
      t.Field("root", &RigConfig::root);
      t.Field("head", &RigConfig::head);
      t.Field("leftHand", &RigConfig::leftHand);
      t.Field("rightHand", &RigConfig::rightHand);
      t.Field("teleportRoot", &RigConfig::teleportRoot);
      t.Field("camera", &RigConfig::camera);
    }
    engine::Ref<engine::Transform> root;
    engine::Ref<engine::Transform> head;
    engine::Ref<engine::Transform> leftHand;
    engine::Ref<engine::Transform> rightHand;
    engine::Ref<engine::Transform> teleportRoot;
    engine::Ref<engine::Camera> camera;
  };

  // The lookups of the rig's manager, filled by the top module (static, so none until then).
  struct Lookups {
    IVRModeManager* (*instance)();
    bool (*available)();
    void (*enableCameras)();
  };
  static inline Lookups lookups;

  // The manager (found in the loaded scenes when none is registered yet), or none.
  static IVRModeManager* instance() { return lookups.instance != nullptr ? lookups.instance() : nullptr; }
  // A manager is registered; no search.
  static bool available() { return lookups.available != nullptr && lookups.available(); }
  // Switches the rig's headset camera on, now if a manager exists and at its creation otherwise.
  static void EnableCameras() {
    if (lookups.enableCameras != nullptr) lookups.enableCameras();
  }

  virtual ~IVRModeManager() = default;

  // The controller mode's families.
  virtual bool GamepadMode() const = 0;
  virtual bool MotionMode() const = 0;
  virtual bool FPSMode() const = 0;
  virtual bool TeleportMode() const = 0;
  // The active configuration is a headset rig; and that of the desktop action runtime.
  virtual bool isVR() const = 0;
  virtual bool IsSteamVR() const = 0;

  virtual bool UseOcclusionCulling() const = 0;
  // A changed value is stored and applied to the active configuration's camera.
  virtual void SetUseOcclusionCulling(bool value) = 0;

  // Empty before the first activation.
  virtual const RigConfig& ActiveConfig() const = 0;
  // The far clip distance of every configuration's camera.
  virtual void SetAllCameraFarClip(float dist) = 0;

  // Raised with before = true just before a quality level is applied, false just after; the
  // second argument tells whether it is the headset's level.
  engine::CallbackList<bool, bool> OnQualityChange;
};

// The global input handler (menu, map and gamepad buttons), which start-up initialises in its
// fixed order.
struct GeneralInput {
  static inline void (*initialize)() = nullptr;
  static void Initialize() {
    if (initialize != nullptr) initialize();
  }
};

}  // namespace game
