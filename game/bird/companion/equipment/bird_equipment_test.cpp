/*
 * Checks gear from the piece's own side: when the bird may peck it, what putting it on changes and
 * what taking it off undoes. A piece goes from its pool, in some tests by way of the inventory and
 * the player's hand, onto the bird through OnPeck or AcceptItem, and comes off through the
 * manager, the player's grab or its own timer. The bird's manager, its buffs, its animator and the
 * inventory all have to agree after each step. A second fixture builds gear made of several parts,
 * where one piece fills several sockets and shows different parts on different bodies.
 */
#include "game/bird/companion/equipment/bird_equipment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/equipment/bird_multi_equipment.h"
#include "game/bird/companion/equipment/equipment_test_support.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"

namespace game::equipment_test {
namespace {

// The hat carries one of each effect a piece can bring here: a buff, an animator bool, an animator
// trigger and a collider to switch off. The sparkle has only its five-second limit.
class BirdEquipmentTest : public EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    hat = AddGearKind("bird_hat", BirdEquipment::HAT01, [this](engine::GameObject* go) {
      auto* gear = go->GetComponent<BirdEquipment>();
      gear->buffs = {{BuffDefinition(BuffDefinition::ADD, 3.0f), BuffDefinition::SONARRADIUS, 0.0f}};
      gear->equipBool = "hatOn";
      gear->equipTrigger = "hatShake";
      // A collider of the scene the hat switches off (one inside a pooled body is not needed).
      auto* collider = MakeObject("hat stand")->AddComponent<engine::SphereCollider>();
      gear->disableOnEquip = {collider};
    });
    timed = AddGearKind("bird_sparkle", BirdEquipment::EYE1,
                        [](engine::GameObject* go) { go->GetComponent<BirdEquipment>()->autoUnequipTime = 5.0f; });
    BuildPools();
    bird = MakeBird("bird", BirdEquipmentManager::ADULT, kBirdGuid);
    StepFrame();
  }

  // A gear instance taken out of the inventory, as the player does before holding it out.
  BirdEquipment* FromInventory(const GearKind& k) {
    // The count goes to 1 and stays there while the player holds the piece; CreateFromInventory
    // only marks it as coming from the inventory. The item is taken out when the bird puts the
    // piece on.
    PlayerInventory::instance().AddItem(k.item, 1, false);
    BirdEquipment* gear = TakeGear(k);
    gear->Pickup()->CreateFromInventory();
    gear->Pickup()->Pickup(nullptr, nullptr);  // into the player's hand: the bird wants it
    return gear;
  }
  static bool Interesting(const BirdEquipment* gear) {
    // The list is static and can hold entries that are no longer alive, so matching the target
    // alone is not enough.
    for (const FlyingPetBrain::InterestEntry& e : FlyingPetBrain::interestingTargets) {
      if (e.target == gear && e.Alive()) return true;
    }
    return false;
  }

  GearKind hat, timed;
  Bird bird;
};

TEST_F(BirdEquipmentTest, TheBirdPecksGearOnlyWhenItMayWearIt) {
  struct Case {
    const char* label;
    bool worn;
    bool birdCarries;
    bool justLost;
    bool prevented;
    bool inactive;
    bool canPeck;
  };
  // Each row after the first changes one condition of the free-lying piece, so a false result
  // points to that condition alone.
  const Case cases[] = {
      {"lying free", false, false, false, false, false, true},
      {"worn", true, false, false, false, false, false},
      {"the bird carries something", false, true, false, false, false, false},
      {"the bird just lost it", false, false, true, false, false, false},
      {"equipping is prevented", false, false, false, true, false, false},
      {"inactive", false, false, false, false, true, false},
  };
  auto* stone = MakeObject("stone")->AddComponent<BirdPickupableObject>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BirdEquipment* gear = TakeGear(hat);
    // Sets the flag directly, without the manager, to isolate the check. It has to be lowered
    // again before ReturnToPool, which would otherwise treat the piece as returned while worn.
    gear->equipped = c.worn;
    if (c.birdCarries) bird.brain->FinishPickup(stone, false);
    if (c.justLost) gear->interestUnequipTimer.Set(BirdEquipment::kInterestUnequipTime);
    // Assigned in every round, so the unlock of the "prevented" case does not carry over into the
    // next one.
    PlayerInventory::instance().playerUnlocks = c.prevented ? PlayerInventory::PREVENT_BIRD_EQUIP : 0;
    if (c.inactive) gear->gameObject()->SetActive(false);
    EXPECT_EQ(gear->CanPeck(), c.canPeck);
    bird.brain->ReleaseHeldObject();
    gear->equipped = false;
    gear->gameObject()->SetActive(true);
    gear->PooledPrefab()->ReturnToPool();
  }
}

TEST_F(BirdEquipmentTest, WhileEquippingIsPreventedHandingGearOverOrPeckingItChangesNothing) {
  PlayerInventory::instance().Unlock(PlayerInventory::PREVENT_BIRD_EQUIP);
  BirdEquipment* gear = FromInventory(hat);
  // Both routes onto the bird are tried one after the other, and both must refuse before touching
  // the inventory, the manager or the list of interesting targets.
  gear->AcceptItem();
  gear->OnPeck(false);
  EXPECT_FALSE(gear->IsEquipped());
  EXPECT_EQ(Held(hat.item), 1) << "the item stays in the inventory";
  EXPECT_TRUE(gear->Pickup()->fromInventory);
  EXPECT_FALSE(bird.manager->HasAnyEquipment());
  EXPECT_TRUE(Interesting(gear));
}

TEST_F(BirdEquipmentTest, APeckedPieceLeavesTheInventoryAndIsWornWithItsBuffsAnimatorAndWiring) {
  struct Case {
    const char* label;
    bool handedOver;  // AcceptItem rather than a peck
    bool instant;
    int triggers;
  };
  const Case cases[] = {
      {"pecked", false, false, 1},
      {"an instant peck plays no put-on trigger", false, true, 0},
      {"handed over", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BirdEquipment* gear = FromInventory(hat);
    // Two kinds of listener: EquipCounter is an IEquip and counts being told on and off separately
    // from being executed, while ExecOnly can only be executed.
    auto* wiring = gear->gameObject()->AddComponent<EquipCounter>();
    auto* post = gear->gameObject()->AddComponent<ExecOnly>();
    gear->OnEquipped = wiring;
    gear->OnUnequipped = wiring;
    gear->OnPostEquip = post;
    // Forgets earlier animator writes, so the trigger count below belongs to this round only.
    bird.anim->ClearWrites();
    ASSERT_TRUE(Interesting(gear));
    if (c.handedOver) {
      gear->AcceptItem();
    } else {
      gear->OnPeck(c.instant);
    }
    EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::HAT01), gear);
    EXPECT_TRUE(gear->IsEquipped());
    EXPECT_TRUE(gear->Pickup()->equipped);
    EXPECT_EQ(Held(hat.item), 0) << "one was taken out of the inventory";
    // The instant flag lasts for one put-on; left set, it would silence the trigger of the next
    // ordinary peck.
    EXPECT_FALSE(gear->instantEquip);
    EXPECT_EQ(bird.buffs->GetBuffs(BuffDefinition::SONARRADIUS)->size(), 1u);
    EXPECT_FALSE(Interesting(gear));
    EXPECT_FALSE(gear->whistleTarget->enabled());
    EXPECT_FALSE(gear->disableOnEquip[0]->enabled());
    EXPECT_TRUE(gear->Pickup()->body()->isKinematic());
    EXPECT_TRUE(LastBool(bird.anim, "hatOn"));
    // An instant peck skips only this trigger. The bool above is set in all three cases, because
    // it describes the lasting state and not the moment of putting on.
    EXPECT_EQ(Writes(bird.anim, engine::AnimatorWrite::Kind::SetTrigger, "hatShake"), c.triggers);
    EXPECT_EQ(wiring->equips, 1) << "an IEquip is told it is on, not executed";
    EXPECT_EQ(wiring->executes, 0);
    EXPECT_EQ(post->executes, 1);

    // Taken off into the backpack: all of it undone, the item back.
    bird.brain->Unequip(gear);
    // The argument true sends the piece to the backpack: its item is counted again and its
    // instance goes back to the pool.
    gear->Unequipped(true);
    EXPECT_FALSE(gear->IsEquipped());
    EXPECT_EQ(Held(hat.item), 1);
    EXPECT_TRUE(bird.buffs->GetBuffs(BuffDefinition::SONARRADIUS)->empty());
    EXPECT_TRUE(gear->whistleTarget->enabled());
    EXPECT_TRUE(gear->disableOnEquip[0]->enabled());
    EXPECT_FALSE(LastBool(bird.anim, "hatOn"));
    EXPECT_EQ(wiring->unequips, 1);
    EXPECT_TRUE(gear->PooledPrefab()->IsInPool);
    // The item is back at 1 here. Left in place, the next FromInventory would make it 2 and the
    // put-on would leave 1 where 0 is expected.
    PlayerInventory::instance().itemCounts.clear();
  }
}

TEST_F(BirdEquipmentTest, PlainSceneWiringIsExecutedWhenThePieceGoesOnAndComesOff) {
  BirdEquipment* gear = TakeGear(hat);
  auto* on = gear->gameObject()->AddComponent<ExecOnly>();
  auto* off = gear->gameObject()->AddComponent<ExecOnly>();
  // Neither component is an IEquip, so the gear falls back to executing them, one when it goes on
  // and the other when it comes off.
  gear->OnEquipped = on;
  gear->OnUnequipped = off;
  Wear(bird, gear);
  EXPECT_EQ(on->executes, 1);
  EXPECT_EQ(off->executes, 0);
  bird.manager->OnUnequip(gear);
  // With false the piece does not go to the backpack, yet the wiring for coming off still runs.
  gear->Unequipped(false);
  EXPECT_EQ(off->executes, 1);
}

TEST_F(BirdEquipmentTest, PickedOffTheBirdThePieceGoesToTheHandAndTheBirdLeavesItAloneForAMoment) {
  BirdEquipment* gear = TakeGear(hat);
  gear->OnPeck(false);
  ASSERT_TRUE(gear->IsEquipped());
  // Shrunk to nothing so that the value 1 below can only come from the grab collider growing back.
  gear->Pickup()->colliderScale = 0.0f;
  // The player's hand takes it: the pickup tells its scene listener, the gear.
  gear->Pickup()->Pickup(nullptr, nullptr);
  EXPECT_FALSE(gear->IsEquipped());
  EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::HAT01), nullptr);
  EXPECT_EQ(Held(hat.item), 0) << "not into the backpack";
  EXPECT_FALSE(gear->PooledPrefab()->IsInPool);
  EXPECT_FLOAT_EQ(gear->Pickup()->colliderScale, 1.0f) << "not held by a grab tool: its grab collider grows again";
  EXPECT_TRUE(Interesting(gear));
  // The piece is interesting again at once, but a timer started by the loss holds off the peck.
  // That stops the bird from snatching it straight back out of the player's hand.
  EXPECT_FALSE(gear->CanPeck()) << "just lost";
  // The small extra time carries the clock safely past the end of the timer.
  StepSeconds(BirdEquipment::kInterestUnequipTime + 0.05f);
  EXPECT_TRUE(gear->CanPeck());
}

TEST_F(BirdEquipmentTest, TimedGearComesOffIntoTheBackpackWhenItsTimeIsUpUnlessPickedOffFirst) {
  BirdEquipment* gear = TakeGear(timed);
  gear->OnPeck(false);
  EXPECT_TRUE(gear->CannotSave());
  // 4.9 seconds is just short of the limit of 5; the further 0.2 makes 5.1 and takes the piece
  // off.
  StepSeconds(4.9f);
  EXPECT_TRUE(gear->IsEquipped());
  StepSeconds(0.2f);
  EXPECT_TRUE(gear->autoUnequipTimerExpired);
  EXPECT_FALSE(gear->IsEquipped());
  EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::EYE1), nullptr);
  EXPECT_EQ(Held(timed.item), 1);

  BirdEquipment* again = TakeGear(timed);
  again->OnPeck(false);
  StepSeconds(2.0f);
  again->Pickup()->Pickup(nullptr, nullptr);
  ASSERT_FALSE(again->IsEquipped());
  again->interestUnequipTimer.Clear();
  // Two seconds worn plus these four make six, past the limit of five. Had the timer survived the
  // grab, it would have run out by now.
  StepSeconds(4.0f);
  EXPECT_FALSE(again->autoUnequipTimerExpired) << "the timer was cancelled";
  // The 1 is the first piece's item from above; the second piece went to the hand and adds
  // nothing.
  EXPECT_EQ(Held(timed.item), 1) << "nothing more went to the backpack";
}

TEST_F(BirdEquipmentTest, TheStrokeEditsAddOnlyMissingTriggersAndSwapRemoveEveryExcludedOne) {
  BirdEquipment* gear = TakeGear(hat);
  gear->addedStrokeTriggers = {{"a", 9.0f}, {"z", 2.0f}, {"z", 3.0f}};
  gear->excludeStrokeTriggers = {"x", "missing"};
  std::vector<StrokePet::StrokeData> list = {{"a", 1.0f}, {"x", 1.0f}, {"b", 1.0f}, {"x", 1.0f}, {"c", 1.0f}};
  // "a" is present and skipped, the first "z" is appended, and the second "z" then finds the
  // first: 5 + 1 = 6 entries.
  gear->AddExtraStrokeData(list);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[5].trigger, "z");
  EXPECT_FLOAT_EQ(list[0].weight, 1.0f) << "a present trigger keeps its entry";
  gear->RemoveExcludedStrokeData(list);
  std::vector<std::string> triggers;
  for (const StrokePet::StrokeData& d : list) triggers.push_back(d.trigger);
  // The order shows that removal works from the back. In a x b x c z the later x takes the last
  // entry, giving a x b z c, then the earlier x takes c, giving a c b z. Going forward would end
  // in a z b c.
  EXPECT_EQ(triggers, (std::vector<std::string>{"a", "c", "b", "z"}));
}

// Overrides the hook that adds the gear component, so kinds registered in this fixture become
// multi-part gear. The parts are children of the gear object until a bird wears it.
class BirdMultiEquipmentTest : public EquipmentTest {
 protected:
  BirdEquipment* AddGear(engine::GameObject* go, BirdEquipment::BirdEquipSocket socket) override {
    auto* gear = go->AddComponent<BirdMultiEquipment>();
    gear->socketType = socket;
    gear->pickupMeshObj = MakeObject("pickup look", go);
    auto sub = [&](const char* name, BirdEquipment::BirdEquipSocket s, int bodies) {
      BirdMultiEquipment::SubobjectDefinition d;
      d.socket = s;
      d.obj = MakeObject(name, go);
      // Body types are bit flags; ADULT | BABY is an int, so it has to be cast back to the enum.
      d.bodyTypes = static_cast<BirdEquipmentManager::BirdEquipmentBodyType>(bodies);
      gear->subObjects.push_back(d);
    };
    // The three parts cover the combinations: shown on both bodies, on the grown bird only, and on
    // the hatchling only.
    sub("right claw", BirdEquipment::RIGHTCLAW43, BirdEquipmentManager::ADULT | BirdEquipmentManager::BABY);
    sub("left claw", BirdEquipment::LEFTCLAW43, BirdEquipmentManager::ADULT);
    sub("baby ankle", BirdEquipment::LEFTANKLE, BirdEquipmentManager::BABY);
    return gear;
  }
};

TEST_F(BirdMultiEquipmentTest, EachPieceGoesToItsSocketAndShowsOnlyOnItsBodies) {
  const GearKind claws = AddGearKind("bird_claws", BirdEquipment::SPINE);
  BuildPools();
  struct Case {
    BirdEquipmentManager::BirdEquipmentBodyType body;
    const char* guid;
    std::vector<bool> shown;  // right claw, left claw, baby ankle
  };
  const Case cases[] = {
      {BirdEquipmentManager::ADULT, kBirdGuid, {true, true, false}},
      {BirdEquipmentManager::BABY, kBabyGuid, {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Bird b = MakeBird(c.guid == kBirdGuid ? "grown" : "baby", c.body, c.guid);
    StepFrame();
    // The cast holds because AddGear above makes this kind's gear a BirdMultiEquipment.
    auto* gear = static_cast<BirdMultiEquipment*>(TakeGear(claws));
    // Its own SPINE plus one socket for each of the three parts.
    ASSERT_EQ(gear->socketCount(), 4);
    Wear(b, gear);
    for (size_t i = 0; i < gear->subObjects.size(); ++i) {
      const BirdMultiEquipment::SubobjectDefinition& d = gear->subObjects[i];
      // A part that is hidden on this body still takes its socket: on the hatchling the left claw
      // is inactive, yet LEFTCLAW43 holds the gear.
      EXPECT_EQ(b.manager->GetEquipment(d.socket), gear);
      EXPECT_EQ(d.obj->transform()->parent(), b.manager->sockets[d.socket].Get());
      EXPECT_EQ(d.obj->activeSelf(), c.shown[i]) << i;
    }
    EXPECT_EQ(b.manager->GetEquipment(BirdEquipment::SPINE), gear);
    EXPECT_FALSE(gear->pickupMeshObj->activeSelf());

    std::vector<std::string> names = b.manager->currentEquipmentNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "bird_claws"), 4) << "saved under each of its sockets";
    b.manager->OnUnequip(gear);
    // Taken off without going to the backpack, so the instance stays out of the pool and is
    // returned by hand below.
    gear->Unequipped(false);
    EXPECT_TRUE(gear->pickupMeshObj->activeSelf());
    for (const BirdMultiEquipment::SubobjectDefinition& d : gear->subObjects) EXPECT_FALSE(d.obj->activeSelf());

    // Loaded from those names, the piece is made once: its later sockets are filled already.
    gear->PooledPrefab()->ReturnToPool();
    const int parked = Parked(claws);
    b.manager->setCurrentEquipmentNames(names);
    // Four names refer to the piece, but only one instance may leave the pool.
    EXPECT_EQ(Parked(claws), parked - 1);
    EXPECT_EQ(b.manager->GetEquipment(BirdEquipment::LEFTANKLE), b.manager->GetEquipment(BirdEquipment::SPINE));
    b.manager->ClearEquipment();
  }
}

}  // namespace
}  // namespace game::equipment_test
