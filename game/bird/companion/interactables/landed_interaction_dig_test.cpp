/*
 * Drives the dig interactions through landings, stepped seconds and take-offs, then checks the
 * pooled objects, the bird and the scene. The fixture supplies a turned and scaled spawn point,
 * and MakeDig wires a plain dig to it. Pooled objects are told apart by the index of their pool: 0
 * for the finds, 1 for the loop effect and 2 for the completion effect or indicator. Waits end a
 * little before or after the moment in question, such as 1.05 s for a 1 s dig, so that frame
 * rounding does not decide a result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/quaternion.h"
#include "engine/render/particle_system.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/landed_interaction_dig.h"
#include "game/bird/companion/interactables/landed_interaction_dig_box.h"
#include "game/bird/companion/interactables/landed_interaction_dig_mine.h"
#include "game/bird/companion/interactables/landed_interaction_test_support.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/companion/interactables/sonar_object_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/core/pools/get_pooled_prefab_on_enable.h"
#include "game/enemies/ground/land_mine.h"
#include "game/world/items/auto_pickup_off_ground.h"

namespace game {
namespace {

// Counts the calls of its method "Count", as a scene event's target.
class DigEventCounter : public engine::Behaviour {
  AERIE_COMPONENT(DigEventCounter, engine::Behaviour)

 public:
  // A scene event is given its target method by name, so this string has to match the one passed
  // to Add.
  static void Describe(engine::TypeBuilder<DigEventCounter>& t) { t.Method("Count", &DigEventCounter::Count); }
  void Count() { ++count; }
  int count = 0;
};

class DigTest : public landed_test::LandedTest {
 protected:
  void SetUp() override {
    LandedTest::SetUp();
    // The find comes up under a hole inside a rotated mound at (1, 2, 3) + (0, 0, 2).
    auto* mound = MakeObject("mound", perchObject);
    mound->transform()->SetLocalPosition({0, 0, 2});
    // The turn and the scale carry over to the hole, so a find spawned with identity world values
    // would fail the checks against the hole's rotation and scale.
    mound->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    mound->transform()->SetLocalScale({2, 2, 2});
    hole = MakeObject("hole", mound)->transform();
  }

  // Leaves autoPickup, autoLeave and the completion effect at their defaults, for a test to set on
  // the returned dig.
  LandedInteractionDig* MakeDig(float digTime) {
    auto* dig = AddInteraction<LandedInteractionDig>();
    dig->digTime = digTime;
    dig->pickupPrefab = Template("Find");
    dig->spawnLoc = hole;
    dig->digLoopEffectPrefab = Template("DigLoop");
    return dig;
  }
  // The finds handed out by the pool.
  std::vector<PooledPrefab*> Finds() const {
    std::vector<PooledPrefab*> out;
    for (PooledPrefab* p : Instances(pools, 0)) {
      if (!p->IsInPool) out.push_back(p);
    }
    return out;
  }
  // Takes the first instance without checking that there is one, so the tests call it after a
  // landing has brought the effect out.
  PooledPrefab* LoopEffect() const { return Instances(pools, 1)[0]; }

  engine::Transform* hole = nullptr;
};

TEST_F(DigTest, TheDigTakesItsTimeOverTheBirdsDigSpeedAndATakeOffBeforeThenAbandonsIt) {
  struct Row {
    const char* name;
    float digSpeed;
    float takeOffAfter;  // 0: the bird stays
    float finishedAt;    // 0: never
  };
  // With a digTime of 6 s, a speed of 2 gives 6 / 2 = 3 s, while a speed of 0 counts as no bonus
  // and leaves 6 s. In the last row the bird leaves after 2 s, one second before the dig would
  // end.
  const std::vector<Row> rows = {
      {"dig speed 2 halves 6 s", 2.0f, 0.0f, 3.0f},
      {"no dig speed: the full time", 0.0f, 0.0f, 6.0f},
      {"taking off after 2 s abandons it", 2.0f, 2.0f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row gets a spot and a messenger of its own, so a dig finished in one row does not
    // answer the landing of the next.
    auto* spot = MakeObject("dig spot", Find(level, "Spot"));
    auto* lim = spot->AddComponent<LandedInteractionMessenger>();
    auto* dig = spot->AddComponent<LandedInteractionDig>();
    dig->digTime = 6.0f;
    dig->pickupPrefab = Template("Find");
    dig->spawnLoc = hole;
    dig->digLoopEffectPrefab = Template("DigLoop");
    lim->interactions = {dig};
    // The rows share the animator, so a trigger left by an earlier dig has to be cleared before
    // this landing is judged.
    anim->ResetTrigger("dig");
    bird->SetDigSpeed(r.digSpeed);
    // Finds of earlier rows may still be out, so the row compares with the count taken before its
    // own landing.
    const size_t finds = Finds().size();

    LandOn(spot);
    EXPECT_TRUE(anim->IsTriggerSet("dig"));
    ASSERT_FALSE(LoopEffect()->IsInPool) << "the loop effect plays for the dig";
    EXPECT_EQ(LoopEffect()->transform()->position(), spot->transform()->position());
    if (r.takeOffAfter > 0.0f) {
      StepSeconds(r.takeOffAfter);
      TakeOffFrom(spot);
      // The take-off stops the emission at once, but the instance stays out for about a second
      // more while its last particles live.
      EXPECT_FALSE(LoopEffect()->GetComponent<engine::ParticleSystem>()->isEmitting());
      StepSeconds(1.05f);
      EXPECT_TRUE(LoopEffect()->IsInPool) << "returned after its lifetime";
      // Together with the wait before it, this goes well past the 3 s the dig needed, so a dig
      // that kept counting after the take-off would show here.
      StepSeconds(6.0f);
      EXPECT_FALSE(dig->finishedDig());
      EXPECT_EQ(Finds().size(), finds) << "no item is spawned";
    } else {
      // For the first row this looks at 2.85 s and then at 3.05 s, so the dig has to end between
      // the two.
      StepSeconds(r.finishedAt - 0.15f);
      EXPECT_FALSE(dig->finishedDig());
      StepSeconds(0.2f);
      EXPECT_TRUE(dig->finishedDig());
      EXPECT_EQ(Finds().size(), finds + 1);
      StepSeconds(1.05f);
      EXPECT_TRUE(LoopEffect()->IsInPool) << "the loop effect ends one lifetime after the dig";
      TakeOffFrom(spot);
    }
  }
}

TEST_F(DigTest, TheFindComesUpAtTheSpawnPointUnderItsRootAndTheBirdTakesItWhenAsked) {
  LandedInteractionDig* dig = MakeDig(1.0f);
  auto* counter = MakeComponent<DigEventCounter>("listener");
  dig->OnFinishedDig.Add(counter, "Count");
  Land();
  StepSeconds(1.05f);
  ASSERT_EQ(Finds().size(), 1u);
  engine::Transform* find = Finds()[0]->transform();
  EXPECT_EQ(find->parent(), hole->root()) << "under the spawn point's root";
  EXPECT_EQ(find->position(), hole->position());
  EXPECT_TRUE(engine::Quaternion::Angle(find->rotation(), hole->rotation()) < 0.01f);
  EXPECT_EQ(find->lossyScale(), hole->lossyScale()) << "unit local scale under the spawn point";
  EXPECT_EQ(bird->HeldObject(), nullptr) << "no autoPickup";
  EXPECT_EQ(counter->count, 0) << "the event waits for the take-off";
  TakeOff();
  EXPECT_EQ(counter->count, 1);

  // A later landing starts a new dig; with autoPickup the bird takes what it finds.
  dig->autoPickup = true;
  Land();
  StepSeconds(1.05f);
  ASSERT_EQ(Finds().size(), 2u);
  ASSERT_NE(bird->HeldObject(), nullptr);
  // The first find is still out of the pool, so the second dig needs another instance, which comes
  // at index 1.
  EXPECT_EQ(bird->HeldObject()->gameObject(), Finds()[1]->gameObject());
}

TEST_F(DigTest, AFinishedDigSendsTheBirdOffWithAutoLeaveAndPlaysTheCompletionEffectHere) {
  LandedInteractionDig* dig = MakeDig(1.0f);
  dig->autoLeave = true;
  dig->digCompleteEffectPrefab = Template("DigDone");
  bird->circleTarget = MakeComponent<FlyToTarget>("circle");
  Land();
  StepSeconds(1.05f);
  ASSERT_TRUE(dig->finishedDig());
  // The bird's departure is judged by its circle target, which must have been moved to the perch.
  EXPECT_EQ(bird->circleTarget->transform()->position(), perchObject->transform()->position());
  PooledPrefab* done = Instances(pools, 2)[0];
  EXPECT_FALSE(done->IsInPool);
  EXPECT_EQ(done->transform()->position(), perchObject->transform()->position());
}

TEST_F(DigTest, ADigWithoutASpawnPointLogsItAndStillFinishes) {
  LandedInteractionDig* dig = MakeDig(1.0f);
  // Without a spawn point there is no find and so nothing for autoPickup to hand over, but the dig
  // still has to end. The log must name both the field and the object.
  dig->spawnLoc = nullptr;
  dig->autoPickup = true;
  Land();
  StepSeconds(1.05f);
  EXPECT_TRUE(dig->finishedDig());
  EXPECT_TRUE(Finds().empty());
  EXPECT_TRUE(LoggedError("spawnLoc"));
  EXPECT_TRUE(LoggedError("perch"));
  EXPECT_EQ(bird->HeldObject(), nullptr);
}

TEST_F(DigTest, ALandingWhileTheLoopEffectIsStillOutReplaysItsParticles) {
  LandedInteractionDig* dig = MakeDig(4.0f);
  Land();
  PooledPrefab* effect = LoopEffect();
  StepSeconds(0.5f);
  TakeOff();
  auto* particles = effect->GetComponent<engine::ParticleSystem>();
  EXPECT_FALSE(particles->isEmitting());
  // Only 0.3 s after the take-off the effect is still within its lifetime of about a second, so
  // the second landing meets an instance that has stopped emitting but is not yet back in the
  // pool.
  StepSeconds(0.3f);
  Land();
  EXPECT_EQ(LoopEffect(), effect);
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_FALSE(effect->IsInPool);
  // The return started by the first take-off would fall about 0.7 s into this dig. Finding the
  // effect still out after 4.05 s shows that it no longer applies.
  StepSeconds(4.05f);
  EXPECT_TRUE(dig->finishedDig()) << "the new dig's time counts from the landing";
  EXPECT_FALSE(effect->IsInPool) << "kept for the dig and one lifetime after";
  StepSeconds(1.0f);
  EXPECT_TRUE(effect->IsInPool);
}

TEST_F(DigTest, ADugUpBoxIsShownAndItsSpotGoesAwayOnTheTakeOff) {
  // The manager has to exist before the end of the test reads its list.
  SonarObjectManager::Init();
  auto* dig = AddInteraction<LandedInteractionDigBox>();
  dig->digTime = 1.0f;
  auto* box = MakeObject("box");
  box->SetActive(false);
  dig->boxObj = box;
  auto* sonar = MakeComponent<SonarObject>("box sonar");
  dig->sonarObject = sonar;
  auto* indicator = MakeComponent<GetPooledPrefabBase>("indicator");
  indicator->prefab = Template("DigDone");
  // Running the indicator by hand takes an instance from the pool, so that the take-off has
  // something to give back.
  indicator->Execute();
  ASSERT_NE(indicator->instance.Get(), nullptr);
  dig->whistleTargetIndicator = indicator;

  Land();
  StepSeconds(1.05f);
  EXPECT_FALSE(box->activeSelf()) << "the take-off shows it";
  TakeOff();
  EXPECT_TRUE(box->activeSelf());
  EXPECT_FALSE(perchObject->activeSelf());
  EXPECT_EQ(indicator->instance.Get(), nullptr);
  EXPECT_TRUE(Instances(pools, 2)[0]->IsInPool);
  EXPECT_TRUE(sonar->inRange);
  EXPECT_TRUE(SonarObjectManager::instance().sonarObjects.empty()) << "revealed for good";
}

TEST_F(DigTest, ADugUpMineLeavesAPickupForThePouchAndIsSwitchedOffOnTheTakeOff) {
  auto* dig = AddInteraction<LandedInteractionDigMine>();
  dig->digTime = 1.0f;
  dig->pickupPrefab = Template("Find");
  dig->spawnLoc = hole;
  dig->setPlayerAutoPickup = true;
  auto* mine = MakeComponent<LandMine>("mine");
  dig->landMine = mine;
  auto* sonar = MakeComponent<SonarObject>("mine sonar");
  // Starting in range makes the later false the result of the take-off and not the starting value.
  sonar->SetInRange(true);
  dig->sonarObject = sonar;
  auto* target = MakeComponent<GetPooledPrefabOnEnable>("whistle target");
  // The target has to be on before the landing, or the last checks could not show that the
  // take-off switched it off.
  target->SetEnabled(false);
  target->SetEnabled(true);
  dig->whistleTarget = target;

  Land();
  StepSeconds(1.05f);
  ASSERT_EQ(Finds().size(), 1u);
  EXPECT_TRUE(Finds()[0]->GetComponent<AutoPickupOffGround>()->onGround);
  // The mine has to outlast the dig, since it is the take-off that deactivates it.
  EXPECT_TRUE(mine->gameObject()->activeSelf());
  TakeOff();
  EXPECT_FALSE(target->enabled());
  EXPECT_FALSE(mine->gameObject()->activeSelf());
  EXPECT_FALSE(sonar->inRange);
  EXPECT_FALSE(sonar->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
