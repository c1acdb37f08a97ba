/*
 * Checks how a pickup moves between the player's hands, the bird's beak, the backpack and its
 * pool, and how an inventory item spawns into a hand. The fixture supplies two grab tools and a
 * journal to which its stones write "pickup" and "let go", so a test can compare the order of
 * events as well as the end state. Tests put an object in a hand through Take, which copies the
 * two steps of a real grab tool, and then look at both sides of the hold: the pickup's Holder and
 * the tool's HeldObject. The inventory tests at the end build on the same fixture and add a hand
 * that lists a grab tool, plus an item with a pickup template.
 */
#include "game/world/items/player_pickupable_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/player_pull_out_object.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Two free grab tools and a journal shared by the stones of a test. The stones' callbacks capture
// the fixture, so a test that takes several stones finds their events mixed in one list.
class PlayerPickupableObjectTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    left = MakeComponent<PlayerGrabObject>("left grab");
    right = MakeComponent<PlayerGrabObject>("right grab");
    left->transform()->SetPosition({-1, 1, 0});
    right->transform()->SetPosition({1, 1, 0});
  }
  void TearDown() override {
    // The pet and the blockers are static, so they outlive a test's objects; left set, they would
    // carry over into the next test.
    FlyingPetBrain::pet = nullptr;
    PlayerGrabObject::blockers.clear();
  }

  // Makes a pickup lying away from both hands, so that a jump to a hand would show in its
  // position. `kinematic` matters only with a body, and it is the state that LetGo must bring
  // back.
  PlayerPickupableObject* MakeStone(bool withBody, bool kinematic = false) {
    engine::GameObject* go = MakeObject("stone");
    go->transform()->SetPosition({0.5f, 0.25f, 2});
    if (withBody) go->AddComponent<engine::Rigidbody>()->SetIsKinematic(kinematic);
    auto* stone = go->AddComponent<PlayerPickupableObject>();
    stone->OnPickup.Add([this](PlayerPickupableObject*) { journal.push_back("pickup"); });
    stone->OnLetGo.Add([this](PlayerPickupableObject*) { journal.push_back("let go"); });
    return stone;
  }
  // What a grab tool does when it takes the object: it holds it and hands it its transform.
  static void Take(PlayerGrabObject* grab, PlayerPickupableObject* p) {
    // The tool's side is set before Pickup, as Pickup sets only the pickup's own holder and never
    // the new tool's HeldObject. When another hand held the object, Pickup itself tells that hand
    // through SwitchPickupHands.
    grab->HeldObject = p;
    p->Pickup(grab, grab->transform());
  }

  PlayerGrabObject* left = nullptr;
  PlayerGrabObject* right = nullptr;
  std::vector<std::string> journal;
};

TEST_F(PlayerPickupableObjectTest, TheHandsTakeAndReleaseIt) {
  enum class End { NONE, LETGO, TRIGGERUP, OTHERHAND };
  enum class Holder { NONE, LEFT, RIGHT };
  struct Case {
    const char* name;
    bool withBody;
    bool kinematicBefore;
    End end;
    // Expected afterwards.
    Holder holder;
    bool kinematicAfter;
    std::vector<std::string> journal;
  };
  // In the last row the journal has two pickups and no "let go": a change of hands goes straight
  // through Pickup and does not pass LetGo. With no body, kinematicAfter is not looked at.
  const Case cases[] = {
      {"held", true, false, End::NONE, Holder::LEFT, true, {"pickup"}},
      {"let go falls again", true, false, End::LETGO, Holder::NONE, false, {"pickup", "let go"}},
      {"trigger up drops it", true, false, End::TRIGGERUP, Holder::NONE, false, {"pickup", "let go"}},
      {"a kinematic body stays kinematic", true, true, End::TRIGGERUP, Holder::NONE, true, {"pickup", "let go"}},
      {"no body", false, false, End::TRIGGERUP, Holder::NONE, false, {"pickup", "let go"}},
      {"the other hand takes it", true, false, End::OTHERHAND, Holder::RIGHT, true, {"pickup", "pickup"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    // The "held" and "the other hand" rows end with a stone still in a hand, so both tools are
    // emptied before the next stone is made.
    left->HeldObject = nullptr;
    right->HeldObject = nullptr;
    PlayerPickupableObject* stone = MakeStone(c.withBody, c.kinematicBefore);
    const engine::Vector3 where = stone->transform()->position();

    Take(left, stone);
    EXPECT_EQ(stone->transform()->parent(), left->transform());
    // Only OnTriggerUp gives an answer; for the other ends it stays true and the check below
    // passes.
    bool answer = true;
    switch (c.end) {
      case End::NONE: break;
      case End::LETGO: stone->LetGo(); break;
      case End::TRIGGERUP: answer = stone->OnTriggerUp(); break;
      case End::OTHERHAND: Take(right, stone); break;
    }
    EXPECT_TRUE(answer);

    PlayerGrabObject* holder = c.holder == Holder::LEFT ? left : (c.holder == Holder::RIGHT ? right : nullptr);
    EXPECT_EQ(stone->Held(), holder != nullptr);
    EXPECT_EQ(stone->Holder(), holder);
    EXPECT_EQ(stone->transform()->parent(), holder != nullptr ? holder->transform() : nullptr);
    // Taken and let go where it is: it never jumps.
    EXPECT_EQ(stone->transform()->position(), where);
    // Only the holder still holds it: the previous hand was told, and a release clears it.
    EXPECT_EQ(left->HeldObject.Get() == stone, holder == left);
    EXPECT_EQ(right->HeldObject.Get() == stone, holder == right);
    if (c.withBody) {
      // For the kinematic body this shows that LetGo restores the remembered state instead of
      // always switching the body to falling.
      EXPECT_EQ(stone->GetComponent<engine::Rigidbody>()->isKinematic(), c.kinematicAfter);
    }
    EXPECT_EQ(journal, c.journal);
  }
}

// A listener that may stop listening while it is told.
struct CountingListener : IHandPickupListener {
  void OnPickup(IHandPickup* picked) override {
    ++told;
    // Removing itself here shrinks the list that Pickup is walking through. Pickup moves on only
    // if the same listener is still in its slot: when `leaving` goes from slot 0, `staying` slides
    // into slot 0 and is told next instead of being skipped.
    if (leaveWhenTold) picked->RemovePickupListener(this);
  }
  bool leaveWhenTold = false;
  int told = 0;
};

TEST_F(PlayerPickupableObjectTest, EveryListenerHearsOfThePickupEvenWhenOneLeavesMeanwhile) {
  PlayerPickupableObject* stone = MakeStone(false);
  CountingListener leaving, staying;
  leaving.leaveWhenTold = true;
  stone->AddPickupListener(&leaving);
  stone->AddPickupListener(&leaving);
  stone->AddPickupListener(&staying);
  Take(right, stone);
  EXPECT_EQ(leaving.told, 1) << "added twice, told once";
  EXPECT_EQ(staying.told, 1);
  stone->LetGo();
  Take(left, stone);
  // The count stays at 1 because the listener took itself off during the first pickup.
  EXPECT_EQ(leaving.told, 1);
  EXPECT_EQ(staying.told, 2);
}

// A listener added by code, writing to the test's journal; it may leave while it is told.
struct JournalPickupListener : PlayerPickupableObject::IPickup {
  JournalPickupListener(std::vector<std::string>& j, const char* n) : journal(j), name(n) {}
  void OnPickup(PlayerPickupableObject* picked) override {
    journal.push_back(name);
    // Same removal during the walk as above, but on the separate list of code-added listeners,
    // which has its own loop in Pickup.
    if (leaveWhenTold) picked->RemoveOnPickupNU(this);
  }
  std::vector<std::string>& journal;
  const char* name;
  bool leaveWhenTold = false;
};

TEST_F(PlayerPickupableObjectTest, CodeAddedListenersHearOfThePickupAfterItsEventOnceEach) {
  PlayerPickupableObject* stone = MakeStone(false);
  JournalPickupListener leaving(journal, "leaving"), staying(journal, "staying"), removed(journal, "removed");
  leaving.leaveWhenTold = true;
  stone->SetOnPickupNU(&leaving);
  stone->SetOnPickupNU(&leaving);
  stone->SetOnPickupNU(&removed);
  stone->SetOnPickupNU(&staying);
  stone->RemoveOnPickupNU(&removed);
  Take(right, stone);
  // "pickup" comes first because Pickup invokes the OnPickup event before it walks this list.
  // `leaving` was added twice but appears once, and `removed` was taken off before the pickup.
  EXPECT_EQ(journal, (std::vector<std::string>{"pickup", "leaving", "staying"}));
  stone->LetGo();
  journal.clear();
  Take(left, stone);
  EXPECT_EQ(journal, (std::vector<std::string>{"pickup", "staying"}));
}

// Taking a needle out of the bird by hand pulls it: the bird's health stops counting it and
// heals the needle's share.
TEST_F(PlayerPickupableObjectTest, ANeedleTakenIntoTheHandIsPulledOutOfTheBird) {
  // The bird stays inactive until its needle slots are filled in, so they are in place when it is
  // activated; its damageable is read only after that.
  engine::GameObject* birdObject = MakeInactiveObject("bird");
  auto* bird = birdObject->AddComponent<FlyingPetBrain>();
  engine::Transform* slot = MakeObject("slot", birdObject)->transform();
  bird->needleParents = {slot, MakeObject("slot", birdObject)->transform()};
  birdObject->SetActive(true);
  BirdDamageable* health = bird->damageable.Get();
  auto* needle = MakeObject("needle", slot->gameObject())->AddComponent<PlayerPullOutObject>();
  // The needle is set up by hand in both directions: the health lists it as stuck in the bird, and
  // the needle has the health as a pickup listener. The pickup reaches the health through the
  // second link.
  health->currentNeedles.emplace_back(needle->gameObject());
  needle->AddPickupListener(health);
  health->damage = 0.9f;

  Take(right, needle);
  EXPECT_EQ(health->needleCount(), 0);
  // The expected heal is 0.25 / 2 = 0.125, which takes the damage from 0.9 to 0.775.
  EXPECT_NEAR(health->damageTaken(), 0.9f - 0.25f / 2, 1e-6f);
  EXPECT_TRUE(needle->pickupListeners.empty());
}

TEST_F(PlayerPickupableObjectTest, ALetGoOfAnObjectNoHandHoldsChangesNothing) {
  PlayerPickupableObject* stone = MakeStone(true);
  engine::Transform* shelf = MakeObject("shelf")->transform();
  stone->transform()->SetParent(shelf, true);
  // No holder and no body held still by a hand, so LetGo returns at once. Without that early
  // return it would unparent the stone from the shelf.
  stone->LetGo();
  EXPECT_EQ(stone->transform()->parent(), shelf);
  EXPECT_FALSE(stone->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(journal.empty());

  // Let go twice: the second finds no hand.
  Take(left, stone);
  stone->LetGo();
  stone->LetGo();
  EXPECT_EQ(journal, (std::vector<std::string>{"pickup", "let go"}));
}

TEST_F(PlayerPickupableObjectTest, TakingItFromTheBirdEmptiesTheBeak) {
  auto* bird = MakeComponent<FlyingPetBrain>("bird");
  // Pickup finds the bird through this static reference; with it unset, the beak would not be
  // emptied.
  FlyingPetBrain::pet = bird;
  PlayerPickupableObject* stone = MakeStone(true);
  PlayerPickupableObject* other = MakeStone(true);
  auto* carried = other->gameObject()->AddComponent<BirdPickupableObject>();
  ASSERT_TRUE(bird->FinishPickup(carried, false));
  Take(left, stone);
  EXPECT_EQ(bird->HeldObject(), carried);  // not the one it carries
  Take(right, other);
  EXPECT_EQ(bird->HeldObject(), nullptr);
}

TEST_F(PlayerPickupableObjectTest, TheBirdTakingItFromTheHandMakesTheHandLetGoAndKeepsItsBodyStill) {
  auto* bird = MakeComponent<FlyingPetBrain>("bird");
  FlyingPetBrain::pet = bird;
  PlayerPickupableObject* stone = MakeStone(true);
  stone->canBeCollected = true;
  Take(left, stone);
  ASSERT_TRUE(stone->Held());
  // Drops the "pickup" of the hand, so the journal below holds just what the bird's taking causes.
  journal.clear();
  ASSERT_TRUE(bird->FinishPickup(stone->gameObject()->AddComponent<BirdPickupableObject>(), true));
  EXPECT_FALSE(stone->Held());
  EXPECT_EQ(left->HeldObject.Get(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"let go"}));
  // LetGo gives the body back as it was before the hand, which here is free to fall, so it has to
  // be made kinematic again after the hand lets go.
  EXPECT_TRUE(stone->Body()->isKinematic()) << "carried by the bird, it does not fall";
  EXPECT_FALSE(bird->FetchingThisFrame()) << "taken from the hand, never fetched back";
  EXPECT_TRUE(FlyingPetBrain::forcedHeldObjectHintTimer.IsSet()) << "a collectable in the beak will hint";
}

TEST_F(PlayerPickupableObjectTest, OnlyAFreeMovingObjectIsCaughtWhileTheButtonIsHeld) {
  PlayerPickupableObject* falling = MakeStone(true, false);
  PlayerPickupableObject* resting = MakeStone(true, true);
  PlayerPickupableObject* bodiless = MakeStone(false);
  EXPECT_TRUE(falling->InteractOnButtonHeld());
  EXPECT_FALSE(resting->InteractOnButtonHeld());
  // Without a body there is nothing that could be moving freely, so the answer is false.
  EXPECT_FALSE(bodiless->InteractOnButtonHeld());
  // In the hand its body is kinematic: the held button no longer presses it.
  Take(left, falling);
  EXPECT_FALSE(falling->InteractOnButtonHeld());
  falling->LetGo();
  EXPECT_TRUE(falling->InteractOnButtonHeld());
}

TEST_F(PlayerPickupableObjectTest, TheDefaultsLeaveEveryDecisionToTheGrabTool) {
  PlayerPickupableObject* stone = MakeStone(true);
  EXPECT_FLOAT_EQ(stone->releaseTimerOverride, -1.0f);
  EXPECT_TRUE(stone->CanPickup());
  EXPECT_FALSE(stone->skipSwipe);
  EXPECT_FALSE(stone->dropOnBirdInteraction);
  EXPECT_FALSE(stone->blockHandRaise);
  Take(left, stone);
  // The stone stands for no inventory item, so OnBackpack refuses before it reaches Destroy, which
  // would have freed the hand.
  EXPECT_FALSE(stone->OnBackpack());
  EXPECT_FALSE(stone->GamepadUse());
  // Refusals leave it in the hand.
  EXPECT_TRUE(stone->Held());
  EXPECT_EQ(left->HeldObject.Get(), stone);
}

TEST_F(PlayerPickupableObjectTest, APooledCopyNamesItsTemplateAndAPlainOneNone) {
  engine::GameObject* poolTemplate = MakeObject("template");
  auto* templatePooled = poolTemplate->AddComponent<PooledPrefab>();
  PlayerPickupableObject* pooled = MakeStone(false);
  pooled->gameObject()->AddComponent<PooledPrefab>()->SetPrefab(templatePooled);
  PlayerPickupableObject* plain = MakeStone(false);
  PlayerPickupableObject* lone = MakeStone(false);
  lone->gameObject()->AddComponent<PooledPrefab>();  // a template itself: taken from no pool

  EXPECT_EQ(pooled->MyPrefab(), poolTemplate);
  EXPECT_EQ(plain->MyPrefab(), nullptr);
  // Having a PooledPrefab is not enough: MyPrefab answers only when that component names a
  // template in turn.
  EXPECT_EQ(lone->MyPrefab(), nullptr);
}

TEST_F(PlayerPickupableObjectTest, DestroyingAHeldObjectFreesTheHand) {
  PlayerPickupableObject* stone = MakeStone(true);
  Take(left, stone);
  // A Ref is kept because `stone` must not be used once the object is gone; the Ref turns empty
  // instead.
  const engine::Ref<engine::GameObject> object = stone->gameObject();
  stone->Destroy();
  // The hand is free at once, since Destroy lets go first. The object itself is checked after a
  // frame has run.
  EXPECT_EQ(left->HeldObject.Get(), nullptr);
  StepFrame();
  EXPECT_FALSE(object);
}

// Inventory items spawning into a hand.
class UseFromInventoryTest : public PlayerPickupableObjectTest {
 protected:
  void SetUp() override {
    PlayerPickupableObjectTest::SetUp();
    engine::GameObject* handObject = MakeInactiveObject("hand");
    hand = handObject->AddComponent<PlayerToolHand>();
    grab = MakeObject("grab", handObject)->AddComponent<PlayerGrabObject>();
    // UseFromInventoryPrefab gets its grab tool by asking the hand, so the tool is listed on the
    // hand as well as parented to it.
    hand->tools.push_back(grab);
    templateObject = MakeInactiveObject("salve");
    templateObject->AddComponent<PlayerPickupableObject>();
    item = new InventoryItem();
    item->pickupPrefab = templateObject;
  }

  PlayerToolHand* hand = nullptr;
  PlayerGrabObject* grab = nullptr;
  engine::GameObject* templateObject = nullptr;
  InventoryItem* item = nullptr;
};

// Each refusal must leave the hand as it was, so the test keeps what was held before and compares
// it afterwards.
TEST_F(UseFromInventoryTest, TheItemSpawnsIntoTheHandUnlessTheHandCannotTakeIt) {
  enum class Holding { NOTHING, THISITEM, OTHERREFUSED };
  struct Case {
    const char* name;
    Holding holding;
    bool hasGrabTool;
    bool spawns;
  };
  const Case cases[] = {
      {"empty hand", Holding::NOTHING, true, true},
      {"the hand holds this item", Holding::THISITEM, true, false},
      {"the backpack refuses what the hand holds", Holding::OTHERREFUSED, true, false},
      {"no grab tool", Holding::NOTHING, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grab->HeldObject = nullptr;
    PlayerPickupableObject* before = nullptr;
    if (c.holding == Holding::THISITEM) {
      // The first spawn records the template in the copy's OtherPrefabData. The second call
      // compares that with the item's pickupPrefab and so recognises its own item, although the
      // copy is a different object from the template.
      before = item->UseFromInventoryPrefab(hand, {0, 0, 0})->GetComponent<PlayerPickupableObject>();
    } else if (c.holding == Holding::OTHERREFUSED) {
      // A stone without an inventory item makes OnBackpack return false, and the spawn gives up
      // before it releases the stone.
      before = MakeStone(true);
      Take(grab, before);
    }
    PlayerToolHand* target = c.hasGrabTool ? hand : MakeInactiveObject("bare hand")->AddComponent<PlayerToolHand>();

    engine::GameObject* spawned = item->UseFromInventoryPrefab(target, {3, 1, 2});
    EXPECT_EQ(spawned != nullptr, c.spawns);
    if (spawned != nullptr) {
      auto* salve = spawned->GetComponent<PlayerPickupableObject>();
      EXPECT_EQ(grab->HeldObject.Get(), salve);
      EXPECT_EQ(salve->Holder(), grab);
      EXPECT_EQ(spawned->transform()->parent(), grab->transform());
      // The copy is placed at the requested point and then parented with its world position kept,
      // so it does not snap to the grab tool.
      EXPECT_EQ(spawned->transform()->position(), engine::Vector3(3, 1, 2));
      EXPECT_EQ(salve->OtherPrefabData.Get(), templateObject->GetComponent<PlayerPickupableObject>());
    } else {
      // Nothing changed in the hand.
      EXPECT_EQ(grab->HeldObject.Get(), before);
      // With no grab tool on the target hand nothing was held before, so there is no holder to
      // compare.
      if (before != nullptr) {
        EXPECT_EQ(before->Holder(), grab);
      }
    }
  }
}

TEST_F(UseFromInventoryTest, WithoutAHandOrAPickupNothingSpawns) {
  // The item still has its pickup here, so the missing hand alone causes the refusal; the second
  // call has the hand and lacks the pickup.
  EXPECT_EQ(item->UseFromInventoryPrefab(nullptr, {0, 0, 0}), nullptr);
  item->pickupPrefab = nullptr;
  EXPECT_EQ(item->UseFromInventoryPrefab(hand, {0, 0, 0}), nullptr);
  EXPECT_EQ(grab->HeldObject.Get(), nullptr);
}

}  // namespace
}  // namespace game
