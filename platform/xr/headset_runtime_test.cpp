/*
 * Drives HeadsetRuntime the way its two kinds of caller do: writer calls stand in for the device,
 * EndFrame commits them, and the game-side queries are then checked. The runtime's state is
 * static, so it outlives a single loop case, and the tests either reset it or rely on earlier
 * writes staying in force. Written input shows only after EndFrame, which is why a frame call sits
 * between writes and checks; vibration calls are recorded at once and are read back without one.
 * Several tests are sequences in which each step's expected value depends on the poses or states
 * left by the step before.
 */
#include "platform/xr/headset_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/math_expect.h"
#include "engine/object/transform.h"
#include "platform/xr/xr_frame.h"
#include "tests/support/world_fixture.h"

namespace platform::xr {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// One frame at 72 frames a second, about 13.9 ms. The motion test also uses it as a distance:
// moving kDt metres in one frame is exactly 1 m/s, so expected speeds are whole numbers.
constexpr float kDt = 1.0f / 72.0f;

class HeadsetRuntimeTest : public aerie::testing::WorldTest {};

// One frame of a button's script: the writes made before the frame call, then what the game
// reads after it.
struct ButtonFrame {
  // Applied in order with no frame call between them. An empty list means nothing is written, so
  // the frame has to carry on from what was written earlier.
  std::vector<bool> writes;
  bool held, down, up;
};
// The frames run one after another on the same button, starting from a reset runtime, so a frame's
// expected values hold only after the ones before it.
struct ButtonCase {
  const char* name;
  std::vector<ButtonFrame> frames;
};

TEST_F(HeadsetRuntimeTest, HeldStatesTurnIntoOneFrameEdges) {
  // A tap inside one frame is stretched over two: {true, false} reads held and down, and the next
  // frame, with no writes, reads up. The mirror case, {false, true} while held, reads released and
  // up, then held and down a frame later. If a new press is written before the stretched release
  // has shown, as in the short press followed by a hold, the button simply stays held with no
  // extra edge.
  const std::vector<ButtonCase> cases = {
      {"held for one frame", {{{true}, true, true, false}, {{false}, false, false, true}, {{}, false, false, false}}},
      {"held for three frames",
       {{{true}, true, true, false},
        {{}, true, false, false},
        {{true}, true, false, false},
        {{false}, false, false, true},
        {{}, false, false, false}}},
      {"pressed and released between two frames",
       {{{true, false}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
      {"released and pressed again between two frames while held",
       {{{true}, true, true, false},
        {{false, true}, false, false, true},
        {{}, true, true, false},
        {{}, true, false, false}}},
      {"a short press followed by a hold",
       {{{true, false}, true, true, false}, {{true}, true, false, false}, {{false}, false, false, true}}},
      {"the same state written again changes nothing",
       {{{false, false}, false, false, false}, {{true, true}, true, true, false}, {{true}, true, false, false}}},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases may end with the button still held. The one that releases and presses again does, and
    // without a reset the next case's first press would give no down edge.
    HeadsetRuntime::Reset();
    int frame = 0;
    for (const ButtonFrame& f : c.frames) {
      // The macro uses its argument once, so a failure message carries the zero-based index of the
      // frame in its script.
      SCOPED_TRACE(frame++);
      for (bool w : f.writes) HeadsetRuntime::SetButton(Controller::RTouch, Button::Two, w);
      // Nothing written shows before the frame call.
      const bool heldBefore = HeadsetRuntime::Get(Button::Two, Controller::RTouch);
      HeadsetRuntime::EndFrame(kDt);
      EXPECT_EQ(HeadsetRuntime::Get(Button::Two, Controller::RTouch), f.held);
      EXPECT_EQ(HeadsetRuntime::GetDown(Button::Two, Controller::RTouch), f.down);
      EXPECT_EQ(HeadsetRuntime::GetUp(Button::Two, Controller::RTouch), f.up);
      // Checked only on down frames, because in the middle of a hold the button rightly reads held
      // before the call. On a down frame a true value here would mean that the write had reached
      // the game before EndFrame.
      if (f.down) {
        EXPECT_FALSE(heldBefore);
      }
      // The other controller and the other buttons are untouched.
      EXPECT_FALSE(HeadsetRuntime::Get(Button::Two, Controller::LTouch));
      EXPECT_FALSE(HeadsetRuntime::Get(Button::One, Controller::RTouch));
    }
  }
}

// The buttons and axes are written once, before the loop, and stay in force through all the cases;
// only the active kind changes from case to case.
TEST_F(HeadsetRuntimeTest, ControllerMasksAndTheActiveKindSelectWhichControllersAnswer) {
  HeadsetRuntime::SetButton(Controller::LTouch, Button::Start, true);
  HeadsetRuntime::SetButton(Controller::RTouch, Button::PrimaryIndexTrigger, true);
  HeadsetRuntime::SetAxis1D(Controller::LTouch, Axis1D::PrimaryHandTrigger, 0.3f);
  HeadsetRuntime::SetAxis1D(Controller::RTouch, Axis1D::PrimaryHandTrigger, 0.7f);
  HeadsetRuntime::SetAxis2D(Controller::LTouch, Axis2D::PrimaryThumbstick, {0.0f, -0.9f});
  HeadsetRuntime::SetAxis2D(Controller::RTouch, Axis2D::PrimaryThumbstick, {0.5f, 0.0f});

  struct Case {
    Controller activeKind;
    Controller asked;
    bool start, trigger, any;
    float grip;
    Vector2 stick;
  };
  // With both controllers covered, the grip is the larger of 0.3 and 0.7. The stick is taken whole
  // from the controller that is pushed further: 0.9 on the left beats 0.5 on the right, giving (0,
  // -0.9) and not a per-component mix of (0.5, -0.9). A controller has to be in both the asked
  // mask and the active kind: RTouch reads as released while only LTouch is active, and Gamepad
  // (0x10) shares no bit with Touch (0x03).
  const Case cases[] = {
      {Controller::Touch, Controller::LTouch, true, false, true, 0.3f, {0.0f, -0.9f}},
      {Controller::Touch, Controller::RTouch, false, true, true, 0.7f, {0.5f, 0.0f}},
      {Controller::Touch, Controller::Touch, true, true, true, 0.7f, {0.0f, -0.9f}},
      {Controller::Touch, Controller::Active, true, true, true, 0.7f, {0.0f, -0.9f}},
      {Controller::LTouch, Controller::Active, true, false, true, 0.3f, {0.0f, -0.9f}},
      {Controller::LTouch, Controller::RTouch, false, false, false, 0.0f, {0.0f, 0.0f}},
      {Controller::Hands, Controller::Active, false, false, false, 0.0f, {0.0f, 0.0f}},
      {Controller::None, Controller::LTouch, false, false, false, 0.0f, {0.0f, 0.0f}},
      {Controller::Touch, Controller::Gamepad, false, false, false, 0.0f, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ControllerName(c.activeKind)) + " asked " + std::string(ControllerName(c.asked)));
    HeadsetRuntime::SetActiveControllerKind(c.activeKind);
    // The active kind is written state like the rest, so it needs a frame call before the queries
    // use it. The first pass also commits the buttons and axes written above.
    HeadsetRuntime::EndFrame(kDt);
    EXPECT_EQ(HeadsetRuntime::GetActiveController(), c.activeKind);
    EXPECT_EQ(HeadsetRuntime::Get(Button::Start, c.asked), c.start);
    EXPECT_EQ(HeadsetRuntime::Get(Button::PrimaryIndexTrigger, c.asked), c.trigger);
    EXPECT_EQ(HeadsetRuntime::Get(Button::Any, c.asked), c.any);
    EXPECT_FLOAT_EQ(HeadsetRuntime::GetAxis1D(Axis1D::PrimaryHandTrigger, c.asked), c.grip);
    EXPECT_EQ(HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, c.asked), c.stick);
  }
}

TEST_F(HeadsetRuntimeTest, KindAndControlNamesReadBothWays) {
  EXPECT_EQ(static_cast<int>(Controller::Touch), 3);
  EXPECT_EQ(ControllerName(Controller::Touch), "Touch");
  EXPECT_EQ(ControllerName(Controller::Hands), "Hands");
  EXPECT_EQ(ControllerName(Controller::None), "None");
  // 0x8 lies between Remote (0x04) and Gamepad (0x10) and belongs to no enumerator. The cast is
  // well defined because the enum has a fixed underlying type.
  EXPECT_EQ(ControllerName(static_cast<Controller>(0x8)), "Unknown");

  // Names read back to their values (the input timeline names controls this way).
  for (Controller c : {Controller::LTouch, Controller::RTouch, Controller::Touch, Controller::Hands}) {
    // None is not among the values tried, so a lookup that returned true without filling in its
    // output would fail the comparison.
    Controller back = Controller::None;
    EXPECT_TRUE(ControllerFromName(ControllerName(c), back));
    EXPECT_EQ(back, c);
  }
  for (Button b : {Button::One, Button::Two, Button::Start, Button::PrimaryIndexTrigger, Button::PrimaryHandTrigger,
                   Button::PrimaryThumbstick}) {
    Button back = Button::None;
    EXPECT_TRUE(ButtonFromName(ButtonName(b), back));
    EXPECT_EQ(back, b);
  }
  // Starts at the other axis, so the check after the lookup shows that the output was really
  // written.
  Axis1D axis = Axis1D::PrimaryIndexTrigger;
  EXPECT_TRUE(Axis1DFromName("PrimaryHandTrigger", axis));
  EXPECT_EQ(axis, Axis1D::PrimaryHandTrigger);
  Axis2D stick = Axis2D::PrimaryThumbstick;
  EXPECT_TRUE(Axis2DFromName("PrimaryThumbstick", stick));
  Button unknown = Button::None;
  EXPECT_FALSE(ButtonFromName("Three", unknown));
  // Matching is case-sensitive: "One" is a name and "one" is not.
  EXPECT_FALSE(ButtonFromName("one", unknown));
  Controller none = Controller::None;
  EXPECT_FALSE(ControllerFromName("Left", none));
}

// One continuous pose track, where each step's speed is the difference from the pose of the step
// before. Changing a pose in the middle therefore changes the expected values after it.
TEST_F(HeadsetRuntimeTest, MotionIsDerivedFromThePoseTrackUnlessGiven) {
  const Controller c = Controller::LTouch;
  // First frame: a pose, no motion yet.
  HeadsetRuntime::SetControllerPose(c, {1.0f, 1.0f, 0.0f}, Quaternion::identity);
  // The controller's default pose is the origin. If the first written pose were compared with it,
  // the jump to (1, 1, 0) in one frame would read as 72 m/s on both x and y.
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3::zero, 1e-5f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAcceleration(c), Vector3::zero, 1e-5f);

  // Moving 1 m/s along x and turning 90 degrees a second about y.
  HeadsetRuntime::SetControllerPose(c, {1.0f + kDt, 1.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f * kDt, 0.0f));
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerPosition(c), Vector3(1.0f + kDt, 1.0f, 0.0f), 1e-5f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3(1.0f, 0.0f, 0.0f), 1e-3f);
  // Euler takes degrees but angular velocity is in radians a second. The turn is 90 / 72 = 1.25
  // degrees in one frame, which is 90 degrees, or pi / 2 radians, a second.
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAngularVelocity(c), Vector3(0.0f, 1.5707963f, 0.0f), 1e-2f);
  // The first derived velocity has no earlier one to differ from.
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAcceleration(c), Vector3::zero, 1e-5f);

  // Speeding up to 3 m/s: (3 - 1) / dt.
  HeadsetRuntime::SetControllerPose(c, {1.0f + 4.0f * kDt, 1.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f * kDt, 0.0f));
  HeadsetRuntime::EndFrame(kDt);
  // x goes from 1 + kDt to 1 + 4 kDt, so 3 kDt metres in one frame. The rotation is written again
  // unchanged, hence the zero angular velocity below.
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3(3.0f, 0.0f, 0.0f), 1e-2f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAngularVelocity(c), Vector3::zero, 1e-3f);
  // (3 - 1) * 72 = 144 m/s². The tolerance is wide because the rounding error in the positions is
  // divided by the small frame time twice.
  EXPECT_NEAR(HeadsetRuntime::GetLocalControllerAcceleration(c).x, 2.0f / kDt, 0.5f);

  // A turn backwards, then one degree on written with the opposite sign (a runtime may hand
  // either sign): both are read the short way round, not as turns of nearly 360 degrees.
  const Quaternion back = Quaternion::Euler(0.0f, 90.0f * kDt - 10.0f, 0.0f);
  HeadsetRuntime::SetControllerPose(c, {1.0f + 4.0f * kDt, 1.0f, 0.0f}, back);
  HeadsetRuntime::EndFrame(kDt);
  // From 1.25 to -8.75 degrees is a turn of -10 degrees in one frame: -720 degrees, or about
  // -12.57 radians, a second. The factor 0.017453292 is radians per degree.
  EXPECT_NEAR(HeadsetRuntime::GetLocalControllerAngularVelocity(c).y, -10.0f * 0.017453292f / kDt, 0.1f);
  const Quaternion on = Quaternion::Euler(0.0f, 90.0f * kDt - 9.0f, 0.0f);
  // A quaternion and its negation describe the same rotation, so flipping all four components
  // changes only the sign the runtime is handed, not the orientation.
  HeadsetRuntime::SetControllerPose(c, {1.0f + 4.0f * kDt, 1.0f, 0.0f}, Quaternion(-on.x, -on.y, -on.z, -on.w));
  HeadsetRuntime::EndFrame(kDt);
  // From -8.75 to -7.75 degrees is one degree in 1/72 s, about 1.26 radians a second. Read the
  // long way round it would be 359 degrees in the opposite direction.
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAngularVelocity(c), Vector3(0.0f, 0.017453292f / kDt, 0.0f), 1e-2f);

  // Given values win until cleared; the other controller keeps its own track.
  HeadsetRuntime::SetControllerVelocity(c, {0.0f, 0.0f, 5.0f});
  HeadsetRuntime::SetControllerAngularVelocity(c, {1.0f, 0.0f, 0.0f});
  HeadsetRuntime::SetControllerAcceleration(c, {0.0f, -9.8f, 0.0f});
  // The pose moves as well, from x of about 1.06 to 2, which would derive to roughly 68 m/s. The
  // given values therefore have to win over a track that clearly disagrees with them.
  HeadsetRuntime::SetControllerPose(c, {2.0f, 1.0f, 0.0f}, Quaternion::identity);
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3(0.0f, 0.0f, 5.0f), 1e-5f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAngularVelocity(c), Vector3(1.0f, 0.0f, 0.0f), 1e-5f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAcceleration(c), Vector3(0.0f, -9.8f, 0.0f), 1e-5f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(Controller::RTouch), Vector3::zero, 1e-5f);
  // Nothing is written before this frame, which shows that a given value lasts until it is cleared
  // and is not used up by one frame.
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3(0.0f, 0.0f, 5.0f), 1e-5f);

  // The pose written while the given values were in force still counts as the previous pose. That
  // is why the next one, 2 kDt higher, gives 2 m/s upwards and no sideways jump from the older x
  // of about 1.06.
  HeadsetRuntime::ClearControllerMotion(c);
  HeadsetRuntime::SetControllerPose(c, {2.0f, 1.0f + 2.0f * kDt, 0.0f}, Quaternion::identity);
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3(0.0f, 2.0f, 0.0f), 1e-3f);

  // A frame call with no time passed keeps the last motion.
  HeadsetRuntime::SetControllerPose(c, {3.0f, 1.0f, 0.0f}, Quaternion::identity);
  // The pose moves a metre in no time, which would mean dividing by zero, so the velocity from the
  // frame before is kept.
  HeadsetRuntime::EndFrame(0.0f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(c), Vector3(0.0f, 2.0f, 0.0f), 1e-3f);
}

TEST_F(HeadsetRuntimeTest, TheHeadsetPoseDrivesTheHeadCameraOnlyWhileXROutputIsOn) {
  auto* head = MakeObject("head");
  // A position that is neither the origin nor the headset pose, so that a transform left alone can
  // be told from one that was reset or driven.
  head->transform()->SetLocalPosition({5.0f, 5.0f, 5.0f});
  HeadsetRuntime::SetHeadTransform(head->transform());
  const Quaternion look = Quaternion::Euler(10.0f, 30.0f, 0.0f);
  HeadsetRuntime::SetHeadPose({0.1f, 1.7f, -0.2f}, look);

  // With XR output off the runtime still takes up the new headset pose, as headPose shows, but
  // does not pass it on to the camera.
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(head->transform()->localPosition(), Vector3(5.0f, 5.0f, 5.0f), 1e-6f);
  EXPECT_NEAR_V(HeadsetRuntime::headPose().position, Vector3(0.1f, 1.7f, -0.2f), 1e-6f);

  HeadsetRuntime::SetXROutputEnabled(true);
  // No new head pose is written here. The camera gets the one committed earlier, so switching
  // output on needs only a frame call and no fresh sample.
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(head->transform()->localPosition(), Vector3(0.1f, 1.7f, -0.2f), 1e-6f);
  EXPECT_SAME_ROTATION(head->transform()->localRotation(), look, 1e-5f);

  // The game moving the camera is overwritten by the next runtime frame.
  head->transform()->SetLocalPosition(Vector3::zero);
  AdvanceFrame(kDt);
  EXPECT_NEAR_V(head->transform()->localPosition(), Vector3(0.1f, 1.7f, -0.2f), 1e-6f);

  // A destroyed head is forgotten.
  engine::Object::Destroy(head);
  StepFrame();
  EXPECT_EQ(HeadsetRuntime::headTransform(), nullptr);
  // XR output is still on, so this is a frame that would drive the camera; it has to get through
  // with no head transform to write to.
  HeadsetRuntime::EndFrame(kDt);
}

TEST_F(HeadsetRuntimeTest, TrackerZeroIsTheOnlyTracker) {
  HeadsetRuntime::SetTrackerPose({0.0f, 2.0f, 1.0f}, Quaternion::Euler(0.0f, 180.0f, 0.0f));
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_NEAR_V(HeadsetRuntime::GetTrackerPose(0).position, Vector3(0.0f, 2.0f, 1.0f), 1e-6f);
  EXPECT_NEAR_V(HeadsetRuntime::GetTrackerPose(1).position, Vector3::zero, 1e-6f);
  HeadsetRuntime::GetTrackerPose(2);
  // Index 1 and index 2 are both out of range, yet there is one warning in total: it is given once
  // for bad indices, not once for each index.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
}

TEST_F(HeadsetRuntimeTest, VibrationsAreRecordedPerControllerInOrder) {
  // A default record has time 0 and frame 0, so the clock is moved on first to tell a stamped
  // record from an untouched one.
  StepFrames(3);
  HeadsetRuntime::SetControllerVibration(0.1f, 1.0f, Controller::RTouch);
  HeadsetRuntime::SetControllerVibration(2.0f, -1.0f, Controller::LTouch);  // clamped
  HeadsetRuntime::SetControllerVibration(0.0f, 0.0f, Controller::Touch);    // both, left first
  HeadsetRuntime::SetControllerVibration(NAN, 0.5f, Controller::RTouch);    // refused

  EXPECT_TRUE(LoggedError("vibration"));
  // One for RTouch, one for LTouch and two for the Touch mask, which is recorded once per
  // controller. The refused call adds nothing.
  ASSERT_EQ(HeadsetRuntime::vibrationCount(), 4);
  const VibrationRecord first = HeadsetRuntime::vibrationLogAt(0);
  EXPECT_EQ(first.controller, Controller::RTouch);
  EXPECT_FLOAT_EQ(first.frequency, 0.1f);
  EXPECT_FLOAT_EQ(first.amplitude, 1.0f);
  // No frame has been stepped since the vibrations were set, so the current frame number and scene
  // time are still those of the record.
  EXPECT_EQ(first.frame, engine::Time::frameCount());
  EXPECT_FLOAT_EQ(first.time, engine::Time::timeSinceLevelLoad());
  const VibrationRecord clamped = HeadsetRuntime::vibrationLogAt(1);
  EXPECT_EQ(clamped.controller, Controller::LTouch);
  EXPECT_FLOAT_EQ(clamped.frequency, 1.0f);
  EXPECT_FLOAT_EQ(clamped.amplitude, 0.0f);
  EXPECT_EQ(HeadsetRuntime::vibrationLogAt(2).controller, Controller::LTouch);
  EXPECT_EQ(HeadsetRuntime::vibrationLogAt(3).controller, Controller::RTouch);
  // The mask call was the last accepted one for this controller, so its amplitude of 0 has
  // replaced the earlier 1, and the refused 0.5 has not replaced it.
  EXPECT_FLOAT_EQ(HeadsetRuntime::vibration(Controller::RTouch).amplitude, 0.0f);

  // The log keeps the latest ones, oldest first.
  for (int i = 0; i < HeadsetRuntime::kVibrationLogSize + 6; ++i) {
    HeadsetRuntime::SetControllerVibration(static_cast<float>(i) / 1000.0f, 1.0f, Controller::LTouch);
  }
  EXPECT_EQ(HeadsetRuntime::vibrationLogSize(), HeadsetRuntime::kVibrationLogSize);
  // The 70 calls of the loop follow the 4 above, making 74. Keeping the latest 64 drops the 4 and
  // the loop's first six (i = 0 to 5), so the oldest left is i = 6 and the newest i = 69.
  EXPECT_FLOAT_EQ(HeadsetRuntime::vibrationLogAt(0).frequency, 6.0f / 1000.0f);
  EXPECT_FLOAT_EQ(HeadsetRuntime::vibrationLogAt(HeadsetRuntime::kVibrationLogSize - 1).frequency,
                  (HeadsetRuntime::kVibrationLogSize + 5) / 1000.0f);
}

TEST_F(HeadsetRuntimeTest, BadWritesAreLoggedAndChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each acts on
    // the static runtime.
    void (*write)();
    const char* logged;
  };
  // The cast value 3 is One and Two together, a mask where a single button is required. The
  // viewport scale and foveation cases are game-side settings, checked along with the writer
  // calls.
  const Case cases[] = {
      {"a button on a mask", [] { HeadsetRuntime::SetButton(Controller::Touch, Button::One, true); },
       "LTouch or RTouch"},
      {"a button on the active kind", [] { HeadsetRuntime::SetButton(Controller::Active, Button::One, true); },
       "LTouch or RTouch"},
      {"several buttons at once", [] { HeadsetRuntime::SetButton(Controller::RTouch, static_cast<Button>(3), true); },
       "one button"},
      {"any button", [] { HeadsetRuntime::SetButton(Controller::RTouch, Button::Any, true); }, "one button"},
      {"a non-finite trigger",
       [] { HeadsetRuntime::SetAxis1D(Controller::RTouch, Axis1D::PrimaryIndexTrigger, INFINITY); }, "not finite"},
      {"a non-finite stick",
       [] {
         HeadsetRuntime::SetAxis2D(Controller::RTouch, Axis2D::PrimaryThumbstick, {NAN, 0.0f});
       },
       "not finite"},
      {"a non-finite pose",
       [] {
         HeadsetRuntime::SetControllerPose(Controller::RTouch, {NAN, 0.0f, 0.0f}, Quaternion::identity);
       },
       "not finite"},
      {"a non-finite head pose",
       [] {
         HeadsetRuntime::SetHeadPose({0.0f, INFINITY, 0.0f}, Quaternion::identity);
       },
       "not finite"},
      {"a non-finite velocity",
       [] {
         HeadsetRuntime::SetControllerVelocity(Controller::LTouch, {0.0f, 0.0f, NAN});
       },
       "not finite"},
      {"a zero viewport scale", [] { HeadsetRuntime::SetRenderViewportScale(0.0f); }, "viewport scale"},
      {"a foveation level that does not exist",
       [] { HeadsetRuntime::SetFixedFoveatedLevel(static_cast<FixedFoveatedLevel>(9)); }, "foveation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case and before the write, so the expected error has to come from this
    // case's own call.
    engine::LogCapture capture;
    c.write();
    // Commits whatever the write left pending; without it a bad value that had been accepted would
    // not yet show in the queries below.
    HeadsetRuntime::EndFrame(kDt);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, c.logged));
    // The full set of defaults is checked after each case, not just the value that case aimed at.
    // There is no reset between cases, so a bad value that got through would go on failing the
    // later ones.
    EXPECT_FALSE(HeadsetRuntime::Get(Button::Any, Controller::All));
    EXPECT_FLOAT_EQ(HeadsetRuntime::GetAxis1D(Axis1D::PrimaryIndexTrigger, Controller::All), 0.0f);
    EXPECT_EQ(HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, Controller::All), Vector2::zero);
    EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerPosition(Controller::RTouch), Vector3::zero, 0.0f);
    EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(Controller::LTouch), Vector3::zero, 0.0f);
    EXPECT_NEAR_V(HeadsetRuntime::headPose().position, Vector3::zero, 0.0f);
    EXPECT_FLOAT_EQ(HeadsetRuntime::renderViewportScale(), 1.0f);
    EXPECT_EQ(HeadsetRuntime::fixedFoveatedLevel(), FixedFoveatedLevel::Off);
  }
}

TEST_F(HeadsetRuntimeTest, OutOfRangeAxisValuesAreClampedWithAWarning) {
  HeadsetRuntime::SetAxis1D(Controller::LTouch, Axis1D::PrimaryIndexTrigger, 1.5f);
  HeadsetRuntime::SetAxis2D(Controller::LTouch, Axis2D::PrimaryThumbstick, {-3.0f, 0.25f});
  HeadsetRuntime::EndFrame(kDt);
  EXPECT_FLOAT_EQ(HeadsetRuntime::GetAxis1D(Axis1D::PrimaryIndexTrigger, Controller::LTouch), 1.0f);
  // Components are clamped separately: x goes from -3 to -1 while y, already in range, keeps its
  // 0.25.
  EXPECT_EQ(HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, Controller::LTouch), Vector2(-1.0f, 0.25f));
  // One warning for each of the two out-of-range calls.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
}

TEST_F(HeadsetRuntimeTest, AWorldResetBringsBackEveryDefault) {
  auto* head = MakeObject("head");
  HeadsetRuntime::SetHeadTransform(head->transform());
  HeadsetRuntime::SetXROutputEnabled(true);
  HeadsetRuntime::SetRenderViewportScale(0.8f);
  HeadsetRuntime::SetFixedFoveatedLevel(FixedFoveatedLevel::High);
  HeadsetRuntime::SetFixedFoveatedSupported(false);
  HeadsetRuntime::SetDynamicFoveatedEnabled(true);
  HeadsetRuntime::SetTrackingOrigin(TrackingOrigin::EyeLevel);
  HeadsetRuntime::SetUserPresent(false);
  HeadsetRuntime::SetActiveControllerKind(Controller::Hands);
  HeadsetRuntime::SetButton(Controller::LTouch, Button::One, true);
  HeadsetRuntime::SetControllerPose(Controller::LTouch, {1.0f, 2.0f, 3.0f}, Quaternion::identity);
  HeadsetRuntime::SetControllerVibration(0.1f, 1.0f, Controller::LTouch);
  // Commits the writes, so the reset has to clear state the game can already see, including a held
  // button, and not just pending writes.
  HeadsetRuntime::EndFrame(kDt);

  engine::World::Reset();

  EXPECT_FALSE(HeadsetRuntime::xrOutputEnabled());
  EXPECT_FLOAT_EQ(HeadsetRuntime::renderViewportScale(), 1.0f);
  EXPECT_EQ(HeadsetRuntime::fixedFoveatedLevel(), FixedFoveatedLevel::Off);
  EXPECT_TRUE(HeadsetRuntime::fixedFoveatedSupported());
  EXPECT_FALSE(HeadsetRuntime::dynamicFoveatedEnabled());
  EXPECT_EQ(HeadsetRuntime::trackingOrigin(), TrackingOrigin::FloorLevel);
  EXPECT_TRUE(HeadsetRuntime::isUserPresent());
  EXPECT_EQ(HeadsetRuntime::GetActiveController(), Controller::Touch);
  EXPECT_FALSE(HeadsetRuntime::Get(Button::Any, Controller::All));
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerPosition(Controller::LTouch), Vector3::zero, 0.0f);
  EXPECT_EQ(HeadsetRuntime::vibrationCount(), 0);
  EXPECT_EQ(HeadsetRuntime::headTransform(), nullptr);
  EXPECT_EQ(HeadsetRuntime::frameCount(), 0);
  // No down edge left over from before the reset.
  HeadsetRuntime::EndFrame(kDt);
  // Button One was held when the world was reset. Had the runtime kept that as the previous
  // frame's state, this first frame would see it released and report an up edge.
  EXPECT_FALSE(HeadsetRuntime::GetUp(Button::One, Controller::LTouch));
}

}  // namespace
}  // namespace platform::xr
