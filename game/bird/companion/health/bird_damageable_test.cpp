/*
 * Runs the bird's health against a pooled world with a fake needle pickup, and checks the damage,
 * the exhaustion latch, the needles and the hints, then the components that act on them from
 * outside. The fixture's MakeBird builds an awake bird and connects counters to its two events.
 * Table tests call Restart before each row, so that no damage, needle or hint request carries over
 * from the last one. Time moves only where a test steps frames, and tests that measure it set a
 * simulated frame rate first so that the sums can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/companion/health/bird_auto_damage.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/health/bird_heal_on_touch.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/pools/pool_test_support.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/player/damage/buffable_local_timers.h"

namespace game {
namespace {

// A needle's pull-out pickup: it tells its listeners when the player takes it.
class FakeNeedle : public engine::Behaviour, public IHandPickup {
  AERIE_COMPONENT(FakeNeedle, engine::Behaviour)

 public:
  // Most of the pickup interface is stubbed, since the health only subscribes, unsubscribes and
  // destroys.
  bool Held() const override { return false; }
  void ForceRelease() override {}
  engine::Rigidbody* body() const override { return nullptr; }
  bool CanBeCollected() const override { return false; }
  void Destroy() override {
    ++destroys;
    // Leaves the slot before going back to the pool, because the health takes a slot without
    // children to be free.
    transform()->SetParent(nullptr, false);
    GetComponent<PooledPrefab>()->ReturnToPool();
  }
  void AllowCatch() override {}
  void ScaleUpCollider(float) override {}
  void ScaleReturnCollider() override {}
  void AddPickupListener(IHandPickupListener* l) override { listeners.push_back(l); }
  // Removes each entry for the listener, so an empty list afterwards proves that the health has
  // let go.
  void RemovePickupListener(IHandPickupListener* l) override {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
  }
  // The player pulls it out.
  void Pull() {
    // Detached before the listeners hear of it, so the slot is already empty when the health
    // reacts.
    transform()->SetParent(nullptr, true);
    // Walks a copy, because OnPickup makes the health remove itself from `listeners` during the
    // loop.
    const std::vector<IHandPickupListener*> told = listeners;
    for (IHandPickupListener* l : told) l->OnPickup(this);
  }

  std::vector<IHandPickupListener*> listeners;
  int destroys = 0;
};

// With 4 slots each needle adds 0.2 to the healing floor, and each quarter of damage allows one
// more needle.
constexpr int kSlots = 4;

class BirdHealthTest : public pool_test::PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    AddTemplates();
    // A static flag that outlives a test, so it is reset both here and in TearDown.
    QuitToMainMenu::quitting = false;
  }
  void AddTemplates() {
    AddTemplate("Needle",
                "objects:\n  - {id: 1, name: Needle, components: [{type: PooledPrefab}, {type: FakeNeedle}]}\n");
    AddTemplate("Feathers", "objects:\n  - {id: 1, name: Feathers, components: [{type: PooledPrefab}]}\n");
    // The hint records are static as well; without clearing them the request counts would include
    // earlier rows.
    HintManager::requests.clear();
    HintManager::stopped.clear();
  }
  // A new world for the next row of a table.
  void Restart() {
    // Resetting the world drops the templates too, so they are added again before the next
    // MakeBird.
    engine::World::Reset();
    AddTemplates();
    exhaustedEvents = recoveredEvents = 0;
  }
  void TearDown() override {
    QuitToMainMenu::quitting = false;
    PoolTest::TearDown();
  }

  // A bird with `slots` needle slots and a pool of `needlesInPool` needles.
  FlyingPetBrain* MakeBird(int slots = kSlots, int needlesInPool = 8) {
    pools = MakePools({Entry(Template("Needle"), needlesInPool), Entry(Template("Feathers"), 2)});
    // Built inactive so that the brain wakes only after its animator, buffs, slots and needle
    // prefab are set.
    engine::GameObject* go = MakeInactiveObject("bird");
    anim = go->AddComponent<engine::Animator>();
    voice = go->AddComponent<BirdAudioEffects>();
    buffs = go->AddComponent<BuffableLocalTimers>();
    bird = go->AddComponent<FlyingPetBrain>();
    bird->animator = anim;
    bird->buffable = buffs;
    bird->birdAudio = voice;
    for (int i = 0; i < slots; ++i) bird->needleParents.emplace_back(MakeObject("slot", go)->transform());
    bird->needlePrefab = Template("Needle")->gameObject();
    go->SetActive(true);
    // Read after activation, because it is the brain that finds or adds the health component when
    // it is created.
    health = bird->damageable.Get();
    health->OnBirdExhausted.Add(engine::Delegate<void()>(this, &BirdHealthTest::Exhausted));
    health->OnBirdRecovered.Add(engine::Delegate<void()>(this, &BirdHealthTest::Recovered));
    return bird;
  }
  void Exhausted() { ++exhaustedEvents; }
  void Recovered() { ++recoveredEvents; }

  // Needs a live needle at index `i`; an entry whose object was destroyed can't be followed.
  FakeNeedle* Needle(int i) const { return health->currentNeedles[static_cast<size_t>(i)]->GetComponent<FakeNeedle>(); }
  // Matches hint and forced flag together, so the plain request on exhaustion and the forced one
  // after 30 seconds are counted apart.
  int Requests(HintManager::Hints hint, bool forced) const {
    return static_cast<int>(
        std::count(HintManager::requests.begin(), HintManager::requests.end(), HintManager::Request{hint, forced}));
  }
  // The slot each stuck needle hangs in, oldest first.
  std::vector<int> NeedleSlotsUsed() const {
    std::vector<int> used;
    for (const auto& n : health->currentNeedles) {
      for (int s = 0; s < static_cast<int>(bird->needleParents.size()); ++s) {
        // Entries whose object is gone are skipped, so the result can be shorter than
        // needleCount().
        if (n && n->transform()->parent() == bird->needleParents[static_cast<size_t>(s)].Get()) used.push_back(s);
      }
    }
    return used;
  }

  PrefabPools* pools = nullptr;
  engine::Animator* anim = nullptr;
  BirdAudioEffects* voice = nullptr;
  BuffableLocalTimers* buffs = nullptr;
  FlyingPetBrain* bird = nullptr;
  BirdDamageable* health = nullptr;
  int exhaustedEvents = 0;
  int recoveredEvents = 0;
};

// Each row starts from a bird at `start` damage (exhausted when `startExhausted`), applies one
// call and checks the damage, the latch, its events and the animator's bool.
TEST_F(BirdHealthTest, DamageAndTheExhaustionLatchFollowTheirThresholds) {
  enum Op { Take, Heal, Set };
  struct Case {
    const char* name;
    float start;
    bool startExhausted;
    Op op;
    float amount;
    float damage;
    bool exhausted;
    int exhaustedEvents;
    int recoveredEvents;
  };
  // The heal rows sit on both sides of the recovery threshold: 1 - 0.24 = 0.76 recovers, while 1 -
  // 0.2399 = 0.7601 does not. The set rows show that SetDamage keeps values outside 0 to 1.
  const Case cases[] = {
      {"a hit adds damage", 0.2f, false, Take, 0.3f, 0.5f, false, 0, 0},
      {"a hit stops at full damage and exhausts", 0.5f, false, Take, 2.0f, 1.0f, true, 1, 0},
      {"reaching exactly 1 exhausts", 0.75f, false, Take, 0.25f, 1.0f, true, 1, 0},
      {"a negative hit heals nothing", 0.5f, false, Take, -0.3f, 0.5f, false, 0, 0},
      {"an exhausted bird hit again is not exhausted again", 1.0f, true, Take, 0.5f, 1.0f, true, 0, 0},
      {"healing stops at 0", 0.3f, false, Heal, 5.0f, 0.0f, false, 0, 0},
      {"healed to 0.76 an exhausted bird recovers", 1.0f, true, Heal, 0.24f, 0.76f, false, 0, 1},
      {"at 0.7601 it stays exhausted", 1.0f, true, Heal, 0.2399f, 0.7601f, true, 0, 0},
      {"a negative heal raises damage to 1 without exhausting", 0.9f, false, Heal, -0.5f, 1.0f, false, 0, 0},
      {"set damage is not clamped and exhausts", 0.0f, false, Set, 1.5f, 1.5f, true, 1, 0},
      {"set damage below 0 is kept as given", 0.5f, false, Set, -0.2f, -0.2f, false, 0, 0},
      {"set damage to 0.5 recovers an exhausted bird", 1.0f, true, Set, 0.5f, 0.5f, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeBird();
    // Sets the latch through the real call, with the animator's bool. The starting damage is then
    // written directly, which leaves the latch alone.
    health->SetDamage(c.startExhausted ? 1.0f : 0.0f, 0);
    health->damage = c.start;
    // The setup itself may have raised an event and requested a hint, so the counts restart just
    // before the call under test.
    exhaustedEvents = recoveredEvents = 0;
    HintManager::requests.clear();
    switch (c.op) {
      case Take: health->TakeDamage(c.amount, false); break;
      case Heal: health->HealDamage(c.amount); break;
      case Set: health->SetDamage(c.amount, 0); break;
    }
    EXPECT_NEAR(health->damageTaken(), c.damage, 1e-6f);
    EXPECT_EQ(health->Exhausted(), c.exhausted);
    EXPECT_EQ(exhaustedEvents, c.exhaustedEvents);
    EXPECT_EQ(recoveredEvents, c.recoveredEvents);
    EXPECT_EQ(Requests(HintManager::NEEDLEPULL, false), c.exhaustedEvents) << "the needle hint comes with exhaustion";
    // The health writes the bool only when the latch flips, so rows without an event have no new
    // value to check.
    if (c.exhaustedEvents + c.recoveredEvents > 0) {
      EXPECT_EQ(anim->GetBool("exhausted"), c.exhausted);
    }
  }
}

TEST_F(BirdHealthTest, DamageResistanceScalesHitsAndAResistanceBelowZeroNeverHeals) {
  MakeBird();
  // The base of 1 is halved, so the hit of 0.4 adds 0.2.
  buffs->AddBuff(BuffDefinition::DAMAGERESISTANCE, BuffDefinition(BuffDefinition::MULTIPLY, 0.5f));
  health->TakeDamage(0.4f, false);
  EXPECT_NEAR(health->damageTaken(), 0.2f, 1e-6f);

  // Together with the 0.5 multiplier the resistance falls below zero in whichever order the two
  // are applied: (1 - 2) x 0.5 or 1 x 0.5 - 2. The negative product counts as 0, and the damage
  // stays at 0.2.
  buffs->AddBuff(BuffDefinition::DAMAGERESISTANCE, BuffDefinition(BuffDefinition::ADD, -2.0f));
  StepFrame();
  // Taken after the frame step, so the time left by the first hit can't satisfy the check below.
  const float before = engine::Time::realtimeSinceStartup();
  health->TakeDamage(0.4f, false);
  EXPECT_NEAR(health->damageTaken(), 0.2f, 1e-6f);
  EXPECT_GE(health->lastDamageTime, before) << "the hit still counts as a hit for the health bar";
}

TEST_F(BirdHealthTest, HitsStickOneNeedlePerHitIntoTheFirstFreeSlotUpToTheDamagesShare) {
  MakeBird();
  health->TakeDamage(0.6f, true);
  EXPECT_EQ(health->needleCount(), 1) << "floor(0.6 x 4) = 2 wanted, but one per hit";
  // A hit of 0 leaves the damage at 0.6 but still runs the needle step, which adds the second of
  // the 2 wanted needles.
  health->TakeDamage(0.0f, true);
  EXPECT_EQ(health->needleCount(), 2);
  health->TakeDamage(0.0f, true);
  EXPECT_EQ(health->needleCount(), 2) << "as many as the damage's share";
  // The damage reaches 0.7, and floor(2.8) is still 2.
  health->TakeDamage(0.1f, false);
  EXPECT_EQ(health->needleCount(), 2) << "a hit without needles adds none";

  // A needle already in slot 2 (by hand) keeps it from taking another.
  MakeObject("in the way", bird->needleParents[2]->gameObject());
  // At full damage all 4 slots are wanted. The first of these hits fills slot 3, and the rest find
  // no free slot because slot 2 already has a child.
  for (int i = 0; i < 10; ++i) health->TakeDamage(100.0f, true);
  EXPECT_TRUE(health->Exhausted());
  EXPECT_EQ(NeedleSlotsUsed(), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(exhaustedEvents, 1);
  EXPECT_EQ(Requests(HintManager::NEEDLEPULL, false), 1);
  EXPECT_EQ(health->GetNeedle(), health->currentNeedles.front().Get());
  EXPECT_EQ(health->GetNeedle()->transform()->localPosition(), engine::Vector3::zero);
}

TEST_F(BirdHealthTest, TenHardHitsLeaveAtMostOneNeedlePerSlotOrPooledNeedle) {
  struct Case {
    int slots;
    int pooled;
    int needles;
  };
  // Each row is held back by a different limit: 4 slots, ten hits with one needle each, a pool of
  // one, and no slots at all.
  const Case cases[] = {{4, 8, 4}, {12, 16, 10}, {4, 1, 1}, {0, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slots << " slots, " << c.pooled << " pooled");
    Restart();
    MakeBird(c.slots, c.pooled);
    // The brain's own call is used here, so its run of hits is covered together with the health.
    bird->ZeroHealthBirdFullNeedles();
    EXPECT_TRUE(health->Exhausted());
    EXPECT_EQ(health->needleCount(), c.needles);
  }
}

TEST_F(BirdHealthTest, StuckNeedlesHoldAFloorUnderHealingUntilOneIsPulled) {
  MakeBird();
  // More hits than slots, so that each slot is filled even though a hit brings at most one needle.
  for (int i = 0; i < 10; ++i) health->TakeDamage(100.0f, true);
  ASSERT_EQ(health->needleCount(), kSlots);
  // Far more than needed, so the result is the floor itself: 0.8 x 4/4.
  health->HealDamage(100.0f);
  EXPECT_NEAR(health->damageTaken(), 0.8f, 1e-6f);
  EXPECT_TRUE(health->Exhausted()) << "the full floor lies above the recovery damage";

  FakeNeedle* oldest = Needle(0);
  oldest->Pull();
  EXPECT_EQ(health->needleCount(), kSlots - 1);
  // The pull heals 0.25 / 4 = 0.0625, giving 0.7375. That lies above the new floor of 0.6, so it
  // isn't cut short, and below 0.76, so the bird recovers.
  EXPECT_NEAR(health->damageTaken(), 0.8f - 0.25f / kSlots, 1e-6f);
  EXPECT_FALSE(health->Exhausted());
  EXPECT_EQ(recoveredEvents, 1);
  EXPECT_TRUE(oldest->listeners.empty()) << "the health stops listening to a pulled needle";
  EXPECT_EQ(voice->played, (std::vector<std::string>{"bird_pain"}));
  EXPECT_TRUE(anim->IsTriggerSet("needleremoved"));

  health->HealDamage(100.0f);
  // Three needles are left, so healing now stops at 0.8 x 3/4 = 0.6.
  EXPECT_NEAR(health->damageTaken(), 0.8f * (kSlots - 1) / kSlots, 1e-6f);
  // The needle is no longer on the list, so a late report from it must not heal or remove anything
  // a second time.
  health->OnPickup(oldest);
  EXPECT_EQ(health->needleCount(), kSlots - 1) << "a pickup that is not stuck in the bird changes nothing";
}

TEST_F(BirdHealthTest, SetDamageClampsOnlyTheNeedleCountAndReplacesTheOldestNeedlesFirst) {
  MakeBird();
  // Ten needles are cut to the 4 slots. Unlike hits, one call fills them all, and damage 0.3 does
  // not limit the number.
  health->SetDamage(0.3f, 10);
  EXPECT_EQ(NeedleSlotsUsed(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_NEAR(health->damageTaken(), 0.3f, 1e-6f);

  FakeNeedle* first = Needle(0);
  // Destroyed behind the health's back: its entry stays on the list and still counts as the second
  // oldest.
  engine::Object::DestroyImmediate(Needle(1)->gameObject());
  // The list holds 4 entries, so the three oldest go: slot 0, the dead entry and slot 2. The
  // needle in slot 3 is the newest and stays.
  health->SetDamage(0.3f, 1);
  EXPECT_EQ(NeedleSlotsUsed(), (std::vector<int>{3}));
  EXPECT_EQ(first->destroys, 1);

  health->SetDamage(0.3f, -2);
  EXPECT_EQ(health->needleCount(), 0);
  // Removed needles have left their slots, so filling starts again from slot 0.
  health->SetDamage(0.3f, 2);
  EXPECT_EQ(NeedleSlotsUsed(), (std::vector<int>{0, 1}));
}

TEST_F(BirdHealthTest, ClearAllPullsEveryNeedleAndHealsTheBirdCompletely) {
  MakeBird();
  bird->ZeroHealthBirdFullNeedles();
  FakeNeedle* first = Needle(0);
  health->ClearAll();
  EXPECT_EQ(health->needleCount(), 0);
  // Compared exactly, because ClearAll assigns 0 instead of healing towards it.
  EXPECT_EQ(health->damageTaken(), 0.0f);
  EXPECT_FALSE(health->Exhausted());
  EXPECT_EQ(recoveredEvents, 1);
  EXPECT_EQ(first->destroys, 1);
  EXPECT_EQ(first->transform()->parent(), parked) << "back in its pool";
  // The voice plays only in OnReleaseNeedle, which ClearAll does not go through.
  EXPECT_TRUE(voice->played.empty()) << "clearing is no pull";
}

TEST_F(BirdHealthTest, AfterThirtySecondsAtFullDamageTheNeedleHintIsForcedOncePerStay) {
  engine::Time::SetSimulatedFrameRate(8.0f);  // exact eighths: 240 frames are 30 s
  MakeBird();
  // No needles are stuck, so the later heal of 0.1 isn't held up by a floor.
  health->TakeDamage(100.0f, false);
  StepFrames(240);
  EXPECT_EQ(Requests(HintManager::NEEDLEPULL, true), 0) << "30 s exactly is not yet past 30";
  StepFrames(1);
  EXPECT_EQ(Requests(HintManager::NEEDLEPULL, true), 1);
  EXPECT_EQ(std::count(HintManager::stopped.begin(), HintManager::stopped.end(), HintManager::BIRDITEMGRAB), 1);
  // Another 50 seconds at full damage: the count is already past the limit, so it can't cross it
  // again.
  StepFrames(400);
  EXPECT_EQ(Requests(HintManager::NEEDLEPULL, true), 1);

  // Leaving full damage starts the count over; so does the menu.
  health->HealDamage(0.1f);
  // The count is reset only in Update, so one frame must run while the damage is at 0.9; healing
  // and hitting within the same frame would go unnoticed.
  StepFrame();
  health->TakeDamage(1.0f, false);
  // 200 frames are 25 seconds, close to the limit, so a count that survived the quitting frame
  // would force the hint early in the next stretch.
  StepFrames(200);
  QuitToMainMenu::quitting = true;
  StepFrame();
  QuitToMainMenu::quitting = false;
  StepFrames(240);
  EXPECT_EQ(Requests(HintManager::NEEDLEPULL, true), 1);
  // The 241st frame after the reset brings 30.125 seconds, the first value above 30.
  StepFrames(1);
  EXPECT_EQ(Requests(HintManager::NEEDLEPULL, true), 2);
  EXPECT_FLOAT_EQ(anim->GetFloat("health"), 0.0f);
}

TEST_F(BirdHealthTest, RegenerationBuffsHealEachFrameAndTheAnimatorShowsTheHealth) {
  engine::Time::SetSimulatedFrameRate(10.0f);
  MakeBird();
  health->TakeDamage(0.5f, false);
  buffs->AddBuff(BuffDefinition::HEALTHREGEN, BuffDefinition(BuffDefinition::ADD, 0.2f));
  // Ten frames of 0.1 s at 0.2 per second heal 0.2 in all, from 0.5 to 0.3.
  StepFrames(10);
  EXPECT_NEAR(health->damageTaken(), 0.3f, 1e-4f);
  EXPECT_NEAR(anim->GetFloat("health"), 0.7f, 1e-4f);
  // StepFrames has already run the health for this frame, so the frame guard must turn this direct
  // call away.
  health->Update();
  EXPECT_NEAR(health->damageTaken(), 0.3f, 1e-4f) << "a second step in the same frame does nothing";
}

TEST_F(BirdHealthTest, AutoDamageMovesTheHealthIntoItsRange) {
  struct Case {
    const char* name;
    float damage;
    int needles;
    float minHealth;
    float maxHealth;
    float expectDamage;
  };
  // In the last row the health of 0.1 should rise to 0.5, but four needles stop the healing at
  // damage 0.8. The row in range expects no change.
  const Case cases[] = {
      {"too healthy", 0.1f, 0, 0.2f, 0.5f, 0.5f},
      {"too hurt", 0.9f, 0, 0.2f, 0.5f, 0.8f},
      {"in range", 0.6f, 0, 0.2f, 0.5f, 0.6f},
      {"too hurt, with needles holding the floor", 0.9f, 4, 0.5f, 1.0f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeBird();
    health->SetDamage(c.damage, c.needles);
    // Added to an inactive object so that OnEnable runs only once the range and the flag are set.
    // The bird has to exist by then, or nothing is applied.
    auto* range = MakeInactiveObject("part")->AddComponent<BirdAutoDamage>();
    range->minHealth = c.minHealth;
    range->maxHealth = c.maxHealth;
    range->setHealthOnEnable = true;
    range->gameObject()->SetActive(true);
    EXPECT_NEAR(health->damageTaken(), c.expectDamage, 1e-6f);
    EXPECT_EQ(health->needleCount(), c.needles) << "no needles are added";
  }
}

TEST_F(BirdHealthTest, TheSalveHealsByItsSpeedOnlyWithoutNeedlesButTheGamepadDownToTheFloor) {
  engine::Time::SetSimulatedFrameRate(10.0f);
  MakeBird();
  auto* salve = MakeComponent<BirdHealOnTouch>("salve");
  EXPECT_FALSE(salve->enabled()) << "off until the bird is in its trigger";
  // The curve maps 0 to 10 m/s onto 0 to 1 healing per second, so the rate is a tenth of the
  // speed.
  salve->healRateCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 1.0f);
  salve->gamepadHealRate = 1.0f;

  health->SetDamage(0.5f, 0);
  salve->SetEnabled(true);
  salve->transform()->SetPosition({0.5f, 0, 0});  // 5 m/s over the frame: 0.5 per second
  StepFrame();
  // 0.5 per second over a frame of 0.1 s heals 0.05.
  EXPECT_NEAR(health->damageTaken(), 0.45f, 1e-5f);
  StepFrame();
  EXPECT_NEAR(health->damageTaken(), 0.45f, 1e-5f) << "a still salve heals nothing";

  health->SetDamage(0.5f, 1);
  // The salve moves 1 m here, so it is the needle and not a lack of motion that keeps the damage
  // at 0.5.
  salve->transform()->SetPosition({1.5f, 0, 0});
  StepFrame();
  EXPECT_NEAR(health->damageTaken(), 0.5f, 1e-5f) << "a stuck needle stops the rubbing";

  // Switched off so that only the direct ApplyHeal calls can heal.
  salve->SetEnabled(false);
  for (int i = 0; i < 5; ++i) salve->ApplyHeal();
  // One needle in 4 slots puts the floor at 0.2, and the five calls together are enough to reach
  // it from 0.5.
  EXPECT_NEAR(health->damageTaken(), 0.8f / kSlots, 1e-5f) << "the gamepad heals with a needle in, to its floor";
}

// Rubbing works only with motion controls, while a collider of the bird is in the salve's
// trigger; another collider neither starts nor stops it.
TEST_F(BirdHealthTest, TheSalveWakesForTheBirdInItsTriggerOnlyWithMotionControls) {
  using Vr = FakeVRModeManager;
  struct Case {
    const char* name;
    int32_t mode;
    bool birdEnters;
    bool enabledAfterEnter;
  };
  // The last two rows each change one condition of the first: what enters the trigger, or the
  // controls.
  const Case cases[] = {
      {"motion controls, the bird", Vr::MOTIONTELEPORT, true, true},
      {"motion controls, something else", Vr::MOTIONFPS, false, false},
      {"gamepad, the bird", Vr::GAMEPADVR, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeBird();
    // Made again for each row, because Restart has reset the world that held the last one.
    MakeObject("VRModeManager")->AddComponent<Vr>()->controllerMode = c.mode;
    // The collider sits on a child of the bird, so the salve has to recognise a part of it and not
    // just the root object.
    engine::Collider* birdPart = MakeObject("wing", bird->gameObject())->AddComponent<engine::SphereCollider>();
    engine::Collider* stone = MakeComponent<engine::SphereCollider>("stone");
    auto* salveTrigger = MakeComponent<engine::SphereCollider>("salve");
    salveTrigger->SetIsTrigger(true);
    auto* salve = salveTrigger->gameObject()->AddComponent<BirdHealOnTouch>();
    engine::Collider* entering = c.birdEnters ? birdPart : stone;
    salveTrigger->SendTrigger(engine::TriggerMessage::Enter, entering);
    EXPECT_EQ(salve->enabled(), c.enabledAfterEnter);
    // Switched on by hand so that the exit checks mean something in the rows where entering did
    // not wake it.
    salve->SetEnabled(true);
    salveTrigger->SendTrigger(engine::TriggerMessage::Exit, stone);
    EXPECT_TRUE(salve->enabled());
    salveTrigger->SendTrigger(engine::TriggerMessage::Exit, birdPart);
    EXPECT_FALSE(salve->enabled());
  }
}

TEST_F(BirdHealthTest, BrokenNeedleSetupIsLoggedNamingTheField) {
  struct Case {
    const char* name;
    bool pooledNeedle;
    bool emptySlot;
    const char* logged;
  };
  const Case cases[] = {
      {"needle template without a pool", false, false, "needlePrefab is not a pooled template"},
      {"a slot left empty", true, true, "needleParents has an empty slot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Built by hand because MakeBird sets up a valid needle prefab and filled slots.
    pools = MakePools({Entry(Template("Needle"), 4)});
    engine::GameObject* go = MakeInactiveObject("bird");
    go->AddComponent<engine::Animator>();
    bird = go->AddComponent<FlyingPetBrain>();
    bird->needleParents.emplace_back(MakeObject("slot", go)->transform());
    if (c.emptySlot) bird->needleParents.emplace_back();
    // The loose object has no PooledPrefab, which is what the first row expects to be logged.
    bird->needlePrefab = c.pooledNeedle ? Template("Needle")->gameObject() : MakeObject("loose needle");
    go->SetActive(true);
    // The setup checks run in Start, which has not happened yet when SetActive returns.
    StepFrame();
    EXPECT_TRUE(LoggedError(c.logged));
    for (int i = 0; i < 4; ++i) bird->damageable->TakeDamage(100.0f, true);
    // With a pooled needle the first slot takes one and the empty slot is passed over on later
    // hits. Without one AddNeedle fails each time, yet the damage still reaches 1.
    EXPECT_EQ(bird->damageable->needleCount(), c.pooledNeedle ? 1 : 0) << "the bird is still hurt without failing";
    EXPECT_TRUE(bird->damageable->Exhausted());
  }
}

}  // namespace
}  // namespace game
