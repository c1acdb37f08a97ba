/*
 * Tests the target registry, the validity rules, the hints, the highlights and the blow marker
 * through real targets and a bird. Most tests build targets with the fixture's helpers, change the
 * bird or the target, then read the static lists and the hint, highlight or marker state. Those
 * lists are shared by all targets, so the table-driven tests reset the world before each case.
 * Tests that expect hints to follow the bird by themselves must first point FlyingPetBrain::hooks
 * at UpdateAllRequirements.
 */
#include "game/bird/companion/bird_tools/whistle_target_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/box_collider.h"
#include "game/bird/companion/bird_tools/whistle_target_test_support.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/player/damage/damageable.h"
#include "game/world/interactables/impact_bomb_base.h"

namespace game::whistle_test {
namespace {

using Targets = std::vector<WhistleTargetBase*>;

// Unwraps the refs to plain pointers, so one comparison checks both which targets are listed and
// their order.
Targets Listed(const std::vector<engine::Ref<WhistleTargetBase>>& list) {
  Targets out;
  for (const engine::Ref<WhistleTargetBase>& r : list) out.push_back(r.Get());
  return out;
}

class WhistleTargetBaseTest : public WhistleTargetTest {
 protected:
  // Puts a pickup in the bird's beak; with `bomb` it is a bomb.
  BirdPickupableObject* GiveBird(bool bomb) {
    // Built inactive, so the bomb component is already there when the object wakes and the bird
    // takes it.
    engine::GameObject* go = MakeInactiveObject(bomb ? "bomb" : "stone");
    auto* pickup = go->AddComponent<BirdPickupableObject>();
    if (bomb) go->AddComponent<ImpactBombBase>();
    go->SetActive(true);
    bird->FinishPickup(pickup, false);
    return pickup;
  }
};

// Enabled targets are listed in order of enabling; those with a hint and requirements a
// second time. A hint without requirements is simply shown; disabling hides it.
TEST_F(WhistleTargetBaseTest, TargetsAreListedWhileEnabledAndTheirHintsShowAndHide) {
  InteractiveHint* plainHint = MakeHint("plain", false);
  InteractiveHint* emptyBeakHint = MakeHint("empty beak", false);
  // Has a requirement but no hint, so it should appear in the first list only.
  auto* bare = MakeTarget("bare", Bit(Req::CANDIG));
  auto* plain = MakeTarget("plain", 0, plainHint);
  auto* emptyBeak = MakeTarget("empty beak", Bit(Req::NOTHINGHELD), emptyBeakHint);

  EXPECT_EQ(Listed(WhistleTargetBase::allWhistleTargets), (Targets{bare, plain, emptyBeak}));
  EXPECT_EQ(Listed(WhistleTargetBase::whistleTargetsWithRequirements), (Targets{emptyBeak}))
      << "a target without a hint, or without requirements, has nothing to follow";
  EXPECT_TRUE(HintShown(plainHint));
  EXPECT_TRUE(HintShown(emptyBeakHint)) << "the beak is empty";

  // The two targets go off in different ways, one by its component and one by its object; both
  // must end in OnDisable.
  plain->SetEnabled(false);
  emptyBeak->gameObject()->SetActive(false);
  EXPECT_EQ(Listed(WhistleTargetBase::allWhistleTargets), (Targets{bare}));
  EXPECT_TRUE(WhistleTargetBase::whistleTargetsWithRequirements.empty());
  EXPECT_FALSE(HintShown(plainHint));
  EXPECT_FALSE(HintShown(emptyBeakHint));

  plain->SetEnabled(true);
  EXPECT_EQ(Listed(WhistleTargetBase::allWhistleTargets), (Targets{bare, plain})) << "listed again, at the end";
  EXPECT_TRUE(HintShown(plainHint));

  // Requirements dropped while listed: disabling still takes it out of the second list.
  emptyBeak->gameObject()->SetActive(true);
  // With the bits at 0 the target no longer looks like one that belongs in the second list, so
  // this fails if OnDisable decides by the current requirements.
  emptyBeak->requirements = 0;
  emptyBeak->SetEnabled(false);
  EXPECT_TRUE(WhistleTargetBase::whistleTargetsWithRequirements.empty());
}

// Each row sets up one bird and one target. Rows for a missing ability often grant the others,
// which shows that the right bit is tested. Combined bits must all hold: dig and shock-proof give
// 1 | 2 = 3, so a bird that can only dig passes the first check and fails the second.
TEST_F(WhistleTargetBaseTest, ValidOnlyWhenEnabledAndEveryRequiredAbilityHolds) {
  struct Case {
    const char* name;
    int32_t requirements;
    bool withBird;
    bool canDig, shockProof;
    float damageBuff;
    int carried;  // 0 nothing, 1 a stone, 2 a bomb
    bool enabled;
    bool valid;
  };
  const int32_t dig = Bit(Req::CANDIG), shock = Bit(Req::SHOCKPROOF), bomb = Bit(Req::BOMB);
  const int32_t beak = Bit(Req::DAMAGEBEAK), empty = Bit(Req::NOTHINGHELD);
  const Case cases[] = {
      {"no requirements, no bird", 0, false, false, false, 0, 0, true, true},
      {"no requirements, disabled", 0, true, false, false, 0, 0, false, false},
      {"requirements without a bird", empty, false, false, false, 0, 0, true, false},
      {"dig, can dig", dig, true, true, false, 0, 0, true, true},
      {"dig, cannot", dig, true, false, true, 1, 2, true, false},
      {"shock-proof", shock, true, false, true, 0, 0, true, true},
      {"shock-proof, not", shock, true, true, false, 1, 0, true, false},
      {"damage beak, buff above 0", beak, true, false, false, 0.5f, 0, true, true},
      {"damage beak, buff 0", beak, true, true, true, 0, 0, true, false},
      {"bomb, carries one", bomb, true, false, false, 0, 2, true, true},
      {"bomb, carries a stone", bomb, true, false, false, 0, 1, true, false},
      {"empty beak, empty", empty, true, false, false, 0, 0, true, true},
      {"empty beak, carries a stone", empty, true, true, true, 1, 1, true, false},
      {"dig and shock-proof, only dig", dig | shock, true, true, false, 0, 0, true, false},
      {"dig and shock-proof, both", dig | shock, true, true, true, 0, 0, true, true},
      {"bomb and empty beak never hold together", bomb | empty, true, false, false, 0, 2, true, false},
      {"every ability, disabled", dig, true, true, true, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous row's bird and targets; without it the rows that expect no bird could
    // still find one.
    engine::World::Reset();
    if (c.withBird) {
      MakeBird();
      bird->SetCanDig(c.canDig);
      bird->SetShockProof(c.shockProof);
      bird->SetDamageBuff(c.damageBuff);
      if (c.carried != 0) GiveBird(c.carried == 2);
    }
    auto* target = MakeTarget("target", c.requirements);
    // Set after creation, so a disabled row covers a target that was enabled first and then
    // switched off.
    target->SetEnabled(c.enabled);
    EXPECT_EQ(target->IsValidTarget(), c.valid);
  }
}

// The brain re-checks the targets when an ability or the beak changes: a target's hint follows.
TEST_F(WhistleTargetBaseTest, HintsFollowTheBirdsAbilitiesAndBeak) {
  // Without this hook the bird's setters would not reach the targets, and the hints would keep the
  // state they had on enabling. It is set once, ahead of the per-case resets.
  FlyingPetBrain::hooks.updateAllWhistleRequirements = &WhistleTargetBase::UpdateAllRequirements;
  struct Case {
    const char* name;
    Req requirement;
    // Gain makes the requirement hold and lose breaks it again. These are plain function pointers,
    // so their lambdas cannot capture the fixture; that is why the empty beak row has no lose and
    // the loop calls GiveBird instead.
    void (*gain)(FlyingPetBrain*);
    void (*lose)(FlyingPetBrain*);
  };
  const Case cases[] = {
      {"dig", Req::CANDIG, [](FlyingPetBrain* b) { b->SetCanDig(true); },
       [](FlyingPetBrain* b) { b->SetCanDig(false); }},
      {"shock-proof", Req::SHOCKPROOF, [](FlyingPetBrain* b) { b->SetShockProof(true); },
       [](FlyingPetBrain* b) { b->SetShockProof(false); }},
      {"damage beak", Req::DAMAGEBEAK, [](FlyingPetBrain* b) { b->SetDamageBuff(0.2f); },
       [](FlyingPetBrain* b) { b->SetDamageBuff(0.0f); }},
      {"empty beak", Req::NOTHINGHELD, [](FlyingPetBrain* b) { b->ReleaseHeldObject(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    MakeBird();
    // Fills the beak first, because an empty one would already meet the requirement and the hint
    // would start out shown.
    if (c.requirement == Req::NOTHINGHELD) GiveBird(false);
    InteractiveHint* hint = MakeHint("hint");
    MakeTarget("target", Bit(c.requirement), hint);
    EXPECT_FALSE(HintShown(hint));
    // The change travels from the bird's setter through the hook to UpdateAllRequirements, which
    // shows the hint; nothing here touches the target directly.
    c.gain(bird);
    EXPECT_TRUE(HintShown(hint));
    if (c.lose != nullptr) {
      c.lose(bird);
    } else {
      GiveBird(false);
    }
    EXPECT_FALSE(HintShown(hint));
  }
}

// With alwaysShowHint the hint stays, restarted at every re-check, and never interactive while
// the target cannot be used.
TEST_F(WhistleTargetBaseTest, AnAlwaysShownHintRestartsAndTurnsNonInteractiveWhenTheTargetFails) {
  FlyingPetBrain::hooks.updateAllWhistleRequirements = &WhistleTargetBase::UpdateAllRequirements;
  InteractiveHint* hint = MakeHint("hint");
  auto* target = MakeTarget("target", Bit(Req::NOTHINGHELD), hint, true);
  // The beak is empty, so the target is valid and aiming makes the hint interactive, which gives
  // the pickup below something to undo.
  target->OnWhistleAimAt();
  ASSERT_TRUE(hint->interactive());
  // Taken as a baseline because the hint has already been enabled during setup; only the
  // difference matters.
  const int enables = HintEnables(hint);

  // Filling the beak triggers one re-check: the hint goes off and on once, then loses
  // interactivity because the target is no longer valid.
  GiveBird(false);
  EXPECT_TRUE(HintShown(hint));
  EXPECT_EQ(HintEnables(hint), enables + 1) << "restarted";
  EXPECT_FALSE(hint->interactive());

  bird->ReleaseHeldObject();
  // Becoming valid again does not restore interactivity by itself; the pointer has to aim once
  // more.
  target->OnWhistleAimAt();
  EXPECT_TRUE(hint->interactive());
  bird->ReleaseHeldObject();  // re-checked while valid: it stays interactive
  EXPECT_TRUE(hint->interactive());

  // Re-checks at once, but the beak is still empty, so the hint stays shown until the next pickup
  // makes the target invalid.
  target->SetAlwaysShowHint(false);
  GiveBird(false);
  EXPECT_FALSE(HintShown(hint)) << "shown only while valid again";
}

TEST_F(WhistleTargetBaseTest, AimingLightsAValidTargetsHighlightsAndHintOnly) {
  InteractiveHint* hint = MakeHint("hint");
  auto* target = MakeTarget("target", Bit(Req::NOTHINGHELD), hint);
  auto* shown = MakeComponent<RecordingHighlight>("shown");
  auto* disabled = MakeComponent<RecordingHighlight>("disabled");
  disabled->SetEnabled(false);
  auto* remote = MakeComponent<RecordingHighlight>("remote");
  const Guid remoteId = GuidText::FromText("2f8fad5b-d9cb-469f-a165-70867728950e");
  GlobalReference::GlobalReferences::Set(remoteId, remote);
  // The null entry checks that an empty slot is skipped and the highlights after it are still
  // reached.
  target->highlights = {shown, nullptr, disabled};
  target->remoteHighlights.emplace_back(remoteId);
  // Nothing is registered under this id in the test, so the lookup must come back empty and be
  // passed over.
  target->remoteHighlights.emplace_back(GuidText::FromText("3f8fad5b-d9cb-469f-a165-70867728950e"));

  target->OnWhistleAimAt();
  EXPECT_TRUE(shown->last);
  EXPECT_TRUE(remote->last);
  EXPECT_FALSE(disabled->last);
  EXPECT_EQ(disabled->calls, 1) << "a disabled highlight is told to switch off";
  EXPECT_TRUE(hint->interactive());

  target->OnWhistleAimAway();
  EXPECT_FALSE(shown->last);
  EXPECT_FALSE(remote->last);
  EXPECT_FALSE(hint->interactive());

  GiveBird(false);
  target->OnWhistleAimAt();
  EXPECT_FALSE(shown->last) << "not valid: aiming does nothing";
  // The two calls are the earlier on and off; the third aim returned before reaching any
  // highlight.
  EXPECT_EQ(shown->calls, 2);
  EXPECT_FALSE(hint->interactive());
}

TEST_F(WhistleTargetBaseTest, AimsAtTheCentreOfItsColliderElseItsPosition) {
  auto* plain = MakeTarget("plain");
  plain->transform()->SetPosition({1, 2, 3});
  EXPECT_EQ(plain->position(), engine::Vector3(1, 2, 3));

  auto* boxed = MakeTarget("boxed");
  boxed->transform()->SetPosition({1, 2, 3});
  auto* box = boxed->gameObject()->AddComponent<engine::BoxCollider>();
  // The centre is an offset from the object, so (1, 2, 3) plus (0, 1, 0) gives the expected (1, 3,
  // 3).
  box->SetCenter({0, 1, 0});
  EXPECT_EQ(boxed->position(), engine::Vector3(1, 3, 3));
}

// Each blow moves the marker: the previous target's goes off. A plain target's own clear hides
// its marker but leaves it the current target.
TEST_F(WhistleTargetBaseTest, BlowingMovesTheMarkerAndTheRecordOfTheLastTarget) {
  auto* a = MakeTarget("a");
  auto* b = MakeTarget("b");
  auto* markerA = MakeComponent<GetPooledPrefabBase>("marker a");
  auto* markerB = MakeComponent<GetPooledPrefabBase>("marker b");
  // Both markers start off, so one found enabled later can only have been switched on by a blow.
  markerA->SetEnabled(false);
  markerB->SetEnabled(false);
  a->displayOnWhistleBlow = markerA;
  b->displayOnWhistleBlow = markerB;

  a->OnWhistleBlow();
  EXPECT_TRUE(markerA->enabled());
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), a);
  b->DebugBlow();
  EXPECT_FALSE(markerA->enabled());
  EXPECT_TRUE(markerB->enabled());
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), b);

  WhistleTargetBase::ClearCurrentWhistleTarget();
  EXPECT_FALSE(markerB->enabled());
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), b) << "the record stays";

  // Blows on the target that is already current, which clears it and then shows it again. The
  // marker must be on here, or the check after disabling would pass without proving anything.
  b->OnWhistleBlow();
  b->SetEnabled(false);
  EXPECT_FALSE(markerB->enabled()) << "disabling clears the target";
}

// An attack target subscribes to its damageable: defeated it leaves the pointer's candidates and
// the record of the last blow; the end of the defeat brings it back.
TEST_F(WhistleTargetBaseTest, ADefeatTakesTheTargetOutAndItsEndBringsItBack) {
  // Enabled first and never defeated, so it shows that only the defeated target leaves the list.
  auto* other = MakeTarget("other");
  auto* target = MakeTarget("enemy");
  auto* damageable = target->gameObject()->AddComponent<Damageable>();
  damageable->OnDefeated.Add(engine::Delegate<void(Damageable*)>(target, &WhistleTargetBase::OnDefeated));
  damageable->OnEndDefeated.Add(engine::Delegate<void(Damageable*)>(target, &WhistleTargetBase::OnEndDefeated));

  target->OnWhistleBlow();
  // The first half of the damage leaves the target valid; the second brings the total to 1 and
  // defeats it.
  damageable->AddDamage(0.5f);
  EXPECT_TRUE(target->IsValidTarget());
  damageable->AddDamage(0.5f);
  EXPECT_TRUE(damageable->defeated());
  EXPECT_FALSE(target->IsValidTarget());
  EXPECT_EQ(Listed(WhistleTargetBase::allWhistleTargets), (Targets{other}));
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), nullptr);

  // Ends the defeat, which enables the target again through OnEndDefeated and so lists it anew
  // behind the other one.
  damageable->Reset();
  EXPECT_TRUE(target->IsValidTarget());
  EXPECT_EQ(Listed(WhistleTargetBase::allWhistleTargets), (Targets{other, target}));
  EXPECT_FALSE(damageable->enabled()) << "the damageable itself stays off after its defeat";

  // Defeating a target that is not the last blown on leaves the record alone.
  other->OnWhistleBlow();
  // The defeated target still disables itself and clears its own marker, but the record names the
  // other target, so OnDefeated must not reset it.
  damageable->Defeat();
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), other);
}

}  // namespace
}  // namespace game::whistle_test
