// The landed interactions under the real perching behaviour: its landing and take-off messages
// reach the perch's messenger, and an animated perch waits for the perched bird's quick turn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/interactables/landed_interaction_animate.h"
#include "game/bird/companion/interactables/landed_interaction_messenger.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class LandedPerchTest : public aerie::testing::WorldTest {
 protected:
  // A bird at the origin facing +z, and a swing perch under it whose default direction points
  // at `facing`.
  void MakeScene(const engine::Vector3& facing) {
    engine::GameObject* go = MakeInactiveObject("bird");
    go->AddComponent<FlyBehaviourBase>();
    anim = go->AddComponent<engine::Animator>();
    brain = go->AddComponent<FlyingPetBrain>();
    brain->animator = anim;
    perched = go->AddComponent<LandedBehaviour>();
    perched->anim = anim;
    perched->maxTurnRate = 180.0f;
    perched->maxTurnAccel = 720.0f;
    perched->fixedTurnAngleThreshold = 170.0f;
    perched->defaultLookAtPoints = {MakeObject("idle point")->transform()};
    go->SetActive(true);

    perch = MakeComponent<FlyToTarget>("swing");
    auto* face = MakeObject("swing faces");
    face->transform()->SetPosition(facing);
    perch->turnToFaceOnLanding = face->transform();
    auto* lim = perch->gameObject()->AddComponent<LandedInteractionMessenger>();
    animate = perch->gameObject()->AddComponent<LandedInteractionAnimate>();
    animate->SetEnabled(false);
    animate->animTrigger = "swing";
    animate->duration = 2.0f;
    lim->interactions = {animate};
  }
  // Frames until the swing plays (a limit keeps a fault from hanging the test).
  int FramesUntilPlayed(int limit = 200) {
    int frames = 0;
    while (!anim->IsTriggerSet("swing") && frames < limit) {
      StepFrame();
      ++frames;
    }
    return frames;
  }

  engine::Animator* anim = nullptr;
  FlyingPetBrain* brain = nullptr;
  LandedBehaviour* perched = nullptr;
  FlyToTarget* perch = nullptr;
  LandedInteractionAnimate* animate = nullptr;
};

TEST_F(LandedPerchTest, TheSwingPlaysOnceTheBirdHasTurnedRightToItsDefaultDirection) {
  MakeScene({5, 0, 5});
  // The perching sends the landing message before it records the new perch, so the quick turn
  // is asked of the perch the bird sat on before (then pointed at the new default direction):
  // the bird has perched somewhere already, as it always has in play once it left the hand.
  auto* branch = MakeComponent<FlyToTarget>("branch");
  perched->gameObject()->SendMessage("OnLanded", branch);
  perched->gameObject()->SendMessage("OnTakeOff");
  perched->gameObject()->SendMessage("OnLanded", perch);
  ASSERT_TRUE(animate->enabled()) << "the perching's landing message reached the messenger";
  EXPECT_GT(perched->CalculateDefaultAngle(), 40.0f);
  const int frames = FramesUntilPlayed();
  EXPECT_GT(frames, 3) << "the bird turned first";
  EXPECT_LT(frames, 200);
  EXPECT_LT(perched->CalculateDefaultAngle(), 1.0f);
  EXPECT_FALSE(animate->enabled());
  EXPECT_TRUE(perched->externalAllowFixedTurnTimer.SetAndNotFinished()) << "fixed turns are blocked";
}

TEST_F(LandedPerchTest, ADefaultDirectionToTheBirdsLeftPlaysAtOnceAndTheTakeOffStopsTheWait) {
  MakeScene({-5, 0, 5});
  perched->gameObject()->SendMessage("OnLanded", perch);
  EXPECT_LT(perched->CalculateDefaultAngle(), -40.0f);
  EXPECT_EQ(FramesUntilPlayed(), 1) << "a negative angle is below 1 degree";

  anim->ResetTrigger("swing");
  animate->SetEnabled(true);
  perched->gameObject()->SendMessage("OnTakeOff");
  EXPECT_FALSE(animate->enabled());
}

}  // namespace
}  // namespace game
