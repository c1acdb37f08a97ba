// The glove's landing targets: the finger points, the pre-landing target before the face and
// the wiring fired while the bird sits on the glove.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/bird/companion/perching/exec_on_bird_land_on_hand.h"
#include "game/bird/companion/perching/hand_landing_finger_targets.h"
#include "game/bird/companion/perching/hand_preland_target.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/core/exec/exec_test_support.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// A path follower flying to the target the test names.
class HeadingFollower : public FlyBehaviourBase {
  AERIE_COMPONENT(HeadingFollower, FlyBehaviourBase)

 public:
  // Tests set heading to choose which target the bird is flying to; null means none.
  FlyToTarget* FollowTarget() const override { return heading.Get(); }
  engine::Ref<FlyToTarget> heading;
};

class GloveLandingTargetsTest : public aerie::testing::WorldTest {
 protected:
  // The follower is added before the brain and the object activated last, so the bird wakes up
  // complete. Perching is then disabled, which leaves the bird in flight until a test enables it.
  // A knuckleHopSpeed of 0 makes a bird that does not land on fingers.
  FlyingPetBrain* MakeBird(float knuckleHopSpeed) {
    engine::GameObject* go = MakeInactiveObject("bird");
    follower = go->AddComponent<HeadingFollower>();
    auto* bird = go->AddComponent<FlyingPetBrain>();
    go->SetActive(true);
    aerie::testing::PerchingOf(bird).knuckleHopSpeed = knuckleHopSpeed;
    aerie::testing::PerchingOf(bird).SetEnabled(false);
    return bird;
  }

  // The glove with its landing target under it and finger points at the given heights.
  HandLandingFingerTargets* MakeGlove(const std::vector<float>& fingerHeights, float extraHeight) {
    glove = MakeObject("glove");
    auto* landingObject = MakeInactiveObject("landing target");
    // Under the glove to begin with, so a test can tell from the parent whether the target was
    // moved to a finger or put back.
    landingObject->transform()->SetParent(glove->transform(), false);
    landing = landingObject->AddComponent<FlyToTargetHand>();
    landingObject->SetActive(true);
    engine::GameObject* fingersObject = MakeInactiveObject("fingers");
    auto* fingers = fingersObject->AddComponent<HandLandingFingerTargets>();
    float x = 0.0f;
    for (float h : fingerHeights) {
      auto* finger = MakeObject("finger");
      // The points lie 2 cm apart sideways; only their heights differ as the test asks.
      finger->transform()->SetPosition({x, h, 0.0f});
      x += 0.02f;
      fingers->targets.emplace_back(finger->transform());
    }
    fingers->extraHeightForCurrent = extraHeight;
    // Activated only after the targets and the extra height are filled in.
    fingersObject->SetActive(true);
    return fingers;
  }

  FakeVRModeManager* MakeRig(int32_t mode) {
    auto* vr = MakeComponent<FakeVRModeManager>("vr");
    vr->controllerMode = mode;
    return vr;
  }

  HeadingFollower* follower = nullptr;
  engine::GameObject* glove = nullptr;
  FlyToTargetHand* landing = nullptr;
};

// With an extra height of 2 cm, a perched bird ignores a finger 1 cm higher and hops to one 3 cm
// higher. The margin keeps it from changing fingers at each small movement of the hand. A bird
// that is only being called has nothing to leave, so 1 cm is enough for it.
TEST_F(GloveLandingTargetsTest, APerchedBirdHopsOnlyToAFingerHigherByMoreThanTheExtraHeight) {
  struct Case {
    const char* label;
    float raised;  // the second finger above the first (metres)
    bool landed;
    bool changes;
  };
  const Case cases[] = {
      {"perched, 1 cm higher", 0.01f, true, false},
      {"perched, 3 cm higher", 0.03f, true, true},
      {"called, 1 cm higher", 0.01f, false, true},
      {"perched, level", 0.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the objects of the previous case, so only this case's glove and fingers exist.
    engine::World::Reset();
    HandLandingFingerTargets* fingers = MakeGlove({1.0f, 1.0f + c.raised}, 0.02f);
    // Starts on the lower finger; a change can therefore only lead to the second one.
    fingers->currentTarget = fingers->targets[0];
    EXPECT_EQ(fingers->UpdateTarget(c.landed), c.changes);
    EXPECT_EQ(fingers->currentTarget.Get(), fingers->targets[c.changes ? 1 : 0].Get());
  }

  // Without a current finger there is no margin to beat. The second and third points tie at 1.05
  // and the earlier one wins.
  engine::World::Reset();
  HandLandingFingerTargets* fingers = MakeGlove({1.0f, 1.05f, 1.05f, 0.9f}, 0.02f);
  EXPECT_TRUE(fingers->UpdateTarget(false)) << "no current finger: the highest is taken";
  EXPECT_EQ(fingers->currentTarget.Get(), fingers->targets[1].Get()) << "ties keep the earlier point";
  // The highest finger is already current, so a second call reports no change.
  EXPECT_FALSE(fingers->UpdateTarget(false));
}

// Fires the event for a new flight target by hand and looks at the landing target's parent. The
// middle finger is the highest at 1.2, so it is expected in motion mode; with a gamepad, or a bird
// whose hop speed is 0, the target stays under the glove.
TEST_F(GloveLandingTargetsTest, CallingTheBirdPutsTheLandingTargetOnTheHighestFingerOnlyInMotionMode) {
  struct Case {
    const char* label;
    int32_t mode;
    float hopSpeed;
    bool onFinger;
  };
  const Case cases[] = {
      {"motion controllers", FakeVRModeManager::MOTIONTELEPORT, 2.0f, true},
      {"gamepad", FakeVRModeManager::GAMEPADVR, 2.0f, false},
      {"bird without finger landings", FakeVRModeManager::MOTIONTELEPORT, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::World::Reset();
    MakeRig(c.mode);
    MakeBird(c.hopSpeed);
    HandLandingFingerTargets* fingers = MakeGlove({1.0f, 1.2f, 1.1f}, 0.02f);
    FlyingPetBrain::onFlyTargetChanged.Invoke(landing);
    engine::Transform* parent = landing->transform()->parent();
    EXPECT_EQ(parent, c.onFinger ? fingers->targets[1].Get() : glove->transform());
    if (c.onFinger) {
      // Placed exactly on the finger point, with no offset left from its place under the glove.
      EXPECT_EQ(landing->transform()->localPosition(), Vector3::zero);
    }
  }
}

// Goes through the placement in order: a first call places the target once, a repeated call keeps
// it following, and a different target undoes it. The steps build on each other, so their order
// matters.
TEST_F(GloveLandingTargetsTest, TheFingerPlacementFollowsARepeatedCallAndIsUndoneByAnotherTarget) {
  MakeRig(FakeVRModeManager::MOTIONTELEPORT);
  MakeBird(2.0f);
  HandLandingFingerTargets* fingers = MakeGlove({1.0f, 1.2f}, 0.02f);
  FlyingPetBrain::onFlyTargetChanged.Invoke(landing);
  EXPECT_FALSE(fingers->enabled()) << "the first call places it once";
  FlyingPetBrain::onFlyTargetChanged.Invoke(landing);
  EXPECT_TRUE(fingers->enabled()) << "the same call again keeps placing it each frame";
  // Raises the first finger from 1.0 to 1.5, above the other at 1.2, so a frame of following has
  // to move the target.
  fingers->targets[0]->SetPosition({0.0f, 1.5f, 0.0f});
  StepFrame();
  EXPECT_EQ(landing->transform()->parent(), fingers->targets[0].Get()) << "moved to the finger now highest";

  // A plain target that does not belong to the glove, as when the bird is sent somewhere else.
  FlyToTarget* elsewhere = MakeComponent<FlyToTarget>("elsewhere");
  FlyingPetBrain::onFlyTargetChanged.Invoke(elsewhere);
  EXPECT_EQ(landing->transform()->parent(), glove->transform()) << "back under the glove";
  EXPECT_EQ(fingers->currentTarget.Get(), nullptr);
  EXPECT_FALSE(fingers->enabled());
}

// The bird is 90 degrees to the side, but the target may turn only 30 degrees from the view. At a
// distance of 2 that puts it at x = 2 sin 30° = 1 and z = 2 cos 30°, about 1.73. Its height stays
// at the camera's 1.6 although the bird is at 3.
TEST_F(GloveLandingTargetsTest, ThePrelandingTargetStaysAheadTurnedAtMostMaxAngleTowardsTheBird) {
  auto* cam = MakeObject("camera");
  // The tag marks this camera as the main one, whose position and view the expected values are
  // measured from.
  cam->SetTag(engine::Camera::kMainCameraTag);
  cam->AddComponent<engine::Camera>();
  cam->transform()->SetPosition({0, 1.6f, 0});
  FlyingPetBrain* bird = MakeBird(0.0f);
  bird->transform()->SetPosition({10, 3, 0});  // 90 degrees to the right of the view
  engine::GameObject* go = MakeInactiveObject("pre-landing target");
  auto* target = go->AddComponent<FlyToTarget>();
  auto* preland = go->AddComponent<HandPrelandTarget>();
  preland->distance = 2.0f;
  preland->maxAngle = 30.0f;
  go->SetActive(true);
  go->transform()->SetPosition({0, 0, 0});

  // The follower has no heading yet, so the target must stay where it was put.
  StepFrame();
  EXPECT_EQ(go->transform()->position(), Vector3::zero) << "the bird flies elsewhere";

  // Now the bird flies to this very target, and one frame is enough to place it.
  follower->heading = target;
  StepFrame();
  const Vector3 p = go->transform()->position();
  const float rad = 30.0f * engine::Mathf::Deg2Rad;
  EXPECT_NEAR(p.x, 2.0f * std::sin(rad), 1e-4f);
  EXPECT_NEAR(p.y, 1.6f, 1e-4f) << "at head height";
  EXPECT_NEAR(p.z, 2.0f * std::cos(rad), 1e-4f);
}

// Three frames on the glove give three runs, which shows that the wiring is not limited to one run
// per landing. The second case keeps the perch enabled and changes only onHand, so being perched
// elsewhere is not enough.
TEST_F(GloveLandingTargetsTest, TheLandOnHandWiringRunsOnEveryFrameTheBirdSitsOnTheGlove) {
  for (const bool onHand : {true, false}) {
    SCOPED_TRACE(onHand ? "on the glove" : "elsewhere");
    engine::World::Reset();
    FlyingPetBrain* bird = MakeBird(0.0f);
    aerie::testing::TestPerch& perch = aerie::testing::PerchingOf(bird);
    perch.SetEnabled(true);
    perch.onHand = onHand;
    int runs = 0;
    auto* recorder = MakeComponent<exec_test::ExecRecorder>("wiring");
    // Counts into this case's own variable, so the runs of one case do not add to the other's.
    recorder->onExecute = [&] { ++runs; };
    engine::GameObject* go = MakeInactiveObject("exec");
    go->AddComponent<ExecOnBirdLandOnHand>()->execs.emplace_back(recorder);
    go->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(runs, onHand ? 3 : 0);
  }
}

}  // namespace
}  // namespace game
