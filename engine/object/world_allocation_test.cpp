// A steady frame allocates nothing: per-frame callbacks, routines waiting a frame or a time,
// physics steps, delayed invocations and callback lists all reuse what they already hold.
#include <gtest/gtest.h>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"
#include "engine/routine/routine.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace {

class Busy : public engine::Behaviour {
  AERIE_COMPONENT(Busy, engine::Behaviour)
 public:
  engine::CallbackList<int>* event = nullptr;
  int total = 0;
  void OnEvent(int v) { total += v; }
  void Tick() { ++total; }
  static void Describe(engine::TypeBuilder<Busy>& t) { t.Method("Tick", &Busy::Tick); }
  engine::Routine Loop() {
    while (true) {
      co_yield nullptr;
      co_yield engine::WaitForSeconds(0.05f);
      co_yield engine::WaitForFixedUpdate();
      co_yield engine::WaitForEndOfFrame();
    }
  }

 protected:
  void FixedUpdate() override { ++total; }
  void Update() override {
    if (event) event->Invoke(1);
  }
  void LateUpdate() override { ++total; }
};

class SteadyFrameTest : public aerie::testing::WorldTest {};

TEST_F(SteadyFrameTest, AllocatesNothing) {
  engine::CallbackList<int> event;
  for (int i = 0; i < 200; ++i) {
    auto* b = MakeComponent<Busy>("busy");
    b->event = i == 0 ? &event : nullptr;
    event.Add(engine::Delegate<void(int)>(b, &Busy::OnEvent));
    b->StartCoroutine(b->Loop());
    if (i % 10 == 0) b->InvokeRepeating("Tick", 0.0f, 0.1f);
  }
  world().AddStepHandler("UpdateAudio", [] {});
  StepFrames(20);  // lists reach their working size
  aerie::testing::AllocationCounter steady;
  StepFrames(200);
  EXPECT_EQ(steady.Count(), 0);
}

// Behaviours switched on and off every frame rejoin their per-frame list in creation order;
// those made before others already listed must be merged in without a temporary buffer.
TEST_F(SteadyFrameTest, SwitchingBehavioursOnAndOffAllocatesNothing) {
  std::vector<Busy*> early;
  for (int i = 0; i < 64; ++i) early.push_back(MakeComponent<Busy>("early"));
  for (int i = 0; i < 64; ++i) MakeComponent<Busy>("late");
  for (Busy* b : early) b->SetEnabled(false);
  auto frame = [&](int f) {
    for (size_t i = 0; i < early.size(); ++i) early[i]->SetEnabled((i + static_cast<size_t>(f)) % 3 == 0);
    StepFrame();
  };
  for (int f = 0; f < 20; ++f) frame(f);
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 200; ++f) frame(f);
  EXPECT_EQ(steady.Count(), 0);
}

// Switches another object on and off from its own OnEnable, so one activation walk runs inside
// another.
class Nested : public engine::Behaviour {
  AERIE_COMPONENT(Nested, engine::Behaviour)
 public:
  engine::GameObject* other = nullptr;

 protected:
  void OnEnable() override {
    if (other == nullptr) return;
    other->SetActive(!other->activeSelf());
  }
};

// Objects with children switched on and off every frame (a glow shown and hidden, a pooled
// effect parked), including a switch made from inside another's activation, reuse the lists
// their walks mark; the nested walk must not disturb the outer one's list.
TEST_F(SteadyFrameTest, SwitchingObjectsOnAndOffAllocatesNothing) {
  std::vector<engine::GameObject*> roots;
  std::vector<Busy*> leaves;
  for (int i = 0; i < 16; ++i) {
    engine::GameObject* root = engine::GameObject::Create("root");
    for (int k = 0; k < 3; ++k) {
      engine::GameObject* child = engine::GameObject::Create("child");
      child->transform()->SetParent(root->transform(), false);
      leaves.push_back(child->AddComponent<Busy>());
    }
    roots.push_back(root);
  }
  engine::GameObject* other = engine::GameObject::Create("other");
  other->AddComponent<Busy>();
  roots[0]->AddComponent<Nested>()->other = other;
  auto frame = [&](int f) {
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive((i + static_cast<size_t>(f)) % 2 == 0);
    StepFrame();
  };
  for (int f = 0; f < 20; ++f) frame(f);
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 200; ++f) frame(f);
  EXPECT_EQ(steady.Count(), 0);
  for (engine::GameObject* root : roots) root->SetActive(true);
  for (Busy* leaf : leaves) EXPECT_TRUE(leaf->gameObject()->activeInHierarchy());
}

engine::Routine Inner(int& total) {
  ++total;
  co_yield nullptr;
  ++total;
}

engine::Routine Outer(int& total) {
  co_yield nullptr;
  co_yield Inner(total);
  ++total;
}

// A routine made, run to its end and dropped, again and again (a state machine entering a
// state whose body is a routine), takes its frames from the store of freed ones.
TEST_F(SteadyFrameTest, RoutinesMadeAgainAndAgainAllocateNothing) {
  int total = 0;
  auto runOne = [&total] {
    engine::Routine r = Outer(total);
    while (r.MoveNext()) {
      if (r.Current().IsRoutine()) {
        engine::Routine nested = r.Current().TakeRoutine();
        while (nested.MoveNext()) {
        }
      }
    }
  };
  for (int i = 0; i < 4; ++i) runOne();
  aerie::testing::AllocationCounter steady;
  for (int i = 0; i < 200; ++i) runOne();
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_EQ(total, 204 * 3);
}

}  // namespace
