/*
 * Checks the handler against an action runtime whose states, poses and bones the tests set
 * themselves. The usual course is to write inputs, run Frame, which ends the runtime's frame and
 * then steps the world, and read the handler's queries, the hand root's transform or the glove's
 * animator. Down and up results depend on the frame before, so the order of rows within a table
 * matters in several tests. Curl computation is static and is tested directly, with no rig.
 */
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using platform::xr::ActionRuntime;
using platform::xr::InputSource;
using platform::xr::VRSystem;
using Bone = SteamVRHandHandler::HandSkeletonBone;

// Builds a rig for one handler and offers short setters for the runtime's inputs. The skeleton and
// pose setters write to the right hand only, so tests that use them need a right-hand handler.
class SteamVRHandHandlerTest : public aerie::testing::WorldTest {
 protected:
  // The rig: tracking space > hand root (moved by the runtime) > hand object with the handler,
  // whose fields are set before it wakes, as a scene sets them.
  SteamVRHandHandler* MakeHandler(InputSource source = InputSource::RightHand) {
    space = MakeObject("tracking space");
    handRoot = MakeObject("hand root", space);
    engine::GameObject* hand = MakeInactiveObject("hand");
    hand->transform()->SetParent(handRoot->transform(), false);
    auto* h = hand->AddComponent<SteamVRHandHandler>();
    h->steamInputSource = source;
    // Any source other than the left gets the right skeleton's name, including InputSource::Any.
    h->skeletonAction = source == InputSource::LeftHand ? "SkeletonLeftHand" : "SkeletonRightHand";
    h->poseAction = "Pose";
    // Waking the object runs Awake and OnEnable at once; Start, which finds the glove, waits for
    // the first Frame.
    hand->SetActive(true);
    return h;
  }
  // A hand with its glove, registered as the right or left hand.
  HandAnimator* MakeGlove(bool left) {
    // Kept inactive until the side and the glove are set, so the tool hand wakes with both in
    // place. The handler's Start then copies handAnim from it.
    engine::GameObject* go = MakeInactiveObject(left ? "left tool hand" : "right tool hand");
    auto* toolHand = go->AddComponent<PlayerToolHand>();
    toolHand->isLeftHand = left;
    auto* glove = go->AddComponent<HandAnimator>();
    glove->anim = go->AddComponent<engine::Animator>();
    toolHand->handAnim = glove;
    go->SetActive(true);
    return glove;
  }
  // The order matters: ending the runtime's frame brings in the new inputs and reports the poses,
  // and the world step then runs Update on them. The other way round, Update would work on the
  // previous frame's inputs.
  void Frame() {
    ActionRuntime::EndFrame(1.0f / engine::Time::simulatedFrameRate());
    StepFrame();
  }
  void FramesFor(float seconds) {
    // Rounds up, so the time simulated is at least the time asked for: at 64 frames a second, 0.3
    // s is 19.2 and runs 20 frames.
    const int n = static_cast<int>(std::ceil(seconds * engine::Time::simulatedFrameRate()));
    for (int i = 0; i < n; ++i) Frame();
  }
  // Records the state for one source; callers run Frame before they query it.
  static void Set(const char* action, bool held, InputSource src = InputSource::RightHand) {
    ActionRuntime::SetState(ActionRuntime::FindAction(action), src, held);
  }
  // The right skeleton active at `position`, every finger bone's tip at `curl` from the root.
  static void Skeleton(bool active, Vector3 position = {}, float curl = 0.0f) {
    const auto s = ActionRuntime::FindAction("SkeletonRightHand");
    ActionRuntime::SetPoseActive(s, InputSource::RightHand, active);
    ActionRuntime::SetPose(s, InputSource::RightHand, position, Quaternion::identity);
    for (Bone b : {Bone::eBone_Thumb3, Bone::eBone_IndexFinger4, Bone::eBone_MiddleFinger4, Bone::eBone_RingFinger4,
                   Bone::eBone_PinkyFinger4}) {
      // Placed straight along z, so the bone's length equals `curl`, which is what TIPS, the
      // default mode, measures.
      ActionRuntime::SetBone(s, InputSource::RightHand, b, {0, 0, curl}, Quaternion::identity);
    }
  }
  static void Pose(bool active, Vector3 position) {
    const auto p = ActionRuntime::FindAction("Pose");
    ActionRuntime::SetPoseActive(p, InputSource::RightHand, active);
    ActionRuntime::SetPose(p, InputSource::RightHand, position, Quaternion::identity);
  }

  // Set by MakeHandler, or by a test that builds its own rig; null before that.
  engine::GameObject* space = nullptr;
  engine::GameObject* handRoot = nullptr;
};

// Steps through presses and releases of the two hold inputs in one continuous sequence and checks
// the edges and held states after each frame.
TEST_F(SteamVRHandHandlerTest, HoldStartsWithTheFirstOfGripAndPinchAndEndsWithTheLast) {
  struct Row {
    bool grip, pinch;
    bool down, up;
  };
  // Each row is one frame and its edges come from the difference to the row before, so rows can't
  // be reordered or removed alone. In the third row grip goes down while pinch is held:
  // HoldItemDown is false although a button was pressed.
  const Row rows[] = {
      {false, false, false, false}, {false, true, true, false},   // pinch
      {true, true, false, false},                                 // grip joins the pinch: no new hold
      {false, false, false, true},                                // both released in one frame
      {true, true, true, false},                                  // both pressed in one frame
      {true, false, false, false},                                // pinch released, grip still holds
      {false, false, false, true},  {true, false, true, false},   // grip alone
      {true, true, false, false},   {false, true, false, false},  // grip released, pinch still holds
      {false, false, false, true},
  };
  SteamVRHandHandler* h = MakeHandler();
  int frame = 0;
  for (const Row& r : rows) {
    Set("GrabGrip", r.grip);
    Set("GrabPinch", r.pinch);
    Frame();
    EXPECT_EQ(h->HoldItemDown(), r.down) << "frame " << frame;
    EXPECT_EQ(h->HoldItemUp(), r.up) << "frame " << frame;
    // Held is simply either input, while Grip and ReleaseBaton follow grip alone; the rows with
    // only pinch held tell them apart.
    EXPECT_EQ(h->HoldItem(), r.grip || r.pinch) << "frame " << frame;
    EXPECT_EQ(h->Grip(), r.grip) << "frame " << frame;
    EXPECT_EQ(h->ReleaseBaton(), !r.grip) << "frame " << frame;
    ++frame;
  }
}

// Presses each action on the left and then on the right hand, and checks which queries of a
// right-hand handler respond.
TEST_F(SteamVRHandHandlerTest, QueriesReadTheirActionForTheOwnSourceOrForAny) {
  using H = HandHandlerBase;
  // The pointers are to members of the base class; calling through them still reaches the
  // handler's overrides, since the queries are virtual.
  struct Row {
    const char* action;
    std::vector<bool (H::*)() const> own;  // true only for this handler's hand
    std::vector<bool (H::*)() const> any;  // true for either hand
  };
  // The snap queries appear under two actions each, once as `any` and once as `own`, because they
  // combine a plain action with one on the teleport stick. Pressing one action at a time tests
  // each half alone.
  const Row rows[] = {
      {"Inventory", {}, {&H::MenuToggleDown}},
      {"MenuTabNext", {}, {&H::MenuTabNextDown}},
      {"MenuTabPrev", {}, {&H::MenuTabPrevDown}},
      {"SnapTurnRight", {}, {&H::SnapRightDown, &H::SnapRight}},
      {"SnapTurnLeft", {}, {&H::SnapLeftDown, &H::SnapLeft}},
      {"SnapTurnRightOnTeleportStick", {&H::SnapRightDown, &H::SnapRight}, {}},
      {"SnapTurnLeftOnTeleportStick", {&H::SnapLeftDown, &H::SnapLeft}, {}},
      {"Whistle", {&H::CallBird, &H::CallBirdDown, &H::AnyButton}, {}},
      {"CommandBird", {&H::CommandBird, &H::CommandBirdDown, &H::AnyButton}, {}},
      {"Interact",
       {&H::WorldInteract, &H::WorldInteractDown, &H::DrawMapLandmark, &H::DrawMapLandmarkDown, &H::AnyButton},
       {&H::ConversationSelectDown}},
      {"Map", {}, {&H::TakeOutMap}},
      {"Teleport", {&H::Teleport, &H::TeleportDown, &H::AnyButton}, {}},
      {"PreviewTeleport", {}, {&H::TeleportPreview}},
      {"PreviewCommand", {}, {&H::CommandBirdPreview}},
  };
  SteamVRHandHandler* h = MakeHandler(InputSource::RightHand);
  for (const Row& r : rows) {
    for (InputSource src : {InputSource::LeftHand, InputSource::RightHand}) {
      // The handler belongs to the right hand, so an `own` query must be true on the second pass
      // and false on the first.
      const bool ownHand = src == InputSource::RightHand;
      Set(r.action, true, src);
      Frame();
      for (auto q : r.own) EXPECT_EQ((h->*q)(), ownHand) << r.action << " on " << platform::xr::InputSourceName(src);
      for (auto q : r.any) EXPECT_TRUE((h->*q)()) << r.action << " on " << platform::xr::InputSourceName(src);
      // Releasing and running a frame makes the next press a fresh one; without it the down
      // queries would miss the next hand's press.
      Set(r.action, false, src);
      Frame();
      for (auto q : r.any) EXPECT_FALSE((h->*q)()) << r.action << " released";
    }
  }
}

// Holds several actions at once and checks that the queries without an action behind them still
// report nothing.
TEST_F(SteamVRHandHandlerTest, ButtonsTheActionSetLacksStayOffAndTeleportIgnoresTheControllerMode) {
  SteamVRHandHandler* h = MakeHandler();
  for (const char* action : {"Interact", "CommandBird", "Whistle", "Teleport", "GrabGrip"}) Set(action, true);
  Frame();
  // These must stay false even with the actions held, which shows none of them is answered from a
  // neighbouring action.
  EXPECT_FALSE(h->Trigger() || h->TriggerDown() || h->Secondary() || h->SecondaryDown() || h->BatonToggleDown() ||
               h->MenuPageLeftDown() || h->MenuPageRightDown() || h->MenuBack());
  EXPECT_EQ(h->TriggerValue(), 0.0f);
  EXPECT_EQ(h->GripValue(), 0.0f);
  EXPECT_EQ(h->FPSMove(), Vector3::zero) << "the secondary button is never held";
  EXPECT_TRUE(h->SupportsSqueeze());

  auto* manager = MakeComponent<VRModeManager>("rig");
  // No frame runs inside the loop, so the press from the start is still this frame's press and
  // TeleportDown can be checked in each mode.
  for (auto mode : {VRModeManager::MOTIONTELEPORT, VRModeManager::MOTIONFPS, VRModeManager::GAMEPADFPS}) {
    manager->controllerMode = mode;
    EXPECT_TRUE(h->Teleport()) << mode;
    EXPECT_TRUE(h->TeleportDown()) << mode;
  }
}

// Puts different values on the two hands and reads them through a right-hand handler, so a query
// that takes the wrong source gives a visibly wrong number.
TEST_F(SteamVRHandHandlerTest, AxesAndTheTurnRate) {
  SteamVRHandHandler* h = MakeHandler(InputSource::RightHand);
  ActionRuntime::SetAxisVector2(ActionRuntime::FindAction("Move"), InputSource::LeftHand, {0.25f, -0.5f});
  // The two hands disagree on purpose: reading the left one, or any, could not give (0, 0.75) by
  // accident.
  ActionRuntime::SetAxisVector2(ActionRuntime::FindAction("TeleportAxes"), InputSource::LeftHand, {1.0f, 0.0f});
  ActionRuntime::SetAxisVector2(ActionRuntime::FindAction("TeleportAxes"), InputSource::RightHand, {0.0f, 0.75f});
  ActionRuntime::SetAxisVector2(ActionRuntime::FindAction("Turn"), InputSource::LeftHand, {0.3f, -0.2f});
  ActionRuntime::SetAxis(ActionRuntime::FindAction("WhipTrigger"), InputSource::LeftHand, 0.6f);
  ActionRuntime::SetAxis(ActionRuntime::FindAction("GripForce"), InputSource::LeftHand, 0.9f);
  ActionRuntime::SetAxis(ActionRuntime::FindAction("GripForce"), InputSource::RightHand, 0.4f);
  Frame();
  EXPECT_EQ(h->StrafeAxes(), Vector2(0.25f, -0.5f)) << "any hand's stick";
  EXPECT_EQ(h->TeleportAxes(), Vector2(0.0f, 0.75f)) << "the own hand's";
  EXPECT_FLOAT_EQ(h->TurnAxis(), 0.3f);
  EXPECT_FLOAT_EQ(h->PitchAxis(), -0.2f);
  EXPECT_FLOAT_EQ(h->WhipValue(), 0.6f);
  EXPECT_FLOAT_EQ(h->GripForce(), 0.4f) << "the own hand's";

  struct Row {
    bool left, right;
    float turn;
  };
  // The first row falls through to the Turn axis, still at 0.3 from above. The last holds both
  // snaps and gives -1, because left is tested before right.
  const Row rows[] = {{false, false, 0.3f}, {true, false, -1.0f}, {false, true, 1.0f}, {true, true, -1.0f}};
  for (const Row& r : rows) {
    // Pressed on the left hand, though the handler is the right one's: the turn rate takes the
    // snap actions from any source.
    Set("SnapTurnLeft", r.left, InputSource::LeftHand);
    Set("SnapTurnRight", r.right, InputSource::LeftHand);
    Frame();
    EXPECT_FLOAT_EQ(h->MotionFPSTurn(), r.turn) << r.left << r.right;
  }
}

// Gives tips, aux bones and rotated bones different values in one skeleton, so a mode that reads
// the wrong bones can't produce the expected curls.
TEST_F(SteamVRHandHandlerTest, FingerCurlsOfEachSkeletonMode) {
  // One entry for each bone, as many as eBone_Count, so no read falls back to the missing-bone
  // value.
  std::array<Vector3, 31> positions{};
  std::array<Quaternion, 31> rotations;
  rotations.fill(Quaternion::identity);
  const Bone tips[] = {Bone::eBone_Thumb3, Bone::eBone_IndexFinger4, Bone::eBone_MiddleFinger4, Bone::eBone_RingFinger4,
                       Bone::eBone_PinkyFinger4};
  const Bone aux[] = {Bone::eBone_Aux_Thumb, Bone::eBone_Aux_IndexFinger, Bone::eBone_Aux_MiddleFinger,
                      Bone::eBone_Aux_RingFinger, Bone::eBone_Aux_PinkyFinger};
  const Bone rotated[] = {Bone::eBone_Thumb2, Bone::eBone_IndexFinger1, Bone::eBone_MiddleFinger1,
                          Bone::eBone_RingFinger1, Bone::eBone_PinkyFinger1};
  // One angle per finger: a small negative bend, the first whole degree that wraps, a positive
  // angle below the wrap, zero, and a full -60.
  const float zAngles[] = {350.0f, 61.0f, 50.0f, 0.0f, 300.0f};
  for (int i = 0; i < 5; ++i) {
    // The sides 0.3 and 0.4 make a length of 0.5, so the expected curl is the true distance and
    // not a single coordinate.
    positions[tips[i]] = {0.0f, 0.3f * (i + 1), 0.4f * (i + 1)};  // lengths 0.5, 1, 1.5, 2, 2.5
    positions[aux[i]] = {0.1f * (i + 1), 0.0f, 0.0f};
    rotations[rotated[i]] = Quaternion::Euler(0.0f, 0.0f, zAngles[i]);
  }

  const auto t = SteamVRHandHandler::FingerCurls(SteamVRHandHandler::TIPS, positions, rotations);
  const auto a = SteamVRHandHandler::FingerCurls(SteamVRHandHandler::AUX, positions, rotations);
  const auto r = SteamVRHandHandler::FingerCurls(SteamVRHandHandler::BONE2ROTATION, positions, rotations);
  // The enum has a fixed int32_t base, so 3 is a value it can hold without being one of its names.
  const auto none =
      SteamVRHandHandler::FingerCurls(static_cast<SteamVRHandHandler::SkeletonMode>(3), positions, rotations);
  // Rotations: thumb 350 -> -10 -> (-10 - 25) / -50; 61 -> -299 -> -289 / -60, unclamped;
  // 50 -> 60 / -60; 0 -> 10 / -60; 300 -> -60 -> -50 / -60.
  const float wantRotation[] = {0.7f, 289.0f / 60.0f, -1.0f, -10.0f / 60.0f, 50.0f / 60.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(t[i], 0.5f * (i + 1), 1e-5f) << "tips, finger " << i;
    EXPECT_NEAR(a[i], 0.1f * (i + 1), 1e-5f) << "aux, finger " << i;
    // A wider tolerance than for the lengths, because the angle goes into a quaternion and back
    // out before it is converted.
    EXPECT_NEAR(r[i], wantRotation[i], 1e-3f) << "rotation, finger " << i;
    EXPECT_EQ(none[i], 0.0f) << "unknown mode, finger " << i;
  }
  // The two calls sit on either side of the wrap: one degree apart, they give about 4.82 and
  // -1.17.
  EXPECT_FLOAT_EQ(SteamVRHandHandler::ConvertAngle(61.0f, -10.0f, -60.0f), -289.0f / -60.0f);
  EXPECT_FLOAT_EQ(SteamVRHandHandler::ConvertAngle(60.0f, -10.0f, -60.0f), 70.0f / -60.0f) << "60 is not above 60";
}

// Sets a skeleton and its fingers and checks the chain to its end: the root's position, the shape
// flags, and the glove's animator parameters.
TEST_F(SteamVRHandHandlerTest, ASkeletonMovesTheHandAndDrivesTheGloveAndTheHandShape) {
  // The gloves are made before the handler's first frame, as Start looks for its side's glove just
  // once.
  HandAnimator* glove = MakeGlove(false);
  MakeGlove(true);  // the other side's glove is not this handler's
  engine::Animator* animator = glove->anim.Get();
  SteamVRHandHandler* h = MakeHandler(InputSource::RightHand);
  ActionRuntime::SetAxis(ActionRuntime::FindAction("GripForce"), InputSource::RightHand, 0.7f);
  Frame();  // the glove is found before the first frame; the runtime's poses come before the frame

  struct Row {
    float curl;  // every finger
    float index;
    bool fist, handshake;
  };
  // The rows sit at the limits: an index curl of 0.9 with the others at 0.95 breaks the fist, 0.49
  // is a handshake, and 0.5 is neither. One finger is enough to undo a fist, but the handshake
  // ignores the other four.
  const Row rows[] = {
      {0.95f, 0.95f, true, false}, {0.95f, 0.9f, false, false}, {0.2f, 0.49f, false, true},
      {0.2f, 0.5f, false, false},  {0.0f, 0.0f, false, true},
  };
  for (const Row& r : rows) {
    Skeleton(true, {0.1f, 1.2f, 0.3f}, r.curl);
    const auto s = ActionRuntime::FindAction("SkeletonRightHand");
    // Replaces the index tip that Skeleton has just written, so this must come after it. It lies
    // along x where the others lie along z, which makes no difference to a length.
    ActionRuntime::SetBone(s, InputSource::RightHand, Bone::eBone_IndexFinger4, {r.index, 0, 0}, Quaternion::identity);
    Frame();
    EXPECT_EQ(h->glove.Get(), glove);
    EXPECT_EQ(h->IsFist(), r.fist) << r.curl << " / " << r.index;
    EXPECT_EQ(h->IsHandshake(), r.handshake) << r.curl << " / " << r.index;
    // The root moves, not the hand object, as the handler writes the pose to its parent.
    EXPECT_EQ(handRoot->transform()->localPosition(), Vector3(0.1f, 1.2f, 0.3f));
    // Each pose update switches the glove to skeletal fingers (the glove's own step clears
    // the stored flag again, so the parameter is what shows it after the frame).
    EXPECT_TRUE(animator->GetBool("knuckles"));
    EXPECT_FLOAT_EQ(animator->GetFloat("thumbcurlblend"), r.curl);
    EXPECT_FLOAT_EQ(animator->GetFloat("pointerfingercurlblend"), r.index);
    EXPECT_FLOAT_EQ(animator->GetFloat("pinkycurlblend"), r.curl);
    EXPECT_FLOAT_EQ(animator->GetFloat("gripstrength"), 0.7f);
  }
}

// Repeats dropouts of several lengths on one handler and checks whether the skeleton's last state
// stays or the pose action takes over.
TEST_F(SteamVRHandHandlerTest, AShortSkeletonDropoutKeepsTheHandAndALongOneFallsBackToThePose) {
  struct Row {
    float dropout;
    bool fallsBack;
  };
  // The limit is half a second, with 0.45 and 0.6 on either side of it. The closing 0.3 comes
  // after long dropouts and shows that a returning skeleton arms the timer again.
  const Row rows[] = {{0.3f, false}, {0.45f, false}, {0.6f, true}, {2.0f, true}, {0.3f, false}};
  HandAnimator* glove = MakeGlove(false);
  SteamVRHandHandler* h = MakeHandler(InputSource::RightHand);
  Frame();
  for (const Row& r : rows) {
    Skeleton(true, {0, 1, 0}, 0.95f);
    // The pose is active all along and far from the skeleton's position, so the root's position
    // tells which of the two moved it.
    Pose(true, {5, 5, 5});
    Frame();
    // Confirms the starting state; otherwise the later checks that a fist was kept could pass or
    // fail for the wrong reason.
    ASSERT_TRUE(h->IsFist());
    ASSERT_TRUE(glove->anim->GetBool("knuckles"));

    // Also resets the stored position and curls to zero, so a handler that still read the inactive
    // skeleton would move the root to the origin and fail.
    Skeleton(false);
    FramesFor(r.dropout);
    if (r.fallsBack) {
      EXPECT_EQ(handRoot->transform()->localPosition(), Vector3(5, 5, 5)) << r.dropout;
      EXPECT_FALSE(glove->Knuckles()) << r.dropout;
      EXPECT_FALSE(h->IsFist()) << "the fist follows the hold, " << r.dropout;
      EXPECT_TRUE(h->IsHandshake()) << r.dropout;
      // On the pose, the shape follows the hold inputs, so a pinch alone turns the open hand into
      // a fist.
      Set("GrabPinch", true);
      Frame();
      EXPECT_TRUE(h->IsFist()) << "holding, " << r.dropout;
      EXPECT_FALSE(h->IsHandshake()) << "holding, " << r.dropout;
      // Takes effect with the next row's first frame, where the skeleton is active again and
      // decides the shape itself.
      Set("GrabPinch", false);
    } else {
      // Still the position from before the dropout: within the half second the handler neither
      // clears nor moves anything.
      EXPECT_EQ(handRoot->transform()->localPosition(), Vector3(0, 1, 0)) << r.dropout;
      EXPECT_TRUE(glove->anim->GetBool("knuckles")) << r.dropout;
      EXPECT_TRUE(h->IsFist()) << r.dropout;
    }
  }
}

// Tries the two guards one at a time, then sends a real pulse and checks its record.
TEST_F(SteamVRHandHandlerTest, HapticPulsesGoToTheSkeletonsDeviceOnlyWhileItIsActiveAndNotEmpty) {
  SteamVRHandHandler* h = MakeHandler(InputSource::RightHand);
  Frame();
  h->TriggerHapticPulse(500);
  EXPECT_EQ(VRSystem::pulseCount(), 0) << "no active skeleton";

  Skeleton(true);
  Frame();
  // The skeleton is active now, so only the zero duration can stop this pulse.
  h->TriggerHapticPulse(0);
  EXPECT_EQ(VRSystem::pulseCount(), 0) << "a zero duration sends nothing";
  // The largest 16-bit duration, which must arrive whole.
  h->TriggerHapticPulse(65535);
  ASSERT_EQ(VRSystem::pulseCount(), 1);
  const platform::xr::SystemPulseRecord pulse = VRSystem::pulseLogAt(0);
  EXPECT_EQ(pulse.deviceIndex, 2u) << "the right hand's device";
  EXPECT_EQ(pulse.axisId, 0u);
  EXPECT_EQ(pulse.durationMicroseconds, 65535);
}

// Gives the tracking space a rotation and a scale, so each motion query shows whether it applies
// both, one or neither.
TEST_F(SteamVRHandHandlerTest, MotionIsTheSkeletonsTakenIntoTheWorldWhileItIsActive) {
  SteamVRHandHandler* h = MakeHandler(InputSource::RightHand);
  // Checked before any frame has run: the origin is found on waking.
  EXPECT_EQ(h->origin.Get(), space->transform()) << "the parent of the hand's parent";
  // A quarter turn about y takes x to -z and z to x; the scale below then doubles whatever is
  // scaled.
  space->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
  space->transform()->SetLocalScale({2, 2, 2});
  const auto s = ActionRuntime::FindAction("SkeletonRightHand");
  ActionRuntime::SetPoseVelocity(s, InputSource::RightHand, {1, 0, 0});
  ActionRuntime::SetPoseAngularVelocity(s, InputSource::RightHand, {0, 0, 1});
  Frame();
  // The runtime already holds a velocity here, so the zero comes from the inactive skeleton and
  // not from missing data.
  EXPECT_EQ(h->velocity(), Vector3::zero) << "inactive";
  EXPECT_EQ(h->acceleration(), Vector3::zero) << "inactive";

  ActionRuntime::SetPoseActive(s, InputSource::RightHand, true);
  Frame();
  // Changes the velocity from (1, 0, 0) to (1, 0, 1) over one frame. The difference (0, 0, 1)
  // turns to (1, 0, 0) and scales to (2, 0, 0), the acceleration expected below.
  ActionRuntime::SetPoseVelocity(s, InputSource::RightHand, {1, 0, 1});
  Frame();
  const Vector3 v = h->velocity(), w = h->angularVelocity(), a = h->acceleration();
  // (1, 0, 1) turns to (1, 0, -1) and doubles to (2, 0, -2).
  EXPECT_NEAR(v.x, 2.0f, 1e-5f);
  EXPECT_NEAR(v.z, -2.0f, 1e-5f);
  // (0, 0, 1) turns to (1, 0, 0); a scaled result would be 2.
  EXPECT_NEAR(w.x, 1.0f, 1e-5f) << "rotated, not scaled";
  EXPECT_NEAR(w.z, 0.0f, 1e-5f);
  EXPECT_NEAR(a.x, 2.0f, 1e-5f) << "the change of velocity, rotated and scaled";
  EXPECT_NEAR(a.z, 0.0f, 1e-5f);
}

// Covers what OnEnable and OnDisable do: the settings sent to the runtime, and the pose
// subscription's start and end.
TEST_F(SteamVRHandHandlerTest, EnablingSetsTheSkeletonsSpaceAndRangeAndDisablingStopsThePoseUpdates) {
  space = MakeObject("tracking space");
  handRoot = MakeObject("hand root", space);
  engine::GameObject* hand = MakeInactiveObject("hand");
  hand->transform()->SetParent(handRoot->transform(), false);
  // Built by hand instead of with MakeHandler, which activates the object before a test could
  // change the space and range that OnEnable sends.
  auto* h = hand->AddComponent<SteamVRHandHandler>();
  h->steamInputSource = InputSource::RightHand;
  h->skeletonAction = "SkeletonRightHand";
  h->transformSpace = platform::xr::SkeletalTransformSpace::Parent;
  h->rangeOfMotion = platform::xr::SkeletalMotionRange::WithoutController;
  hand->SetActive(true);
  const auto s = ActionRuntime::FindAction("SkeletonRightHand");
  // No frame is needed first, since activating the object has already sent the settings.
  EXPECT_EQ(ActionRuntime::skeletalTransformSpace(s, InputSource::RightHand),
            platform::xr::SkeletalTransformSpace::Parent);
  EXPECT_EQ(ActionRuntime::rangeOfMotion(s, InputSource::RightHand),
            platform::xr::SkeletalMotionRange::WithoutController);
  EXPECT_EQ(ActionRuntime::skeletalTransformSpace(s, InputSource::LeftHand),
            platform::xr::SkeletalTransformSpace::Model)
      << "only the own source";

  Skeleton(true, {0, 1, 0});
  Frame();
  EXPECT_EQ(handRoot->transform()->localPosition(), Vector3(0, 1, 0));
  h->SetEnabled(false);
  // The new position is written while the handler is disabled, so the root stays put now and
  // reaches it once the handler is enabled again.
  Skeleton(true, {0, 2, 0});
  Frame();
  EXPECT_EQ(handRoot->transform()->localPosition(), Vector3(0, 1, 0)) << "no pose updates while disabled";
  h->SetEnabled(true);
  Frame();
  EXPECT_EQ(handRoot->transform()->localPosition(), Vector3(0, 2, 0));
}

// Holds the command action for a varying number of frames and checks which releases count as a
// launch.
TEST_F(SteamVRHandHandlerTest, ACommandTapShorterThanSixtyMillisecondsLaunchesTheBird) {
  // A frame of 1/64 s is exact in binary, so the summed hold times carry no rounding error near
  // the limit.
  engine::Time::SetSimulatedFrameRate(64.0f);
  // The press frame counts as zero, so three later frames make 0.046875 s, under the 0.06 limit,
  // and four make 0.0625 s, over it.
  const std::pair<int, bool> rows[] = {{0, true}, {3, true}, {4, false}};
  SteamVRHandHandler* h = MakeHandler();
  for (const auto& [laterFrames, launches] : rows) {
    Set("CommandBird", true);
    Frame();
    for (int i = 0; i < laterFrames; ++i) Frame();
    Set("CommandBird", false);
    // The release frame adds nothing to the hold time, and it is the one frame in which
    // CommandBirdUp and LaunchBirdDown can be true.
    Frame();
    EXPECT_TRUE(h->CommandBirdUp());
    EXPECT_EQ(h->LaunchBirdDown(), launches) << laterFrames << " frames of 1/64 s";
    // Lets the release pass before the next row presses again.
    Frame();
  }
}

// Both gloves exist, so an empty result comes from the source matching neither side and not from a
// lack of gloves.
TEST_F(SteamVRHandHandlerTest, AHandlerForAnySourceHasNoGlove) {
  MakeGlove(false);
  MakeGlove(true);
  SteamVRHandHandler* h = MakeHandler(InputSource::Any);
  // Start runs by this frame, so the glove would have been found by now.
  Frame();
  EXPECT_EQ(h->glove.Get(), nullptr);
}

}  // namespace
}  // namespace game
