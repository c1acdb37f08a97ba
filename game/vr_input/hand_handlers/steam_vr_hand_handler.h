#pragma once
// The hand handler of the desktop VR rig: one on each hand object of that rig configuration.
// It answers the hand queries from the action runtime's action set "default" rather than from
// physical buttons, moves the hand from the runtime's skeleton (or, without one, its pose)
// each time the runtime reports updated poses, turns the skeleton's fingers into curls for the
// glove, recognises a fist and an open hand from them, and sends haptic pulses through the
// runtime's system interface.
//
// "Own" below is the action's state for `steamInputSource`, "any" its state for any source.
// A short skeleton dropout (under half a second) keeps the last pose and hand shape.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "game/core/timers/simple_timer.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "platform/xr/action_runtime.h"

namespace game {

class HandAnimator;

class SteamVRHandHandler : public HandHandlerBase {
  AERIE_COMPONENT(SteamVRHandHandler, HandHandlerBase)

 public:
  using InputSource = platform::xr::InputSource;
  using SkeletalTransformSpace = platform::xr::SkeletalTransformSpace;
  using SkeletalMotionRange = platform::xr::SkeletalMotionRange;

  enum SkeletonMode : int32_t { TIPS = 0, AUX = 1, BONE2ROTATION = 2 };

  // The runtime's hand skeleton, in its bone order.
  enum HandSkeletonBone : int32_t {
    eBone_Root = 0,
    eBone_Wrist = 1,
    eBone_Thumb0 = 2,
    eBone_Thumb1 = 3,
    eBone_Thumb2 = 4,
    eBone_Thumb3 = 5,
    eBone_IndexFinger0 = 6,
    eBone_IndexFinger1 = 7,
    eBone_IndexFinger2 = 8,
    eBone_IndexFinger3 = 9,
    eBone_IndexFinger4 = 10,
    eBone_MiddleFinger0 = 11,
    eBone_MiddleFinger1 = 12,
    eBone_MiddleFinger2 = 13,
    eBone_MiddleFinger3 = 14,
    eBone_MiddleFinger4 = 15,
    eBone_RingFinger0 = 16,
    eBone_RingFinger1 = 17,
    eBone_RingFinger2 = 18,
    eBone_RingFinger3 = 19,
    eBone_RingFinger4 = 20,
    eBone_PinkyFinger0 = 21,
    eBone_PinkyFinger1 = 22,
    eBone_PinkyFinger2 = 23,
    eBone_PinkyFinger3 = 24,
    eBone_PinkyFinger4 = 25,
    eBone_Aux_Thumb = 26,
    eBone_Aux_IndexFinger = 27,
    eBone_Aux_MiddleFinger = 28,
    eBone_Aux_RingFinger = 29,
    eBone_Aux_PinkyFinger = 30,
    eBone_Count = 31,
  };

  static void Describe(engine::TypeBuilder<SteamVRHandHandler>& t);

  // How long a pose update with a skeleton keeps the hand from falling back to the pose.
  static constexpr float kSkeletonValidSeconds = 0.5f;
  static constexpr float kLaunchTapSeconds = 0.06f;
  // Every finger curl above this is a fist; an index curl below this an open hand.
  static constexpr float kFistCurl = 0.9f;
  static constexpr float kHandshakeIndexCurl = 0.5f;

  // A bone's z rotation in degrees (0 to 360) as a curl: the angle is made signed first (above
  // 60 degrees it counts down from 0), then (angle - min) / max. Not clamped.
  static float ConvertAngle(float zDegrees, float min, float max);
  // The five curls (thumb to pinky) a skeleton's bones give in `mode`; all zero in a mode
  // that is none of the three. Bones missing from the spans read as at the origin.
  static std::array<float, 5> FingerCurls(SkeletonMode mode, std::span<const engine::Vector3> positions,
                                          std::span<const engine::Quaternion> rotations);

  bool TriggerDown() const override { return false; }
  bool TriggerUp() const override { return false; }
  bool Trigger() const override { return false; }
  float TriggerValue() const override { return 0.0f; }
  bool SecondaryDown() const override { return false; }
  bool SecondaryUp() const override { return false; }
  bool Secondary() const override { return false; }
  bool BatonToggleDown() const override { return false; }
  bool MenuToggleDown() const override;
  bool MenuTabNextDown() const override;
  bool MenuTabPrevDown() const override;
  bool SnapRightDown() const override;
  bool SnapLeftDown() const override;
  bool SnapRight() const override;
  bool SnapLeft() const override;
  float MotionFPSTurn() const override;
  bool AnyButton() const override;
  bool MenuPageLeftDown() const override { return false; }
  bool MenuPageRightDown() const override { return false; }

  float WhipValue() const override;

  bool WorldInteractDown() const override;
  bool WorldInteract() const override;
  bool WorldInteractUp() const override;
  bool Grip() const override;
  bool HoldItem() const override;
  // The start of a hold: pressing the second of grip and pinch while the first is held is
  // no new hold.
  bool HoldItemDown() const override;
  // The release of the last of grip and pinch.
  bool HoldItemUp() const override;
  bool ReleaseBaton() const override { return !Grip(); }

  bool ConversationSelectDown() const override;

  bool TakeOutMap() const override;
  bool DrawMapLandmarkDown() const override;
  bool DrawMapLandmark() const override;
  bool LaunchBirdDown() const override { return CommandBirdUp() && commandBirdDownFor < kLaunchTapSeconds; }
  bool CommandBirdPreview() const override;
  bool TeleportPreview() const override;
  bool TeleportPreviewUp() const override;
  float GripForce() const override;

  engine::Vector2 StrafeAxes() const override;
  engine::Vector2 TeleportAxes() const override;
  float TurnAxis() const override;
  float PitchAxis() const override;
  engine::Vector3 FPSMove() const override { return ForwardWhileSecondaryHeld(); }

  // The teleport action in every controller mode.
  bool TeleportDown() const override;
  bool TeleportUp() const override;
  bool Teleport() const override;

  bool CallBird() const override;
  bool CallBirdDown() const override;
  bool CommandBirdDown() const override;
  bool CommandBird() const override;
  bool CommandBirdUp() const override;

  // The skeleton's motion while it is active for the own source, zero otherwise; the
  // acceleration is the change of velocity since the runtime's last update.
  engine::Vector3 velocity() const override;
  engine::Vector3 angularVelocity() const override;
  engine::Vector3 acceleration() const override;
  // A system pulse on the skeleton's device (axis 0) while the skeleton is active; a zero
  // duration sends nothing.
  void TriggerHapticPulse(uint16_t duration) override;

  bool SupportsSqueeze() const override { return true; }
  bool IsFist() const override { return fist; }
  bool IsHandshake() const override { return handshake; }

  // Each time the runtime reports updated poses: moves the hand from the skeleton and reads
  // its fingers, keeps everything through a short dropout, and falls back to the pose after.
  virtual void OnPosesUpdated();

  // Scene-set.
  InputSource steamInputSource = InputSource::Any;
  std::string skeletonAction;  // the hand's skeleton action, by name; empty for none
  std::string poseAction;      // the hand's pose action, by name; empty for none
  SkeletalTransformSpace transformSpace = SkeletalTransformSpace::Model;
  SkeletonMode skeletonMode = TIPS;
  SkeletalMotionRange rangeOfMotion = SkeletalMotionRange::WithController;

  // The rig space the runtime reports motion in: the parent of the hand object's parent.
  engine::Ref<engine::Transform> origin;
  // The glove of this side's hand, found before the first frame (none for `Any`).
  engine::Ref<HandAnimator> glove;
  SimpleTimerReal skeletonWasValidTimer;
  float commandBirdDownFor = 0.0f;
  bool fist = false;
  bool handshake = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  using ActionHandle = platform::xr::ActionHandle;
  // The action set's actions this handler reads, found once.
  struct Actions {
    ActionHandle inventory, menuTabNext, menuTabPrev, snapTurnRight, snapTurnLeft, snapTurnRightOnTeleportStick,
        snapTurnLeftOnTeleportStick, whistle, commandBird, interact, grabGrip, grabPinch, map, teleport,
        previewTeleport, previewCommand, move, teleportAxes, turn, whipTrigger, gripForce;
  };
  static const Actions& A();

  // The scene-named actions (invalid when unnamed; an unknown name is logged once).
  ActionHandle Skeleton() const;
  ActionHandle Pose() const;
  bool SkeletonActive() const;
  void MoveHand(ActionHandle action);
  engine::Vector3 FromOrigin(engine::Vector3 v, bool withScale) const;
};

}  // namespace game
