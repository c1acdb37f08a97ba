/*
 * Tests the bird's carrying, eating, equipment, buffs, health display, take-off and activation on
 * a bird put together from real components. The fixture wires up the bird with its two carry
 * bones, a circling target and a landing target on the glove, and a fake hand pickup counts what
 * the bird asks of the player's hand. Many tests walk a table of cases on the same bird, so each
 * round has to undo what it did before the next begins. Hooks, options, unlocks and the active pet
 * are static and outlive a bird, which is why the fixture or the tests set them afresh. Time moves
 * only when a test steps it, and some updates are called by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/options/options.h"
#include "game/core/options/options_test_support.h"
#include "game/core/timers/timer_manager.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/effects/damageable_renderer.h"
#include "game/ui/hud/ui_bar_base.h"
#include "game/world/interactables/impact_bomb_base.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// What the player's hand pickup tells the bird, with what the bird asks of it noted.
class FakeHandPickup : public engine::Behaviour, public IHandPickup {
  AERIE_COMPONENT(FakeHandPickup, engine::Behaviour)
 public:
  bool Held() const override { return held; }
  // Clears held just as a real release ends the hold. Code that asks Held only after releasing
  // gets false, which the "from the hand" case would show as an unwanted fetch.
  void ForceRelease() override {
    held = false;
    ++releases;
  }
  engine::Rigidbody* body() const override { return rb.Get(); }
  bool CanBeCollected() const override { return collectable; }
  // The object lives on until the end of the frame, so a test can still read the count right after
  // the call.
  void Destroy() override {
    ++destroys;
    engine::Object::Destroy(gameObject());
  }
  // The interface requires these three; they do nothing because no test here depends on them.
  void AllowCatch() override {}
  void ScaleUpCollider(float) override {}
  void ScaleReturnCollider() override {}

  bool held = false;
  bool collectable = false;
  int releases = 0;
  int destroys = 0;
  engine::Ref<engine::Rigidbody> rb;
};

class FlyingPetBrainBodyTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    // Kept inactive until the references below are set, so the components come to life on a fully
    // wired bird.
    auto* go = MakeInactiveObject("bird");
    go->AddComponent<engine::SphereCollider>();
    flyTo = go->AddComponent<FlyTo>();
    // Two sets of stats, because RefreshBirdStats chooses between them during activation.
    flyTo->stats = {go->AddComponent<FlyStats>(), go->AddComponent<FlyStats>()};
    anim = go->AddComponent<engine::Animator>();
    perched = go->AddComponent<LandedBehaviour>();
    bird = go->AddComponent<FlyingPetBrain>();
    bird->landedBehaviour = perched;
    bird->animator = anim;
    beak = MakeObject("beak", go)->transform();
    talons = MakeObject("talons", go)->transform();
    bird->holdObjectBone = beak;
    bird->talonHoldObjectBone = talons;
    go->SetActive(true);
    circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->circleTarget = circle;
    // The glove's landing target the bird fetches to, as the top module finds it on the whistle.
    handLanding = MakeComponent<FlyToTarget>("landing");
    // Kept in a static member so that the hook's lambda can reach it without capturing the
    // fixture.
    gloveLanding = handLanding;
    FlyingPetBrain::hooks.leftHandLandingTarget = [] { return gloveLanding.Get(); };
    PlayerInventory::instance().playerUnlocks = 0;
    InstallAutoFetch(true);
  }
  void TearDown() override {
    // The hook, the options and the unlocks would otherwise carry over into whichever test runs
    // next.
    FlyingPetBrain::hooks.leftHandLandingTarget = nullptr;
    Options::ResetForTests();
    PlayerInventory::instance().playerUnlocks = 0;
    aerie::testing::WorldTest::TearDown();
  }
  static void InstallAutoFetch(bool on) {
    // The definitions are replaced as a whole, so the old ones are cleared first. The slider's
    // third number is the value in force: 1 passes the bird's test for greater than 0 and 0 fails
    // it.
    Options::ResetForTests();
    auto defs = testing::PlainDefinitions();
    defs[Options::AUTOFETCH] = testing::Slider(0, 1, on ? 1 : 0);
    Options::SetDefinitions(testing::MakeDefinitions(defs));
  }
  // A damage-tint renderer over a sprite with a material of its own.
  DamageableRenderer* Renderer() {
    engine::GameObject* go = MakeInactiveObject("feathers");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->SetSharedMaterials({engine::Ref<engine::Material>(new engine::Material())});
    auto* renderer = go->AddComponent<DamageableRenderer>();
    // Set before the object is activated, so the renderer finds its sprite when it starts.
    renderer->rend = sprite;
    go->SetActive(true);
    return renderer;
  }
  // A pickup lying in the world; `hand` adds the player's hand pickup to it.
  BirdPickupableObject* Pickup(const char* name, bool hand = false, bool droppable = false) {
    engine::GameObject* go = MakeInactiveObject(name);
    // Well away from the bird, so that a pickup which fails to move to the bone is noticed.
    go->transform()->SetPosition({5, 1, 5});
    if (hand) go->AddComponent<FakeHandPickup>()->rb = go->AddComponent<engine::Rigidbody>();
    if (droppable) {
      auto* drop = go->AddComponent<BirdDroppableObject>();
      drop->targetType = BirdDroppableObject::GROUND;
      // With a hand pickup the object already has a rigidbody, and that one is shared instead of
      // adding a second.
      drop->body = go->GetComponent<engine::Rigidbody>() ? go->GetComponent<engine::Rigidbody>()
                                                         : go->AddComponent<engine::Rigidbody>();
    }
    auto* p = go->AddComponent<BirdPickupableObject>();
    go->SetActive(true);
    return p;
  }
  // Counts the item-grab hints whose forced flag matches. The carry timer's hints are the forced
  // ones.
  int Hints(bool forced) const {
    int n = 0;
    for (const HintManager::Request& r : HintManager::requests) {
      n += r.hint == HintManager::BIRDITEMGRAB && r.forced == forced ? 1 : 0;
    }
    return n;
  }

  // The flight model's landing message, which the path follower alone does not send.
  void Landed(FlyToTarget* perch) { perched->OnLanded(perch); }

  FlyTo* flyTo = nullptr;
  engine::Animator* anim = nullptr;
  LandedBehaviour* perched = nullptr;
  FlyingPetBrain* bird = nullptr;
  engine::Transform* beak = nullptr;
  engine::Transform* talons = nullptr;
  FlyToTarget* circle = nullptr;
  FlyToTarget* handLanding = nullptr;
  static inline engine::Ref<FlyToTarget> gloveLanding;
};

// Starts from a case where everything allows the fetch, then turns off one condition at a time, so
// each failing row points at a single condition.
TEST_F(FlyingPetBrainBodyTest, OnlyAnObjectTakenOutsideTheHandIsFetchedAndOnlyWithEverySwitchOn) {
  struct Case {
    const char* label;
    bool fromHand;
    bool allow;
    bool autoFetchable;
    bool option;
    bool fetches;
  };
  const Case cases[] = {
      {"from the world, everything on", false, true, true, true, true},
      {"from the hand", true, true, true, true, false},
      {"the caller does not allow it", false, false, true, true, false},
      {"not fetchable", false, true, false, true, false},
      {"the option is off", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // FetchingThisFrame compares frame counts, so without a new frame the fetch of the first case
    // would still show in the second.
    StepFrame();  // a fresh frame: no fetch yet
    InstallAutoFetch(c.option);
    FlyToTarget* elsewhere = MakeComponent<FlyToTarget>("elsewhere");
    // Gives the follower a known target. That it is unchanged afterwards proves no fetch was
    // ordered, and not merely that the flag is false.
    flyTo->target = elsewhere;
    BirdPickupableObject* stone = Pickup("stone", true);
    stone->autoFetchable = c.autoFetchable;
    auto* hand = stone->GetComponent<FakeHandPickup>();
    hand->held = c.fromHand;
    ASSERT_TRUE(bird->FinishPickup(stone, c.allow));
    EXPECT_EQ(hand->releases, 1) << "the player lets go in every case";
    // The body is made kinematic whether or not the player held the object.
    EXPECT_TRUE(hand->rb->isKinematic());
    EXPECT_EQ(flyTo->target.Get(), c.fetches ? handLanding : elsewhere);
    EXPECT_EQ(bird->FetchingThisFrame(), c.fetches);
    // An empty beak is needed for the next round, as FinishPickup refuses while something is
    // carried.
    bird->ReleaseHeldObject();
  }
}

// Covers both bones, the choice of offset by stance, a stance without an offset and a pickup that
// keeps its orientation, then checks that the release leaves the object where it was.
TEST_F(FlyingPetBrainBodyTest, APickupSitsOnTheBoneOfItsCarryWithTheOffsetOfTheBirdsStanceOrNone) {
  const engine::Quaternion turned = engine::Quaternion::Euler(0, 90, 0);
  struct Case {
    const char* label;
    BirdPickupableObject::CarryType carry;
    int stance;
    bool retain;
    Vector3 position;
    bool rotated;  // takes the offset's rotation
  };
  const Case cases[] = {
      {"beak, the baby's offset", BirdPickupableObject::BEAK, 1, false, {0, 0, 2}, true},
      {"talons, the adult's offset", BirdPickupableObject::TALONS, 0, false, {0, 0, 1}, true},
      {"no offset for the stance: none", BirdPickupableObject::BEAK, 2, false, {0, 0, 0}, false},
      {"keeps its own orientation", BirdPickupableObject::BEAK, 1, true, {0, 0, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bird->birdHandStance = c.stance;
    BirdPickupableObject* stone = Pickup("stone");
    // A tilt that matches neither the offset's rotation nor the identity, so a kept orientation
    // cannot be mistaken for a written one.
    stone->transform()->SetRotation(engine::Quaternion::Euler(45, 0, 0));
    const engine::Quaternion worldBefore = stone->transform()->rotation();
    stone->carryType = c.carry;
    stone->retainWorldOrientation = c.retain;
    // Index 0 lies 1 along z and index 1 lies 2 along z. Stance 2 is past the end, so its row
    // expects position zero and the identity rotation.
    stone->birdBodyTypeOffsets = {{{0, 0, 1}, turned}, {{0, 0, 2}, turned}};
    ASSERT_TRUE(bird->FinishPickup(stone, false));
    engine::Transform* bone = c.carry == BirdPickupableObject::TALONS ? talons : beak;
    EXPECT_EQ(stone->transform()->parent(), bone);
    EXPECT_EQ(stone->transform()->localPosition(), c.position);
    if (c.retain) {
      // Compared in world space, because the object turned with no one: only its local rotation
      // changed to fit the new parent.
      EXPECT_EQ(stone->transform()->rotation(), worldBefore);
    } else {
      EXPECT_EQ(stone->transform()->localRotation(), c.rotated ? turned : engine::Quaternion::identity);
    }
    EXPECT_EQ(anim->GetBool("heavycarry"), c.carry == BirdPickupableObject::TALONS);
    bird->ReleaseHeldObject();
    EXPECT_EQ(stone->transform()->parent(), bird->transform()->root()) << "under the root of the bird's hierarchy";
    // The bone's pose applied to the local offset gives the carried world position, which the
    // release must keep while changing the parent.
    EXPECT_EQ(stone->transform()->position(), bone->position() + bone->rotation() * c.position)
        << "where it was carried";
    EXPECT_EQ(stone->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(anim->GetBool("heavycarry"));
  }
}

TEST_F(FlyingPetBrainBodyTest, APickupWhileCarryingIsRefusedAndChangesNothing) {
  BirdPickupableObject* first = Pickup("first");
  BirdPickupableObject* second = Pickup("second", true);
  int changes = 0;
  // Counts announcements: one for the first pickup, and none for the refused one.
  FlyingPetBrain::OnHeldObjectChanged.Add([&] { ++changes; });
  ASSERT_TRUE(bird->FinishPickup(first, true));
  EXPECT_FALSE(bird->FinishPickup(second, true));
  EXPECT_EQ(bird->HeldObject(), first);
  EXPECT_EQ(changes, 1);
  // Still without a parent, so the refusal came before any reparenting.
  EXPECT_EQ(second->transform()->parent(), nullptr);
  EXPECT_EQ(second->GetComponent<FakeHandPickup>()->releases, 0) << "the player keeps it";
  EXPECT_TRUE(bird->IsHolding(first->gameObject()));
  // Asked with the component here and with the game object on the line before, so both forms
  // IsHolding accepts are used.
  EXPECT_FALSE(bird->IsHolding(second));
}

// Steps through the whole timetable for three loads. Only the collectable that is not a bomb ever
// starts the timer.
TEST_F(FlyingPetBrainBodyTest, ACarriedCollectableHintsAt45SecondsThenEvery60UnlessItIsABomb) {
  struct Case {
    const char* label;
    bool collectable;
    bool bomb;
    int hintsBy165s;  // at 45, 105 and 165 seconds
  };
  const Case cases[] = {
      {"a collectable", true, false, 3},
      {"not collectable", false, false, 0},
      {"a collectable bomb", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The request list is static, so the hints of the previous case would be counted again.
    HintManager::requests.clear();
    BirdPickupableObject* gem = Pickup("gem", true);
    gem->GetComponent<FakeHandPickup>()->collectable = c.collectable;
    if (c.bomb) gem->gameObject()->AddComponent<ImpactBombBase>();
    ASSERT_TRUE(bird->FinishPickup(gem, false));
    // Steps frame by frame and calls the hint update by hand after each, since a hint is only
    // asked for when that update sees the timer finished.
    auto runFor = [&](float seconds) {
      const float end = engine::Time::timeSinceLevelLoad() + seconds;
      while (engine::Time::timeSinceLevelLoad() < end) {
        StepFrame();
        bird->UpdateHeldObjectHint();
      }
    };
    // The runs end at about 44.5, 45.5, 104.5 and 165 seconds, just before and just after the
    // first hint, just before the second, and at the third.
    runFor(44.5f);
    EXPECT_EQ(Hints(true), 0) << "not before 45 seconds";
    runFor(1.0f);
    EXPECT_EQ(Hints(true), c.hintsBy165s > 0 ? 1 : 0);
    runFor(59.0f);
    EXPECT_EQ(Hints(true), c.hintsBy165s > 0 ? 1 : 0) << "the next one comes 60 seconds later";
    runFor(60.5f);
    EXPECT_EQ(Hints(true), c.hintsBy165s);
    bird->ReleaseHeldObject();
    // Longer than the 60-second interval, so a timer left running by the release would show up as
    // one more hint.
    runFor(61.0f);
    EXPECT_EQ(Hints(true), c.hintsBy165s) << "released: no more hints";
    EXPECT_FALSE(FlyingPetBrain::forcedHeldObjectHintTimer.IsSet());
  }
}

TEST_F(FlyingPetBrainBodyTest, DroppingNowReleasesOnlyADroppableWithTheBirdsVelocity) {
  struct Case {
    const char* label;
    bool droppable;
    bool dropped;
  };
  const Case cases[] = {{"droppable", true, true}, {"not droppable: stays in the beak", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The rigidbody is added in the first round and reused in the second, since the bird is the
    // same.
    bird->body = bird->gameObject()->GetComponent<engine::Rigidbody>()
                     ? bird->body
                     : bird->gameObject()->AddComponent<engine::Rigidbody>();
    // A velocity with two different parts, so a drop that starts from rest or takes only the speed
    // would not match.
    bird->body->SetVelocity({0, -1, 3});
    BirdPickupableObject* rock = Pickup("rock", false, c.droppable);
    ASSERT_TRUE(bird->FinishPickup(rock, false));
    bird->DropNow();
    EXPECT_EQ(bird->HeldObject() == nullptr, c.dropped);
    if (c.dropped) {
      EXPECT_EQ(rock->droppable->body->velocity(), Vector3(0, -1, 3));
      // The bird's collider is what DropNow passes on as the one that held the object.
      EXPECT_EQ(rock->droppable->lastHolder.Get(), bird->GetComponent<engine::Collider>());
    } else {
      // DropNow returned before releasing anything, so the rock is still on the beak bone and the
      // test lets it go itself.
      EXPECT_EQ(rock->transform()->parent(), beak);
      bird->ReleaseHeldObject();
    }
  }
}

TEST_F(FlyingPetBrainBodyTest, DestroyingTheCarriedObjectGoesThroughItsHandPickupElseItsObject) {
  struct Case {
    const char* label;
    bool hand;
  };
  for (const Case& c : {Case{"a hand pickup destroys itself", true}, Case{"anything else is destroyed", false}}) {
    SCOPED_TRACE(c.label);
    BirdPickupableObject* item = Pickup("item", c.hand);
    // Held as a reference that turns null on destruction, which a plain pointer would not do.
    engine::Ref<engine::GameObject> go = item->gameObject();
    ASSERT_TRUE(bird->FinishPickup(item, false));
    if (c.hand) {
      // Fetched before the call, because the bird no longer knows the object afterwards.
      FakeHandPickup* hand = item->GetComponent<FakeHandPickup>();
      bird->DestroyHeldObject();
      EXPECT_EQ(hand->destroys, 1);
    } else {
      bird->DestroyHeldObject();
      // Switched off at once, although the object itself is destroyed only when the frame ends.
      EXPECT_FALSE(go->activeSelf());
    }
    EXPECT_EQ(bird->HeldObject(), nullptr);
    // Carries out the pending destruction, so the reference can be checked in both cases.
    StepFrame();
    EXPECT_FALSE(go) << "gone after the frame";
  }
}

TEST_F(FlyingPetBrainBodyTest, TheBuffGlowHoldsUntilItsLastQuarterSecondThenFadesOut) {
  DamageableRenderer* renderer = Renderer();
  auto* sprite = renderer->GetComponent<engine::SpriteRenderer>();
  bird->damageableRenderers = {renderer};
  // One colour for each category, as the list is indexed by category. The one under test is green,
  // so the wrong index would give white.
  bird->buffColors.assign(BuffDefinition::MAX, engine::Color(1, 1, 1, 1));
  bird->buffColors[BuffDefinition::SPEED] = engine::Color(0, 1, 0, 1);
  StepFrame();  // level time past zero
  // Starts inactive, because ShowBuffEffects has to switch the object on before playing it.
  auto* effect = MakeInactiveObject("glow")->AddComponent<engine::ParticleSystem>();
  bird->healthBuffEffects = {effect};
  bird->ShowBuffEffects(BuffDefinition::SPEED);
  EXPECT_TRUE(effect->gameObject()->activeSelf());
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_EQ(effect->startColor, engine::Color(0, 1, 0, 1));
  auto alpha = [&] { return sprite->propertyBlockValues(0).GetColor(DamageableRenderer::buffColorId()).a; };
  struct Step {
    float remaining;
    float alpha;
  };
  // Alpha is the time left times 4, clamped to 1: 0.3 gives 1.2 and so 1, 0.25 gives exactly 1,
  // 0.125 gives 0.5 and 0 gives 0.
  for (const Step& s : {Step{0.5f, 1.0f}, Step{0.3f, 1.0f}, Step{0.25f, 1.0f}, Step{0.125f, 0.5f}, Step{0.0f, 0.0f}}) {
    SCOPED_TRACE(s.remaining);
    // Sets the finish time directly, so the remaining time is exact and does not depend on the
    // length of a frame.
    bird->buffGlowTimer.finishTime = clock::LevelTime() + s.remaining;
    bird->UpdateBuffGlow();
    EXPECT_NEAR(alpha(), s.alpha, 1e-4f);
    // Only alpha fades; the colour itself keeps its full green to the end.
    EXPECT_EQ(sprite->propertyBlockValues(0).GetColor(DamageableRenderer::buffColorId()).g, 1.0f);
  }
  // The last step had no time left, so alpha 0 was written first and the timer cleared after that.
  EXPECT_FALSE(bird->buffGlowTimer.IsSet()) << "cleared once finished";
}

TEST_F(FlyingPetBrainBodyTest, BuffsRaiseTheDiscountEventOnlyOnAChangeButShowCollectablesEveryTime) {
  auto* buffs = bird->gameObject()->AddComponent<BuffableLocalTimers>();
  bird->buffable = buffs;
  int discountEvents = 0;
  std::vector<bool> shown;
  FlyingPetBrain::OnStoreDiscountChanged.Add([&] { ++discountEvents; });
  FlyingPetBrain::OnShowCollectables.Add([&](bool v) { shown.push_back(v); });
  bird->UpdateBirdBuffs();
  // The base factor of 1 without a buff equals the value before, so there is no change to
  // announce.
  EXPECT_EQ(discountEvents, 0) << "still the default discount";
  EXPECT_EQ(FlyingPetBrain::StoreDiscount(), 1.0f);
  BuffDefinition cheaper;
  // Multiplies the base of 1, giving 0.8. The dig buff below keeps the default type and raises the
  // base of 0 to 2.
  cheaper.type = BuffDefinition::MULTIPLY;
  cheaper.amount = 0.8f;
  buffs->AddBuff(BuffDefinition::DISCOUNT, cheaper);
  BuffDefinition dig;
  dig.amount = 2.0f;
  buffs->AddBuff(BuffDefinition::DIGSPEED, dig);
  bird->UpdateBirdBuffs();
  // Repeated on purpose: the discount goes from 1 to 0.8 on the call before and stays there on
  // this one, so one event is expected.
  bird->UpdateBirdBuffs();
  EXPECT_EQ(discountEvents, 1);
  EXPECT_NEAR(FlyingPetBrain::StoreDiscount(), 0.8f, 1e-6f);
  // Three updates give three events, all false, as no buff shows collectables.
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(bird->CanDig());
  EXPECT_EQ(bird->DigSpeed(), 2.0f);
  EXPECT_EQ(bird->Stealth(), 1.0f);
}

// The land-end animation is due one second after landing on a plain perch, but only if the bird is
// still on it. A chaining perch schedules none.
TEST_F(FlyingPetBrainBodyTest, ActivationOntoAChainingPerchLeavesAtOnceOntoAPlainOneTheLandEndPlaysASecondLater) {
  struct Case {
    const char* label;
    bool chained;
    bool stillThere;
    const char* landTrigger;
    bool landEnd;
  };
  const Case cases[] = {
      {"a chaining perch: off at once", true, true, "roost", false},
      {"a plain perch, still there: its own trigger", false, true, "roost", true},
      {"a plain perch, left for another before the second", false, false, "roost", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The pet is emptied first, so the check below proves that this activation set it.
    FlyingPetBrain::pet.Reset();
    anim->ClearWrites();
    FlyToTarget* perch = MakeComponent<FlyToTarget>("perch");
    FlyToTarget* next = MakeComponent<FlyToTarget>("next");
    if (c.chained) perch->flyToAfterReach = next;
    perch->landTrigger = c.landTrigger;
    auto* spot = MakeObject("spot")->transform();
    spot->SetPosition({1, 2, 3});
    bird->ActivateBird(spot, perch);
    // Sent by hand, so that LandedAt names the perch, which the delayed land-end compares with the
    // one it was scheduled for.
    Landed(perch);
    EXPECT_EQ(FlyingPetBrain::pet.Get(), bird);
    EXPECT_EQ(bird->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(bird->LandedAt(), perch->transform());
    if (c.chained) {
      EXPECT_EQ(flyTo->target.Get(), next);
    }
    if (!c.stillThere) {
      FlyToTarget* other = MakeComponent<FlyToTarget>("other");
      // Moves the bird to another perch before the second is up. The timer still runs out, but
      // finds a different perch and plays nothing.
      bird->ForceLandImmediate(other, "", 0.0f, true, true, false);
      Landed(other);
    }
    // The two steps reach 0.9 and then 1.1 seconds, either side of the one-second delay. Timers
    // fire only in OnUpdate, so it is called after each step.
    StepSeconds(0.9f);
    TimerManager::OnUpdate();
    EXPECT_FALSE(anim->GetBool("landed")) << "not before the second";
    StepSeconds(0.2f);
    TimerManager::OnUpdate();
    EXPECT_EQ(anim->GetBool("landed"), c.landEnd);
    // Searches the recorded writes, because a trigger is an event and the landed flag alone would
    // not show which animation was chosen.
    bool ownTrigger = false;
    for (const engine::AnimatorWrite& w : anim->writes()) {
      ownTrigger |= w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == c.landTrigger;
    }
    EXPECT_EQ(ownTrigger, c.landEnd);
    // The animator is shared by all cases, and a flag left set would fail the "not before the
    // second" check of the next.
    anim->SetBool("landed", false);
  }
}

TEST_F(FlyingPetBrainBodyTest, EquipmentIsPutOnAndFinishedUnlessTheUnlockPreventsIt) {
  auto* manager = bird->gameObject()->AddComponent<BirdEquipmentManager>();
  bird->equipmentManager = manager;
  struct Case {
    const char* label;
    bool prevented;
  };
  for (const Case& c : {Case{"allowed", false}, Case{"prevented", true}}) {
    SCOPED_TRACE(c.label);
    PlayerInventory::instance().playerUnlocks = c.prevented ? PlayerInventory::PREVENT_BIRD_EQUIP : 0;
    auto* hat = MakeComponent<BirdEquipment>("hat");
    auto* postEquip = hat->gameObject()->AddComponent<carry_test::ExecCounter>();
    // Counts runs of the item's own post-equip step, which shows that PostEquip was reached and
    // not just OnEquip.
    hat->OnPostEquip = postEquip;
    bird->Equip(hat);
    EXPECT_EQ(manager->GetEquipment(BirdEquipment::HEAD), c.prevented ? nullptr : hat);
    EXPECT_EQ(postEquip->runs, c.prevented ? 0 : 1);
    // Unequip does not look at the unlock. In the prevented case the hat was never put on, and the
    // manager must be empty either way.
    bird->Unequip(hat);
    EXPECT_FALSE(manager->HasAnyEquipment());
  }
}

TEST_F(FlyingPetBrainBodyTest, BeforeATakeOffTheBirdGrabsWhatItWasToldToTakeOrAnticipates) {
  struct Case {
    const char* label;
    bool grab;
    bool perched;
    const char* trigger;
  };
  const Case cases[] = {
      {"a grab on take-off, from a perch", true, true, "pretakeoffpickup"},
      {"a plain take-off, from a perch", false, true, "pretakeoff"},
      {"a plain take-off in the air", false, false, "pretakeoff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    anim->ClearWrites();
    // OnPreTakeoff sets this only from a perch, so it has to start out false for the case in the
    // air to mean anything.
    perched->useQuickTurn = false;
    if (c.perched) {
      FlyToTarget* branch = MakeComponent<FlyToTarget>("branch");
      bird->ForceLandImmediate(branch, "", 0.0f, true, true, false);
      Landed(branch);
    }
    BirdPickupableObject* prey = Pickup("prey");
    // Without this the prey merely lies in the world, and the bird must leave it there.
    if (c.grab) bird->takeoffPickupObject = prey;
    bird->OnPreTakeoff();
    bool fired = false;
    // The pickup may set animator values of its own, so the expected trigger is looked for among
    // all the writes.
    for (const engine::AnimatorWrite& w : anim->writes()) {
      fired |= w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == c.trigger;
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(bird->HeldObject(), c.grab ? prey : nullptr);
    EXPECT_FALSE(bird->takeoffPickupObject);
    EXPECT_EQ(perched->useQuickTurn, c.perched);
    bird->ReleaseHeldObject();
    // Ends the landing, so the last case really starts in the air and not on the branch of the
    // case before.
    bird->gameObject()->SendMessage("OnTakeOff");
  }
  bird->takeoffPickupObject = Pickup("late");
  // Sent without OnPreTakeoff, so the grab was never attempted and must not linger until a later
  // take-off.
  bird->gameObject()->SendMessage("OnTakeOff");
  EXPECT_FALSE(bird->takeoffPickupObject) << "the take-off forgets a grab it did not make";
}

TEST_F(FlyingPetBrainBodyTest, EatenFoodSitsInTheSocketAndTheMealIsAnnounced) {
  engine::Transform* socket = MakeObject("socket", bird->gameObject())->transform();
  // A scaled socket and a berry with its own scale and position show that the berry's local values
  // are reset, not carried over from the world.
  socket->SetLocalScale({2, 2, 2});
  bird->foodSocket = socket;
  engine::GameObject* meat = MakeInactiveObject("meat");
  bird->meatObj = meat;
  int fed = 0;
  FlyingPetBrain::OnFedEvent.Add([&] { ++fed; });
  // Moves level time past zero, so the meal time checked below is a real reading.
  StepSeconds(1.0f);
  auto* berry = MakeComponent<BirdEatObject>("berry");
  berry->transform()->SetPosition({3, 3, 3});
  berry->transform()->SetLocalScale({5, 5, 5});
  bird->OnEat(berry);
  EXPECT_EQ(berry->transform()->parent(), socket);
  EXPECT_EQ(berry->transform()->localPosition(), Vector3::zero);
  EXPECT_EQ(berry->transform()->localRotation(), engine::Quaternion::identity);
  EXPECT_EQ(berry->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(fed, 1);
  EXPECT_FLOAT_EQ(bird->lastEatTime, engine::Time::timeSinceLevelLoad());
  // The overload for meat: it shows the meat object and notes the time, but raises no event.
  bird->OnEat();
  EXPECT_TRUE(meat->activeSelf()) << "meat from the hand shows in the beak";
  EXPECT_EQ(fed, 1) << "only food eaten from the world is announced";
}

TEST_F(FlyingPetBrainBodyTest, DeactivatingTheBirdDropsItsLoadEndsTheStrokeAndHandsOverThePet) {
  auto* stroke = bird->gameObject()->AddComponent<StrokePet>();
  // Set directly, so that there is a stroke for the deactivation to abort.
  stroke->isStroking = true;
  bird->strokePet = stroke;
  BirdPickupableObject* stone = Pickup("stone");
  ASSERT_TRUE(bird->FinishPickup(stone, false));
  // The bird has to be the pet at this point, or the check for an empty pet further down would
  // prove nothing.
  ASSERT_EQ(FlyingPetBrain::pet.Get(), bird);
  bird->DeactivateBird();
  EXPECT_EQ(bird->HeldObject(), nullptr);
  // The stone must leave the bone, or it would be switched off together with the bird.
  EXPECT_NE(stone->transform()->parent(), beak);
  EXPECT_FALSE(stroke->stroking());
  EXPECT_EQ(FlyingPetBrain::pet.Get(), nullptr);
  EXPECT_FALSE(bird->gameObject()->activeSelf());
}

TEST_F(FlyingPetBrainBodyTest, TheHealthBarsShowWhatIsLeftAndTheRenderersTheDamage) {
  auto* health = bird->gameObject()->AddComponent<BirdDamageable>();
  bird->damageable = health;
  auto* bar = MakeComponent<UIBarBase>("bar");
  DamageableRenderer* renderer = Renderer();
  auto* sprite = renderer->GetComponent<engine::SpriteRenderer>();
  bird->healthBars = {bar};
  bird->damageableRenderers = {renderer};
  // Unhurt, a quarter damaged and exhausted: the bar shows 1, 0.75 and 0 while the renderer gets
  // the damage itself.
  for (float damage : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(damage);
    // Written straight to the field, so the display is tested apart from the rules for taking
    // damage.
    health->damage = damage;
    bird->UpdateHealthDisplay();
    EXPECT_FLOAT_EQ(bar->percent, 1.0f - damage);
    EXPECT_FLOAT_EQ(sprite->propertyBlockValues(0).GetFloat(DamageableRenderer::damagedId()), damage);
  }
}

}  // namespace
}  // namespace game
