#pragma once
// DkOculusCameraRig: moves the headset rig's tracker and the two Touch controllers to the poses
// the headset runtime reports, every frame and also on every frame of an asynchronous save,
// which replaces the normal frame loop while it runs.
//
//   - type: DkOculusCameraRig
//     fields: {tracker: {ref: 14}, leftController: {ref: 12}, rightController: {ref: 13}}

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"

namespace game {

class DkOculusCameraRig : public engine::Behaviour {
  AERIE_COMPONENT(DkOculusCameraRig, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<DkOculusCameraRig>& t);

  // Tracker 0's pose, then each controller's local rotation and position. A missing transform
  // is logged once and skipped.
  void UpdateRig();

  engine::Ref<engine::Transform> tracker;
  engine::Ref<engine::Transform> leftController;
  engine::Ref<engine::Transform> rightController;

 protected:
  void Awake() override;
  void Update() override { UpdateRig(); }
  void OnDestroy() override;

 private:
  void OnSaveUpdate();
  uint32_t missingLogged_ = 0;
};

}  // namespace game
