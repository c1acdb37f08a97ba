// Activation and emit triggers: batched switching through the activation budget, compound
// volumes and the small contact components, with the engine's physics triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/events/scene_event.h"
#include "engine/loop/stopwatch.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/core/scenes/activation_components.h"
#include "game/core/scenes/batched_activation_trigger.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/scenes/simple_complex_trigger.h"

namespace game {
namespace {

// Resets physics around each test and supplies helpers that build targets and triggers. Tests then
// either call the trigger's methods directly or step frames so that the activation queue, timers
// and physics reach them.
class ActivationTriggerTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    engine::Physics::Reset();
  }
  void TearDown() override {
    // The tick source outlives the test, so the normal rate has to come back or later tests would
    // also run one step per pass.
    OneStepPerPass(false);
    engine::Physics::Reset();
    SceneFlowTest::TearDown();
  }
  // With every stopwatch read over the budget, one step runs per work pass of the budget.
  static void OneStepPerPass(bool on) {
    if (auto* d = dynamic_cast<engine::DeterministicTickSource*>(&engine::Stopwatch::source())) {
      d->SetTicksPerRead(on ? 40000 : 1000);
    }
  }
  std::vector<engine::GameObject*> Targets(int n) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(MakeObject("target" + std::to_string(i)));
    return out;
  }
  ObjectActivationTrigger* MakeTrigger(const std::vector<engine::GameObject*>& targets) {
    // The object stays inactive until the targets are in place, because activating it runs Awake,
    // which queues the first step.
    auto* go = MakeInactiveObject("trigger");
    auto* t = go->AddComponent<ObjectActivationTrigger>();
    for (auto* target : targets) t->objectsToActivate.emplace_back(target);
    go->SetActive(true);
    return t;
  }
  static int ActiveCount(const std::vector<engine::GameObject*>& targets) {
    int n = 0;
    for (auto* t : targets) n += t->activeSelf() ? 1 : 0;
    return n;
  }
  // A pass with entries left queues its next step, so an empty queue means no pass is under way.
  // It says nothing of a pending retry timer.
  bool Idle() { return GameObjectAwakeManager::instance().awakenSteps.empty(); }
};

// The steps cover indices 0 to 4, 5 to 9 and 10 to 11, the last one capped at the total. With
// insideTrigger false each step switches off, leaving 7, 2 and then 0 active, and Step returns
// false once nothing remains.
TEST_F(ActivationTriggerTest, TwelveTargetsSwitchFiveFiveAndTwoPerStepAndTheFirstPassTurnsThemOff) {
  auto targets = Targets(12);
  ObjectActivationTrigger* t = MakeTrigger(targets);
  EXPECT_EQ(t->maxPerStep, 5);
  EXPECT_TRUE(t->usingAwakener);
  // Clearing the queue leaves usingAwakener true, as only Step resets it.
  GameObjectAwakeManager::instance().awakenSteps.clear();  // step by hand instead

  EXPECT_TRUE(t->Step(nullptr));
  EXPECT_EQ(ActiveCount(targets), 7);
  EXPECT_TRUE(t->Step(nullptr));
  EXPECT_EQ(ActiveCount(targets), 2);
  EXPECT_FALSE(t->Step(nullptr));
  EXPECT_EQ(ActiveCount(targets), 0);
  EXPECT_FALSE(t->usingAwakener);
}

// The null entry and the transform each use up a place in a batch although nothing is switched for
// them: six entries at five per step need two steps, the second covering only targets[1]. The
// behaviour and renderer are disabled themselves, while their objects are left alone.
TEST_F(ActivationTriggerTest, ZeroPerStepMeansFiveAndAbsentTargetsAndOtherKindsAreSkipped) {
  auto targets = Targets(2);
  auto* go = MakeInactiveObject("trigger");
  auto* t = go->AddComponent<ObjectActivationTrigger>();
  t->maxPerStep = 0;
  auto* behaviour = MakeObject("b")->AddComponent<AnimatorEvents>();
  auto* renderer = MakeObject("r")->AddComponent<engine::Renderer>();
  auto* transform = MakeObject("plain")->transform();
  t->objectsToActivate = {targets[0], nullptr, behaviour, renderer, transform, targets[1]};
  go->SetActive(true);
  EXPECT_EQ(t->maxPerStep, 5);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }, 10));
  EXPECT_EQ(ActiveCount(targets), 0);
  EXPECT_FALSE(behaviour->enabled());
  EXPECT_FALSE(renderer->enabled());
  EXPECT_TRUE(transform->gameObject()->activeSelf());
}

TEST_F(ActivationTriggerTest, EnteringAndLeavingBeforeThePassEndsRestartsItAndLeavesEveryTargetOff) {
  OneStepPerPass(true);
  auto targets = Targets(12);
  ObjectActivationTrigger* t = MakeTrigger(targets);
  StepFrames(3);
  ASSERT_EQ(ActiveCount(targets), 7);
  t->OnSCTriggerEnter(nullptr);
  // insideTrigger is already true, so this call returns early, and the single exit below is enough
  // to reverse the pass.
  t->OnSCTriggerEnter(nullptr);  // no count of colliders
  EXPECT_EQ(t->currentIndex, 0);
  StepFrames(3);
  // The restart begins at index 0 and switches targets 0 to 4 back on, while 5 to 11 had not been
  // reached yet, so all 12 are active.
  EXPECT_EQ(ActiveCount(targets), 7 + 5 - 0) << "the restarted pass switches the first five on";
  // The step already queued picks up the new direction from index 0, so no second step is added
  // and three batches switch all twelve off.
  t->OnSCTriggerExit(nullptr);
  ASSERT_TRUE(StepUntil([&] { return !t->usingAwakener; }, 60));
  EXPECT_EQ(ActiveCount(targets), 0);
}

TEST_F(ActivationTriggerTest, WithRequireLoadsCompleteNothingSwitchesWhileAScenLoadsAndThePassRunsAfter) {
  SetScenes({{"base", ""}, {"a", ""}});
  engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
  StepFrame();
  auto* manager = MakeObject("manager")->AddComponent<DkSceneManager>();
  auto targets = Targets(3);
  for (auto* g : targets) g->SetActive(false);
  auto* go = MakeInactiveObject("trigger");
  auto* t = go->AddComponent<ObjectActivationTrigger>();
  t->requireLoadsComplete = true;
  for (auto* target : targets) t->objectsToActivate.emplace_back(target);
  // The load starts before the trigger awakes, so the first step already finds a load under way
  // and moves to the retry timer.
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  go->SetActive(true);
  // Awake has already queued a step, so this enter adds none and just sets insideTrigger, which
  // OnTimer needs to queue again after the load.
  t->OnSCTriggerEnter(nullptr);
  ASSERT_TRUE(StepUntil([&] { return t->timerSubscribed; }, 10));
  // About ten retry periods of 0.1 seconds; while a load runs, each ends with a new timer in place
  // of a step.
  StepSeconds(1.0f);
  EXPECT_EQ(ActiveCount(targets), 0);

  ASSERT_TRUE(StepUntil([&] { return !manager->IsTryingToLoadAnything(); }, 400));
  // The end of the load switches nothing by itself; the targets wait for the retry timer to fire
  // and for the queued step to run.
  StepFrames(2);
  EXPECT_EQ(ActiveCount(targets), 0);
  ASSERT_TRUE(StepUntil([&] { return ActiveCount(targets) == 3; }, 20));
}

TEST_F(ActivationTriggerTest, LeavingWhileTheRetryTimerIsPendingKeepsTheTargetsAsTheyWere) {
  SetScenes({{"base", ""}, {"a", ""}});
  engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
  StepFrame();
  auto* manager = MakeObject("manager")->AddComponent<DkSceneManager>();
  auto targets = Targets(2);
  ObjectActivationTrigger* t = MakeTrigger(targets);
  // The first pass has to finish without waiting, so requireLoadsComplete is set only afterwards.
  ASSERT_TRUE(StepUntil([&] { return !t->usingAwakener; }, 10));
  ASSERT_EQ(ActiveCount(targets), 0);
  t->requireLoadsComplete = true;
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  t->OnSCTriggerEnter(nullptr);
  ASSERT_TRUE(StepUntil([&] { return t->timerSubscribed; }, 10));
  // SetInside queues nothing while the timer is pending, and OnTimer then returns because nothing
  // is inside. The targets are still off, as no step of the enter pass got beyond the load check.
  t->OnSCTriggerExit(nullptr);
  EXPECT_FALSE(t->usingAwakener) << "no step while the timer is pending";
  ASSERT_TRUE(StepUntil([&] { return !t->timerSubscribed; }, 400));
  StepSeconds(4.0f);
  EXPECT_EQ(ActiveCount(targets), 0);
  EXPECT_FALSE(t->usingAwakener);
}

TEST_F(ActivationTriggerTest, ABodyEnteringTheVolumeSwitchesTheGroupOnAndLeavingSwitchesItOff) {
  auto targets = Targets(3);
  ObjectActivationTrigger* t = MakeTrigger(targets);
  auto* box = t->gameObject()->AddComponent<engine::BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetIsTrigger(true);
  auto* mover = MakeObject("mover");
  // The sphere starts 10 units out, clear of the 2-unit box; moving it to the origin brings it
  // inside.
  mover->transform()->SetPosition({10, 0, 0});
  mover->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  auto* body = mover->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  // Gives the first pass time to switch the three targets off, so that the later change comes from
  // contact.
  StepFrames(5);
  ASSERT_EQ(ActiveCount(targets), 0);

  body->MovePosition({0, 0, 0});
  ASSERT_TRUE(StepUntil([&] { return ActiveCount(targets) == 3; }, 20));
  EXPECT_TRUE(t->insideTrigger);
  body->MovePosition({10, 0, 0});
  ASSERT_TRUE(StepUntil([&] { return ActiveCount(targets) == 0; }, 20));
}

TEST_F(ActivationTriggerTest, ParticleTriggerPlaysAndStopsEmittingItsSystems) {
  auto* go = MakeInactiveObject("trigger");
  auto* t = go->AddComponent<ParticleSystemEmitTrigger>();
  auto* ps = MakeObject("fx")->AddComponent<engine::ParticleSystem>();
  t->systemsToPlay = {ps};
  go->SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }, 10));
  EXPECT_FALSE(ps->isEmitting());
  t->OnSCTriggerEnter(nullptr);
  ASSERT_TRUE(StepUntil([&] { return ps->isEmitting(); }, 10));
  t->OnSCTriggerExit(nullptr);
  ASSERT_TRUE(StepUntil([&] { return !ps->isEmitting(); }, 10));
}

struct HandlerLog : engine::Behaviour, ISimpleComplexTriggerHandler {
  AERIE_COMPONENT(HandlerLog, engine::Behaviour)
 public:
  std::vector<std::string> calls;
  void OnSCTriggerEnter(engine::Collider* c) override { calls.push_back("enter " + c->name()); }
  void OnSCTriggerExit(engine::Collider* c) override { calls.push_back("exit " + c->name()); }
};

// Collider a touches child 0, then 0 and 1, then 1 alone, and its exit is reported only after it
// leaves the last; b enters and leaves child 0 unreported meanwhile.
TEST_F(ActivationTriggerTest, ACompoundVolumeFollowsOnlyTheFirstColliderAndMovingBetweenChildrenIsNoExit) {
  auto* first = MakeObject("handler")->AddComponent<HandlerLog>();
  auto* second = MakeObject("handler2")->AddComponent<HandlerLog>();
  auto* go = MakeInactiveObject("compound");
  auto* sct = go->AddComponent<SimpleComplexTrigger>();
  sct->handler = first;
  sct->handler2 = second->gameObject();  // a scene object: its handler component answers
  go->SetActive(true);
  auto* a = MakeObject("a")->AddComponent<engine::SphereCollider>();
  auto* b = MakeObject("b")->AddComponent<engine::SphereCollider>();

  sct->ChildEnter(0, a);
  sct->ChildEnter(0, b);
  sct->ChildEnter(1, a);  // enters child 1 before leaving child 0
  sct->ChildExit(0, a);
  sct->ChildExit(0, b);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"enter a"}));
  sct->ChildExit(1, a);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"enter a", "exit a"}));
  EXPECT_EQ(second->calls, first->calls);
  sct->ChildEnter(2, b);
  EXPECT_EQ(first->calls.back(), "enter b") << "the next collider is followed once the first has left";
  // The mask holds one bit per child, so with b in child 2 alone it equals 4.
  EXPECT_EQ(sct->childMask, 1u << 2);
}

TEST_F(ActivationTriggerTest, SmallContactComponents) {
  auto* anim = MakeObject("animated")->AddComponent<engine::Animator>();
  auto* setter = MakeObject("setter")->AddComponent<TriggerSetAnimTriggers>();
  setter->anim = anim;
  setter->enterTrigger = "open";
  setter->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);
  EXPECT_TRUE(anim->IsTriggerSet("open"));
  anim->ResetTrigger("open");
  setter->DispatchTrigger(engine::TriggerEvent::Exit, nullptr);
  EXPECT_FALSE(anim->IsTriggerSet("open"));
  EXPECT_FALSE(anim->HasParameter("")) << "an empty exit trigger sets nothing";

  // The component must share the animator's object, because its Awake looks the animator up there.
  auto* events = anim->gameObject()->AddComponent<AnimatorEvents>();
  // Reaches SetBool through the name registered in Describe, and so covers the registration as
  // well as the method.
  ASSERT_TRUE(engine::InvokeByName(events, "SetBool", engine::Argument(std::string("walking"))));
  EXPECT_TRUE(anim->GetBool("walking"));
  events->UnsetBool("walking");
  EXPECT_FALSE(anim->GetBool("walking"));

  auto* lamp = MakeInactiveObject("lamp");
  auto* basic = MakeObject("basic")->AddComponent<BasicActivationTrigger>();
  basic->objs = {lamp, nullptr};
  basic->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);
  EXPECT_TRUE(lamp->activeSelf());
  basic->DispatchTrigger(engine::TriggerEvent::Exit, nullptr);
  EXPECT_FALSE(lamp->activeSelf());
}

struct DeactivationLog : engine::Behaviour, IDeactivateNotify {
  AERIE_COMPONENT(DeactivationLog, engine::Behaviour)
 public:
  std::vector<std::string> seen;
  void OnGameObjectDeactivated(engine::GameObject* go) override { seen.push_back(go->name()); }
};

TEST_F(ActivationTriggerTest, DeactivateNotifyTellsItsListenersWhenItsObjectGoesInactive) {
  auto* listener = MakeObject("listener")->AddComponent<DeactivationLog>();
  auto* drone = MakeObject("drone");
  auto* notify = drone->AddComponent<DeactivateNotify>();
  // The entries cover a listener, an object whose type lacks the interface and a null; the last
  // two fail the cast in OnDisable and are skipped.
  notify->notifyTargets = {listener, MakeObject("not a listener"), nullptr};
  drone->SetActive(false);
  EXPECT_EQ(listener->seen, (std::vector<std::string>{"drone"}));
}

}  // namespace
}  // namespace game
