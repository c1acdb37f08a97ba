// The player's rig on the bundled content, driven by input timelines of the tests' own: the
// comfort option switching the controller mode, an absent user keeping the mode, the left Two
// giving the map only once it is unlocked, the headset's pose reaching the head camera, and a
// hand's haptic pulse reaching its own controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/loop/time.h"
#include "engine/math/math_expect.h"
#include "engine/object/transform.h"
#include "engine/scene/content_library.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/options/options.h"
#include "game/core/startup/boot_session.h"
#include "game/player/player_state/player_inventory.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/input/general_input_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using platform::xr::Controller;
using platform::xr::HeadsetRuntime;
using Action = GeneralInputHandler::Action;

// Present in the headset with both Touch controllers, looking a little to the left.
constexpr const char* kPresent = R"(
duration: 1
headset:
  userPresent: [[0, true]]
  controllerKind: [[0, Touch]]
  pose: [[0, [0, 1.6, 0], [0, 0, 0]], [1, [0.1, 1.7, 0.2], [10, -30, 0]]]
)";

class InputFlowTest : public aerie::testing::BootFlowTest {
 protected:
  InputFlowTest() : BootFlowTest("aerie-input-rig-flow") {}

  // Plays `seconds` in the slot's world with the timeline `yaml` from the first spawn on;
  // `eachFrame` gets the frames since the spawn (0 on the spawn's own frame, -1 before).
  void Play(const std::string& yaml, float seconds, const std::function<void(int)>& eachFrame) {
    engine::ContentLibrary::SetSource("input/test.yaml", yaml);
    BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", seconds}});
    session.SetInputTimeline("test");
    int spawnFrame = -1;
    ASSERT_TRUE(Run(session, [&] {
      if (spawnFrame < 0 && session.Happened("spawned")) spawnFrame = engine::Time::frameCount();
      eachFrame(spawnFrame < 0 ? -1 : engine::Time::frameCount() - spawnFrame);
    }));
    ExpectNoErrors();
  }
  static VRModeManager& Manager() {
    VRModeManager* m = VRModeManager::instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }
};

TEST_F(InputFlowTest, ComfortControlsOffGiveMotionWithFirstPersonMovementTheNextFrame) {
  VRModeManager::ControllerModes before{}, after{};
  Play(kPresent, 0.5f, [&](int frame) {
    if (frame == 10) {
      before = Manager().controllerMode;
      Options::SetOption(Options::VR_COMFORT_CONTROLS, 0);
    }
    if (frame == 11) after = Manager().controllerMode;
  });
  EXPECT_EQ(before, VRModeManager::MOTIONTELEPORT) << "comfort controls on: teleporting";
  EXPECT_EQ(after, VRModeManager::MOTIONFPS);
}

// A gamepad takes the mode over half a second into play; the next frame shows whether the
// Touch controllers took it back.
class UserPresenceTest : public InputFlowTest {
 protected:
  VRModeManager::ControllerModes ModeAfterAGamepadTakesOver(const char* presentTrack) {
    const std::string yaml =
        std::string("duration: 1\nheadset:\n  userPresent: ") + presentTrack + "\n  controllerKind: [[0, Touch]]\n";
    VRModeManager::ControllerModes next{};
    Play(yaml, 0.8f, [&](int frame) {
      if (frame == 36) Manager().SetControllerMode(VRModeManager::GAMEPADVR);
      if (frame == 37) next = Manager().controllerMode;
    });
    return next;
  }
};

TEST_F(UserPresenceTest, WithTheUserPresentTheTouchControllersTakeTheModeBack) {
  EXPECT_EQ(ModeAfterAGamepadTakesOver("[[0, true]]"), VRModeManager::MOTIONTELEPORT);
}

TEST_F(UserPresenceTest, WhileTheUserIsAwayTheModeStays) {
  EXPECT_EQ(ModeAfterAGamepadTakesOver("[[0, true], [0.2, false]]"), VRModeManager::GAMEPADVR);
}

// The left Two half a second into play, with or without the map unlocked at the spawn.
class MapTest : public InputFlowTest {
 protected:
  PlayerGrabObject* PressLeftTwo(bool unlocked) {
    Play(R"(
duration: 1
headset:
  userPresent: [[0, true]]
  controllerKind: [[0, Touch]]
left:
  buttons: {Two: [[0.3, 0.4]]}
)",
         0.8f, [&](int frame) {
           if (frame != 0) return;
           if (unlocked) PlayerInventory::instance().playerUnlocks |= PlayerInventory::MAP;
           // The bird perched on the glove would keep the left hand from taking anything.
           if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get(); bird != nullptr && bird->landedBehaviour)
             bird->landedBehaviour->SetEnabled(false);
         });
    PlayerToolHand* left = PlayerToolHand::leftHand.Get();
    EXPECT_NE(left, nullptr);
    auto* grab = left != nullptr ? dynamic_cast<PlayerGrabObject*>(left->CurrentTool()) : nullptr;
    EXPECT_NE(grab, nullptr) << "the left hand holds its grab tool";
    return grab;
  }
  static const GeneralInputHandler& input() { return GeneralInputHandler::instance(); }
};

TEST_F(MapTest, WithoutTheMapUnlockedTheLeftTwoIsRefused) {
  PlayerGrabObject* grab = PressLeftTwo(false);
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(input().Count(Action::MapSpawned), 0) << input().Summary();
  EXPECT_EQ(input().Count(Action::MapRefused), 1) << input().Summary();
  EXPECT_NE(input().Summary().find("the map is not unlocked"), std::string::npos) << input().Summary();
  EXPECT_FALSE(grab->HeldObject);
}

TEST_F(MapTest, WithTheMapUnlockedTheLeftTwoPutsTheMapInTheLeftHand) {
  PlayerGrabObject* grab = PressLeftTwo(true);
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(input().Count(Action::MapSpawned), 1) << input().Summary();
  EXPECT_EQ(input().Count(Action::MapRefused), 0) << input().Summary();
  EXPECT_TRUE(grab->HeldObject);
}

TEST_F(InputFlowTest, TheHeadsetsPoseReachesTheHeadCamera) {
  Play(kPresent, 1.2f, [](int) {});
  engine::Camera* camera = Manager().ActiveConfig().camera.Get();
  ASSERT_NE(camera, nullptr);
  engine::Transform* head = camera->transform();
  EXPECT_EQ(head->gameObject()->name(), "Player Rig");
  const platform::xr::Pose pose = HeadsetRuntime::headPose();
  EXPECT_NEAR_V(pose.position, engine::Vector3(0.1f, 1.7f, 0.2f), 1e-4f) << "the timeline's last key";
  EXPECT_NEAR_V(head->localPosition(), pose.position, 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(head->localRotation(), pose.orientation), 0.01f);
}

TEST_F(InputFlowTest, AHandsHapticPulseIsRecordedOnItsOwnControllerAndEnds) {
  int pulseFrame = -1;
  // The bird landing on the glove at the spawn rumbles the left hand first; only what comes
  // from the pulse on is looked at.
  int firstRecord = 0;
  Play(kPresent, 0.5f, [&](int frame) {
    if (frame != 5) return;
    PlayerToolHand* right = PlayerToolHand::rightHand.Get();
    ASSERT_NE(right, nullptr);
    auto* handler = dynamic_cast<OculusHandHandler*>(right->handHandler());
    ASSERT_NE(handler, nullptr) << "the right hand answers through its Touch controller";
    firstRecord = HeadsetRuntime::vibrationCount();
    handler->TriggerHapticPulse(50000);  // 50 ms
    pulseFrame = engine::Time::frameCount();
  });
  ASSERT_GT(pulseFrame, 0);
  bool started = false, stopped = false;
  const int oldestRecord = HeadsetRuntime::vibrationCount() - HeadsetRuntime::vibrationLogSize();
  ASSERT_LE(oldestRecord, firstRecord) << "the log still holds the pulse";
  for (int i = firstRecord - oldestRecord; i < HeadsetRuntime::vibrationLogSize(); ++i) {
    const platform::xr::VibrationRecord r = HeadsetRuntime::vibrationLogAt(i);
    EXPECT_EQ(r.controller, Controller::RTouch) << "only the right controller vibrates";
    if (r.amplitude > 0 && r.frame == pulseFrame) started = true;
    if (started && r.amplitude == 0 && r.frame > pulseFrame) stopped = true;
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(stopped) << "the vibration ends after its time";
  EXPECT_EQ(HeadsetRuntime::vibration(Controller::RTouch).amplitude, 0.0f);
}

}  // namespace
}  // namespace game
