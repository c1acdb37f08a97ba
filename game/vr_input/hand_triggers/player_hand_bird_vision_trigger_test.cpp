/*
 * Drives the trigger through a trip into bird vision and back, using test hands, a small transform
 * tree and a test bird. SetUp builds the scene as it stands outside bird vision, and ExpectOut
 * checks for that same state, so a test that goes in and returns shows that the swap was undone.
 * The press is a direct call to OnHandPressed, while the return comes from a stepped frame or from
 * the bird's static take-off callback.
 */
#include "game/vr_input/hand_triggers/player_hand_bird_vision_trigger.h"

#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/vr_input/hand_triggers/bird_vision_return.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/vr_mode/maintain_body_offset.h"
#include "tests/support/perched_bird.h"

namespace game {
namespace {

using hand_trigger_test::ButtonHandler;
using hand_trigger_test::HandTriggerTest;

// A hand's buttons with a trigger the test sets by flag, for code that polls TriggerDown during a
// frame.
class TriggerButtons : public ButtonHandler {
  AERIE_COMPONENT(TriggerButtons, ButtonHandler)

 public:
  bool triggerDown = false;
  bool TriggerDown() const override { return triggerDown; }
};

void ExpectNear(const engine::Vector3& a, const engine::Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class BirdVisionTest : public HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    right = MakeHand<TriggerButtons>(false);
    left = MakeHand<TriggerButtons>(true);
    world = MakeObject("world")->transform();
    world->SetPosition({10, 0, 0});
    rig = MakeObject("rig")->transform();
    rig->SetParent(world, false);
    rig->SetLocalPosition({1, 0, 2});
    eye = MakeObject("eye")->transform();
    eye->SetParent(rig, false);
    eye->SetLocalPosition({0, 1.6f, 0.1f});
    waist = rig->gameObject()->AddComponent<MaintainBodyOffset>();
    waist->root = rig;
    perchPoint = MakeObject("bird-vision point")->AddComponent<BirdVisionReturn>();
    // The point lies well away from the rig. Before a press the eye stands at (10+1+0, 0+0+1.6,
    // 0+2+0.1) = (11, 1.6, 2.1), so it cannot pass for being at (-4, 3, 7) already.
    perchPoint->transform()->SetPositionAndRotation({-4, 3, 7}, engine::Quaternion::Euler({0, 90, 0}));
    handPerch = MakeObject("hand perch")->transform();
    world3d = MakeObject("world view");
    birdView = MakeObject("bird view");

    auto* go = MakeInactiveObject("vision");
    trigger = go->AddComponent<PlayerHandBirdVisionTrigger>();
    trigger->birdVisionObject = perchPoint;
    trigger->cameraRig = rig;
    trigger->eyeTransform = eye;
    trigger->handLandTarget = handPerch;
    trigger->waist = waist;
    trigger->deactivate = {world3d};
    trigger->activate = {birdView};
    // Activated last, so that start-up code finds the references filled in.
    go->SetActive(true);

    bird = MakeComponent<FlyingPetBrain>("bird");
    log.Clear();  // the test bird lacks the parts its creation asks for
    FlyingPetBrain::pet = bird;
    aerie::testing::SetPerch(bird, perchPoint->transform());
  }
  // Holds the trigger down for exactly one stepped frame. The cast is valid only for hands made
  // with TriggerButtons, as both are in SetUp.
  void PressTrigger(Hand& h) {
    static_cast<TriggerButtons*>(h.buttons)->triggerDown = true;
    StepFrame();
    static_cast<TriggerButtons*>(h.buttons)->triggerDown = false;
  }
  // Assumes the rig started under `world` at (1, 0, 2); the test with a rig at the root checks its
  // own values instead.
  void ExpectOut() {
    EXPECT_FALSE(trigger->InBirdVision());
    EXPECT_EQ(rig->parent(), world);
    ExpectNear(rig->localPosition(), {1, 0, 2});
    EXPECT_TRUE(world3d->activeSelf());
    EXPECT_FALSE(birdView->activeSelf());
    EXPECT_TRUE(waist->enabled());
    EXPECT_FALSE(perchPoint->enabled());
  }

  Hand right, left;
  engine::Transform* world = nullptr;
  engine::Transform* rig = nullptr;
  engine::Transform* eye = nullptr;
  MaintainBodyOffset* waist = nullptr;
  BirdVisionReturn* perchPoint = nullptr;
  engine::Transform* handPerch = nullptr;
  engine::GameObject* world3d = nullptr;
  engine::GameObject* birdView = nullptr;
  PlayerHandBirdVisionTrigger* trigger = nullptr;
  FlyingPetBrain* bird = nullptr;
};

TEST_F(BirdVisionTest, ThePressPutsTheEyeOnThePerchAndTheSameHandsTriggerBringsItBack) {
  ASSERT_NE(trigger->birdVisionLinkTransform.Get(), nullptr);
  EXPECT_EQ(trigger->birdVisionLinkTransform->name(), "BirdVisionLink");
  EXPECT_FALSE(birdView->activeSelf()) << "hidden at creation";
  EXPECT_FALSE(perchPoint->enabled());

  trigger->OnHandPressed(right.interaction);
  EXPECT_TRUE(trigger->InBirdVision());
  ExpectNear(eye->position(), perchPoint->transform()->position());
  EXPECT_EQ(rig->parent(), trigger->birdVisionLinkTransform.Get());
  ExpectNear(rig->localPosition(), {1, 0, 2});  // the rig keeps its local pose under the link
  EXPECT_FALSE(world3d->activeSelf());
  EXPECT_TRUE(birdView->activeSelf());
  EXPECT_FALSE(waist->enabled());
  EXPECT_TRUE(perchPoint->enabled());
  EXPECT_EQ(perchPoint->hand.Get(), right.tool);

  // The left hand goes first: after the right hand's trigger the view would be back already, and
  // the left one would prove nothing.
  PressTrigger(left);
  EXPECT_TRUE(trigger->InBirdVision()) << "only the hand that pressed brings the view back";
  PressTrigger(right);
  ExpectOut();
}

TEST_F(BirdVisionTest, WithoutABirdPerchedAwayFromTheHandThePressDoesNothing) {
  struct Row {
    const char* name;
    bool bird;
    bool perched;
    bool onHand;
  };
  const Row rows[] = {
      {"no bird", false, false, false},
      {"bird in flight", true, false, false},
      {"bird on the hand", true, true, true},
  };
  // The rows share one trigger with no reset between them, so each depends on the earlier presses
  // having changed nothing.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FlyingPetBrain::pet = r.bird ? bird : nullptr;
    aerie::testing::SetPerch(bird, r.perched ? (r.onHand ? handPerch : perchPoint->transform()) : nullptr);
    trigger->OnHandPressed(right.interaction);
    EXPECT_FALSE(trigger->InBirdVision());
    EXPECT_EQ(rig->parent(), world);
    EXPECT_TRUE(world3d->activeSelf());
    EXPECT_FALSE(perchPoint->enabled());
  }
}

TEST_F(BirdVisionTest, TheBirdTakingOffReturnsTheView) {
  trigger->OnHandPressed(right.interaction);
  ASSERT_TRUE(trigger->InBirdVision());
  FlyingPetBrain::onTakeOff.Invoke();
  ExpectOut();
  // A second take-off would reveal a leftover subscription, and the trigger pull after it a return
  // still waiting for the hand.
  FlyingPetBrain::onTakeOff.Invoke();
  EXPECT_FALSE(trigger->InBirdVision()) << "no longer listening once back";
  PressTrigger(right);
  EXPECT_FALSE(trigger->InBirdVision());
}

TEST_F(BirdVisionTest, ARigAtTheRootOfTheSceneReturnsThere) {
  // Dropping the parent with `false` keeps the local position, so the rig now stands at (1, 0, 2)
  // in the world, where the end of the test expects it again.
  rig->SetParent(nullptr, false);
  trigger->OnHandPressed(right.interaction);
  ASSERT_TRUE(trigger->InBirdVision());
  FlyingPetBrain::onTakeOff.Invoke();
  EXPECT_FALSE(trigger->InBirdVision());
  EXPECT_EQ(rig->parent(), nullptr);
  ExpectNear(rig->position(), {1, 0, 2});
}

TEST_F(BirdVisionTest, AMissingRigIsLoggedAndTheViewStays) {
  trigger->cameraRig = nullptr;
  trigger->OnHandPressed(right.interaction);
  // The second press checks that the error is logged once; the count of 1 relies on SetUp having
  // cleared the log.
  trigger->OnHandPressed(right.interaction);
  EXPECT_FALSE(trigger->InBirdVision());
  EXPECT_TRUE(world3d->activeSelf());
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(LoggedError("camera rig"));
}

}  // namespace
}  // namespace game
