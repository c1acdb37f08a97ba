/*
 * Answers the hand queries from runtime actions found by name, and moves the hand, the glove and
 * the hand shape when the runtime reports new poses. Most queries read the runtime at the moment
 * of the call and keep nothing here. The stored state is small: OnPosesUpdated writes the fist and
 * handshake flags and arms the dropout timer, and Update measures how long the command action has
 * been held. Awake finds the space that motion is converted from, OnEnable and OnDisable add and
 * remove the pose subscription, and Start finds the glove.
 */
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"

#include "engine/events/delegate.h"
#include "engine/loop/time.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

using platform::xr::ActionRuntime;
using platform::xr::VRSystem;
using Src = platform::xr::InputSource;

// Lists the fields a scene sets. The origin and the glove are left out because Awake and Start
// find them, and the timer and flags are working state.
void SteamVRHandHandler::Describe(engine::TypeBuilder<SteamVRHandHandler>& t) {
  t.Field("steamInputSource", &SteamVRHandHandler::steamInputSource);
  t.Field("skeletonAction", &SteamVRHandHandler::skeletonAction);
  t.Field("poseAction", &SteamVRHandHandler::poseAction);
  t.Field("transformSpace", &SteamVRHandHandler::transformSpace);
  t.Field("skeletonMode", &SteamVRHandHandler::skeletonMode);
  t.Field("rangeOfMotion", &SteamVRHandHandler::rangeOfMotion);
}

const SteamVRHandHandler::Actions& SteamVRHandHandler::A() {
  // A function-local static, so the lookups by name run at the first query and handlers for both
  // hands share the handles. The hand is no part of a handle: each read passes its source
  // separately.
  static const Actions actions = [] {
    Actions a;
    a.inventory = ActionRuntime::FindAction("Inventory");
    a.menuTabNext = ActionRuntime::FindAction("MenuTabNext");
    a.menuTabPrev = ActionRuntime::FindAction("MenuTabPrev");
    a.snapTurnRight = ActionRuntime::FindAction("SnapTurnRight");
    a.snapTurnLeft = ActionRuntime::FindAction("SnapTurnLeft");
    a.snapTurnRightOnTeleportStick = ActionRuntime::FindAction("SnapTurnRightOnTeleportStick");
    a.snapTurnLeftOnTeleportStick = ActionRuntime::FindAction("SnapTurnLeftOnTeleportStick");
    a.whistle = ActionRuntime::FindAction("Whistle");
    a.commandBird = ActionRuntime::FindAction("CommandBird");
    a.interact = ActionRuntime::FindAction("Interact");
    a.grabGrip = ActionRuntime::FindAction("GrabGrip");
    a.grabPinch = ActionRuntime::FindAction("GrabPinch");
    a.map = ActionRuntime::FindAction("Map");
    a.teleport = ActionRuntime::FindAction("Teleport");
    a.previewTeleport = ActionRuntime::FindAction("PreviewTeleport");
    a.previewCommand = ActionRuntime::FindAction("PreviewCommand");
    a.move = ActionRuntime::FindAction("Move");
    a.teleportAxes = ActionRuntime::FindAction("TeleportAxes");
    a.turn = ActionRuntime::FindAction("Turn");
    a.whipTrigger = ActionRuntime::FindAction("WhipTrigger");
    a.gripForce = ActionRuntime::FindAction("GripForce");
    return a;
  }();
  return actions;
}

float SteamVRHandHandler::ConvertAngle(float zDegrees, float min, float max) {
  // Angles above 60 wrap to negative: 350 becomes -10 and 61 becomes -299, while 60 itself stays
  // 60.
  const float signedAngle = zDegrees > 60.0f ? zDegrees - 360.0f : zDegrees;
  // The curl is 0 at min and 1 at min + max. With min -10 and max -60, a bone at 350 degrees is
  // -10 and gives 0, and one at 290 is -70 and gives 1.
  return (signedAngle - min) / max;
}

// The order thumb, index, middle, ring, pinky is relied on by OnPosesUpdated, which takes curls[1]
// as the index finger and hands all five to the glove in this order.
std::array<float, 5> SteamVRHandHandler::FingerCurls(SkeletonMode mode, std::span<const engine::Vector3> positions,
                                                     std::span<const engine::Quaternion> rotations) {
  // The size check lets a short or empty span through without reading past its end; the missing
  // bone then has length 0.
  auto length = [&](HandSkeletonBone b) {
    const auto i = static_cast<size_t>(b);
    return i < positions.size() ? positions[i].magnitude() : 0.0f;
  };
  // A missing rotation reads as 0 degrees, which is not a curl of zero: ConvertAngle makes it 0.5
  // for the thumb (-25 / -50) and about -0.17 for the other fingers (10 / -60).
  auto z = [&](HandSkeletonBone b) {
    const auto i = static_cast<size_t>(b);
    return i < rotations.size() ? rotations[i].eulerAngles().z : 0.0f;
  };
  switch (mode) {
    // The curl is the plain length of the tip bone's position, not scaled or clamped. The thumb's
    // chain is one bone shorter, so its tip is number 3 where the others end at 4.
    case TIPS:
      return {length(eBone_Thumb3), length(eBone_IndexFinger4), length(eBone_MiddleFinger4), length(eBone_RingFinger4),
              length(eBone_PinkyFinger4)};
    case AUX:
      return {length(eBone_Aux_Thumb), length(eBone_Aux_IndexFinger), length(eBone_Aux_MiddleFinger),
              length(eBone_Aux_RingFinger), length(eBone_Aux_PinkyFinger)};
    case BONE2ROTATION:
      return {ConvertAngle(z(eBone_Thumb2), 25.0f, -50.0f), ConvertAngle(z(eBone_IndexFinger1), -10.0f, -60.0f),
              ConvertAngle(z(eBone_MiddleFinger1), -10.0f, -60.0f), ConvertAngle(z(eBone_RingFinger1), -10.0f, -60.0f),
              ConvertAngle(z(eBone_PinkyFinger1), -10.0f, -60.0f)};
  }
  // Reached when the mode holds a value outside the enum, which its int32_t type allows.
  return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

// --- Queries ---

bool SteamVRHandHandler::MenuToggleDown() const { return ActionRuntime::GetStateDown(A().inventory, Src::Any); }
bool SteamVRHandHandler::MenuTabNextDown() const { return ActionRuntime::GetStateDown(A().menuTabNext, Src::Any); }
bool SteamVRHandHandler::MenuTabPrevDown() const { return ActionRuntime::GetStateDown(A().menuTabPrev, Src::Any); }
// The plain snap action counts from either hand, but the one on the teleport stick only from this
// handler's hand. SnapLeftDown, SnapRight and SnapLeft follow the same split.
bool SteamVRHandHandler::SnapRightDown() const {
  return ActionRuntime::GetStateDown(A().snapTurnRight, Src::Any) ||
         ActionRuntime::GetStateDown(A().snapTurnRightOnTeleportStick, steamInputSource);
}
bool SteamVRHandHandler::SnapLeftDown() const {
  return ActionRuntime::GetStateDown(A().snapTurnLeft, Src::Any) ||
         ActionRuntime::GetStateDown(A().snapTurnLeftOnTeleportStick, steamInputSource);
}
bool SteamVRHandHandler::SnapRight() const {
  return ActionRuntime::GetState(A().snapTurnRight, Src::Any) ||
         ActionRuntime::GetState(A().snapTurnRightOnTeleportStick, steamInputSource);
}
bool SteamVRHandHandler::SnapLeft() const {
  return ActionRuntime::GetState(A().snapTurnLeft, Src::Any) ||
         ActionRuntime::GetState(A().snapTurnLeftOnTeleportStick, steamInputSource);
}
// A held snap action overrides the analog turn axis with a full rate of -1 or 1. Left is tested
// first, so holding both turns left.
float SteamVRHandHandler::MotionFPSTurn() const {
  if (ActionRuntime::GetState(A().snapTurnLeft, Src::Any)) return -1.0f;
  if (ActionRuntime::GetState(A().snapTurnRight, Src::Any)) return 1.0f;
  return TurnAxis();
}
// Trigger and Secondary are constant false in this handler. Most of the rest are held states of
// the own hand, but TakeOutMap is a press from any source, so it makes this true just for the
// frame of the press, on either hand's handler.
bool SteamVRHandHandler::AnyButton() const {
  return Trigger() || Secondary() || CallBird() || CommandBird() || DrawMapLandmark() || TakeOutMap() || Teleport();
}

float SteamVRHandHandler::WhipValue() const { return ActionRuntime::GetAxis(A().whipTrigger, Src::Any); }

bool SteamVRHandHandler::WorldInteractDown() const {
  return ActionRuntime::GetStateDown(A().interact, steamInputSource);
}
bool SteamVRHandHandler::WorldInteract() const { return ActionRuntime::GetState(A().interact, steamInputSource); }
bool SteamVRHandHandler::WorldInteractUp() const { return ActionRuntime::GetStateUp(A().interact, steamInputSource); }
bool SteamVRHandHandler::Grip() const { return ActionRuntime::GetState(A().grabGrip, steamInputSource); }
bool SteamVRHandHandler::HoldItem() const {
  return ActionRuntime::GetState(A().grabGrip, steamInputSource) ||
         ActionRuntime::GetState(A().grabPinch, steamInputSource);
}
bool SteamVRHandHandler::HoldItemDown() const {
  const bool gripDown = ActionRuntime::GetStateDown(A().grabGrip, steamInputSource);
  const bool pinchDown = ActionRuntime::GetStateDown(A().grabPinch, steamInputSource);
  const bool gripHeld = ActionRuntime::GetState(A().grabGrip, steamInputSource);
  const bool pinchHeld = ActionRuntime::GetState(A().grabPinch, steamInputSource);
  // With pinch held, pressing grip gives gripDown and pinchHeld, so no term is true and no new
  // hold starts. When both are pressed in one frame each also counts as held, which defeats the
  // last two terms; the first term exists for that case.
  return (gripDown && pinchDown) || (gripDown && !pinchHeld) || (pinchDown && !gripHeld);
}
bool SteamVRHandHandler::HoldItemUp() const {
  // Without this return, letting go of pinch while grip still holds would report the item as
  // released.
  if (GrabHold()) return false;
  return ActionRuntime::GetStateUp(A().grabGrip, steamInputSource) ||
         ActionRuntime::GetStateUp(A().grabPinch, steamInputSource);
}

// The same action as WorldInteractDown, but read from any source, so either hand can pick a line
// of conversation.
bool SteamVRHandHandler::ConversationSelectDown() const { return ActionRuntime::GetStateDown(A().interact, Src::Any); }

bool SteamVRHandHandler::TakeOutMap() const { return ActionRuntime::GetStateDown(A().map, Src::Any); }
// Shares its action with WorldInteractDown, so one press makes both true; callers have to tell
// from context which is meant.
bool SteamVRHandHandler::DrawMapLandmarkDown() const {
  return ActionRuntime::GetStateDown(A().interact, steamInputSource);
}
bool SteamVRHandHandler::DrawMapLandmark() const { return ActionRuntime::GetState(A().interact, steamInputSource); }
// The previews accept either hand, while the actions they precede, CommandBird and Teleport, are
// read from the own hand.
bool SteamVRHandHandler::CommandBirdPreview() const { return ActionRuntime::GetState(A().previewCommand, Src::Any); }
bool SteamVRHandHandler::TeleportPreview() const { return ActionRuntime::GetState(A().previewTeleport, Src::Any); }
bool SteamVRHandHandler::TeleportPreviewUp() const { return ActionRuntime::GetStateUp(A().previewTeleport, Src::Any); }
float SteamVRHandHandler::GripForce() const { return ActionRuntime::GetAxis(A().gripForce, steamInputSource); }

engine::Vector2 SteamVRHandHandler::StrafeAxes() const { return ActionRuntime::GetAxisVector2(A().move, Src::Any); }
engine::Vector2 SteamVRHandHandler::TeleportAxes() const {
  return ActionRuntime::GetAxisVector2(A().teleportAxes, steamInputSource);
}
// Turn and pitch are the x and y of one two-dimensional action, read from any source.
float SteamVRHandHandler::TurnAxis() const { return ActionRuntime::GetAxisVector2(A().turn, Src::Any).x; }
float SteamVRHandHandler::PitchAxis() const { return ActionRuntime::GetAxisVector2(A().turn, Src::Any).y; }

bool SteamVRHandHandler::TeleportDown() const { return ActionRuntime::GetStateDown(A().teleport, steamInputSource); }
bool SteamVRHandHandler::TeleportUp() const { return ActionRuntime::GetStateUp(A().teleport, steamInputSource); }
bool SteamVRHandHandler::Teleport() const { return ActionRuntime::GetState(A().teleport, steamInputSource); }

bool SteamVRHandHandler::CallBird() const { return ActionRuntime::GetState(A().whistle, steamInputSource); }
bool SteamVRHandHandler::CallBirdDown() const { return ActionRuntime::GetStateDown(A().whistle, steamInputSource); }
bool SteamVRHandHandler::CommandBirdDown() const {
  return ActionRuntime::GetStateDown(A().commandBird, steamInputSource);
}
bool SteamVRHandHandler::CommandBird() const { return ActionRuntime::GetState(A().commandBird, steamInputSource); }
bool SteamVRHandHandler::CommandBirdUp() const { return ActionRuntime::GetStateUp(A().commandBird, steamInputSource); }

// --- Motion and haptics ---

platform::xr::ActionHandle SteamVRHandHandler::Skeleton() const {
  // Looked up by name at each call, unlike the handles in A(), because the name is a field of this
  // handler; a changed name takes effect at the next call.
  return skeletonAction.empty() ? ActionHandle{} : ActionRuntime::FindAction(skeletonAction);
}
platform::xr::ActionHandle SteamVRHandHandler::Pose() const {
  return poseAction.empty() ? ActionHandle{} : ActionRuntime::FindAction(poseAction);
}
// The common gate for motion, haptics and the skeleton branch of the pose update. Validity is
// tested first, so the runtime isn't asked about an unnamed action.
bool SteamVRHandHandler::SkeletonActive() const {
  const ActionHandle s = Skeleton();
  return s.valid() && ActionRuntime::GetActive(s, steamInputSource);
}

engine::Vector3 SteamVRHandHandler::FromOrigin(engine::Vector3 v, bool withScale) const {
  const engine::Transform* space = origin.Get();
  // Without an origin, as when the hand object has no grandparent, the vector stays as the runtime
  // reported it.
  if (space == nullptr) return v;
  // TransformVector applies the rig's rotation and scale, TransformDirection the rotation alone.
  return withScale ? space->TransformVector(v) : space->TransformDirection(v);
}

engine::Vector3 SteamVRHandHandler::velocity() const {
  if (!SkeletonActive()) return engine::Vector3::zero;
  return FromOrigin(ActionRuntime::GetVelocity(Skeleton(), steamInputSource), true);
}
engine::Vector3 SteamVRHandHandler::angularVelocity() const {
  if (!SkeletonActive()) return engine::Vector3::zero;
  // Unscaled, because enlarging the rig lengthens the hand's path but doesn't change how fast it
  // turns.
  return FromOrigin(ActionRuntime::GetAngularVelocity(Skeleton(), steamInputSource), false);
}
engine::Vector3 SteamVRHandHandler::acceleration() const {
  if (!SkeletonActive()) return engine::Vector3::zero;
  const ActionHandle s = Skeleton();
  // A difference of two velocities, not divided by the time between them. Subtracting before the
  // conversion means both are taken through the same origin transform.
  return FromOrigin(
      ActionRuntime::GetVelocity(s, steamInputSource) - ActionRuntime::GetLastVelocity(s, steamInputSource), true);
}

void SteamVRHandHandler::TriggerHapticPulse(uint16_t duration) {
  if (duration == 0 || !SkeletonActive()) return;
  // The device is looked up for each pulse from the skeleton action and the own source, so the
  // pulse goes to whichever device drives the skeleton now.
  VRSystem::TriggerHapticPulse(ActionRuntime::GetDeviceIndex(Skeleton(), steamInputSource), 0, duration);
}

// --- Pose updates and lifecycle ---

void SteamVRHandHandler::MoveHand(ActionHandle action) {
  // The runtime's pose goes to the parent, not to this object, so the hand object keeps its own
  // offset below it. The pose is local to the parent's parent, the same space Awake stores as
  // origin.
  engine::Transform* parent = transform()->parent();
  if (parent == nullptr) return;
  parent->SetLocalPositionAndRotation(ActionRuntime::GetLocalPosition(action, steamInputSource),
                                      ActionRuntime::GetLocalRotation(action, steamInputSource));
}

// Takes one of three ways: an active skeleton sets everything, a recent one leaves everything as
// it was, and otherwise the pose action takes over. If that is inactive too, the last position and
// hand shape stay.
void SteamVRHandHandler::OnPosesUpdated() {
  if (SkeletonActive()) {
    const ActionHandle s = Skeleton();
    // Armed again at each update with a skeleton, so the half second counts from the last good
    // one.
    skeletonWasValidTimer.Set(kSkeletonValidSeconds);
    MoveHand(s);
    HandAnimator* hand = glove.Get();
    // Repeated at each update because the glove's own step clears the flag.
    if (hand != nullptr) hand->SetKnuckles(true);
    // Computed even without a glove, since the fist and handshake flags below need the curls.
    const std::array<float, 5> curls = FingerCurls(skeletonMode, ActionRuntime::GetBonePositions(s, steamInputSource),
                                                   ActionRuntime::GetBoneRotations(s, steamInputSource));
    if (hand != nullptr) hand->UpdateFingerCurls(curls[0], curls[1], curls[2], curls[3], curls[4], GripForce());
    // Starts true and is cleared by the first finger that fails. The comparison is strict: a curl
    // of exactly 0.9 is no fist.
    fist = true;
    for (float c : curls) fist = fist && c > kFistCurl;
    // Looks at the index finger alone. Since a fist needs that curl above 0.9 and this needs it
    // below 0.5, the two flags can't both be set here.
    handshake = curls[1] < kHandshakeIndexCurl;
    return;
  }
  if (skeletonWasValidTimer.SetAndNotFinished()) return;
  const ActionHandle p = Pose();
  if (p.valid() && ActionRuntime::GetActive(p, steamInputSource)) {
    MoveHand(p);
    if (HandAnimator* hand = glove.Get()) hand->SetKnuckles(false);
    // With no finger data the shape comes from the hold inputs, so in this branch exactly one of
    // fist and handshake is true.
    fist = HoldItem();
    handshake = !HoldItem();
  }
}

void SteamVRHandHandler::Awake() {
  engine::Transform* parent = transform()->parent();
  // Taken once on waking; moving the hand to another rig later doesn't update it. It stays null
  // when the parent or grandparent is missing.
  origin = parent != nullptr ? parent->parent() : nullptr;
}

// Runs at each enable, so the skeleton settings are applied again after a disable. The scene
// fields must be set before this.
void SteamVRHandHandler::OnEnable() {
  ActionRuntime::onPosesUpdated().Add(engine::Delegate<void()>(this, &SteamVRHandHandler::OnPosesUpdated));
  const ActionHandle s = Skeleton();
  if (s.valid()) {
    ActionRuntime::SetSkeletalTransformSpace(s, steamInputSource, transformSpace);
    ActionRuntime::SetRangeOfMotion(s, steamInputSource, rangeOfMotion);
  }
}

void SteamVRHandHandler::Start() {
  // Points at the static reference rather than copying it; a source that is neither hand gives
  // null and leaves the glove empty.
  const engine::Ref<PlayerToolHand>* side = steamInputSource == Src::LeftHand    ? &PlayerToolHand::leftHand
                                            : steamInputSource == Src::RightHand ? &PlayerToolHand::rightHand
                                                                                 : nullptr;
  if (side == nullptr) return;
  // If no tool hand is registered for this side by now, the glove stays empty and pose updates go
  // on without one.
  if (PlayerToolHand* hand = side->Get()) glove = hand->handAnim;
}

// The press frame sets 0 and each later held frame adds its length; the release frame adds
// nothing, so LaunchBirdDown sees the time up to the last held frame. Unscaled time keeps a tap
// the same length when game time is slowed.
void SteamVRHandHandler::Update() {
  if (CommandBirdDown()) {
    commandBirdDownFor = 0.0f;
  } else if (CommandBird()) {
    commandBirdDownFor += engine::Time::unscaledDeltaTime();
  }
}

void SteamVRHandHandler::OnDisable() {
  // Built from the same object and method as in OnEnable, which is how the subscription is
  // recognised.
  ActionRuntime::onPosesUpdated().Remove(engine::Delegate<void()>(this, &SteamVRHandHandler::OnPosesUpdated));
}

}  // namespace game
