/*
 * Drives the handler through a simulated headset runtime and checks its answers frame by frame. A
 * test writes stick, button or motion state, calls `Frame()` to make it current and run the
 * components, then queries the handler. Many tests are tables of rows run on one handler, so stick
 * samples, hold times and button state carry over from row to row and the row order can matter.
 * The cases cover stick directions and edges, the bird-launching tap, vibration timing, button
 * mapping, hand shapes, movement, teleporting and the change from tracking space to world space.
 */
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using platform::xr::Axis1D;
using platform::xr::Axis2D;
using platform::xr::Button;
using platform::xr::Controller;
using platform::xr::HeadsetRuntime;

// Records, in its own per-frame step, the stick edges it reads from a handler.
class EdgeReader : public engine::Behaviour {
  AERIE_COMPONENT(EdgeReader, engine::Behaviour)

 public:
  // Must be set before the first frame, because `Update()` dereferences it without a check.
  engine::Ref<OculusHandHandler> handler;
  // One entry per step, so the index is the number of frames run since the reader was made.
  std::vector<bool> snapRightDown;

 protected:
  // Reading inside a component's own step, rather than after the frame, is what exposes the
  // creation order: the handler may or may not have taken its new sample yet.
  void Update() override { snapRightDown.push_back(handler.Get()->SnapRightDown()); }
};

class OculusHandHandlerTest : public aerie::testing::WorldTest {
 protected:
  // The controller has to be assigned here because a handler starts with `Controller::None`. The
  // right hand is the default throughout the fixture, matching the defaults of `Stick()` and
  // `Press()`.
  OculusHandHandler* MakeHandler(Controller c = Controller::RTouch) {
    auto* h = MakeComponent<OculusHandHandler>(c == Controller::LTouch ? "left hand" : "right hand");
    h->controller = c;
    return h;
  }
  // One frame: the runtime's frame ends (what was written shows) before the components run.
  void Frame() {
    // The runtime's frame length follows the engine's simulated rate, so both clocks stay in step
    // when a test changes that rate.
    HeadsetRuntime::EndFrame(1.0f / engine::Time::simulatedFrameRate());
    StepFrame();
  }
  // The written value reaches the handler's queries after the next `Frame()`, and it stays in
  // force until overwritten.
  void Stick(Vector2 v, Controller c = Controller::RTouch) {
    HeadsetRuntime::SetAxis2D(c, Axis2D::PrimaryThumbstick, v);
  }
  void Press(Button b, bool held, Controller c = Controller::RTouch) { HeadsetRuntime::SetButton(c, b, held); }
  // Reads the right controller's last vibration command; zero means that it was stopped.
  static float Amplitude() { return HeadsetRuntime::vibration(Controller::RTouch).amplitude; }
};

TEST_F(OculusHandHandlerTest, DigitalDirectionNeedsALengthBeyondTheCutoffAndPrefersVerticalOnADiagonal) {
  struct Row {
    Vector2 v;
    Vector2 want;
  };
  // The rows sit close to the limit on purpose. (0.42, 0.42) has a squared length of 0.3528, below
  // 0.36, and gives nothing, while (0.3, -0.55) has 0.3925 and counts although neither axis alone
  // reaches 0.6. Equal axes go to the vertical, with the sign of y.
  const Row rows[] = {
      {{0.0f, 0.0f}, {0, 0}},   {{0.6f, 0.0f}, {0, 0}},      {{0.0f, -0.6f}, {0, 0}},   {{0.61f, 0.0f}, {1, 0}},
      {{-0.9f, 0.2f}, {-1, 0}}, {{0.1f, 0.7f}, {0, 1}},      {{0.3f, -0.55f}, {0, -1}}, {{0.5f, 0.5f}, {0, 1}},
      {{0.5f, -0.5f}, {0, -1}}, {{-0.45f, -0.45f}, {0, -1}}, {{0.45f, 0.44f}, {1, 0}},  {{0.42f, 0.42f}, {0, 0}},
  };
  for (const Row& r : rows) {
    const Vector2 got = OculusHandHandler::DigitalDirection(r.v, 0.6f);
    // Exact comparison is fine here, as the function returns literal zeros and ones rather than
    // computed values.
    EXPECT_EQ(got.x, r.want.x) << r.v.x << ", " << r.v.y;
    EXPECT_EQ(got.y, r.want.y) << r.v.x << ", " << r.v.y;
  }
}

TEST_F(OculusHandHandlerTest, StickDirectionsGiveOneSnapAndTabEdgePerPush) {
  struct Row {
    Vector2 stick;
    bool rightDown, leftDown, right, left;
  };
  // Each row is one frame and is judged against the row before it. Going from 0.8 to -0.8 gives a
  // left edge at once, with no neutral frame between, because the stored sample pointed right and
  // not left. The last row is an edge because the (0.6, 0) before it had no direction.
  const Row rows[] = {
      {{0.0f, 0.0f}, false, false, false, false}, {{0.9f, 0.0f}, true, false, true, false},  // pushed right
      {{0.95f, 0.1f}, false, false, true, false},                                            // held there
      {{0.0f, 0.0f}, false, false, false, false},                                            // back to neutral
      {{0.8f, 0.0f}, true, false, true, false},                                              // pushed again
      {{-0.8f, 0.0f}, false, true, false, true},   // straight across to the left
      {{0.7f, 0.7f}, false, false, false, false},  // the diagonal is vertical: no snap, no tab
      {{0.6f, 0.0f}, false, false, false, false},  // exactly the cutoff: no direction
      {{-0.61f, 0.0f}, false, true, false, true},
  };
  OculusHandHandler* h = MakeHandler();
  int frame = 0;
  for (const Row& r : rows) {
    Stick(r.stick);
    Frame();
    // After the frame, `SnapRight()` already reads this row's sample, whereas `SnapRightDown()`
    // holds the result computed against the previous one.
    EXPECT_EQ(h->SnapRightDown(), r.rightDown) << "frame " << frame;
    EXPECT_EQ(h->MenuTabNextDown(), r.rightDown) << "frame " << frame;
    EXPECT_EQ(h->SnapLeftDown(), r.leftDown) << "frame " << frame;
    EXPECT_EQ(h->MenuTabPrevDown(), r.leftDown) << "frame " << frame;
    EXPECT_EQ(h->SnapRight(), r.right) << "frame " << frame;
    EXPECT_EQ(h->SnapLeft(), r.left) << "frame " << frame;
    // No cutoff applies here, so even the (0.6, 0) row, which has no digital direction, still
    // turns.
    EXPECT_EQ(h->MotionFPSTurn(), r.stick.x) << "the turn rate is the raw stick, frame " << frame;
    ++frame;
  }
}

TEST_F(OculusHandHandlerTest, AComponentRunningBeforeTheHandlerSeesTheStickEdgeAFrameLate) {
  // Components run in creation order: `early` before the handler, `late` after it.
  auto* early = MakeComponent<EdgeReader>("early reader");
  OculusHandHandler* h = MakeHandler();
  auto* late = MakeComponent<EdgeReader>("late reader");
  early->handler = h;
  late->handler = h;

  // The push arrives on the second frame. `late` runs after the handler has compared the samples
  // and sees the edge there; `early` still reads the flag left by the first frame and gets the
  // edge on the third, when the handler has yet to clear it.
  const Vector2 sticks[] = {{0, 0}, {0.9f, 0}, {0.9f, 0}, {0, 0}};
  for (Vector2 s : sticks) {
    Stick(s);
    Frame();
  }
  EXPECT_EQ(late->snapRightDown, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(early->snapRightDown, (std::vector<bool>{false, false, true, false}));
}

TEST_F(OculusHandHandlerTest, AShortCommandTapLaunchesTheBirdOnTheReleaseFrame) {
  // 64 frames a second: every frame adds exactly 1/64 s to the hold time.
  engine::Time::SetSimulatedFrameRate(64.0f);
  struct Row {
    int laterHeldFrames;  // frames held after the one that saw the press
    bool launches;
  };
  // The limit is 0.06 s. Three later frames make 3/64 = 0.046875 s and launch; four make 0.0625 s
  // and do not. The press frame itself counts as zero, so a row with 0 later frames has a hold
  // time of 0.
  const Row rows[] = {{0, true}, {1, true}, {3, true}, {4, false}, {20, false}};
  OculusHandHandler* h = MakeHandler();
  for (const Row& r : rows) {
    Press(Button::One, true);
    Frame();
    EXPECT_TRUE(h->CommandBirdDown());
    for (int i = 0; i < r.laterHeldFrames; ++i) Frame();
    EXPECT_FLOAT_EQ(h->commandBirdDownFor, r.laterHeldFrames / 64.0f);
    Press(Button::One, false);
    Frame();
    EXPECT_TRUE(h->CommandBirdUp()) << r.laterHeldFrames;
    EXPECT_EQ(h->LaunchBirdDown(), r.launches) << r.laterHeldFrames << " frames of 1/64 s";
    EXPECT_FLOAT_EQ(h->commandBirdDownFor, r.laterHeldFrames / 64.0f) << "the release adds no time";
    // The hold time is still under the limit after a short tap, so it is the vanished release edge
    // that turns the launch off. This frame also leaves the button idle for the next row.
    Frame();
    EXPECT_FALSE(h->LaunchBirdDown()) << "only on the release frame";
  }
}

TEST_F(OculusHandHandlerTest, TheCommandHoldCountsUnscaledTimeAndAPressWithinOneFrameStillLaunches) {
  OculusHandHandler* h = MakeHandler();
  // With a time scale of zero, scaled time would add nothing, the hold would stay at 0 and the
  // release below would wrongly launch the bird.
  engine::Time::SetTimeScale(0.0f);
  Press(Button::One, true);
  Frame();
  // Ten frames after the press frame add 10/72, about 0.139 s, which is well over the 0.06 s
  // limit.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(h->commandBirdDownFor, 10.0f / 72.0f, 1e-5f) << "the paused game still times the hold";
  Press(Button::One, false);
  Frame();
  EXPECT_FALSE(h->LaunchBirdDown());

  // Pressed and released between two frames: one down frame, then one up frame.
  Press(Button::One, true);
  // The runtime keeps the short press and spreads it over two frames. The down frame resets the
  // hold time left from the long press above, so the up frame finds 0 and launches.
  Press(Button::One, false);
  Frame();
  EXPECT_TRUE(h->CommandBirdDown());
  Frame();
  EXPECT_TRUE(h->CommandBirdUp());
  EXPECT_TRUE(h->LaunchBirdDown());
}

TEST_F(OculusHandHandlerTest, AVibrationLastsItsDurationButAtLeastUntilTheSecondStepAfterIt) {
  struct Row {
    uint16_t duration;    // microseconds
    int framesVibrating;  // per-frame steps after the pulse that still find it running
  };
  // At 72 frames a second a frame is 13889 us.
  const Row rows[] = {{0, 1}, {1, 1}, {13000, 1}, {20000, 1}, {30000, 2}, {65535, 4}};
  OculusHandHandler* h = MakeHandler();
  // A step before the first pulse leaves `hasVibrationFrame` true, so the 0 us row also proves
  // that starting a pulse clears it.
  Frame();
  for (const Row& r : rows) {
    h->TriggerHapticPulse(r.duration);
    const platform::xr::VibrationRecord started = HeadsetRuntime::vibration(Controller::RTouch);
    EXPECT_FLOAT_EQ(started.frequency, 0.1f);
    EXPECT_FLOAT_EQ(started.amplitude, 1.0f);
    int vibrating = 0;
    // The bound of 10 stops the loop if a vibration never ends; the amplitude check after it then
    // fails.
    for (int i = 0; i < 10 && Amplitude() > 0.0f; ++i) {
      Frame();
      if (Amplitude() > 0.0f) ++vibrating;
    }
    EXPECT_EQ(vibrating, r.framesVibrating) << r.duration << " us";
    EXPECT_EQ(Amplitude(), 0.0f) << r.duration << " us";
    // Back at the maximum, the end time cannot trigger another stop until a new pulse sets it.
    EXPECT_EQ(h->endVibrationTime, std::numeric_limits<float>::max()) << "none pending";
  }
  EXPECT_EQ(HeadsetRuntime::vibration(Controller::LTouch).controller, Controller::None) << "the other hand untouched";
}

TEST_F(OculusHandHandlerTest, ANewPulseReplacesTheRunningOneAndDisablingStopsTheVibration) {
  OculusHandHandler* h = MakeHandler();
  Frame();
  // Lasts about 4.7 frames at 72 a second, so it is still running when the next pulse comes two
  // frames later.
  h->TriggerHapticPulseEx(65535, 0.5f, 0.25f);
  Frame();
  Frame();
  h->TriggerHapticPulseEx(0, 0.8f, 0.6f);  // ends the long one early
  const platform::xr::VibrationRecord replaced = HeadsetRuntime::vibration(Controller::RTouch);
  EXPECT_FLOAT_EQ(replaced.frequency, 0.8f);
  EXPECT_FLOAT_EQ(replaced.amplitude, 0.6f);
  // The new pulse's end time has already passed, but its first step may not end it, so the
  // amplitude holds for this frame and drops on the next.
  Frame();
  EXPECT_FLOAT_EQ(Amplitude(), 0.6f);
  Frame();
  EXPECT_EQ(Amplitude(), 0.0f);

  h->TriggerHapticPulse(65535);
  // Disabling runs `OnDisable()`, which silences the controller directly instead of waiting for
  // the end time; the value is kept to show that it is not touched.
  const float pending = h->endVibrationTime;
  h->SetEnabled(false);
  EXPECT_EQ(Amplitude(), 0.0f);
  EXPECT_EQ(HeadsetRuntime::vibration(Controller::RTouch).frequency, 0.0f);
  EXPECT_EQ(h->endVibrationTime, pending) << "disabling leaves the end time";
}

TEST_F(OculusHandHandlerTest, ButtonsMapOntoTheirActionsOnTheHandlersOwnController) {
  struct Row {
    Button button;
    // Pointers to the base class's members still dispatch virtually. That lets the rows mix the
    // handler's own overrides with base queries such as `CallBirdDown`, which are expected to
    // follow the same button.
    std::vector<bool (HandHandlerBase::*)() const> downs;  // true on the press frame only
    std::vector<bool (HandHandlerBase::*)() const> helds;  // true while held
  };
  using H = HandHandlerBase;
  // `Button::Two` answers both the baton toggle and the map, as both fields default to it. Rows
  // with an empty held list have just a press action.
  const Row rows[] = {
      {Button::PrimaryIndexTrigger,
       {&H::TriggerDown, &H::CallBirdDown, &H::WorldInteractDown, &H::MenuSelectDown, &H::ConversationSelectDown,
        &H::DrawMapLandmarkDown},
       {&H::Trigger, &H::CallBird, &H::WorldInteract, &H::DrawMapLandmark}},
      {Button::One, {&H::SecondaryDown, &H::CommandBirdDown}, {&H::Secondary, &H::CommandBird, &H::MenuBack}},
      {Button::Two, {&H::BatonToggleDown, &H::TakeOutMap}, {}},
      {Button::Start, {&H::MenuToggleDown}, {}},
      {Button::PrimaryHandTrigger, {&H::HoldItemDown, &H::GrabHoldDown}, {&H::Grip, &H::HoldItem, &H::GrabHold}},
      {Button::PrimaryThumbstick, {&H::CallBirdForcedDown}, {&H::CallBirdForced}},
  };
  // Two handlers share one runtime and the presses go to the right controller, so an edge seen by
  // the left one would mean that a query ignored its `controller`.
  OculusHandHandler* right = MakeHandler(Controller::RTouch);
  OculusHandHandler* left = MakeHandler(Controller::LTouch);
  for (const Row& r : rows) {
    const auto name = platform::xr::ButtonName(r.button);
    Press(r.button, true);
    Frame();
    for (auto q : r.downs) {
      EXPECT_TRUE((right->*q)()) << name;
      EXPECT_FALSE((left->*q)()) << name << " on the other hand";
    }
    for (auto q : r.helds) EXPECT_TRUE((right->*q)()) << name;
    EXPECT_TRUE(right->AnyButton()) << name;
    EXPECT_TRUE(left->AnyButton()) << name << ": any button of the active controllers";
    // `ReleaseBaton()` is the opposite of `Grip()`, so it is true for every button here except the
    // hand trigger.
    EXPECT_EQ(right->ReleaseBaton(), r.button != Button::PrimaryHandTrigger) << name;

    // A second frame with the button still down separates the two lists: the press edges must be
    // gone and the held queries must stay true.
    Frame();
    for (auto q : r.downs) EXPECT_FALSE((right->*q)()) << name << " still held";
    for (auto q : r.helds) EXPECT_TRUE((right->*q)()) << name << " still held";

    // Releasing inside the loop also keeps this button from making `AnyButton()` true in later
    // rows.
    Press(r.button, false);
    Frame();
    for (auto q : r.helds) EXPECT_FALSE((right->*q)()) << name << " released";
    EXPECT_FALSE(right->AnyButton());
  }
  EXPECT_FALSE(right->MenuPageLeftDown() || right->MenuPageRightDown());
}

TEST_F(OculusHandHandlerTest, ReleaseEdgesOfTriggerSecondaryAndGrip) {
  using H = HandHandlerBase;
  // The release queries are checked on three frames: not on the press, true on the release, and
  // gone on the frame after it.
  const std::pair<Button, std::vector<bool (H::*)() const>> rows[] = {
      {Button::PrimaryIndexTrigger, {&H::TriggerUp, &H::WorldInteractUp}},
      {Button::One, {&H::SecondaryUp, &H::CommandBirdUp}},
      {Button::PrimaryHandTrigger, {&H::HoldItemUp, &H::GrabHoldUp}},
  };
  OculusHandHandler* h = MakeHandler();
  for (const auto& [button, ups] : rows) {
    Press(button, true);
    Frame();
    for (auto q : ups) EXPECT_FALSE((h->*q)());
    Press(button, false);
    Frame();
    for (auto q : ups) EXPECT_TRUE((h->*q)()) << platform::xr::ButtonName(button);
    Frame();
    for (auto q : ups) EXPECT_FALSE((h->*q)()) << platform::xr::ButtonName(button);
  }
}

TEST_F(OculusHandHandlerTest, TriggerAndGripTravelGiveTheirValuesAndTheHandShape) {
  struct Row {
    float trigger, grip;
    bool fist, handshake;
  };
  // A grip of 0.09 still reads as a handshake, 0.5 as neither shape and 0.86 as a fist. The last
  // row is a fist with the trigger at 0.2, so a fist does not need the trigger pulled.
  const Row rows[] = {{0.0f, 0.0f, false, true},
                      {0.3f, 0.09f, false, true},
                      {0.5f, 0.5f, false, false},
                      {1.0f, 0.86f, true, false},
                      {0.2f, 1.0f, true, false}};
  OculusHandHandler* h = MakeHandler();
  for (const Row& r : rows) {
    HeadsetRuntime::SetAxis1D(Controller::RTouch, Axis1D::PrimaryIndexTrigger, r.trigger);
    HeadsetRuntime::SetAxis1D(Controller::RTouch, Axis1D::PrimaryHandTrigger, r.grip);
    Frame();
    EXPECT_FLOAT_EQ(h->TriggerValue(), r.trigger);
    // The whip takes its strength from the trigger's travel and not from the grip's.
    EXPECT_FLOAT_EQ(h->WhipValue(), r.trigger);
    EXPECT_FLOAT_EQ(h->GripValue(), r.grip);
    EXPECT_EQ(h->IsFist(), r.fist) << r.grip;
    EXPECT_EQ(h->IsHandshake(), r.handshake) << r.grip;
  }
}

TEST_F(OculusHandHandlerTest, StickAxesAndLeavingMouseLook) {
  struct Row {
    Vector2 stick;
    bool cancel;
  };
  // (0.4, 0.4) has a squared length of 0.32, under 0.36, and no axis beyond 0.5, so mouse look
  // stays. (0.3, 0.55) is vertical and gives no snap, yet cancels through its y. (-0.46, -0.45)
  // reaches 0.4141 with x dominant, so it cancels as a left snap.
  const Row rows[] = {
      {{0.0f, 0.0f}, false},   {{0.4f, 0.4f}, false},    {{0.3f, 0.55f}, true},  // a look axis beyond 0.5
      {{0.45f, 0.44f}, true},                                                    // not beyond 0.5, but a snap direction
      {{-0.45f, 0.2f}, false}, {{-0.46f, -0.45f}, true},
  };
  OculusHandHandler* h = MakeHandler();
  for (const Row& r : rows) {
    Stick(r.stick);
    // Needed before the cancel check: the snap part reads the sample stored by the handler's step,
    // not the live stick.
    Frame();
    EXPECT_EQ(h->StrafeAxes(), r.stick);
    EXPECT_EQ(h->TeleportAxes(), r.stick);
    EXPECT_EQ(h->TurnAxis(), r.stick.x);
    EXPECT_EQ(h->PitchAxis(), r.stick.y);
    EXPECT_EQ(h->CancelMouseMode(), r.cancel) << r.stick.x << ", " << r.stick.y;
  }
}

TEST_F(OculusHandHandlerTest, FreeMovementFollowsTheLevelledHandWhileTheSecondaryIsHeldOutsideTeleportMode) {
  OculusHandHandler* h = MakeHandler();
  struct Row {
    Quaternion handRotation;
    Vector3 want;
  };
  // The results have length 1 even when the hand is tilted, so pitch changes the heading's slope
  // but not the speed. Pointing straight down leaves no level part, and the answer is zero rather
  // than an arbitrary direction.
  const Row rows[] = {
      {Quaternion::identity, {0, 0, 1}},
      {Quaternion::Euler(45.0f, 90.0f, 0.0f), {1, 0, 0}},  // pointing down and to the right
      {Quaternion::Euler(-30.0f, 180.0f, 0.0f), {0, 0, -1}},
      {Quaternion::Euler(90.0f, 0.0f, 0.0f), {0, 0, 0}},  // straight down
  };
  // The button stays held through the rows and the mode changes below. One frame is enough, since
  // the hand's rotation is read at the moment of each call.
  Press(Button::One, true);
  Frame();
  for (const Row& r : rows) {
    h->transform()->SetRotation(r.handRotation);
    const Vector3 got = h->FPSMove();
    EXPECT_NEAR(got.x, r.want.x, 1e-4f);
    EXPECT_NEAR(got.y, 0.0f, 1e-6f);
    EXPECT_NEAR(got.z, r.want.z, 1e-4f);
  }
  h->transform()->SetRotation(Quaternion::identity);

  // The mode is read when asked; no frame runs with the manager.
  auto* manager = MakeComponent<VRModeManager>("rig");
  manager->controllerMode = VRModeManager::MOTIONTELEPORT;
  EXPECT_EQ(h->FPSMove(), Vector3::zero) << "teleport mode";
  manager->controllerMode = VRModeManager::MOTIONFPS;
  EXPECT_EQ(h->FPSMove(), Vector3(0, 0, 1));
  // Removed before the next `Frame()`. The last check then returns zero because of the released
  // button, not because of a mode.
  engine::Object::DestroyImmediate(manager->gameObject());

  Press(Button::One, false);
  Frame();
  EXPECT_EQ(h->FPSMove(), Vector3::zero) << "secondary released";
}

TEST_F(OculusHandHandlerTest, InTeleportModeTheSecondaryButtonTeleports) {
  OculusHandHandler* h = MakeHandler();
  Press(Button::One, true);
  Frame();
  // Without a manager neither query teleports, though the button is down on this very frame.
  EXPECT_FALSE(h->TeleportDown() || h->Teleport()) << "no manager";
  auto* manager = MakeComponent<VRModeManager>("rig");
  const std::pair<VRModeManager::ControllerModes, bool> modes[] = {
      {VRModeManager::MOTIONTELEPORT, true}, {VRModeManager::MOTIONFPS, false}, {VRModeManager::GAMEPADVR, true}};
  // No frame runs between the modes, so the single press edge from above is still current for all
  // three. `TeleportUp()` stays false because the button is never released.
  for (const auto& [mode, teleports] : modes) {
    manager->controllerMode = mode;
    EXPECT_EQ(h->TeleportDown(), teleports) << mode;
    EXPECT_EQ(h->Teleport(), teleports) << mode;
    EXPECT_FALSE(h->TeleportUp()) << mode;
  }
}

TEST_F(OculusHandHandlerTest, MotionIsTakenFromTheTrackingSpaceIntoTheWorld) {
  auto* space = MakeObject("tracking space");
  // The offset of 5 is there to be ignored: it would show up in the results below if the vectors
  // were transformed as points.
  space->transform()->SetPosition({5, 0, 0});
  space->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
  space->transform()->SetLocalScale({2, 2, 2});
  OculusHandHandler* h = MakeHandler();
  HeadsetRuntime::SetControllerVelocity(Controller::RTouch, {1, 0, 0});
  HeadsetRuntime::SetControllerAngularVelocity(Controller::RTouch, {0, 0, 1});
  HeadsetRuntime::SetControllerAcceleration(Controller::RTouch, {0, 1, 1});
  Frame();

  // The handler starts without an origin, so the vector comes back unchanged.
  EXPECT_EQ(h->velocity(), Vector3(1, 0, 0)) << "without a tracking space the values are world values";
  h->origin = space->transform();
  // A yaw of 90 degrees takes +z to +x and +x to -z. The velocity (1, 0, 0) becomes (0, 0, -2)
  // with the scale of 2, the angular velocity (0, 0, 1) becomes (1, 0, 0) without it, and the
  // acceleration (0, 1, 1) becomes (2, 2, 0).
  const Vector3 v = h->velocity(), w = h->angularVelocity(), a = h->acceleration();
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  EXPECT_NEAR(v.z, -2.0f, 1e-5f) << "rotated and scaled, not moved";
  EXPECT_NEAR(w.x, 1.0f, 1e-5f) << "rotated only";
  EXPECT_NEAR(w.z, 0.0f, 1e-5f);
  EXPECT_NEAR(a.x, 2.0f, 1e-5f);
  EXPECT_NEAR(a.y, 2.0f, 1e-5f);
  EXPECT_NEAR(a.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace game
