#include "platform/input_timeline/input_timeline_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_manager.h"
#include "engine/math/math_expect.h"
#include "platform/xr/action_runtime.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Input;
using platform::input_timeline::InputTimeline;
using platform::input_timeline::InputTimelinePlayer;
using platform::xr::ActionRuntime;
using platform::xr::Axis1D;
using platform::xr::Axis2D;
using platform::xr::Button;
using platform::xr::Controller;
using platform::xr::HeadsetRuntime;
using platform::xr::InputSource;

constexpr const char* kSettings = R"(
buttons: [{name: Jump}, {name: Fire1}]
axes: [{name: Horizontal}, {name: Mouse X, kind: delta}]
)";

// Frames last 1/72 s (about 0.0139 s) of simulated real time.
constexpr double kFrame = 1.0 / 72.0;

class InputTimelinePlayerTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::InputManager::instance().LoadSettings(kSettings, "settings.yaml"); }

  InputTimelinePlayer& player() { return InputTimelinePlayer::instance(); }

  static InputTimeline Timeline(const std::string& yaml) {
    auto t = InputTimeline::Parse(yaml, "test.yaml", "test");
    EXPECT_TRUE(t);
    return t ? *t : InputTimeline{};
  }

  // One letter a frame for the button: D went down, H held, U went up, . up.
  std::string Play(const char* button, int frames) {
    std::string out;
    for (int f = 0; f < frames; ++f) {
      StepFrame();
      out += Input::GetButtonDown(button) ? 'D'
             : Input::GetButtonUp(button) ? 'U'
             : Input::GetButton(button)   ? 'H'
                                          : '.';
    }
    return out;
  }
};

TEST_F(InputTimelinePlayerTest, EveryPressGivesOneDownAndOneUpFrame) {
  // Frame f samples at f/72 s after the start (f from 1).
  struct Row {
    const char* presses;
    const char* frames;
  };
  const std::vector<Row> rows = {
      {"[[0.02, 0.05]]", ".DHU......"},                    // down at frame 2 (0.028 s), up at frame 4 (0.056 s)
      {"[[0, 0.001]]", "DU........"},                      // shorter than a frame
      {"[[0.015, 0.016], [0.017, 0.018]]", ".DUDU....."},  // two within one frame: played one after the other
      {"[[0.02, 0.05], [0.05, 0.07]]", ".DHUDU...."},      // back to back: an up frame between
      {"[[0.1, 0.2]]", ".......DHH"},
  };
  for (const Row& r : rows) {
    engine::World::Reset();
    engine::InputManager::instance().LoadSettings(kSettings, "settings.yaml");
    player().Load(Timeline(std::string("duration: 1\ninput: {buttons: {Jump: ") + r.presses + "}}"));
    player().Start();
    EXPECT_EQ(Play("Jump", 10), r.frames) << r.presses;
  }
}

TEST_F(InputTimelinePlayerTest, AxesFollowLinearKeysAndHoldTheEnds) {
  player().Load(Timeline("duration: 0.5\ninput: {axes: {Horizontal: [[0.1, -1], [0.3, 1]], Mouse X: [[0, 4]]}}"));
  // Loaded, not started: the first keys.
  StepFrames(3);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 4.0f);
  player().Start();
  struct Row {
    int frame;  // since the start
    float value;
  };
  int frame = 0;
  for (const Row& r : std::vector<Row>{{1, -1.0f},
                                       {7, -1.0f},
                                       {9, -1.0f + 2.0f * (9 * kFrame - 0.1f) / 0.2f},
                                       {18, -1.0f + 2.0f * (18 * kFrame - 0.1f) / 0.2f},
                                       {22, 1.0f},
                                       {100, 1.0f}}) {
    StepFrames(r.frame - frame);
    frame = r.frame;
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), r.value, 1e-4f) << "frame " << r.frame;
  }
  EXPECT_TRUE(player().finished());
  EXPECT_DOUBLE_EQ(player().elapsed(), 0.5);
}

TEST_F(InputTimelinePlayerTest, NothingPlaysBeforeTheStartAndTheLastValuesStayAfterTheEnd) {
  player().Load(
      Timeline("duration: 0.2\ninput: {buttons: {Jump: [[0, 0.05]], Fire1: [[0.1, 5]]}, keys: {space: [[0, 1]]}}"));
  EXPECT_EQ(Play("Jump", 20), std::string(20, '.'));
  EXPECT_FALSE(Input::anyKey());
  EXPECT_EQ(player().elapsed(), 0.0);
  player().Start();
  const std::string jump = Play("Jump", 30);
  EXPECT_EQ(jump.substr(0, 5), "DHHU.");
  // Fire1 was clamped to the end and released there; space too: after the end nothing is held.
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetKey("space"));
  EXPECT_TRUE(player().finished());
  const auto presses = player().PressesPlayed();
  ASSERT_EQ(presses.size(), 3u);
  for (const auto& p : presses) EXPECT_EQ(p.played, p.total) << p.field;
}

TEST_F(InputTimelinePlayerTest, PlaysOnRealTimeThroughAPause) {
  player().Load(Timeline("duration: 1\ninput: {buttons: {Jump: [[0.05, 0.1]]}}"));
  engine::Time::SetTimeScale(0.0f);
  player().Start();
  EXPECT_EQ(Play("Jump", 10), "...DHHHU..");
}

TEST_F(InputTimelinePlayerTest, QueuedTimelinesPlayOneAfterAnother) {
  player().Load(Timeline("duration: 0.1\ninput: {buttons: {Jump: [[0.05, 0.09]]}, axes: {Horizontal: [[0, 0.5]]}}"));
  player().Queue(Timeline("duration: 0.1\ninput: {buttons: {Jump: [[0, 0.03]]}, axes: {Mouse X: [[0, 2]]}}"));
  EXPECT_EQ(player().queued(), 1u);
  player().Start();
  // The first ends at frame 8 (0.111 s); the second takes over then, its clock started at the
  // first one's end, 0.1 s, and samples from frame 9, 0.025 s into it: its press plays at once.
  EXPECT_EQ(Play("Jump", 16), "...DHHU.DU......");
  EXPECT_EQ(player().queued(), 0u);
  EXPECT_EQ(player().current()->duration, 0.1);
  // The axis the second one does not drive keeps the first one's value.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 2.0f);
  EXPECT_TRUE(player().finished());
}

TEST_F(InputTimelinePlayerTest, ATimelineQueuedAfterTheEndStartsWhenQueued) {
  player().Load(Timeline("duration: 0.05\ninput: {axes: {Horizontal: [[0, 0.5]]}}"));
  player().Start();
  StepFrames(20);
  ASSERT_TRUE(player().finished());
  player().Queue(Timeline("duration: 1\ninput: {buttons: {Jump: [[0.05, 0.06]]}}"));
  EXPECT_FALSE(player().finished());
  // One frame to take over; then its clock runs from the moment it was queued.
  EXPECT_EQ(Play("Jump", 8), "...DU...");
}

TEST_F(InputTimelinePlayerTest, ALongPressLastsUntilItsUpTime) {
  player().Load(Timeline("duration: 2\ninput: {buttons: {Jump: [[0, 0.99]]}}"));
  player().Start();
  const std::string frames = Play("Jump", 80);
  EXPECT_EQ(frames.find('U'), 71u);  // frame 72, 1 s
  EXPECT_EQ(frames.substr(0, 2), "DH");
}

TEST_F(InputTimelinePlayerTest, DrivesTheHeadsetTheControllersAndTheActions) {
  player().Load(Timeline(R"(
duration: 1
headset:
  userPresent: [[0, true], [0.5, false]]
  controllerKind: [[0, Touch], [0.5, RTouch]]
  pose: [[0, [0, 1.6, 0], [0, 0, 0]], [0.4, [0, 1.6, 0.4], [0, 90, 0]]]
tracker: {pose: [[0, [1, 0, 0], [0, 0, 0]]]}
left:
  buttons: {Two: [[0.1, 0.2]]}
  axes: {PrimaryIndexTrigger: [[0, 0], [0.4, 1]]}
right:
  axes: {PrimaryThumbstick: [[0, [0, 0]], [0.2, [1, -1]]]}
  pose: [[0, [0, 1, 0], [0, 0, 0]], [1, [1, 1, 0], [0, 0, 0]]]
  angularVelocity: [[0, [0, 2, 0]]]
actions:
  GrabPinch: {right: [[0.1, 0.15]]}
  Turn: {any: [[0, [0, 0]], [0.4, [0.5, 0]]]}
  Pose: {left: [[0, [-0.2, 1.1, 0.3], [0, 0, 0]]]}
)"));
  // Loaded: the runtimes show the first keys from the next frame on.
  StepFrame();
  EXPECT_TRUE(HeadsetRuntime::isUserPresent());
  EXPECT_EQ(HeadsetRuntime::GetActiveController(), Controller::Touch);
  EXPECT_NEAR_V(HeadsetRuntime::headPose().position, engine::Vector3(0, 1.6f, 0), 1e-5f);
  EXPECT_NEAR_V(HeadsetRuntime::GetTrackerPose(0).position, engine::Vector3(1, 0, 0), 1e-5f);
  EXPECT_TRUE(ActionRuntime::GetActive("Pose", InputSource::LeftHand));
  EXPECT_NEAR_V(ActionRuntime::GetLocalPosition(ActionRuntime::FindAction("Pose"), InputSource::LeftHand),
                engine::Vector3(-0.2f, 1.1f, 0.3f), 1e-5f);

  player().Start();
  std::string two, pinch;
  for (int f = 1; f <= 16; ++f) {
    StepFrame();
    auto letter = [](bool down, bool up, bool held) { return down ? 'D' : up ? 'U' : held ? 'H' : '.'; };
    two += letter(HeadsetRuntime::GetDown(Button::Two, Controller::LTouch),
                  HeadsetRuntime::GetUp(Button::Two, Controller::LTouch),
                  HeadsetRuntime::Get(Button::Two, Controller::LTouch));
    pinch += letter(ActionRuntime::GetStateDown("GrabPinch", InputSource::RightHand),
                    ActionRuntime::GetStateUp("GrabPinch", InputSource::RightHand),
                    ActionRuntime::GetState("GrabPinch", InputSource::RightHand));
  }
  EXPECT_EQ(two, ".......DHHHHHHU.");
  EXPECT_EQ(pinch, ".......DHHU.....");
  // Frame 16, 16/72 s in: the linear keys part way.
  const float t = 16.0f / 72.0f;
  EXPECT_NEAR_V(HeadsetRuntime::headPose().position, engine::Vector3(0, 1.6f, t), 1e-4f);
  EXPECT_NEAR(HeadsetRuntime::GetAxis1D(Axis1D::PrimaryIndexTrigger, Controller::LTouch), t / 0.4f, 1e-4f);
  EXPECT_NEAR_V(HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, Controller::RTouch), engine::Vector2(1, -1),
                1e-5f);
  EXPECT_NEAR_V(ActionRuntime::GetAxisVector2("Turn", InputSource::Any), engine::Vector2(0.5f * t / 0.4f, 0), 1e-4f);
  // The right controller's velocity follows from its pose; its angular velocity is given.
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerVelocity(Controller::RTouch), engine::Vector3(1, 0, 0), 1e-3f);
  EXPECT_NEAR_V(HeadsetRuntime::GetLocalControllerAngularVelocity(Controller::RTouch), engine::Vector3(0, 2, 0), 1e-5f);

  // Past 0.5 s the steps have switched: the user is away and only the right controller is on.
  StepFrames(24);
  EXPECT_FALSE(HeadsetRuntime::isUserPresent());
  EXPECT_EQ(HeadsetRuntime::GetActiveController(), Controller::RTouch);
  EXPECT_EQ(HeadsetRuntime::GetAxis1D(Axis1D::PrimaryIndexTrigger, Controller::LTouch), 0.0f);
  EXPECT_SAME_ROTATION(HeadsetRuntime::headPose().orientation, engine::Quaternion::Euler(0, 90, 0), 1e-5f);
}

TEST_F(InputTimelinePlayerTest, StepsHoldEachValueUntilTheNextKey) {
  player().Load(Timeline(R"(
duration: 1
headset:
  controllerKind: [[0.1, LTouch], [0.3, RTouch], [0.3, Touch], [0.5, Remote]]
  userPresent: [[0.2, false], [0.4, true]]
)"));
  StepFrame();
  // Before the start: the first keys.
  EXPECT_EQ(HeadsetRuntime::GetActiveController(), Controller::LTouch);
  EXPECT_FALSE(HeadsetRuntime::isUserPresent());
  player().Start();
  struct Row {
    int frame;  // since the start; frame f samples f/72 s
    Controller kind;
    bool present;
  };
  const std::vector<Row> rows = {
      {1, Controller::LTouch, false},  {8, Controller::LTouch, false},   // 0.111 s
      {21, Controller::LTouch, false}, {22, Controller::Touch, false},   // 0.306 s: of two keys at 0.3, the later
      {28, Controller::Touch, false},  {29, Controller::Touch, true},    // 0.403 s
      {37, Controller::Remote, true},  {200, Controller::Remote, true},  // 0.514 s, and after the end
  };
  int frame = 0;
  for (const Row& r : rows) {
    StepFrames(r.frame - frame);
    frame = r.frame;
    EXPECT_EQ(HeadsetRuntime::GetActiveController(), r.kind) << "frame " << r.frame;
    EXPECT_EQ(HeadsetRuntime::isUserPresent(), r.present) << "frame " << r.frame;
  }
}

}  // namespace
