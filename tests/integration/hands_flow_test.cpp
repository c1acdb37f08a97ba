// The player's hands on the bundled content, driven by input timelines of the tests' own: the
// right hand reaching down to the meadow's stone, gripping it and letting go; in a gamepad mode a
// stow press letting go after the grab tool's delay; a grab blocker and an interaction disabler
// added while the hands are busy.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "game/vr_input/hand_handlers/no_vr_hand_handler.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;

// The right hand reaches down to the stone by the spawn point and grips it from 0.42 s; it
// lifts the stone a metre by 0.9 s. (Tracking space is at eye level, 1.6 m above the floor.) `release` is the grip's
// end (0 keeps the grip to the end).
std::string ReachAndGrip(float release, const std::string& userPresent = "[[0, true]]", const std::string& extra = "") {
  const std::string gripEnd = release > 0 ? std::to_string(release) : "1.9";
  return "duration: 2\n"
         "headset:\n"
         "  userPresent: " +
         userPresent +
         "\n"
         "  controllerKind: [[0, Touch]]\n"
         "right:\n"
         "  pose:\n"
         "    - [0.0, [0.2, -0.5, 0.3], [20, 0, 0]]\n"
         "    - [0.3, [0.3, -1.5, 0.5], [60, 0, 0]]\n"
         "    - [0.5, [0.3, -1.5, 0.5], [60, 0, 0]]\n"
         "    - [0.9, [0.3, -0.5, 0.5], [20, 0, 0]]\n"
         "  axes:\n"
         "    PrimaryHandTrigger: [[0.4, 0], [0.45, 1]]\n"
         "  buttons:\n"
         "    PrimaryHandTrigger: [[0.42, " +
         gripEnd + "]]\n" + extra;
}

class HandsFlowTest : public aerie::testing::BootFlowTest {
 protected:
  HandsFlowTest() : BootFlowTest("aerie-hands-flow") {}

  // Plays `seconds` in the slot's world with the timeline `yaml` from the first spawn on;
  // `eachFrame` gets the time since the spawn as the timeline plays it, in real seconds (below 0
  // before it; game time stands still for the first frames of play).
  void Play(const std::string& yaml, float seconds, const std::function<void(float)>& eachFrame) {
    engine::ContentLibrary::SetSource("input/test.yaml", yaml);
    BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", seconds}});
    session.SetInputTimeline("test");
    double spawnTime = -1.0;
    ASSERT_TRUE(Run(session, [&] {
      const double now = engine::Time::realtimeSinceStartupAsDouble();
      if (spawnTime < 0 && session.Happened("spawned")) spawnTime = now;
      eachFrame(spawnTime < 0 ? -1.0f : static_cast<float>(now - spawnTime));
    }));
    ExpectNoErrors();
  }

  static PlayerGrabObject* Grab(PlayerToolHand* hand) {
    return hand != nullptr ? dynamic_cast<PlayerGrabObject*>(hand->CurrentTool()) : nullptr;
  }
  static PlayerGrabObject* RightGrab() { return Grab(PlayerToolHand::rightHand.Get()); }
  static PlayerPickupableObject* Stone() {
    engine::GameObject* stone = engine::GameObject::Find("Stone");
    return stone != nullptr ? stone->GetComponent<PlayerPickupableObject>() : nullptr;
  }
  static bool RightHolds(const PlayerPickupableObject* stone) {
    const PlayerGrabObject* grab = RightGrab();
    return grab != nullptr && stone != nullptr && grab->HeldPickup() == stone;
  }
};

TEST_F(HandsFlowTest, TheGripTakesTheStoneAndLettingGoDropsIt) {
  float grabbedAt = -1, releasedAt = -1, heightHeld = 0, heightAtRelease = 0, heightAtEnd = 0;
  bool kinematicHeld = false;
  Play(ReachAndGrip(1.0f), 1.6f, [&](float t) {
    PlayerPickupableObject* stone = Stone();
    if (t < 0 || stone == nullptr) return;
    const bool held = RightHolds(stone);
    if (held && grabbedAt < 0) grabbedAt = t;
    if (held && t > 0.9f && t < 0.95f) {
      heightHeld = stone->transform()->position().y;
      kinematicHeld = stone->Body()->isKinematic();
    }
    if (!held && grabbedAt >= 0 && releasedAt < 0) {
      releasedAt = t;
      heightAtRelease = stone->transform()->position().y;
    }
    heightAtEnd = stone->transform()->position().y;
  });
  EXPECT_GE(grabbedAt, 0.42f) << "taken on the grip";
  EXPECT_LT(grabbedAt, 0.5f);
  EXPECT_GT(heightHeld, 0.9f) << "carried up with the hand";
  EXPECT_TRUE(kinematicHeld);
  EXPECT_GE(releasedAt, 0.97f) << "let go with the grip";
  EXPECT_LT(releasedAt, 1.1f);
  EXPECT_LT(heightAtEnd, heightAtRelease - 0.5f) << "the stone falls once let go";
  PlayerPickupableObject* stone = Stone();
  ASSERT_NE(stone, nullptr);
  EXPECT_FALSE(stone->Held());
  EXPECT_EQ(stone->transform()->parent(), nullptr);
  EXPECT_FALSE(stone->Body()->isKinematic());

  // The main job's record of the same: the stone chosen by touch, grabbed and released.
  const MainJob::Hand& right = MainJob::instance().hands().right;
  ASSERT_FALSE(right.held.empty());
  EXPECT_EQ(right.held.front().object, "Stone");
  EXPECT_GT(right.held.front().releaseFrame, right.held.front().grabFrame);
  bool touched = false;
  for (const auto& c : right.choices) touched = touched || (c.trigger == "Stone" && !c.byRay);
  EXPECT_TRUE(touched);
}

// In a gamepad mode the right hand reads the gamepad through the input manager; the stow button
// starts the release, which comes after the grab tool's delay.
TEST_F(HandsFlowTest, InAGamepadModeAStowPressLetsGoAfterTheToolsDelay) {
  constexpr float kStow = 1.2f;
  float stowPressedAt = -1, releasedAt = -1;
  bool heldAtSwitch = false;
  Play(ReachAndGrip(0, "[[0, true], [1.0, false]]", "input:\n  keys: {x: [[1.2, 1.25]]}\n"), 1.9f, [&](float t) {
    PlayerPickupableObject* stone = Stone();
    if (t < 0 || stone == nullptr) return;
    if (t > 1.05f && t < 1.1f && !heldAtSwitch) {
      heldAtSwitch = RightHolds(stone);
      // A gamepad handler on the right hand's gamepad place, then the gamepad mode.
      VRModeManager* manager = VRModeManager::instance();
      ASSERT_NE(manager, nullptr);
      engine::Transform* place = manager->rightHandGamepad.Get();
      ASSERT_NE(place, nullptr);
      if (place->GetComponent<NoVRHandHandler>() == nullptr) place->gameObject()->AddComponent<NoVRHandHandler>();
      manager->SetControllerMode(VRModeManager::GAMEPADVR);
    }
    if (stowPressedAt < 0 && t >= kStow) stowPressedAt = t;
    if (heldAtSwitch && releasedAt < 0 && !RightHolds(stone)) releasedAt = t;
  });
  ASSERT_TRUE(heldAtSwitch) << "the stone was in the right hand when the gamepad took over";
  ASSERT_GE(releasedAt, 0) << "the stow press let go of the stone";
  const float delay = releasedAt - stowPressedAt;
  EXPECT_GE(delay, PlayerGrabObject::kReleaseObjectTime - 0.02f);
  EXPECT_LE(delay, PlayerGrabObject::kReleaseObjectTime + 0.06f);
}

TEST_F(HandsFlowTest, ABlockerAddedWhileHoldingLetsGoAtTheNextPass) {
  const int kOwner = 0;
  bool heldBefore = false, heldAfter = true;
  int frames = 0;
  Play(ReachAndGrip(0), 1.3f, [&](float t) {
    PlayerPickupableObject* stone = Stone();
    if (t < 1.0f || stone == nullptr) return;
    if (frames == 0) {
      heldBefore = RightHolds(stone);
      PlayerGrabObject::AddBlocker(&kOwner);
    } else if (frames == 1) {
      heldAfter = RightHolds(stone) || stone->Held();
    }
    ++frames;
  });
  PlayerGrabObject::RemoveBlocker(&kOwner);
  EXPECT_TRUE(heldBefore);
  EXPECT_FALSE(heldAfter) << "the next grab pass lets go";
}

TEST_F(HandsFlowTest, ADisablerClearsBothHands) {
  const int kOwner = 0;
  bool activeBefore = false, clearedAfter = false;
  int frames = 0;
  // Both hands by the stone, neither gripping.
  const std::string yaml = R"(
duration: 1
headset:
  userPresent: [[0, true]]
  controllerKind: [[0, Touch]]
left:
  pose: [[0, [0.35, -1.5, 0.5], [60, 0, 0]]]
right:
  pose: [[0, [0.3, -1.5, 0.5], [60, 0, 0]]]
)";
  Play(yaml, 0.9f, [&](float t) {
    // The bird perched on the glove would keep the left hand from taking the stone.
    if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get(); bird != nullptr && bird->landedBehaviour)
      bird->landedBehaviour->SetEnabled(false);
    if (t < 0.6f) return;
    HandInteraction* left = HandInteraction::leftHand.Get();
    HandInteraction* right = HandInteraction::rightHand.Get();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    if (frames == 0) {
      activeBefore = left->ActiveTrigger() != nullptr && right->ActiveTrigger() != nullptr;
      HandInteraction::AddDisabler(&kOwner);
    } else if (frames == 2) {
      clearedAfter = left->ActiveTrigger() == nullptr && right->ActiveTrigger() == nullptr;
    }
    ++frames;
  });
  HandInteraction::RemoveDisabler(&kOwner);
  EXPECT_TRUE(activeBefore) << "both hands had the stone active";
  EXPECT_TRUE(clearedAfter);
}

}  // namespace
}  // namespace game
