#pragma once
// NoVrHandController: a component of the gamepad rig that listens to the bird's fly-target
// and take-off events and to the start and stop of the listed tools, while it is enabled. Its
// listeners change nothing: the gamepad hands keep their poses.

#include <map>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/vr_input/hands/player_hand_tool.h"

namespace game {

class NoVrHandController : public engine::Behaviour {
  AERIE_COMPONENT(NoVrHandController, engine::Behaviour)

 public:
  struct ToolPose {
    AERIE_STRUCT(ToolPose)
    static void Describe(engine::TypeBuilder<ToolPose>& t);
    engine::Ref<PlayerHandTool> tool;
    engine::Ref<engine::Transform> position;
  };

  static void Describe(engine::TypeBuilder<NoVrHandController>& t);

  engine::Ref<engine::Transform> idlePosition;
  engine::Ref<engine::Transform> birdLandingPosition;
  engine::Ref<FlyToTarget> myLandTarget;
  std::vector<ToolPose> toolPoses;
  // Tool to pose; stays empty.
  std::map<const PlayerHandTool*, engine::Ref<engine::Transform>> toolPoseDict;

  // The bird's events are listened to (both the land target and the landing position set).
  bool ListensToBird() const { return birdSubscribed_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnFlyTargetChanged(FlyToTarget* target);
  void OnTakeOff();
  void OnToolStarted(PlayerHandTool* tool);
  void OnToolStopped(PlayerHandTool* tool);

  bool birdSubscribed_ = false;
};

}  // namespace game
