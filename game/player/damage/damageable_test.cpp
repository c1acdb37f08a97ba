/*
 * Checks how damage, defeat, reset, stuns and immobilisers act on one another, mostly by recording
 * the damageable's events and comparing their exact order. One group of tests covers defeat and
 * reset on a bare component, a second adds a real renderer and effect spawners to follow the
 * rescaling in numbers, and a third covers the timed and counted conditions along with what a
 * defeat passes on to its listeners. Time moves only when a test steps frames, so a stun ends only
 * inside such a step. The destruction totals are shared beyond a single test, so tests compare
 * differences or reset them first.
 */
#include "game/player/damage/damageable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/player/damage/activate_on_defeat.h"
#include "game/player/damage/destruction_tracking.h"
#include "game/player/damage/exec_on_defeat.h"
#include "game/presentation/effects/damageable_renderer.h"
#include "tests/support/test_environment.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Records the start and end of defeats on a component without renderers or effects.
class DamageableTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    damageable = MakeComponent<Damageable>("crate");
    // The argument is checked as well: an event that passes some other damageable is recorded as a
    // question mark and fails the comparison.
    damageable->OnDefeated.Add([this](Damageable* d) { events.push_back(d == damageable ? "defeated" : "?"); });
    damageable->OnEndDefeated.Add([this](Damageable* d) { events.push_back(d == damageable ? "end" : "?"); });
  }
  Damageable* damageable = nullptr;
  std::vector<const char*> events;
};

TEST_F(DamageableTest, DamageDefeatsOnceAtOneAndSwitchesTheComponentOff) {
  // The damage goes 0.4, 0.8, 1.2, so the third hit defeats. The default baton step of 0.25 gives
  // a scale of 1 and leaves the sums alone.
  damageable->damagePercentPerBirdHit = 0.4f;
  damageable->OnBirdHit();
  damageable->OnBirdHit();
  EXPECT_FALSE(damageable->defeated());
  EXPECT_TRUE(events.empty());
  damageable->OnBirdHit();
  EXPECT_TRUE(damageable->defeated());
  EXPECT_FALSE(damageable->enabled());
  // Both ways to a defeat are tried again, by damage and directly; neither may raise a second
  // event.
  damageable->AddDamage(1.0f);
  damageable->Defeat();
  EXPECT_EQ(events, (std::vector<const char*>{"defeated"})) << "a defeated object is not defeated again";
}

TEST_F(DamageableTest, AResetEndsOnlyARealDefeatAndLeavesTheComponentOff) {
  damageable->AddDamage(0.5f);
  damageable->Reset();
  EXPECT_TRUE(events.empty()) << "not defeated: no end of defeat";
  EXPECT_EQ(damageable->damage, 0.0f);

  damageable->DefeatNoDestruction();
  damageable->Reset();
  // The second reset finds nothing defeated, so it must add no further end event.
  damageable->Reset();
  EXPECT_EQ(events, (std::vector<const char*>{"defeated", "end"}));
  EXPECT_FALSE(damageable->defeated());
  EXPECT_FALSE(damageable->enabled());
  damageable->AddDamage(1.0f);
  EXPECT_EQ(events.size(), 3u) << "it can be defeated again";
}

// Counts its executions.
class CountingExec : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(CountingExec, engine::Behaviour)

 public:
  void Execute() override { ++runs; }
  int runs = 0;
};

// Per-hit damage against the baton step it also rescales by: the hits that defeat, what the
// renderer shows before each division (clamped to 1) and the stored damage after each hit.
struct RescaleCase {
  float perHit;
  int hitsToDefeat;
  std::vector<float> shown;
  std::vector<float> stored;
};

// Adds a body whose renderer writes the damage into a property block, so tests can compare the
// shown value with the stored one.
class DamageableDisplayTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    damageable = MakeComponent<Damageable>("nest");
    engine::GameObject* go = MakeInactiveObject("nest body");
    body = go->AddComponent<engine::SpriteRenderer>();
    body->SetSharedMaterials({engine::Ref<engine::Material>(new engine::Material())});
    auto* renderer = go->AddComponent<DamageableRenderer>();
    renderer->rend = body;
    go->SetActive(true);
    // The empty entry comes first, so a renderer update that failed to skip it would never reach
    // the real one.
    damageable->damageableRenderers = {engine::Ref<DamageableRenderer>(), renderer};
  }
  // Reads back the value the renderer last wrote for the first material, which is taken before the
  // division and so differs from the stored damage whenever the scale is not 1.
  float Shown() const { return body->propertyBlockValues(0).GetFloat(DamageableRenderer::damagedId()); }
  // A spawner already holding a live instance with a stopped particle system.
  GetPooledPrefabBase* Effect(const char* name) {
    engine::GameObject* go = MakeObject(name);
    auto* spawner = go->AddComponent<GetPooledPrefabBase>();
    engine::GameObject* live = MakeObject("instance", go);
    spawner->instance = live->AddComponent<PooledPrefab>();
    // Starts stopped, so a playing system later proves that a hit started it.
    live->AddComponent<engine::ParticleSystem>()->Stop();
    return spawner;
  }
  static bool Playing(GetPooledPrefabBase* spawner) {
    return spawner->instance->GetComponent<engine::ParticleSystem>()->isPlaying();
  }
  Damageable* damageable = nullptr;
  engine::SpriteRenderer* body = nullptr;
};

TEST_F(DamageableDisplayTest, TheRescalingCompoundsAndDefeatsInTheListedNumberOfHits) {
  // Worked for 0.3: floor(1 / 0.3) = 3, so the scale is 0.9. The stored damage becomes 0.3 / 0.9 =
  // 0.3333, then 0.6333 / 0.9 = 0.7037, and the third hit passes 1. For 0.6 the scale is 0.6
  // itself, so the first hit already gives 0.6 / 0.6 = 1. An empty list means that those values
  // are not checked.
  const std::vector<RescaleCase> cases = {
      {0.1f, 10, {}, {}},
      {0.2f, 5, {0.2f, 0.4f, 0.6f, 0.8f}, {0.2f, 0.4f, 0.6f, 0.8f}},
      {0.25f, 4, {0.25f, 0.5f, 0.75f, 1.0f}, {0.25f, 0.5f, 0.75f}},
      {0.5f, 2, {0.5f, 1.0f}, {0.5f}},
      {1.0f, 1, {1.0f}, {}},
      {0.3f, 3, {0.3f, 0.6333f, 1.0f}, {0.3333f, 0.7037f}},
      {0.15f, 5, {0.15f, 0.3167f, 0.5019f, 0.7076f, 0.9362f}, {0.1667f, 0.3519f, 0.5576f, 0.7862f}},
      {0.4f, 2, {0.4f, 0.9f}, {0.5f}},
      {0.6f, 1, {0.6f}, {}},
  };
  for (const RescaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "per hit " << c.perHit);
    // The cases share one object, which the previous case left defeated; without a reset its hits
    // would do nothing.
    damageable->Reset();
    damageable->damagePercentPerBatonHit = c.perHit;
    int hits = 0;
    // The limit of 20 ends the loop with a wrong count instead of hanging if a defeat never comes.
    while (!damageable->defeated() && hits < 20) {
      damageable->OnBatonHit();
      if (hits < static_cast<int>(c.shown.size())) {
        EXPECT_NEAR(Shown(), c.shown[hits], 1e-4f) << "hit " << hits + 1;
      }
      // The stored value is compared only while undefeated, which is why each filled stored list
      // is one shorter than its shown list.
      if (!damageable->defeated() && hits < static_cast<int>(c.stored.size())) {
        EXPECT_NEAR(damageable->damage, c.stored[hits], 1e-4f) << "hit " << hits + 1;
      }
      ++hits;
    }
    EXPECT_EQ(hits, c.hitsToDefeat);
  }
  damageable->Reset();
  EXPECT_EQ(Shown(), 0.0f) << "a reset shows the object undamaged";
}

TEST_F(DamageableDisplayTest, EveryKindOfDamageRescalesByTheBatonStepAndAnAbsentArrayLeavesItAlone) {
  damageable->damagePercentPerBatonHit = 0.3f;
  damageable->damagePercentPerBirdHit = 0.3f;
  // Neither hit comes from the baton, yet both are divided by its 0.9: 0.3 becomes 0.3333, and
  // 0.6333 becomes 0.7037.
  damageable->OnBirdHit();
  damageable->AddDamage(0.3f);
  EXPECT_NEAR(damageable->damage, 0.7037f, 1e-4f);

  damageable->Reset();
  // With the array marked absent nothing is divided, so two bird hits stay at a plain 0.6.
  damageable->hasDamageableRenderers = false;
  damageable->OnBirdHit();
  damageable->OnBirdHit();
  EXPECT_NEAR(damageable->damage, 0.6f, 1e-6f);
  // A step of 0 has no usable 1 / step, so the next 0.1 must simply be added although the
  // renderers are back.
  damageable->damagePercentPerBatonHit = 0.0f;
  damageable->hasDamageableRenderers = true;
  damageable->AddDamage(0.1f);
  EXPECT_NEAR(damageable->damage, 0.7f, 1e-6f) << "no baton step: no rescaling";
}

TEST_F(DamageableDisplayTest, TheDefeatEffectPlaysOnlyWhenTheHitItselfReachesOne) {
  GetPooledPrefabBase* hit = Effect("hit effect");
  GetPooledPrefabBase* defeat = Effect("defeat effect");
  damageable->OnHitEffect = hit;
  damageable->OnDefeatEffect = defeat;
  // Two hits of 0.5 reach exactly 1 with a scale of 1, so the second one defeats by itself and
  // picks the defeat effect.
  damageable->damagePercentPerBatonHit = 0.5f;
  damageable->OnBatonHit();
  EXPECT_TRUE(Playing(hit));
  EXPECT_FALSE(Playing(defeat));
  // Stopped by hand so that the check after the next hit shows only what that hit started.
  hit->instance->GetComponent<engine::ParticleSystem>()->Stop();
  damageable->OnBatonHit();
  EXPECT_TRUE(damageable->defeated());
  EXPECT_TRUE(Playing(defeat));
  EXPECT_FALSE(Playing(hit));

  // 0.4 per hit reaches 0.9 on the second hit and 1.125 only through the rescaling.
  damageable->Reset();
  defeat->instance->GetComponent<engine::ParticleSystem>()->Stop();
  damageable->damagePercentPerBatonHit = 0.4f;
  damageable->OnBatonHit();
  hit->instance->GetComponent<engine::ParticleSystem>()->Stop();
  damageable->OnBatonHit();
  EXPECT_TRUE(damageable->defeated());
  EXPECT_TRUE(Playing(hit));
  EXPECT_FALSE(Playing(defeat));

  damageable->Reset();
  damageable->OnDefeatEffect = nullptr;
  hit->instance->GetComponent<engine::ParticleSystem>()->Stop();
  damageable->AddDamage(1.0f);
  EXPECT_TRUE(Playing(hit)) << "without a defeat effect the defeating hit plays the hit effect";
}

// Records every kind of event in one list, so the order between stun, defeat and immobilisation
// events can be checked too.
class DamageableStunTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    damageable = MakeComponent<Damageable>("wolf");
    damageable->OnStunned.Add([this](Damageable*) { events.push_back("stunned"); });
    damageable->OnEndStunned.Add([this](Damageable*) { events.push_back("end stun"); });
    damageable->OnDefeated.Add([this](Damageable*) { events.push_back("defeated"); });
    damageable->OnEndDefeated.Add([this](Damageable*) { events.push_back("end defeat"); });
    damageable->OnImmobilized.Add([this] { events.push_back("immobilized"); });
    damageable->OnEndImmobilized.Add([this] { events.push_back("end immobilized"); });
  }
  // The clock in which stunEndTime is expressed.
  float Now() const { return engine::Time::timeSinceLevelLoad(); }
  Damageable* damageable = nullptr;
  std::vector<std::string> events;
};

TEST_F(DamageableStunTest, AStunNeverShortensAnEarlierOneAndEndsOnItsFrame) {
  EXPECT_FALSE(damageable->enabled()) << "off until the first stun";
  const float start = Now();
  damageable->Stun(5.0f);
  EXPECT_TRUE(damageable->enabled());
  StepSeconds(2.0f);
  const float second = Now();
  damageable->Stun(5.0f);
  // Would end four seconds before the stun already running, so it must leave the end time where it
  // is.
  damageable->Stun(1.0f);
  EXPECT_FLOAT_EQ(damageable->stunEndTime, second + 5.0f);
  // The tolerance allows for StepSeconds advancing in frames, which need not add up to exactly two
  // seconds.
  EXPECT_NEAR(damageable->stunEndTime - start, 7.0f, 0.05f);
  EXPECT_EQ(events, (std::vector<std::string>{"stunned"})) << "a stun while stunned only moves the end";
  StepSeconds(5.5f);
  EXPECT_FALSE(damageable->stunned());
  EXPECT_EQ(events, (std::vector<std::string>{"stunned", "end stun"}));
  EXPECT_TRUE(damageable->enabled()) << "the component stays on after the stun";

  damageable->defaultStunDuration = 3.0f;
  damageable->Stun(0.0f);
  EXPECT_FLOAT_EQ(damageable->stunEndTime, Now() + 3.0f) << "0 takes the default length";
  damageable->UpdateStunTime(0.5f);
  EXPECT_FLOAT_EQ(damageable->stunEndTime, Now() + 0.5f) << "an update may shorten";
  // A forced length of 0 ends the stun at once and clears the end time, which accounts for the
  // second end event in the list below.
  damageable->ForceStunDuration(0.0f);
  EXPECT_FALSE(damageable->stunned());
  EXPECT_EQ(damageable->stunEndTime, 0.0f);
  damageable->UnStun();
  EXPECT_EQ(events, (std::vector<std::string>{"stunned", "end stun", "stunned", "end stun", "end stun"}))
      << "UnStun raises its event even when not stunned";
}

TEST_F(DamageableStunTest, ADefeatWhileStunnedKeepsTheStunUntilResetAndRefusesNewOnes) {
  damageable->Stun(1.0f);
  damageable->DefeatNoDestruction();
  // Twice the stun's length passes, but the frame step that would end it no longer runs.
  StepSeconds(2.0f);
  EXPECT_TRUE(damageable->stunned()) << "the defeat switched the frame step off";
  // Neither call may have an effect: the stun would add an event, and the damage would move from
  // the 0 that a direct defeat leaves.
  damageable->Stun(1.0f);
  damageable->AddDamage(0.5f);
  EXPECT_EQ(damageable->damage, 0.0f);
  damageable->Reset();
  EXPECT_FALSE(damageable->stunned());
  EXPECT_FALSE(damageable->enabled()) << "a reset leaves the component off";
  // The reset ends the defeat before the stun, so a stun listener already finds the object
  // undefeated.
  EXPECT_EQ(events, (std::vector<std::string>{"stunned", "defeated", "end defeat", "end stun"}));
}

TEST_F(DamageableStunTest, ImmobilisersCountEveryAdditionAndIgnoreStrangers) {
  engine::Object* web = MakeObject("web");
  engine::Object* net = MakeObject("net");
  engine::Object* stranger = MakeObject("stranger");
  // Releasing from an empty set must do nothing, in particular raise no end event.
  damageable->ReleaseImmobilization(web);
  damageable->Immobilize(web);
  damageable->Immobilize(web);
  damageable->Immobilize(net);
  damageable->ReleaseImmobilization(web);
  damageable->ReleaseImmobilization(net);
  // At this point one of the two web entries remains. A source that was never added must not
  // remove it.
  damageable->ReleaseImmobilization(stranger);
  EXPECT_TRUE(damageable->immobilized()) << "web was added twice";
  EXPECT_EQ(events, (std::vector<std::string>{"immobilized"}));
  damageable->ReleaseImmobilization(web);
  EXPECT_FALSE(damageable->immobilized());
  EXPECT_EQ(events, (std::vector<std::string>{"immobilized", "end immobilized"}));
}

TEST_F(DamageableStunTest, ADefeatSwitchesOffTellsListenersAndCountsDestructionOnce) {
  damageable->destructionValue = 2.5f;
  engine::GameObject* intact = MakeObject("intact");
  auto* rubble = MakeObject("rubble holder")->AddComponent<ActivateOnDefeat>();
  engine::GameObject* rubbleShown = MakeObject("rubble");
  rubbleShown->SetActive(false);
  // Empty entries are placed in each of the lists here, to show that they are skipped and the
  // entries after them still run.
  rubble->activate = {engine::Ref<engine::GameObject>(), rubbleShown};
  auto* exec = MakeObject("exec")->AddComponent<ExecOnDefeat>();
  auto* counter = MakeObject("counter")->AddComponent<CountingExec>();
  // The same target is listed twice, so one defeat runs it two times; the second Defeat below must
  // not raise that to four.
  exec->execOnDefeat = {counter, engine::Ref<engine::Object>(), counter};
  auto* other = MakeComponent<Damageable>("egg");
  other->AddDamage(0.5f);
  damageable->deactivateOnDefeated = {engine::Ref<engine::GameObject>(), intact};
  damageable->OnDefeatInterfaces = {rubble, engine::Ref<engine::Object>(), exec, other};
  DestructionTracking::instance().ResetDestructionCount();
  // The total may already hold earlier defeats, so it is compared as a difference, while the other
  // count starts from the reset just above.
  const float before = DestructionTracking::instance().destructionAmountTotal();

  damageable->Defeat();
  damageable->Defeat();
  EXPECT_FALSE(intact->activeSelf());
  EXPECT_TRUE(rubbleShown->activeSelf());
  EXPECT_EQ(counter->runs, 2);
  EXPECT_EQ(other->damage, 0.0f) << "a listed damageable comes back undamaged";
  EXPECT_FLOAT_EQ(DestructionTracking::instance().destructionAmountTotal() - before, 2.5f);
  EXPECT_FLOAT_EQ(DestructionTracking::instance().destructionAmountSinceReset(), 2.5f);
  // Clears the count since the last reset without needing another defeat.
  DestructionTracking::instance().ResetDestructionCount();
  EXPECT_EQ(DestructionTracking::instance().destructionAmountSinceReset(), 0.0f);
}

TEST_F(DamageableStunTest, AFreshWorldStartsTheDestructionTotalsAtZero) {
  damageable->destructionValue = 4.0f;
  damageable->Defeat();
  // Makes sure there is something to clear; otherwise the zeros below would prove nothing.
  ASSERT_GT(DestructionTracking::instance().destructionAmountTotal(), 0.0f);
  aerie::testing::ResetEngineState();
  EXPECT_EQ(DestructionTracking::instance().destructionAmountTotal(), 0.0f);
  EXPECT_EQ(DestructionTracking::instance().destructionAmountSinceReset(), 0.0f);
}

TEST_F(DamageableStunTest, ListenersWithoutTheirInterfaceAreReportedAtLoadAndSkipped) {
  // A plain game object implements neither IOnDefeat nor IExec, which makes it a wrong entry in
  // both lists.
  engine::GameObject* plain = MakeObject("plain rock");
  auto* exec = MakeObject("exec")->AddComponent<ExecOnDefeat>();
  auto* counter = MakeObject("counter")->AddComponent<CountingExec>();
  exec->execOnDefeat = {plain, counter};
  damageable->OnDefeatInterfaces = {plain, exec};
  // These objects are built in code, so the test triggers the load-time check itself, once for
  // each of the two lists, giving the two errors counted below.
  damageable->NotifyAfterDeserialize();
  exec->NotifyAfterDeserialize();
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "wolf")) << log.Count(engine::LogType::Error);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "OnDefeatInterfaces[0]"));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "execOnDefeat[0]"));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "plain rock"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
  // Emptied so that the last check sees only errors logged during the defeat.
  log.Clear();
  // The call travels from the damageable through the exec listener to the counter, passing a wrong
  // entry at both stages.
  damageable->Defeat();
  EXPECT_EQ(counter->runs, 1) << "the bad entries are skipped, the good ones run";
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "reported once, at load";
}

}  // namespace
}  // namespace game
