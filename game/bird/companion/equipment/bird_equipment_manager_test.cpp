/*
 * Exercises the manager that records which piece of gear a bird wears in which socket, using
 * birds, pools and an inventory set up by the shared fixture. A test takes an instance from its
 * pool with TakeGear, puts it on with Wear, then reads the outcome from the manager's sockets, the
 * inventory counts and the instance's own flags. Tests that loop over cases reuse one bird, so
 * state left by one case has to be undone before the next. The change event, the equipment cache
 * and the brain's pet reference are static and outlive a single bird, so tests that touch them
 * also reset or check them.
 */
#include "game/bird/companion/equipment/bird_equipment_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bird/companion/equipment/equipment_test_support.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/core/save/game_save.h"

namespace game::equipment_test {
namespace {

using Names = std::vector<std::string>;

// The kinds are picked to collide or to differ: hat and cap share HAT01, so one displaces the
// other; strap's SPINE has no transform in the socket list, so it hangs from the default socket;
// timed has a non-zero autoUnequipTime, which keeps it out of the saved names.
class BirdEquipmentManagerTest : public EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    hat = AddGearKind("bird_hat", BirdEquipment::HAT01);
    cap = AddGearKind("bird_cap", BirdEquipment::HAT01);
    claw = AddGearKind("bird_claw", BirdEquipment::RIGHTCLAW43);
    strap = AddGearKind("bird_strap", BirdEquipment::SPINE);
    timed = AddGearKind("bird_sparkle", BirdEquipment::EYE1,
                        [](engine::GameObject* go) { go->GetComponent<BirdEquipment>()->autoUnequipTime = 5.0f; });
    // The kinds are added before this call because the tests take their instances from these
    // pools, and gear named in a record is re-created from them too.
    BuildPools();
    bird = MakeBird("bird", BirdEquipmentManager::ADULT, kBirdGuid);
    StepFrame();
  }

  // One empty string per socket, which is what a bird wearing nothing reads back as.
  static Names NoNames() { return Names(BirdEquipmentManager::kSocketCount); }
  // Takes the list by value and returns the changed copy, so calls can be nested to fill several
  // sockets. The index is not checked: socket must be below names.size().
  static Names With(Names names, int socket, const char* name) {
    names[static_cast<size_t>(socket)] = name;
    return names;
  }

  GearKind hat, cap, claw, strap, timed;
  Bird bird;
};

TEST_F(BirdEquipmentManagerTest, PuttingOnSendsWhatTheSocketsHeldToTheBackpackAndTellsOnceForEachPiece) {
  struct Case {
    const char* label;
    bool hatWorn;   // a hat in HAT01 before
    bool capTwice;  // the cap is put on, then on again
    int changes;    // OnEquipmentChange raised by the last put-on
    int hatsHeld;   // hats in the inventory afterwards
  };
  const Case cases[] = {
      {"a cap on an empty socket", false, false, 1, 0},
      {"a cap on the hat", true, false, 2, 1},
      {"the worn cap again: nothing comes off", false, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The order matters: clearing the bird puts its gear back into the inventory, so the counts
    // are wiped afterwards. The other way round, the cap worn in the first case would still be
    // counted in the second, and Held(cap.item) would be 1 instead of 0.
    bird.manager->ClearEquipment();
    PlayerInventory::instance().itemCounts.clear();
    BirdEquipment* worn = nullptr;
    if (c.hatWorn) {
      worn = TakeGear(hat);
      Wear(bird, worn);
    }
    BirdEquipment* capGear = TakeGear(cap);
    if (c.capTwice) Wear(bird, capGear);
    // Counting starts only now, so earlier put-ons are left out. Replacing the hat gives 2, one
    // for the hat coming off and one for the cap going on; putting the worn cap on again gives 1.
    int* counted = CountChanges();
    Wear(bird, capGear);
    EXPECT_EQ(*counted, c.changes);
    // Drops this case's counting listener before the next case adds its own.
    BirdEquipmentManager::OnEquipmentChange.Clear();
    EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::HAT01), capGear);
    EXPECT_TRUE(capGear->IsEquipped());
    EXPECT_EQ(Held(hat.item), c.hatsHeld) << "the replaced hat goes back into the inventory";
    EXPECT_EQ(Held(cap.item), 0);
    if (worn != nullptr) {
      EXPECT_FALSE(worn->IsEquipped());
      EXPECT_TRUE(worn->PooledPrefab()->IsInPool) << "and its instance back to the pool";
    }
  }
}

TEST_F(BirdEquipmentManagerTest, GearHangsUnderItsSocketOrTheDefaultSocketWithNoOffsetAndLeavesItsScenesTracking) {
  struct Case {
    const GearKind* kind;
    BirdEquipment::BirdEquipSocket socket;
    bool ownSocket;
  };
  const Case cases[] = {
      {&claw, BirdEquipment::RIGHTCLAW43, true},
      {&strap, BirdEquipment::SPINE, false},  // a gap in the socket list
      {&timed, BirdEquipment::EYE1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.socket);
    BirdEquipment* gear = TakeGear(*c.kind);
    // Position and scale are moved away from their defaults first; otherwise the zero and one
    // checks below could pass on a fresh instance without the put-on resetting anything.
    gear->transform()->SetLocalPosition({1, 2, 3});
    gear->transform()->SetLocalScale({2, 2, 2});
    Wear(bird, gear);
    // For the strap, sockets[SPINE] holds no transform, so the parent has to be defaultSocket.
    engine::Transform* expected =
        c.ownSocket ? bird.manager->sockets[c.socket].Get() : bird.manager->defaultSocket.Get();
    EXPECT_EQ(gear->transform()->parent(), expected);
    EXPECT_EQ(gear->transform()->localPosition(), engine::Vector3::zero);
    EXPECT_EQ(gear->transform()->localScale(), engine::Vector3::one);
    EXPECT_EQ(gear->PooledPrefab()->SceneBuildIndex, -1);
  }
}

TEST_F(BirdEquipmentManagerTest, ASocketWithoutTransformAndNoDefaultSocketIsReportedAndTheGearStillWorn) {
  // With the default socket gone as well, the strap has nothing to hang from. That costs it only
  // its parent: the error is logged and the SPINE slot is filled all the same.
  bird.manager->defaultSocket.Reset();
  BirdEquipment* gear = TakeGear(strap);
  Wear(bird, gear);
  EXPECT_TRUE(LoggedError("defaultSocket"));
  EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::SPINE), gear);
}

// The list is indexed by socket number, not by the order of putting on: a hat and a claw piece
// fill the entries HAT01 and RIGHTCLAW43 and leave the rest empty. Timed gear is worn like any
// other but reads back as an empty entry.
TEST_F(BirdEquipmentManagerTest, TheSavedNamesAreTheItemNamesPerSocketWithNothingAsAnEmptyString) {
  struct Case {
    const char* label;
    std::vector<const GearKind*> worn;
    Names names;
  };
  const Case cases[] = {
      {"nothing worn", {}, NoNames()},
      {"a hat", {&hat}, With(NoNames(), BirdEquipment::HAT01, "bird_hat")},
      {"a hat and a claw piece",
       {&hat, &claw},
       With(With(NoNames(), BirdEquipment::HAT01, "bird_hat"), BirdEquipment::RIGHTCLAW43, "bird_claw")},
      {"timed gear is never saved", {&timed}, NoNames()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bird.manager->ClearEquipment();
    for (const GearKind* k : c.worn) Wear(bird, TakeGear(*k));
    EXPECT_EQ(bird.manager->currentEquipmentNames(), c.names);
  }
}

TEST_F(BirdEquipmentManagerTest, WritingTheNamesPutsOnWhatTheyNameFromThePools) {
  struct Case {
    const char* label;
    Names names;
    bool hatPreWorn;    // a cap already worn in HAT01
    const char* hat01;  // the item worn in HAT01 afterwards (none: nullptr)
    const char* claw43;
    const char* error;  // a logged error, or none
  };
  // The claw is a valid entry; resize then appends "bird_hat" from index kSocketCount up to 29. If
  // one of those extra entries were used, a hat would turn up, so the case expects HAT01 to stay
  // empty while the claw is still put on.
  Names tooMany = With(NoNames(), BirdEquipment::RIGHTCLAW43, "bird_claw");
  tooMany.resize(30, "bird_hat");
  // RIGHTCLAW43 is index 3, which is why the second case writes it as a number and why the fourth
  // string of the short record lands in that socket.
  const Case cases[] = {
      {"empty entries read back as nothing", NoNames(), false, nullptr, nullptr, nullptr},
      {"a hat and a claw piece", With(With(NoNames(), BirdEquipment::HAT01, "bird_hat"), 3, "bird_claw"), false,
       "bird_hat", "bird_claw", nullptr},
      {"a name no item has any more is skipped", With(NoNames(), BirdEquipment::HAT01, "bird_crown"), false, nullptr,
       nullptr, nullptr},
      {"a socket already worn keeps its gear", With(NoNames(), BirdEquipment::HAT01, "bird_hat"), true, "bird_cap",
       nullptr, nullptr},
      {"a short record fills what it names", Names{"", "", "", "bird_claw"}, false, nullptr, "bird_claw", nullptr},
      {"names past the sockets are ignored", tooMany, false, nullptr, "bird_claw", "currentEquipmentNames holds 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bird.manager->ClearEquipment();
    if (c.hatPreWorn) Wear(bird, TakeGear(cap));
    // Lowered after the optional cap went on, so the flag checked below can only have been raised
    // by writing the names. It is expected even when the names are all empty and nothing is put
    // on.
    bird.manager->setStrokeAnimsDirty(false);
    bird.manager->setCurrentEquipmentNames(c.names);
    // An empty socket becomes "", so a nullptr expectation in the table can be compared as a
    // string as well.
    auto wornName = [&](BirdEquipment::BirdEquipSocket s) -> std::string {
      const BirdEquipment* gear = bird.manager->GetEquipment(s);
      return gear != nullptr ? gear->InventoryItemName() : "";
    };
    EXPECT_EQ(wornName(BirdEquipment::HAT01), c.hat01 != nullptr ? c.hat01 : "");
    EXPECT_EQ(wornName(BirdEquipment::RIGHTCLAW43), c.claw43 != nullptr ? c.claw43 : "");
    EXPECT_TRUE(bird.manager->strokeAnimsDirty());
    if (c.error != nullptr) {
      EXPECT_TRUE(LoggedError(c.error));
    }
    const BirdEquipment* worn = bird.manager->GetEquipment(BirdEquipment::HAT01);
    // The pre-worn cap is left out because it was put on through Wear and not re-created from a
    // name.
    if (worn != nullptr && !c.hatPreWorn) {
      EXPECT_TRUE(worn->IsEquipped());
      EXPECT_TRUE(worn->Pickup()->fromInventory) << "re-created gear counts as taken out of the inventory";
    }
  }
}

TEST_F(BirdEquipmentManagerTest, WhatTheBirdWearsIsSavedUnderItsGuidAndWornAgainByTheNextBirdWithIt) {
  Wear(bird, TakeGear(hat));
  Wear(bird, TakeGear(claw));
  Wear(bird, TakeGear(timed));
  // The record is written under the bird's guid while hat, claw and timed gear are all worn. The
  // next bird is made with the same guid and picks the record up during its start, without the
  // test calling a load.
  GameSave::Save(bird.manager->guidBytes(), *bird.manager, bird.manager->guidBase64());
  // The old bird has to be gone before the next one is made, so it is destroyed at once. The
  // static pet reference would survive it and is emptied by hand.
  engine::Object::DestroyImmediate(bird.brain->gameObject());
  FlyingPetBrain::pet.Reset();

  Bird next = MakeBird("next", BirdEquipmentManager::ADULT, kBirdGuid);
  StepFrame();
  // An ASSERT because the next line dereferences the result.
  ASSERT_NE(next.manager->GetEquipment(BirdEquipment::HAT01), nullptr);
  EXPECT_EQ(next.manager->GetEquipment(BirdEquipment::HAT01)->InventoryItemName(), "bird_hat");
  EXPECT_EQ(next.manager->GetEquipment(BirdEquipment::RIGHTCLAW43)->InventoryItemName(), "bird_claw");
  EXPECT_EQ(next.manager->GetEquipment(BirdEquipment::EYE1), nullptr) << "timed gear was not saved";
}

TEST_F(BirdEquipmentManagerTest, AReloadWithoutARecordClearsTheGearAndOneWithARecordKeepsIt) {
  struct Case {
    const char* label;
    bool saved;
    bool hatAfter;
  };
  for (const Case& c : {Case{"a record", true, true}, Case{"no record", false, false}}) {
    SCOPED_TRACE(c.label);
    bird.manager->ClearEquipment();
    // Removes the record the first case saved under the same guid. Without this, the "no record"
    // case would find that hat and keep it.
    GameSave::DeleteSaveObject(&BirdEquipmentManager::StaticType(), bird.manager->guidBytes(),
                               bird.manager->guidBase64());
    Wear(bird, TakeGear(hat));
    // Saved after the hat is on, so the record names it and the reload ends with a hat in HAT01.
    if (c.saved) GameSave::Save(bird.manager->guidBytes(), *bird.manager, bird.manager->guidBase64());
    int* counted = CountChanges();
    bird.manager->Reload();
    // Only a lower bound: the test fixes that a reload tells its listeners, not how many times.
    EXPECT_GE(*counted, 1);
    BirdEquipmentManager::OnEquipmentChange.Clear();
    EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::HAT01) != nullptr, c.hatAfter);
  }
}

TEST_F(BirdEquipmentManagerTest, ClearingTakesEveryPieceOffIntoTheBackpackPooledOrNot) {
  // Gear without a pool entry: a hat made in the scene.
  auto* go = MakeObject("scene hat");
  go->AddComponent<engine::Rigidbody>();
  auto* pickup = go->AddComponent<PlayerPickupableObject>();
  // The scene hat shares the pooled hat's inventory item, so taking it off shows up in
  // Held(hat.item) although it sits in HEAD and has no pool to return to.
  pickup->inventoryItemPrefab = hat.item;
  auto* sceneHat = go->AddComponent<BirdEquipment>();
  sceneHat->socketType = BirdEquipment::HEAD;
  sceneHat->buffs = {{BuffDefinition(BuffDefinition::ADD, 2.0f), BuffDefinition::SONARRADIUS, 0.0f}};
  StepFrame();
  Wear(bird, sceneHat);
  BirdEquipment* claws = TakeGear(claw);
  Wear(bird, claws);
  // Checks that the buff really arrived; otherwise the empty list after clearing would prove
  // nothing.
  ASSERT_EQ(bird.buffs->GetBuffs(BuffDefinition::SONARRADIUS)->size(), 1u);

  int* counted = CountChanges();
  bird.manager->ClearEquipment();
  // Two pieces come off but the event is raised once for the whole clear, unlike a replacement,
  // where the piece coming off and the piece going on are told separately.
  EXPECT_EQ(*counted, 1);
  EXPECT_FALSE(bird.manager->HasAnyEquipment());
  EXPECT_FALSE(sceneHat->IsEquipped()) << "gear without a pool entry is told it is off";
  EXPECT_TRUE(bird.buffs->GetBuffs(BuffDefinition::SONARRADIUS)->empty()) << "and its buffs leave the bird";
  EXPECT_EQ(Held(hat.item), 1) << "its item is back in the inventory";
  EXPECT_FALSE(claws->IsEquipped());
  EXPECT_TRUE(claws->PooledPrefab()->IsInPool);
  EXPECT_EQ(Held(claw.item), 1);
}

TEST_F(BirdEquipmentManagerTest, GearReturnedToItsPoolWhileWornIsReportedAndTakenOffThatBirdOnce) {
  BirdEquipment* gear = TakeGear(hat);
  Wear(bird, gear);
  // Taken while the hat is worn, so its instance is not among the parked ones.
  const int parkedBefore = Parked(hat);
  int* counted = CountChanges();
  // Bypasses the manager on purpose. Taking gear off into the backpack also returns the instance
  // to its pool, so the two paths meet here; the count must rise by one and not two, and the item
  // and the change event must likewise come once.
  gear->PooledPrefab()->ReturnToPool();
  EXPECT_TRUE(LoggedError("Returning equipped BirdEquipment to pool"));
  EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::HAT01), nullptr) << "no socket holds the pooled instance";
  EXPECT_FALSE(gear->IsEquipped());
  EXPECT_EQ(Held(hat.item), 1) << "its item went back into the inventory";
  EXPECT_EQ(Parked(hat), parkedBefore + 1) << "the pool has it once";
  EXPECT_EQ(*counted, 1);

  // The pool hands it out again: the bird wears the new one only.
  BirdEquipment* again = TakeGear(hat);
  Wear(bird, again);
  EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::HAT01), again);
}

TEST_F(BirdEquipmentManagerTest, UsingAWornItemFromTheInventoryTakesEachPieceOfItOff) {
  BirdEquipment* first = TakeGear(hat);
  Wear(bird, first);
  BirdEquipment* claws = TakeGear(claw);
  Wear(bird, claws);
  EXPECT_TRUE(bird.manager->IsEquipped(hat.item));
  EXPECT_FALSE(bird.manager->IsEquipped(cap.item));
  // Takes the inventory item, not an instance: pieces made from that item come off and go back to
  // the backpack, and the claw in its own socket is untouched.
  bird.manager->RemoveEquipment(hat.item);
  EXPECT_FALSE(bird.manager->IsEquipped(hat.item));
  EXPECT_FALSE(first->IsEquipped());
  EXPECT_EQ(Held(hat.item), 1);
  EXPECT_EQ(bird.manager->GetEquipment(BirdEquipment::RIGHTCLAW43), claws) << "other gear stays";
}

TEST_F(BirdEquipmentManagerTest, AllEquipmentIsWornWhenEveryTemplatesPoolTemplateIsWorn) {
  Wear(bird, TakeGear(hat));
  Wear(bird, TakeGear(claw));
  // Never put on. It counts as worn below because the comparison goes by pool template, and
  // another instance of the same template is on the bird.
  BirdEquipment* spareHat = TakeGear(hat);
  struct Case {
    const char* label;
    std::vector<engine::Ref<BirdEquipment>> templates;
    bool all;
  };
  // An empty list asks for nothing and so is true. One missing template is enough for false, as
  // with the cap, although the hat beside it is worn.
  const Case cases[] = {
      {"no templates", {}, true},
      {"the worn templates", {hat.gearTemplate, claw.gearTemplate}, true},
      {"an instance stands for its template", {spareHat}, true},
      {"one not worn", {hat.gearTemplate, cap.gearTemplate}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(bird.manager->HasAllEquipment(c.templates), c.all);
  }
  Wear(bird, TakeGear(strap));
  // The strap counts too, although it hangs from the default socket.
  EXPECT_TRUE(bird.manager->HasAllEquipment({claw.gearTemplate, strap.gearTemplate}));
}

TEST_F(BirdEquipmentManagerTest, TheStrokeAreaRebuildsItsListFromTheWornGearWhileTheManagerSaysItChanged) {
  // Kept inactive until it has its parent and its stroke data, so the component does not wake up
  // half set up.
  auto* strokeGo = MakeInactiveObject("stroke area");
  strokeGo->transform()->SetParent(bird.brain->transform(), false);
  auto* stroke = strokeGo->AddComponent<StrokePet>();
  stroke->strokeData = {{"stroke1", 1.0f}, {"stroke2", 1.0f}, {"stroke3", 1.0f}};
  stroke->feedingLinkupData = {{"feed", 1.0f}};
  strokeGo->SetActive(true);
  BirdEquipment* gear = TakeGear(hat);
  gear->addedStrokeTriggers = {{"hatstroke", 2.0f}, {"stroke3", 5.0f}};
  gear->excludeStrokeTriggers = {"stroke1"};
  Wear(bird, gear);
  ASSERT_TRUE(bird.manager->strokeAnimsDirty());

  stroke->ChooseStrokeTrigger();
  std::vector<std::string> triggers;
  for (const StrokePet::StrokeData& d : stroke->currentStrokeData) triggers.push_back(d.trigger);
  // stroke1 swap-removed by the last entry; stroke3 kept once with its own weight.
  EXPECT_EQ(triggers, (std::vector<std::string>{"hatstroke", "stroke2", "stroke3"}));
  // hatstroke 2 + stroke2 1 + stroke3 1 = 4. Had the gear's weight for stroke3 replaced the bird's
  // own, the sum would be 8.
  EXPECT_FLOAT_EQ(stroke->totalWeight, 4.0f);
  // Choosing a trigger rebuilds the list and lowers the flag, so later choices reuse the list
  // until the gear changes again.
  EXPECT_FALSE(bird.manager->strokeAnimsDirty());

  // The rebuild starts from strokeData again and not from the edited list, which is how stroke1
  // returns to the front and the total is 1 + 1 + 1 = 3.
  bird.manager->OnUnequip(gear);
  stroke->ChooseStrokeTrigger();
  EXPECT_EQ(stroke->currentStrokeData.size(), 3u);
  EXPECT_EQ(stroke->currentStrokeData[0].trigger, "stroke1") << "taken off, the bird's own list is back";
  EXPECT_FLOAT_EQ(stroke->totalWeight, 3.0f);
}

TEST_F(BirdEquipmentManagerTest, TheMaterialsPieceRecoloursTheBodyForItsBodyAndTakingItOffRestoresIt) {
  engine::Material* grownBody = MakeMaterial("grown body");
  engine::Material* grownFeathers = MakeMaterial("grown feathers");
  engine::Material* babyBody = MakeMaterial("baby body");
  engine::Material* babyFeathers = MakeMaterial("baby feathers");
  auto* set = new BirdMaterialSet();
  set->SetName("gold");
  // The first entry is for the grown bird, the second for the hatchling; each holds the body
  // materials, then the feather materials.
  set->bodySets = {{{grownBody}, {grownFeathers}}, {{babyBody}, {babyFeathers}}};
  auto* grownOnly = new BirdMaterialSet();
  grownOnly->SetName("grown only");
  // Has no second entry, so a hatchling wearing it logs the error and keeps bodyMat and
  // featherMat.
  grownOnly->bodySets = {{{grownBody}, {grownFeathers}}};

  struct Case {
    const char* label;
    BirdEquipmentManager::BirdEquipmentBodyType body;
    BirdMaterialSet* set;
    engine::Material* bodyWorn;
    engine::Material* feathersWorn;
    const char* error;
  };
  const Case cases[] = {
      {"grown bird", BirdEquipmentManager::ADULT, set, grownBody, grownFeathers, nullptr},
      {"hatchling", BirdEquipmentManager::BABY, set, babyBody, babyFeathers, nullptr},
      {"a set without the hatchling's entry", BirdEquipmentManager::BABY, grownOnly, bodyMat, featherMat,
       "bodySets has no entry 1"},
  };
  auto materials = [](const engine::Renderer* r) { return r->sharedMaterials().at(0).Get(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each set is worn twice, because both ways of taking it off have to restore the materials:
    // once piece by piece, once through ClearEquipment.
    for (bool clear : {false, true}) {
      bird.manager->bodyType = c.body;
      BirdEquipment* gear = TakeGear(strap);
      // Borrows a strap instance for the MATERIALS socket.
      gear->socketType = BirdEquipment::MATERIALS;
      gear->materialSet = c.set;
      Wear(bird, gear);
      EXPECT_EQ(materials(bird.body), c.bodyWorn);
      EXPECT_EQ(materials(bird.feathers), c.feathersWorn);
      if (c.error != nullptr) {
        EXPECT_TRUE(LoggedError(c.error));
      }
      if (clear) {
        bird.manager->ClearEquipment();
      } else {
        // Two halves of one step: the manager empties the socket and restores the bird, then the
        // gear puts its item into the backpack and its instance into the pool.
        bird.manager->OnUnequip(gear);
        gear->Unequipped(true);
      }
      EXPECT_EQ(materials(bird.body), bodyMat) << (clear ? "cleared" : "taken off");
      EXPECT_EQ(materials(bird.feathers), featherMat);
      // The instance is back in its pool and may be handed out again, so it must not keep the
      // borrowed socket.
      gear->socketType = BirdEquipment::SPINE;
    }
  }
}

TEST_F(BirdEquipmentManagerTest, TheCacheCarriesTheWornItemsToAnotherBirdInTheSameSockets) {
  Bird baby = MakeBird("baby", BirdEquipmentManager::BABY, kBabyGuid);
  StepFrame();
  Wear(bird, TakeGear(hat));
  Wear(bird, TakeGear(claw));
  Wear(baby, TakeGear(strap));
  // Has to come before ClearEquipment, since the cache is filled from what the bird is wearing at
  // that moment.
  bird.manager->InitEquipmentCache();
  bird.manager->ClearEquipment();
  // Called on the other bird: the cache is static, so it passes from one manager to the next.
  // Restoring first takes off what the baby wore, then fills the same sockets, and leaves the
  // cache empty.
  baby.manager->RestoreEquipmentCache();
  EXPECT_FALSE(bird.manager->HasAnyEquipment());
  EXPECT_EQ(baby.manager->GetEquipment(BirdEquipment::HAT01)->InventoryItemName(), "bird_hat");
  EXPECT_EQ(baby.manager->GetEquipment(BirdEquipment::RIGHTCLAW43)->InventoryItemName(), "bird_claw");
  EXPECT_EQ(baby.manager->GetEquipment(BirdEquipment::SPINE), nullptr) << "what it wore before was cleared";
  for (const engine::Ref<InventoryItem>& cached : BirdEquipmentManager::cachedEquipment) EXPECT_FALSE(cached);
}

}  // namespace
}  // namespace game::equipment_test
