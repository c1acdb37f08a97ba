#pragma once
// PlayerHandBirdVisionTrigger: pressed while the bird sits on a perch away from the player's
// hand, it moves the player's view into the bird: the camera rig is parented under a link
// object placed so that the eye lands on the bird-vision point of the perch, the scene's
// bird-vision objects come on and the others go off, and the rig's body offset stops. The view
// returns when the hand that pressed presses its trigger (the BirdVisionReturn waits for it)
// or when the bird takes off. With no bird it does nothing.
//
// The state is kept in its own flag rather than read from oldParent, so that a rig at the
// root of the scene (no parent to remember) still returns.

#include <vector>

#include "engine/events/delegate.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class BirdVisionReturn;
class MaintainBodyOffset;

class PlayerHandBirdVisionTrigger : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandBirdVisionTrigger, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandBirdVisionTrigger>& t);

  PlayerHandBirdVisionTrigger();

  void OnHandPressed(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;

  // Into bird vision, or back out of it.
  void Swap();
  bool InBirdVision() const { return inBirdVision_; }

  engine::Ref<BirdVisionReturn> birdVisionObject;
  engine::Ref<engine::Transform> cameraRig;
  engine::Ref<engine::Transform> eyeTransform;
  std::vector<engine::Ref<engine::GameObject>> deactivate;
  std::vector<engine::Ref<engine::GameObject>> activate;
  engine::Ref<engine::Transform> handLandTarget;
  engine::Ref<MaintainBodyOffset> waist;
  engine::Ref<engine::Transform> birdVisionLinkTransform;
  engine::Ref<engine::Transform> oldParent;
  engine::Ref<PlayerToolHand> lastHand;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SwapIn();
  void SwapBack();
  // The pieces the swap into bird vision moves; a missing one is logged, once.
  bool Ready();

  engine::Delegate<void()> swap_;
  bool inBirdVision_ = false;
  bool reportedMissing_ = false;
};

}  // namespace game
