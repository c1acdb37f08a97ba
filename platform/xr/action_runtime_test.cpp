/*
 * Exercises a static action runtime through its public calls: a test writes values for a hand,
 * commits them with EndFrame or a frame helper, then reads them back per hand and for Any. Written
 * input shows in the queries only after that commit, so the order write, commit, read matters
 * throughout, and a few checks read early on purpose to prove it. Settings, device indices and
 * haptic records are read back without a commit. The log is part of the contract too, since
 * several tests count the exact number of errors or warnings a misuse produces.
 */
#include "platform/xr/action_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/math_expect.h"
#include "platform/xr/xr_frame.h"
#include "tests/support/world_fixture.h"

namespace platform::xr {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// The length of one frame at 72 Hz, about 13.9 ms. The pose test scales its displacements by it,
// so moving 2 * kDt in one frame stands for a speed of 2 units per second.
constexpr float kDt = 1.0f / 72.0f;
constexpr InputSource kAny = InputSource::Any;
constexpr InputSource kLeft = InputSource::LeftHand;
constexpr InputSource kRight = InputSource::RightHand;

class ActionRuntimeTest : public aerie::testing::WorldTest {
 protected:
  // Looks up an action that the test needs to exist. TryFindAction logs nothing on a miss, so the
  // error counts in the tests stay exact. The check is not fatal: on a miss the invalid handle is
  // still returned and the test carries on.
  static ActionHandle A(std::string_view name) {
    const ActionHandle h = ActionRuntime::TryFindAction(name);
    EXPECT_TRUE(h.valid()) << name;
    return h;
  }
};

// Pins the set of actions by name and kind, then the forms of name a lookup accepts. A change to
// the actions has to be mirrored in this table.
TEST_F(ActionRuntimeTest, TheDefaultSetHoldsExactlyTheManifestsActions) {
  struct Expected {
    const char* name;
    ActionKind kind;
  };
  // The order of the rows is not checked, as each one is looked up by name.
  const std::vector<Expected> expected = {
      {"Inventory", ActionKind::Boolean},
      {"MenuTabNext", ActionKind::Boolean},
      {"MenuTabPrev", ActionKind::Boolean},
      {"SnapTurnRight", ActionKind::Boolean},
      {"SnapTurnLeft", ActionKind::Boolean},
      {"SnapTurnRightOnTeleportStick", ActionKind::Boolean},
      {"SnapTurnLeftOnTeleportStick", ActionKind::Boolean},
      {"Whistle", ActionKind::Boolean},
      {"CommandBird", ActionKind::Boolean},
      {"Interact", ActionKind::Boolean},
      {"GrabGrip", ActionKind::Boolean},
      {"GrabPinch", ActionKind::Boolean},
      {"Map", ActionKind::Boolean},
      {"Teleport", ActionKind::Boolean},
      {"PreviewTeleport", ActionKind::Boolean},
      {"PreviewCommand", ActionKind::Boolean},
      {"Move", ActionKind::Vector2},
      {"TeleportAxes", ActionKind::Vector2},
      {"Turn", ActionKind::Vector2},
      {"WhipTrigger", ActionKind::Single},
      {"GripForce", ActionKind::Single},
      {"Pose", ActionKind::Pose},
      {"SkeletonLeftHand", ActionKind::Skeleton},
      {"SkeletonRightHand", ActionKind::Skeleton},
      {"ProximitySensor", ActionKind::Boolean},
      {"Haptic", ActionKind::Vibration},
  };
  // The count closes the gap the loop leaves open: the loop proves that the 26 names exist, and
  // the equal count proves that there is no further action.
  ASSERT_EQ(ActionRuntime::actionCount(), static_cast<int>(expected.size()));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const ActionHandle h = ActionRuntime::FindAction(e.name);
    ASSERT_TRUE(h.valid());
    EXPECT_EQ(ActionRuntime::ActionName(h.index), e.name);
    EXPECT_EQ(ActionRuntime::ActionKindOf(h.index), e.kind);
  }
  // A full path and the short name must give the same handle, for input and output actions alike.
  EXPECT_EQ(ActionRuntime::FindAction("/actions/default/in/Interact"), ActionRuntime::FindAction("Interact"));
  EXPECT_EQ(ActionRuntime::FindAction("/actions/default/out/Haptic"), ActionRuntime::FindAction("Haptic"));
  // The direction is part of the path. Haptic is an output, so the "in" path must miss, and
  // Interact misses under "out" for the same reason.
  EXPECT_FALSE(ActionRuntime::TryFindAction("/actions/default/in/Haptic").valid());
  EXPECT_FALSE(ActionRuntime::TryFindAction("/actions/default/out/Interact").valid());
  // Names are case-sensitive.
  EXPECT_FALSE(ActionRuntime::TryFindAction("interact").valid());
  // Three lookups have just missed, so this also shows that TryFindAction reports a miss only
  // through the handle.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

// A name with no action behind it must do no harm when a caller uses it frame after frame: reads
// give the neutral value of their type, and the log is not flooded.
TEST_F(ActionRuntimeTest, AnUnknownActionIsLoggedOnceAndAnswersFalseAndZero) {
  for (int frame = 0; frame < 3; ++frame) {
    // FindAction hands back an invalid handle here, and the write through it must neither change
    // state nor add an error of its own.
    ActionRuntime::SetState(ActionRuntime::FindAction("Jump"), kRight, true);
    ActionRuntime::EndFrame(kDt);
    EXPECT_FALSE(ActionRuntime::GetState("Jump", kRight));
    EXPECT_FALSE(ActionRuntime::GetStateDown("Jump", kAny));
    EXPECT_FLOAT_EQ(ActionRuntime::GetAxis("Jump", kAny), 0.0f);
    EXPECT_EQ(ActionRuntime::GetAxisVector2("Jump", kAny), Vector2::zero);
    EXPECT_FALSE(ActionRuntime::GetActive("Jump", kLeft));
    EXPECT_EQ(ActionRuntime::GetDeviceIndex(ActionRuntime::FindAction("Jump"), kLeft), kInvalidDeviceIndex);
  }
  // "Jump" was looked up many times over three frames, by handle and by name, yet only one line
  // may appear. The record of reported names is therefore shared by the different entry points and
  // outlives a frame.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(LoggedError("'Jump'"));
  // A different unknown name gets its own line, so the limit is per name and not for the whole
  // runtime.
  ActionRuntime::FindAction("Fly");
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

TEST_F(ActionRuntimeTest, AQueryOfTheWrongKindIsLoggedOncePerKindAndAnswersZero) {
  const ActionHandle move = A("Move");
  ActionRuntime::SetAxisVector2(move, kLeft, {0.5f, 0.5f});
  ActionRuntime::EndFrame(kDt);
  // Four wrong kinds are asked for three times each. The 12 queries may log only four lines, one
  // per kind.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ActionRuntime::GetState(move, kLeft));
    EXPECT_FLOAT_EQ(ActionRuntime::GetAxis(move, kLeft), 0.0f);
    EXPECT_FALSE(ActionRuntime::GetActive(move, kLeft));
    EXPECT_TRUE(ActionRuntime::GetBonePositions(move, kLeft).empty());
  }
  // boolean, single, pose, skeleton: one line each.
  EXPECT_EQ(log.Count(engine::LogType::Error), 4u);
  EXPECT_TRUE(LoggedError("'Move' is a vector2 action, not a boolean action"));
  // A writer of the wrong kind changes nothing.
  ActionRuntime::SetState(A("Pose"), kLeft, true);
  // Interact is boolean, so this single-axis write must not turn into a press even though its
  // value is 1.
  ActionRuntime::SetAxis(A("Interact"), kLeft, 1.0f);
  ActionRuntime::EndFrame(kDt);
  EXPECT_FALSE(ActionRuntime::GetActive(A("Pose"), kLeft));
  EXPECT_FALSE(ActionRuntime::GetState(A("Interact"), kLeft));
  // Move was written once, two commits ago. Its value holds through a frame without writes, and
  // the refused writes have not disturbed it.
  EXPECT_EQ(ActionRuntime::GetAxisVector2(move, kLeft), Vector2(0.5f, 0.5f));
}

// Per frame: the writes of each hand before the frame call, then what each source reads.
struct SourceFrame {
  // Successive writes within one frame, in order. An empty list means that the hand wrote nothing
  // and keeps its state; {true, false} is a press and release inside the same frame.
  std::vector<bool> left, right;
  // What the queries must answer once the frame is committed.
  bool leftHeld, rightHeld, anyHeld, anyDown, anyUp;
};

// Any behaves as one combined button: it goes down when the first hand presses and up when the
// last one lets go, and a change of hands in between gives no edge.
TEST_F(ActionRuntimeTest, BooleanEdgesPerSourceAndForAnyHand) {
  // In the second case left presses (Any down), right joins (no edge), left releases while right
  // still holds (no edge), and right releases (Any up). In the third case {true, false} still
  // reads as held and down for its frame, and the up edge follows one frame later without a
  // further write, so a quick tap is not lost.
  const std::vector<std::pair<const char*, std::vector<SourceFrame>>> cases = {
      {"one hand tapped for a frame",
       {{{true}, {}, true, false, true, true, false}, {{false}, {}, false, false, false, false, true}}},
      {"the second hand joins and the first lets go: any holds throughout",
       {{{true}, {}, true, false, true, true, false},
        {{}, {true}, true, true, true, false, false},
        {{false}, {}, false, true, true, false, false},
        {{}, {false}, false, false, false, false, true}}},
      {"a press shorter than a frame on one hand",
       {{{}, {true, false}, false, true, true, true, false}, {{}, {}, false, false, false, false, true}}},
      {"both hands in one frame",
       {{{true}, {true}, true, true, true, true, false}, {{false}, {false}, false, false, false, false, true}}},
  };
  // The handle is taken before the Reset calls in the loop and used after them, so handles have to
  // survive a reset.
  const ActionHandle interact = A("Interact");
  for (const auto& [name, frames] : cases) {
    SCOPED_TRACE(name);
    // The runtime's state is static, so each case starts from the defaults instead of what the
    // previous one left.
    ActionRuntime::Reset();
    int n = 0;
    for (const SourceFrame& f : frames) {
      SCOPED_TRACE(n++);
      for (bool w : f.left) ActionRuntime::SetState(interact, kLeft, w);
      for (bool w : f.right) ActionRuntime::SetState(interact, kRight, w);
      // Read after the writes but before the commit, so it is still the previous frame's state.
      // That is exactly what GetLastState has to return once EndFrame has run.
      const bool anyBefore = ActionRuntime::GetState(interact, kAny);
      ActionRuntime::EndFrame(kDt);
      EXPECT_EQ(ActionRuntime::GetState(interact, kLeft), f.leftHeld);
      EXPECT_EQ(ActionRuntime::GetState(interact, kRight), f.rightHeld);
      EXPECT_EQ(ActionRuntime::GetState(interact, kAny), f.anyHeld);
      EXPECT_EQ(ActionRuntime::GetStateDown(interact, kAny), f.anyDown);
      EXPECT_EQ(ActionRuntime::GetStateUp(interact, kAny), f.anyUp);
      EXPECT_EQ(ActionRuntime::GetLastState(interact, kAny), anyBefore);
      // Presses of Interact must not spill over into another boolean action.
      EXPECT_FALSE(ActionRuntime::GetState(A("GrabGrip"), kAny));
    }
  }
}

// Follows one hand through press, hold, release and rest. The edges must last a single frame, and
// the other hand must stay untouched.
TEST_F(ActionRuntimeTest, HandEdgesAndLastStateFollowTheWrittenHand) {
  const ActionHandle grip = A("GrabGrip");
  struct Step {
    std::vector<bool> writes;
    bool held, down, up, last;
  };
  // Rows two and four write nothing. In row two the button stays held while the down edge is gone
  // and last has caught up to true; in row four the up edge is gone and last is false again.
  const Step steps[] = {
      {{true}, true, true, false, false},
      {{}, true, false, false, true},
      {{false}, false, false, true, true},
      {{}, false, false, false, false},
  };
  for (const Step& s : steps) {
    for (bool w : s.writes) ActionRuntime::SetState(grip, kRight, w);
    ActionRuntime::EndFrame(kDt);
    EXPECT_EQ(ActionRuntime::GetState(grip, kRight), s.held);
    EXPECT_EQ(ActionRuntime::GetStateDown(grip, kRight), s.down);
    EXPECT_EQ(ActionRuntime::GetStateUp(grip, kRight), s.up);
    EXPECT_EQ(ActionRuntime::GetLastState(grip, kRight), s.last);
    EXPECT_FALSE(ActionRuntime::GetState(grip, kLeft));
  }
}

// Any picks the strongest source, and a value written to Any itself competes with the two hands.
TEST_F(ActionRuntimeTest, ValuesForAnyAreTheLargestOfTheSources) {
  const ActionHandle move = A("Move");
  const ActionHandle whip = A("WhipTrigger");
  // The lengths are 0.2 on the left and 0.6 on the right, so Any must return the right vector
  // whole, (0, -0.6), and not a mix of the largest components.
  ActionRuntime::SetAxisVector2(move, kLeft, {0.2f, 0.0f});
  ActionRuntime::SetAxisVector2(move, kRight, {0.0f, -0.6f});
  ActionRuntime::SetAxis(whip, kRight, 0.4f);
  EXPECT_EQ(ActionRuntime::GetAxisVector2(move, kAny), Vector2::zero);  // not before the frame
  ActionRuntime::EndFrame(kDt);
  EXPECT_EQ(ActionRuntime::GetAxisVector2(move, kLeft), Vector2(0.2f, 0.0f));
  EXPECT_EQ(ActionRuntime::GetAxisVector2(move, kAny), Vector2(0.0f, -0.6f));
  EXPECT_FLOAT_EQ(ActionRuntime::GetAxis(whip, kAny), 0.4f);
  // The right hand's value shows through Any but must not leak into a query for the left.
  EXPECT_FLOAT_EQ(ActionRuntime::GetAxis(whip, kLeft), 0.0f);

  ActionRuntime::SetAxis(whip, kLeft, 1.5f);  // clamped
  // Written to Any as a source of its own. The right hand still holds (0, -0.6) from the frame
  // before; its squared length of 0.36 loses to 1.62.
  ActionRuntime::SetAxisVector2(move, kAny, {0.9f, 0.9f});
  ActionRuntime::EndFrame(kDt);
  EXPECT_FLOAT_EQ(ActionRuntime::GetAxis(whip, kAny), 1.0f);
  EXPECT_EQ(ActionRuntime::GetAxisVector2(move, kAny), Vector2(0.9f, 0.9f));
  // The one warning belongs to the axis value 1.5, which became 1. The vector (0.9, 0.9) passes
  // unchanged although it is about 1.27 long, so the length of a vector is not limited to 1.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
}

// Velocity comes from the difference between committed poses divided by the frame time, unless a
// velocity is given. These steps build on one another, so their order matters.
TEST_F(ActionRuntimeTest, PosesCarryDerivedMotionAndStartAFreshTrackAfterADropout) {
  const ActionHandle skel = A("SkeletonLeftHand");
  ActionRuntime::SetPoseActive(skel, kLeft, true);
  ActionRuntime::SetPose(skel, kLeft, {0.0f, 1.0f, 0.0f}, Quaternion::identity);
  ActionRuntime::EndFrame(kDt);
  EXPECT_TRUE(ActionRuntime::GetActive(skel, kLeft));
  EXPECT_TRUE(ActionRuntime::GetActive(skel, kAny));
  EXPECT_FALSE(ActionRuntime::GetActive(skel, kRight));
  // There is no earlier pose to compare with, so the velocity is zero. Measured from the origin,
  // the one unit of height would read as 72 units per second.
  EXPECT_NEAR_V(ActionRuntime::GetVelocity(skel, kLeft), Vector3::zero, 1e-6f);

  // Up by 2 * kDt and round z by 45 * kDt degrees. Divided by kDt that is 2 units per second and
  // 45 degrees per second, which is 0.785 radians per second.
  ActionRuntime::SetPose(skel, kLeft, {0.0f, 1.0f + 2.0f * kDt, 0.0f}, Quaternion::Euler(0.0f, 0.0f, 45.0f * kDt));
  ActionRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(ActionRuntime::GetVelocity(skel, kLeft), Vector3(0.0f, 2.0f, 0.0f), 1e-3f);
  EXPECT_NEAR_V(ActionRuntime::GetAngularVelocity(skel, kLeft), Vector3(0.0f, 0.0f, 0.7853982f), 1e-2f);
  // The last velocity is the one of the previous frame, which was the start of the track.
  EXPECT_NEAR_V(ActionRuntime::GetLastVelocity(skel, kLeft), Vector3::zero, 1e-6f);
  EXPECT_NEAR_V(ActionRuntime::GetLocalPosition(skel, kAny), Vector3(0.0f, 1.0f + 2.0f * kDt, 0.0f), 1e-6f);

  // From 1 + 2 * kDt to 1 + 3 * kDt is one kDt of travel, hence a velocity of 1, while the 2 from
  // the frame before moves into the last velocity.
  ActionRuntime::SetPose(skel, kLeft, {0.0f, 1.0f + 3.0f * kDt, 0.0f}, Quaternion::Euler(0.0f, 0.0f, 45.0f * kDt));
  ActionRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(ActionRuntime::GetVelocity(skel, kLeft), Vector3(0.0f, 1.0f, 0.0f), 1e-3f);
  EXPECT_NEAR_V(ActionRuntime::GetLastVelocity(skel, kLeft), Vector3(0.0f, 2.0f, 0.0f), 1e-3f);

  // Inactive for a while, then back far away: no velocity across the gap.
  ActionRuntime::SetPoseActive(skel, kLeft, false);
  // The inactive state has to be committed for the gap to exist; without this frame the two
  // SetPoseActive calls would fall into the same one.
  ActionRuntime::EndFrame(kDt);
  EXPECT_FALSE(ActionRuntime::GetActive(skel, kLeft));
  ActionRuntime::SetPoseActive(skel, kLeft, true);
  // Five units away from the old track. A velocity taken across the gap would come out at about
  // 360 units per second.
  ActionRuntime::SetPose(skel, kLeft, {5.0f, 1.0f, 0.0f}, Quaternion::identity);
  ActionRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(ActionRuntime::GetVelocity(skel, kLeft), Vector3::zero, 1e-6f);

  // A given velocity wins until cleared.
  ActionRuntime::SetPoseVelocity(skel, kLeft, {0.0f, 0.0f, 4.0f});
  // The pose has not moved since the last frame, so a derived velocity would be zero and the 4 can
  // only be the given one.
  ActionRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(ActionRuntime::GetVelocity(skel, kLeft), Vector3(0.0f, 0.0f, 4.0f), 1e-6f);
  // Clearing returns to the derived velocity, which is zero for a pose at rest.
  ActionRuntime::ClearPoseMotion(skel, kLeft);
  ActionRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(ActionRuntime::GetVelocity(skel, kLeft), Vector3::zero, 1e-6f);
}

TEST_F(ActionRuntimeTest, SkeletonsHoldThirtyOneBonesAndRecordTheirSettings) {
  const ActionHandle skel = A("SkeletonRightHand");
  // Fatal, because the bone indices below rest on this count: root and wrist, four thumb bones,
  // four fingers of five bones and five auxiliary bones make 31.
  ASSERT_EQ(kSkeletonBoneCount, 31);
  // Samples the first and last bone of a group, where an off-by-one would show. The thumb runs
  // from 2 to 5, one bone shorter than the fingers, so the index finger starts at 6.
  const std::pair<int, const char*> order[] = {
      {0, "Root"},
      {1, "Wrist"},
      {2, "Thumb0"},
      {5, "Thumb3"},
      {6, "IndexFinger0"},
      {10, "IndexFinger4"},
      {11, "MiddleFinger0"},
      {15, "MiddleFinger4"},
      {16, "RingFinger0"},
      {20, "RingFinger4"},
      {21, "PinkyFinger0"},
      {25, "PinkyFinger4"},
      {26, "Aux_Thumb"},
      {27, "Aux_IndexFinger"},
      {30, "Aux_PinkyFinger"},
  };
  for (const auto& [bone, name] : order) {
    EXPECT_EQ(SkeletonBoneName(bone), name);
    EXPECT_EQ(SkeletonBoneFromName(name), bone);
  }
  // One past the last bone gives an empty name, and an unknown name gives -1. Thumb4 does not
  // exist because the thumb ends at Thumb3.
  EXPECT_EQ(SkeletonBoneName(31), "");
  EXPECT_EQ(SkeletonBoneFromName("Thumb4"), -1);
  ActionRuntime::SetBone(skel, kRight, 10, {0.0f, 0.0f, 0.09f}, Quaternion::Euler(0.0f, 0.0f, 61.0f));
  ActionRuntime::SetBone(skel, kRight, 30, {0.02f, 0.0f, 0.0f}, Quaternion::identity);
  ActionRuntime::SetBone(skel, kRight, 31, Vector3::zero, Quaternion::identity);  // no such bone
  ActionRuntime::SetBone(skel, kRight, -1, Vector3::zero, Quaternion::identity);
  // One error for each of the two bad indices, 31 and -1. The writes to bones 10 and 30 log
  // nothing, so 30 is still in range.
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
  EXPECT_NEAR_V(ActionRuntime::GetBonePositions(skel, kRight)[10], Vector3::zero, 0.0f);  // not before the frame
  ActionRuntime::EndFrame(kDt);

  // Fetched after the commit, so these hold the written bones.
  const auto positions = ActionRuntime::GetBonePositions(skel, kRight);
  const auto rotations = ActionRuntime::GetBoneRotations(skel, kRight);
  ASSERT_EQ(positions.size(), 31u);
  ASSERT_EQ(rotations.size(), 31u);
  EXPECT_NEAR_V(positions[10], Vector3(0.0f, 0.0f, 0.09f), 1e-6f);
  EXPECT_NEAR(rotations[10].eulerAngles().z, 61.0f, 1e-3f);
  EXPECT_NEAR_V(positions[30], Vector3(0.02f, 0.0f, 0.0f), 1e-6f);
  // Bones are kept per hand within an action: the right hand's write must not show on the left.
  EXPECT_NEAR_V(ActionRuntime::GetBonePositions(skel, kLeft)[10], Vector3::zero, 0.0f);
  // The other skeleton is its own.
  EXPECT_NEAR_V(ActionRuntime::GetBonePositions(A("SkeletonLeftHand"), kRight)[10], Vector3::zero, 0.0f);

  // Model space is the default until something else is set.
  EXPECT_EQ(ActionRuntime::skeletalTransformSpace(skel, kRight), SkeletalTransformSpace::Model);
  ActionRuntime::SetSkeletalTransformSpace(skel, kRight, SkeletalTransformSpace::Parent);
  ActionRuntime::SetRangeOfMotion(skel, kRight, SkeletalMotionRange::WithoutController);
  // The settings read back at once, with no EndFrame in between, unlike bones and poses.
  EXPECT_EQ(ActionRuntime::skeletalTransformSpace(skel, kRight), SkeletalTransformSpace::Parent);
  EXPECT_EQ(ActionRuntime::rangeOfMotion(skel, kRight), SkeletalMotionRange::WithoutController);
  // Only the right hand was changed, so the left keeps its default range.
  EXPECT_EQ(ActionRuntime::rangeOfMotion(skel, kLeft), SkeletalMotionRange::WithController);
}

// Covers the order of update and notification, and the two ways in which a listener stops hearing:
// removal and the death of its owner.
TEST_F(ActionRuntimeTest, ThePosesUpdatedListenersHearEachFrameAfterTheUpdate) {
  const ActionHandle pose = A("Pose");
  std::vector<float> heard;
  auto* owner = MakeObject("hand");
  // Records the position as seen from inside the callback. If the listeners ran before the commit,
  // the first entry would be 0 instead of 1. The owner passed along ties the listener to that
  // object's life.
  engine::Delegate<void()> listener([&] { heard.push_back(ActionRuntime::GetLocalPosition(pose, kRight).x); }, owner);
  ActionRuntime::onPosesUpdated().Add(listener);

  ActionRuntime::SetPoseActive(pose, kRight, true);
  ActionRuntime::SetPose(pose, kRight, {1.0f, 0.0f, 0.0f}, Quaternion::identity);
  AdvanceFrame(kDt);
  ActionRuntime::SetPose(pose, kRight, {2.0f, 0.0f, 0.0f}, Quaternion::identity);
  AdvanceFrame(kDt);
  // Two frames give two entries, so the listener ran once per frame and saw that frame's pose.
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 2.0f}));

  // Removal takes the same delegate that was added.
  ActionRuntime::onPosesUpdated().Remove(listener);
  AdvanceFrame(kDt);
  EXPECT_EQ(heard.size(), 2u);

  ActionRuntime::onPosesUpdated().Add(listener);
  // No Remove this time: destroying the owner alone must silence the listener.
  engine::Object::Destroy(owner);
  StepFrame();
  AdvanceFrame(kDt);
  EXPECT_EQ(heard.size(), 2u);
}

// Haptic output is kept as records that a test can read back. Also checks how a device index is
// resolved and that pulses end up under it.
TEST_F(ActionRuntimeTest, HapticOutputAndSystemPulsesAreRecorded) {
  const ActionHandle haptic = A("Haptic");
  const ActionHandle skel = A("SkeletonLeftHand");
  StepFrames(2);
  ActionRuntime::ExecuteHaptic(haptic, 0.0f, 0.1f, 150.0f, 0.5f, kLeft);
  ActionRuntime::ExecuteHaptic(A("Interact"), 0.0f, 0.1f, 150.0f, 0.5f, kLeft);  // not a vibration
  // The call on Interact left no record, since that action is not a vibration. Fatal, because
  // record 0 is read next.
  ASSERT_EQ(ActionRuntime::hapticCount(), 1);
  const HapticRecord h = ActionRuntime::hapticLogAt(0);
  EXPECT_EQ(h.action, haptic.index);
  EXPECT_EQ(h.source, kLeft);
  EXPECT_FLOAT_EQ(h.duration, 0.1f);
  EXPECT_FLOAT_EQ(h.frequency, 150.0f);
  EXPECT_FLOAT_EQ(h.amplitude, 0.5f);
  EXPECT_EQ(h.frame, engine::Time::frameCount());

  // The defaults are 1 for left and 2 for right, and they are answered even though the skeleton is
  // active on neither hand.
  EXPECT_EQ(ActionRuntime::GetDeviceIndex(skel, kLeft), 1u);
  EXPECT_EQ(ActionRuntime::GetDeviceIndex(skel, kRight), 2u);
  EXPECT_EQ(ActionRuntime::GetDeviceIndex(skel, kAny), kInvalidDeviceIndex);  // active on no hand
  ActionRuntime::SetDeviceIndex(kRight, 7);
  ActionRuntime::SetPoseActive(skel, kRight, true);
  // The activation needs a commit before Any can resolve to the right hand and so to its new index
  // 7.
  ActionRuntime::EndFrame(kDt);
  EXPECT_EQ(ActionRuntime::GetDeviceIndex(skel, kAny), 7u);

  VRSystem::TriggerHapticPulse(ActionRuntime::GetDeviceIndex(skel, kLeft), 0, 500);
  // The largest value that fits in 16 bits has to come back unchanged.
  VRSystem::TriggerHapticPulse(7, 0, 65535);
  ASSERT_EQ(VRSystem::pulseCount(), 2);
  EXPECT_EQ(VRSystem::pulseLogAt(0).deviceIndex, 1u);
  EXPECT_EQ(VRSystem::pulseLogAt(0).durationMicroseconds, 500);
  EXPECT_EQ(VRSystem::pulseLogAt(1).deviceIndex, 7u);
  EXPECT_EQ(VRSystem::pulseLogAt(1).durationMicroseconds, 65535);
  EXPECT_EQ(VRSystem::pulseLogAt(1).axisId, 0u);
}

// A refused write must log exactly one error and leave its target at the default.
TEST_F(ActionRuntimeTest, BadWritesAreLoggedAndIgnored) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas can capture nothing and look up their actions
    // themselves.
    void (*write)();
  };
  const Case cases[] = {
      {"a non-finite value", [] { ActionRuntime::SetAxis(ActionRuntime::TryFindAction("GripForce"), kLeft, NAN); }},
      {"a non-finite vector",
       [] {
         ActionRuntime::SetAxisVector2(ActionRuntime::TryFindAction("Turn"), kAny, {0.0f, INFINITY});
       }},
      {"a non-finite pose",
       [] {
         ActionRuntime::SetPose(ActionRuntime::TryFindAction("Pose"), kLeft, {NAN, 0.0f, 0.0f}, Quaternion::identity);
       }},
      {"a non-finite bone",
       [] {
         // The position is valid here; one bad component in the rotation is enough to refuse the
         // whole bone.
         ActionRuntime::SetBone(ActionRuntime::TryFindAction("SkeletonLeftHand"), kLeft, 3, Vector3::zero,
                                Quaternion(NAN, 0.0f, 0.0f, 1.0f));
       }},
      {"a device for Any", [] { ActionRuntime::SetDeviceIndex(kAny, 4); }},
      {"a non-finite haptic",
       [] { ActionRuntime::ExecuteHaptic(ActionRuntime::TryFindAction("Haptic"), 0.0f, NAN, 1.0f, 1.0f, kLeft); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture per case keeps the count to that case's errors.
    engine::LogCapture capture;
    c.write();
    // Commits after the write, so a bad value that had slipped into the pending state would show
    // in the checks below.
    ActionRuntime::EndFrame(kDt);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    // The full list is checked after each case, and there is no reset between cases, so damage to
    // a different target is noticed as well.
    EXPECT_FLOAT_EQ(ActionRuntime::GetAxis(A("GripForce"), kAny), 0.0f);
    EXPECT_EQ(ActionRuntime::GetAxisVector2(A("Turn"), kAny), Vector2::zero);
    EXPECT_NEAR_V(ActionRuntime::GetLocalPosition(A("Pose"), kLeft), Vector3::zero, 0.0f);
    EXPECT_SAME_ROTATION(ActionRuntime::GetBoneRotations(A("SkeletonLeftHand"), kLeft)[3], Quaternion::identity, 0.0f);
    EXPECT_EQ(ActionRuntime::GetDeviceIndex(A("Pose"), kLeft), 1u);
    EXPECT_EQ(ActionRuntime::hapticCount(), 0);
  }
}

// Dirties one piece of nearly everything the runtime keeps, resets the world and expects a fresh
// start.
TEST_F(ActionRuntimeTest, AWorldResetBringsBackEveryDefault) {
  ActionRuntime::SetState(A("Teleport"), kRight, true);
  ActionRuntime::SetAxis(A("GripForce"), kRight, 0.5f);
  ActionRuntime::SetPoseActive(A("Pose"), kRight, true);
  ActionRuntime::SetBone(A("SkeletonRightHand"), kRight, 5, {1.0f, 0.0f, 0.0f}, Quaternion::identity);
  ActionRuntime::SetSkeletalTransformSpace(A("SkeletonRightHand"), kRight, SkeletalTransformSpace::Additive);
  ActionRuntime::SetDeviceIndex(kRight, 9);
  ActionRuntime::ExecuteHaptic(A("Haptic"), 0.0f, 0.1f, 1.0f, 1.0f, kRight);
  VRSystem::TriggerHapticPulse(2, 0, 100);
  int calls = 0;
  ActionRuntime::onPosesUpdated().Add([&calls] { ++calls; });
  // Uses up the single report for this name, so that the last check can tell whether the reset
  // forgot it.
  ActionRuntime::FindAction("Nothing");
  ActionRuntime::EndFrame(kDt);
  // Shows that the listener did work before the reset; otherwise the unchanged count afterwards
  // would prove nothing.
  ASSERT_EQ(calls, 1);

  engine::World::Reset();
  engine::LogCapture after;

  // A commit in the new world, so that pending writes which survived the reset would surface, as
  // would a surviving listener.
  ActionRuntime::EndFrame(kDt);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ActionRuntime::GetState(A("Teleport"), kAny));
  // The press has to vanish without a release: no up edge may reach the new world.
  EXPECT_FALSE(ActionRuntime::GetStateUp(A("Teleport"), kRight));
  EXPECT_FLOAT_EQ(ActionRuntime::GetAxis(A("GripForce"), kRight), 0.0f);
  EXPECT_FALSE(ActionRuntime::GetActive(A("Pose"), kRight));
  EXPECT_NEAR_V(ActionRuntime::GetBonePositions(A("SkeletonRightHand"), kRight)[5], Vector3::zero, 0.0f);
  EXPECT_EQ(ActionRuntime::skeletalTransformSpace(A("SkeletonRightHand"), kRight), SkeletalTransformSpace::Model);
  EXPECT_EQ(ActionRuntime::GetDeviceIndex(A("Pose"), kRight), 2u);
  EXPECT_EQ(ActionRuntime::hapticCount(), 0);
  EXPECT_EQ(VRSystem::pulseCount(), 0);
  // Counts only the EndFrame after the reset, so the counter restarted from zero.
  EXPECT_EQ(ActionRuntime::frameCount(), 1);
  // An unknown name is logged again in the new world.
  ActionRuntime::FindAction("Nothing");
  EXPECT_EQ(after.Count(engine::LogType::Error), 1u);
}

}  // namespace
}  // namespace platform::xr
