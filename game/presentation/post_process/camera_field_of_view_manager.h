#pragma once
// CameraFieldOfViewManager applies the non-VR field-of-view option to its camera and keeps the
// screen-anchored interface in step with changes of field of view and aspect. In the main menu
// the field of view is held at 60 degrees whatever the option says.
//
// RestrictCameraRange shortens the far clip plane of every rig camera to `range` while it is
// enabled and sets `resetRange` (the rig's normal distance) when it is disabled.
//
//   - type: RestrictCameraRange
//     fields: {range: 120, resetRange: 1000}

#include <functional>

#include "engine/object/behaviour.h"
#include "engine/render/camera.h"
#include "game/core/options/options.h"

namespace game {

class CameraFieldOfViewManager : public engine::Behaviour {
  AERIE_COMPONENT(CameraFieldOfViewManager, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<CameraFieldOfViewManager>& t);

  static constexpr float kMenuFieldOfView = 60.0f;

  // The interface's screen anchors: the flag that asks for a re-alignment, and the re-alignment
  // itself. The top module points `anchorUpdateFlag` at the anchor manager's own flag and fills
  // `updateAnchors` with its update; until then the flag is `anchorsNeedUpdate` and, left
  // empty, nothing is re-aligned.
  static inline bool anchorsNeedUpdate = false;
  static inline bool* anchorUpdateFlag = &anchorsNeedUpdate;
  static inline std::function<void()> updateAnchors;

  void OnOptionChanged(Options::AllOptions option);
  // Before the camera culls: re-aligns the anchors on a change of aspect or when asked.
  void OnPreCull();

  engine::Ref<engine::Camera> cam;
  float aspect = 0.0f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class RestrictCameraRange : public engine::Behaviour {
  AERIE_COMPONENT(RestrictCameraRange, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<RestrictCameraRange>& t);

  float range = 0.0f;
  float resetRange = 0.0f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
