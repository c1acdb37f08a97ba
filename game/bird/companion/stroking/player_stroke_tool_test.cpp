/*
 * Runs a hand's stroking tool against a perched bird, stepping whole frames and then reading both
 * the tool and the bird's StrokePet. A test sets the input flags or moves the tool, starts one of
 * the three kinds of interaction, and checks when the hand gives the tool up and when the bird's
 * animation ends, which can be two different moments. The last test repeats the motion and gamepad
 * strokes under an allocation counter. The feeding flag and the active bird are static, so the
 * fixture sets them itself.
 */
#include "game/bird/companion/stroking/player_stroke_tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Hand input whose answers are two plain flags, so a test can press, release or switch to motion
// controls between frames.
class StrokeHandHandler : public NoneHandHandler {
  AERIE_COMPONENT(StrokeHandHandler, NoneHandHandler)

 public:
  bool BirdInteract() const override { return birdHeld; }
  bool IsMotionControls() const override { return motion; }
  bool birdHeld = false;
  bool motion = false;
};

// A right hand with a default tool and the stroking tool (its stroking point a child), and a
// bird on the glove with its stroke sphere (radius 0.1) at the origin.
class PlayerStrokeToolTest : public aerie::testing::WorldTest {
 protected:
  // Bird and hand are both built on inactive objects and activated only once their references are
  // filled in, so activation finds them complete.
  void SetUp() override {
    PlayerStrokeTool::feeding = false;
    auto* birdObject = MakeInactiveObject("bird");
    perch = birdObject->AddComponent<aerie::testing::TestPerch>();
    bird = birdObject->AddComponent<FlyingPetBrain>();
    bird->landedBehaviour = perch;
    anim = birdObject->AddComponent<engine::Animator>();
    bird->animator = anim;
    auto* sphere = MakeObject("back", birdObject)->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    pet = birdObject->AddComponent<StrokePet>();
    pet->strokeCenter = sphere;
    pet->petAnimator = anim;
    pet->strokeData = {{"strokeA", 1.0f}, {"strokeB", 1.0f}};
    pet->feedingLinkupData = {{"feedA", 1.0f}};
    // Longer than the 0.2 s hold in the gamepad stroke test, so the animation can be seen
    // outlasting the tool.
    pet->minimumGamepadStrokeTime = 1.0f;
    bird->strokePet = pet;
    birdObject->SetActive(true);
    perch->onHand = true;
    perch->SetEnabled(true);
    FlyingPetBrain::pet = bird;

    auto* handObject = MakeInactiveObject("right hand");
    input = handObject->AddComponent<StrokeHandHandler>();
    hand = handObject->AddComponent<PlayerToolHand>();
    auto* idle = MakeObject("idle tool", handObject)->AddComponent<PlayerHandTool>();
    idle->_myHand = hand;
    auto* toolObject = MakeObject("stroke tool", handObject);
    tool = toolObject->AddComponent<PlayerStrokeTool>();
    tool->_myHand = hand;
    // Added to the sphere's radius of 0.1, this puts the break at 0.3 from the sphere's centre.
    tool->breakDistance = 0.2f;
    tool->strokeToolTransforms.emplace_back(MakeObject("fingers", toolObject)->transform());
    hand->tools.emplace_back(idle);
    hand->tools.emplace_back(tool);
    hand->defaultTool = idle;
    handObject->SetActive(true);
    StepFrame();
  }
  void TearDown() override {
    PlayerStrokeTool::feeding = false;
    aerie::testing::WorldTest::TearDown();
  }
  // Asks the hand and not the tool, so it turns false as soon as another tool, such as the default
  // one, is current.
  bool ToolRunning() const { return hand->CurrentTool() == tool; }

  aerie::testing::TestPerch* perch = nullptr;
  FlyingPetBrain* bird = nullptr;
  engine::Animator* anim = nullptr;
  StrokePet* pet = nullptr;
  StrokeHandHandler* input = nullptr;
  PlayerToolHand* hand = nullptr;
  PlayerStrokeTool* tool = nullptr;
};

// The button is released after about 0.2 s, well inside the minimum of 1 s. The further 0.9 s
// brings the total to about 1.1 s, past the minimum.
TEST_F(PlayerStrokeToolTest, AGamepadStrokeLastsWhileHeldAndAtLeastItsMinimumTime) {
  input->birdHeld = true;
  tool->StartGamepadStroke();
  StepFrame();
  ASSERT_TRUE(ToolRunning());
  EXPECT_TRUE(pet->stroking());
  EXPECT_FALSE(pet->strokeFeeding());
  EXPECT_FALSE(tool->CanCycleTo());
  StepSeconds(0.2f);
  input->birdHeld = false;
  StepFrame();
  EXPECT_FALSE(ToolRunning()) << "the hand puts the tool away on release";
  EXPECT_TRUE(pet->stroking()) << "the bird's animation runs out its minimum time";
  StepSeconds(0.9f);
  EXPECT_FALSE(pet->stroking());
}

TEST_F(PlayerStrokeToolTest, AGamepadFeedPlaysTheOverridesOnceAndEndsOnRelease) {
  input->birdHeld = true;
  tool->StartGamepadFeed("give", "peckit");
  StepFrame();
  ASSERT_TRUE(ToolRunning());
  EXPECT_TRUE(PlayerStrokeTool::Feeding());
  EXPECT_TRUE(pet->strokeFeeding());
  EXPECT_TRUE(tool->triggerOverride.empty()) << "the overrides are for one feed";
  EXPECT_TRUE(tool->birdTriggerOverride.empty());
  input->birdHeld = false;
  // Outlasts both the 1 s feed entry and the 1 s minimum stroke time, so neither can still be
  // holding the feed open.
  StepSeconds(1.1f);
  EXPECT_FALSE(ToolRunning()) << "with no grab tool handing anything over, the feed may stop";
  EXPECT_FALSE(PlayerStrokeTool::Feeding());
  EXPECT_FALSE(pet->stroking());
}

TEST_F(PlayerStrokeToolTest, AMotionStrokeBreaksWhenTheHandLeavesTheSphere) {
  input->motion = true;
  // Half the sphere's radius from its centre, so the stroke starts within reach.
  tool->transform()->SetPosition({0.05f, 0.0f, 0.0f});
  tool->StartStroke(pet);
  StepFrame();
  ASSERT_TRUE(ToolRunning());
  EXPECT_TRUE(pet->stroking());
  // The button flag stays false throughout this test, so these frames would end a stroke that
  // depended on it.
  StepFrames(5);
  EXPECT_TRUE(pet->stroking()) << "a motion stroke is not released by the button";
  tool->transform()->SetPosition({0.35f, 0.0f, 0.0f});  // beyond 0.1 + 0.2
  StepFrames(2);
  EXPECT_FALSE(ToolRunning());
  EXPECT_FALSE(pet->stroking());
  EXPECT_FALSE(anim->GetBool("stroking"));
}

TEST_F(PlayerStrokeToolTest, SteadyStrokeFramesAllocateNothing) {
  // A hand circling inside the sphere, then a held gamepad stroke cycling its animations.
  auto motionStroke = [this](int frames) {
    input->motion = true;
    tool->transform()->SetPosition({0.05f, 0.0f, 0.0f});
    tool->StartStroke(pet);
    for (int f = 0; f < frames; ++f) {
      // Each frame turns 0.2 rad, so 30 frames make almost one full circle. The distance from the
      // centre is the root of 0.05² + 0.02², about 0.054, which stays inside the radius of 0.1.
      const float a = 0.2f * static_cast<float>(f);
      tool->transform()->SetPosition({0.05f * std::cos(a), 0.05f * std::sin(a), 0.02f});
      StepFrame();
    }
    tool->StopStroke();
    StepFrame();
  };
  auto gamepadStroke = [this](float seconds) {
    input->motion = false;
    input->birdHeld = true;
    tool->StartGamepadStroke();
    StepSeconds(seconds);
    input->birdHeld = false;
    // Lets the 1 s minimum run out after release, so the next stroke starts from rest.
    StepSeconds(1.1f);
  };
  // A first round of both strokes lets buffers that grow on first use reach their size before
  // counting begins.
  motionStroke(30);
  gamepadStroke(3.0f);
  ASSERT_FALSE(pet->stroking());

  aerie::testing::AllocationCounter steady;
  motionStroke(600);
  // Ten seconds is many times the 1 s length of each stroke entry, so changes from one animation
  // to the next fall inside the count.
  gamepadStroke(10.0f);
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_FALSE(pet->stroking());
}

}  // namespace
}  // namespace game
