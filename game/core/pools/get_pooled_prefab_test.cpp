/*
 * Tests the pooled prefab getters on pools of four Spark and two Ember instances. Each test builds
 * a getter on an inactive object, sets its fields, then activates it and follows the instance
 * through take, placement and return. The cases cover the despawn rules, removal of spawnOnce
 * getters, turn taking between round-robin getters, and the object destroyer working on pooled and
 * plain objects. Time passes only through the frame and second steps, so the delays checked are
 * simulated ones.
 */
#include "game/core/pools/get_pooled_prefab_base.h"

#include <gtest/gtest.h>

#include "game/core/pools/get_pooled_prefab_on_enable.h"
#include "game/core/pools/get_pooled_prefab_round_robin.h"
#include "game/core/pools/object_destroyer.h"
#include "game/core/pools/pool_test_support.h"

namespace game {
namespace {

using Mode = GetPooledPrefabBase::DespawnMode;

// `spot`, `far` and `parked` come from the pool fixture. The pools are listed with Spark first, so
// Instances(pools, 0) means the Spark instances.
class GetterTest : public pool_test::PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    pools = MakePools({Entry(Template("Spark"), 4), Entry(Template("Ember"), 2)});
  }
  // A getter on a new object under the level's spot, configured before it wakes.
  template <typename G>
  G* Getter(const char* templ, Mode mode = Mode::ONDISABLE, float despawnTime = 0.0f, bool spawnOnce = true) {
    auto* go = MakeInactiveObject("getter");
    go->transform()->SetParent(spot, false);
    auto* g = go->AddComponent<G>();
    g->prefab = Template(templ);
    g->despawnMode = mode;
    g->despawnTime = despawnTime;
    g->spawnOnce = spawnOnce;
    return g;
  }
  PrefabPools* pools = nullptr;
};

// The default ONDISABLE rule keeps the getter alive after its take even though spawnOnce is set,
// which is why one getter can execute three times here.
TEST_F(GetterTest, ExecuteTakesOneInstanceUnderItsTargetAndForgetsItWhenItReturns) {
  auto* g = Getter<GetPooledPrefabBase>("Spark");
  g->gameObject()->SetActive(true);
  g->Execute();
  PooledPrefab* p = g->instance.Get();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(g->target.Get(), g->transform()) << "no target: its own transform";
  EXPECT_EQ(p->transform()->parent(), g->transform());
  EXPECT_EQ(p->transform()->localPosition(), engine::Vector3::zero);
  g->Execute();
  EXPECT_EQ(g->instance.Get(), p) << "a getter holds one instance at a time";
  // The pool hands out its second instance, so the repeated Execute above did not use one up.
  EXPECT_EQ(pools->GetInstance(Template("Spark"), far, false, false), Instances(pools, 0)[1]);

  p->ReturnToPool();  // returned by someone else
  EXPECT_EQ(g->instance.Get(), nullptr);
  EXPECT_EQ(p->OnReturnToPool.Count(), 0u) << "the getter stopped listening";

  g->Execute();
  // The first instance is free again while the second is still out, so the same one comes back.
  ASSERT_EQ(g->instance.Get(), p);
  g->ReturnToPool();
  EXPECT_TRUE(p->IsInPool);
  EXPECT_EQ(g->instance.Get(), nullptr);
}

// With the reset the instance lands on the target, even when it is parented to the target's root.
// Without it the parked local offset of 7 stays and counts from whichever parent was chosen.
TEST_F(GetterTest, PlacementAtTheTarget) {
  engine::Transform* child = spot->Find("Child");
  struct Case {
    bool spawnAtRoot;
    bool resetLocalTransform;
    engine::Transform* parent;
    engine::Vector3 position;
  };
  // The parked instance sits 7 m along x in its parent before each take.
  const Case cases[] = {
      {false, true, child, child->position()},
      {false, false, child, child->position() + engine::Vector3(7, 0, 0)},
      {true, true, spot, child->position()},
      {true, false, spot, spot->position() + engine::Vector3(7, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spawnAtRoot " << c.spawnAtRoot << " reset " << c.resetLocalTransform);
    // Every instance is moved, so it does not matter which one the pool hands out. The scale of 3
    // must be gone after the take in all four cases, with or without the reset.
    for (PooledPrefab* p : Instances(pools, 0)) {
      p->transform()->SetLocalPosition({7, 0, 0});
      p->transform()->SetLocalScale({3, 3, 3});
    }
    auto* g = Getter<GetPooledPrefabBase>("Spark");
    g->target = child;
    g->spawnAtRoot = c.spawnAtRoot;
    g->resetLocalTransform = c.resetLocalTransform;
    g->gameObject()->SetActive(true);
    g->Execute();
    PooledPrefab* p = g->instance.Get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform()->parent(), c.parent);
    EXPECT_LT(engine::Vector3::Distance(p->transform()->position(), c.position), 1e-4f);
    EXPECT_EQ(p->transform()->localScale(), engine::Vector3::one);
    g->ReturnToPool();
  }
}

// The shorter of the two times wins: 5 against 2 gives 2, and 1 against 2 gives 1. A despawnTime
// of 0 arms nothing in the getter, so the template's 2 seconds apply.
TEST_F(GetterTest, TimedDespawnKeepsTheTemplatesShorterLifetime) {
  struct Case {
    float despawnTime;
    float returnsAfter;
  };
  // Ember's own lifetime is 2 s.
  for (const Case& c : {Case{5.0f, 2.0f}, Case{1.0f, 1.0f}, Case{0.0f, 2.0f}}) {
    SCOPED_TRACE(c.despawnTime);
    auto* g = Getter<GetPooledPrefabBase>("Ember", Mode::TIMED, c.despawnTime, false);
    g->gameObject()->SetActive(true);
    g->Execute();
    PooledPrefab* p = g->instance.Get();
    ASSERT_NE(p, nullptr);
    // Checks a window around the due time: for 1 second the instance is still out at 0.85 and back
    // by 1.15.
    StepSeconds(c.returnsAfter - 0.15f);
    EXPECT_FALSE(p->IsInPool);
    StepSeconds(0.3f);
    EXPECT_TRUE(p->IsInPool);
    EXPECT_EQ(g->instance.Get(), nullptr);
  }
}

// Switches off either the getter component or its whole object, because ONDISABLEWITHINACTIVECHECK
// treats the two differently: at once for the component, after 0.1 seconds and with the instance
// deactivated for the object.
TEST_F(GetterTest, OnEnableGetterDespawnRules) {
  enum class Switch { Getter, Object };
  struct Case {
    Mode mode;
    Switch off;
    float despawnTime;
    float returnsAfter;   // 0: at once
    bool instanceActive;  // the instance's own flag after the switch
  };
  const Case cases[] = {
      {Mode::ONDISABLE, Switch::Getter, 0.0f, 0.0f, true},
      {Mode::ONDISABLE, Switch::Object, 0.0f, 0.0f, true},
      {Mode::TIMEDONDISABLE, Switch::Getter, 1.0f, 1.0f, true},
      {Mode::ONDISABLEWITHINACTIVECHECK, Switch::Getter, 0.0f, 0.0f, true},
      {Mode::ONDISABLEWITHINACTIVECHECK, Switch::Object, 0.0f, 0.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " off " << static_cast<int>(c.off));
    auto* g = Getter<GetPooledPrefabOnEnable>("Spark", c.mode, c.despawnTime);
    // The instance goes to the spot, so that deactivating the getter's object leaves it alone.
    g->target = spot;
    engine::GameObject* holder = g->gameObject();
    holder->SetActive(true);
    // The removal that TIMEDONDISABLE asks for at the take is not carried out yet, so the instance
    // is still held and the switch below is what runs the disable step.
    engine::Ref<PooledPrefab> p = g->instance;
    ASSERT_TRUE(p);
    if (c.off == Switch::Getter) {
      g->SetEnabled(false);
    } else {
      holder->SetActive(false);
    }
    EXPECT_EQ(g->instance.Get(), nullptr) << "the getter forgets the instance when disabled";
    EXPECT_EQ(p->gameObject()->activeSelf(), c.instanceActive);
    if (c.returnsAfter == 0.0f) {
      EXPECT_TRUE(p->IsInPool);
    } else {
      EXPECT_FALSE(p->IsInPool);
      // 0.05 seconds of slack, enough for the 0.1 second delay and the 1 second timer to run out.
      StepSeconds(c.returnsAfter + 0.05f);
      EXPECT_TRUE(p->IsInPool);
    }
    // A requested removal takes effect with the frame, so the component is looked up only after
    // this step.
    StepFrame();
    EXPECT_EQ(holder->GetComponent<GetPooledPrefabOnEnable>(), nullptr) << "spawnOnce: its duty is done";
    p->gameObject()->SetActive(true);  // the next case's taker expects an active instance
  }
}

// Here no target is set, so the instance is a child of the object being deactivated and has to
// leave it for the parking place. One rule does this at once, the other by timer.
TEST_F(GetterTest, InstancesUnderTheGetterItselfGoBackWhenItsObjectIsDeactivated) {
  for (Mode mode : {Mode::ONDISABLE, Mode::ONDISABLEWITHINACTIVECHECK}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto* g = Getter<GetPooledPrefabOnEnable>("Spark", mode, 0.0f, false);
    engine::GameObject* holder = g->gameObject();
    holder->SetActive(true);
    engine::Ref<PooledPrefab> p = g->instance;
    ASSERT_TRUE(p);
    ASSERT_EQ(p->transform()->parent(), holder->transform());
    auto* counter = p->GetComponent<pool_test::WakeCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->enabled());
    holder->SetActive(false);
    // Longer than the 0.1 second delay, so both rules have returned the instance by now.
    StepSeconds(0.2f);
    EXPECT_TRUE(p->IsInPool);
    EXPECT_EQ(p->transform()->parent(), parked);
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    // The second rule cleared the instance's own active flag. Setting it again lets the check
    // below see the next taken instance awake.
    p->gameObject()->SetActive(true);  // parked under an inactive parent: still asleep
    // With spawnOnce off the getter survived the deactivation and takes again when enabled.
    holder->SetActive(true);
    ASSERT_TRUE(g->instance);
    EXPECT_TRUE(g->instance->gameObject()->activeInHierarchy());
    // Returns the second take, so that the next mode starts with nothing left out.
    g->SetEnabled(false);
  }
}

// These three modes ask for removal right after the take. The instance outlives its getter: TIMED
// armed the timer at the take, TIMEDONDISABLE arms it in the disable step of the removal, and NONE
// arms nothing.
TEST_F(GetterTest, OnEnableGetterWithoutADisableRuleRemovesItselfAfterTheTake) {
  for (Mode mode : {Mode::TIMED, Mode::NONE, Mode::TIMEDONDISABLE}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto* g = Getter<GetPooledPrefabOnEnable>("Spark", mode, 1.0f);
    g->target = spot;
    engine::GameObject* holder = g->gameObject();
    holder->SetActive(true);
    engine::Ref<PooledPrefab> p = g->instance;
    ASSERT_TRUE(p);
    StepFrame();
    EXPECT_EQ(holder->GetComponent<GetPooledPrefabOnEnable>(), nullptr);
    StepSeconds(1.1f);
    EXPECT_EQ(p->IsInPool, mode != Mode::NONE) << "the timed rules still return it";
    // Under NONE the instance is still out and has to be handed back by the test.
    p->ReturnToPool();
  }
}

// Destroying the component counts as disabling it, so ONDISABLE gives the instance back without an
// explicit switch.
TEST_F(GetterTest, RemovingAnEnabledGetterRunsItsDisableStep) {
  auto* g = Getter<GetPooledPrefabOnEnable>("Spark", Mode::ONDISABLE, 0.0f, false);
  g->gameObject()->SetActive(true);
  engine::Ref<PooledPrefab> p = g->instance;
  engine::Object::Destroy(g);
  StepFrame();
  EXPECT_TRUE(p->IsInPool);
}

// Nine getters on four instances make two full sets, indices 0 to 3 and 4 to 7. The getter at
// index 8 belongs to no full set and stays unserved throughout.
TEST_F(GetterTest, NineRoundRobinGettersTakeTurnsOnAPoolOfFour) {
  std::vector<engine::Ref<GetPooledPrefabRoundRobin>> getters;
  for (int i = 0; i < 9; ++i) {
    auto* g = Getter<GetPooledPrefabRoundRobin>("Spark");
    g->interval = 1.0f;
    // A value the getter must overwrite when it wakes, which the check after activation confirms.
    g->despawnMode = Mode::NONE;  // creation makes it ONDISABLE with stealing
    g->gameObject()->SetActive(true);
    EXPECT_EQ(g->despawnMode, Mode::ONDISABLE);
    EXPECT_TRUE(g->stealInstance);
    getters.push_back(g);
  }
  auto& records = GetPooledPrefabRoundRobin::roundRobinList();
  ASSERT_EQ(records.size(), 1u) << "one shared record per template";
  EXPECT_EQ(records[0]->totalInstances, 4);
  EXPECT_EQ(records[0]->list.size(), 9u);
  EXPECT_TRUE(records[0]->updating);
  // One character per getter in creation order: 1 holds an instance, 0 holds none, and a dash
  // means the getter is gone.
  auto served = [&] {
    std::string s;
    for (const auto& g : getters) s += !g ? '-' : g->instance.Get() != nullptr ? '1' : '0';
    return s;
  };
  EXPECT_EQ(served(), "111000000") << "the first three take at once; the fourth fills a set and starts the turns";
  // The first tick moves from set 0 to set 1, so indices 4 to 7 are served first: they use the one
  // free instance and steal the three held ones. The next tick goes back to set 0, and so on.
  const std::string expected[] = {"000011110", "111100000", "000011110", "111100000"};
  for (const std::string& e : expected) {
    StepSeconds(1.0f);
    EXPECT_EQ(served(), e);
  }

  // Disabling getters shrinks the list below one set: the next interval serves the rest and
  // the turns stop.
  for (int i = 8; i >= 3; --i) getters[static_cast<size_t>(i)]->SetEnabled(false);
  EXPECT_EQ(records[0]->list.size(), 3u);
  // The timer armed by the last turn still fires once. It finds 3 / 4 = 0 sets, goes back to index
  // 0 and is not armed again.
  StepSeconds(1.05f);
  EXPECT_FALSE(records[0]->updating);
  EXPECT_EQ(records[0]->currentSetIndex, 0);
  EXPECT_EQ(served(), "111------") << "disabled getters removed themselves";
  for (PooledPrefab* p : Instances(pools, 0)) {
    if (!p->IsInPool) {
      // An instance in use hangs under its getter's object, which in turn hangs under `spot`.
      EXPECT_EQ(p->transform()->parent()->parent(), spot);
    }
  }
}

// Defeating a pooled host must disable the listed getters, which sends their instances back, and
// then return the host itself instead of destroying it.
TEST_F(GetterTest, ObjectDestroyerReturnsPooledObjectsAndDestroysOthers) {
  // A pooled instance with a getter on a sub-object.
  PooledPrefab* host = pools->GetInstance(Template("Ember"), spot, false, false);
  auto* sub = MakeInactiveObject("sub");
  sub->transform()->SetParent(host->transform(), false);
  auto* g = sub->AddComponent<GetPooledPrefabOnEnable>();
  g->prefab = Template("Spark");
  g->spawnOnce = false;
  sub->SetActive(true);
  engine::Ref<PooledPrefab> spark = g->instance;
  ASSERT_TRUE(spark);
  auto* destroyer = host->gameObject()->AddComponent<ObjectDestroyer>();
  destroyer->thisPooledPrefab = host;
  // The list also holds a null entry, which the destroyer has to get past.
  destroyer->pooledObj = {g, nullptr};
  static_cast<IOnDefeat*>(destroyer)->OnDefeated();
  EXPECT_FALSE(g->enabled());
  EXPECT_TRUE(spark->IsInPool);
  EXPECT_TRUE(host->IsInPool);
  EXPECT_TRUE(engine::Object::IsAlive(host->gameObject()));

  // A plain scene object goes.
  auto* crate = MakeObject("crate");
  engine::Ref<engine::GameObject> crateRef = crate;
  crate->AddComponent<ObjectDestroyer>()->DestroyGameobject();
  // The object is inactive straight away, but it is gone only after the next frame.
  EXPECT_FALSE(crate->activeSelf());
  StepFrame();
  EXPECT_FALSE(crateRef);
}

TEST_F(GetterTest, GetterWithoutPoolsLogsAndGetsNothing) {
  // Removed immediately and not at the end of a frame, so that no pools exist when the getter
  // executes.
  engine::Object::DestroyImmediate(pools->gameObject());
  auto* g = Getter<GetPooledPrefabBase>("Spark");
  g->gameObject()->SetActive(true);
  g->Execute();
  EXPECT_EQ(g->instance.Get(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "no object pools"));
}

}  // namespace
}  // namespace game
