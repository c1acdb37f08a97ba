// The end-game release: the holds it sets, waiting for the gear to come off, calling the bird
// back to the glove, the final release, and lifting the teleport hold.
#include "game/bird/companion/equipment/end_game_release_bird_helper.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/equipment/pet_switcher_test_support.h"
#include "game/core/updater/updater.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/teleport/player_teleport.h"
#include "game/presentation/audio/music/music_transition.h"
#include "game/story/objectives/objective_definition.h"
#include "game/story/objectives/objective_manager.h"

namespace game {
namespace {

using Unlocks = PlayerInventory::PlayerUnlocks;

class EndGameReleaseTest : public pet_test::PetBirdsTest {
 protected:
  void SetUp() override {
    PetBirdsTest::SetUp();
    // The player starts with both whistles, so that a test can tell a lock from a bit that was
    // never set.
    PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE | PlayerInventory::POINTERWHISTLE;
    ObjectiveManager::instance().complete.clear();
    ObjectiveManager::instance().loaded.clear();
    glove = MakeComponent<FlyToTarget>("glove landing");
    // The hook is compared with nullptr and called like a plain function, so the lambda captures
    // nothing and reads the target from a static Ref.
    gloveLanding = glove;
    FlyingPetBrain::hooks.leftHandLandingTarget = [] { return gloveLanding.Get(); };
    unequip = new ObjectiveDefinition();
    release = new ObjectiveDefinition();
    startMusic = MakeComponent<MusicTransition>("start music");
    finishMusic = MakeComponent<MusicTransition>("finish music");
    releaseTarget = MakeComponent<FlyToTarget>("release target");
    // Hidden at first, so that its being active later shows that the helper opened the release.
    releaseTarget->gameObject()->SetActive(false);
    // OnTriggerEnter finds the bird from the collider that entered, so the bird needs one of its
    // own.
    adult->gameObject()->AddComponent<engine::SphereCollider>();
  }
  void TearDown() override {
    // The hook must not outlast the test, because its lambda reads this fixture's static target.
    FlyingPetBrain::hooks.leftHandLandingTarget = nullptr;
    PlayerInventory::instance().playerUnlocks = 0;
    ObjectiveManager::instance().complete.clear();
    ObjectiveManager::instance().loaded.clear();
    PetBirdsTest::TearDown();
  }

  // The helper as the scene creates it, with its trigger box.
  EndGameReleaseBirdHelper* MakeHelper() {
    // Fields are filled in while the object is inactive, because Awake reads them as soon as it is
    // activated.
    engine::GameObject* go = MakeInactiveObject("release");
    go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* helper = go->AddComponent<EndGameReleaseBirdHelper>();
    helper->releaseFlyTarget = releaseTarget;
    helper->unequipObjective = unequip;
    helper->releaseObjective = release;
    helper->startReleaseTransition = startMusic;
    helper->finishReleaseTransition = finishMusic;
    // Counted just before activation, so the difference afterwards is what Awake itself queued.
    pendingBefore = PendingRetries();
    go->SetActive(true);
    return helper;
  }
  // The bird wears a hat, put on before the end game forbids gear.
  BirdEquipment* WearHat() {
    // The manager is added and linked by hand, since BirdWearsAnything reports false for a bird
    // without one.
    auto* manager = adult->gameObject()->AddComponent<BirdEquipmentManager>();
    adult->equipmentManager = manager;
    auto* hat = MakeComponent<BirdEquipment>("hat");
    hat->socketType = BirdEquipment::HEAD;
    adult->Equip(hat);
    EXPECT_TRUE(manager->HasAnyEquipment());
    return hat;
  }
  // A music transition that finds no music manager queues its retry: the count of queued ones.
  static size_t PendingRetries() {
    // Music requests are observed indirectly through the length of the single-update queue, so a
    // comparison is only meaningful without a frame step in between.
    Updater* updater = Updater::instance();
    return updater != nullptr ? updater->OnSingleUpdate.size() : 0;
  }
  static bool Unlocked(Unlocks u) { return PlayerInventory::instance().IsUnlocked(u); }
  static bool TriggerOpen(const EndGameReleaseBirdHelper* helper) { return helper->coll->enabled(); }
  pet_test::LandingFollower* Follower() const { return adult->GetComponent<pet_test::LandingFollower>(); }
  // The bird flies into the helper's trigger and is off the glove.
  void BirdEnters(EndGameReleaseBirdHelper* helper) {
    // The event is dispatched directly, so no physics step or real overlap is needed.
    helper->DispatchTrigger(engine::TriggerEvent::Enter, adult->GetComponent<engine::Collider>());
  }

  FlyToTarget* glove = nullptr;
  static inline engine::Ref<FlyToTarget> gloveLanding;
  ObjectiveDefinition* unequip = nullptr;
  ObjectiveDefinition* release = nullptr;
  MusicTransition* startMusic = nullptr;
  MusicTransition* finishMusic = nullptr;
  FlyToTarget* releaseTarget = nullptr;
  size_t pendingBefore = 0;
};

// Covers the early return in Awake: everything is already open when activation returns, without
// stepping a frame.
TEST_F(EndGameReleaseTest, WithNothingWornTheReleaseOpensAtOnceWithoutTheUnequipObjective) {
  EndGameReleaseBirdHelper* helper = MakeHelper();
  EXPECT_TRUE(Unlocked(PlayerInventory::PREVENT_BIRD_EQUIP)) << "no more gear goes on";
  // The helper registers its own address as the immobilizer, and that same address is what
  // OnDestroy takes out again.
  EXPECT_EQ(PlayerTeleport::immobilizers, std::vector<const void*>{helper});
  EXPECT_TRUE(PlayerTeleport::cages.empty());
  EXPECT_EQ(PendingRetries(), pendingBefore + 1) << "the start music was asked for";
  EXPECT_FALSE(ObjectiveManager::instance().IsObjectiveLoaded(unequip));
  EXPECT_FALSE(ObjectiveManager::IsObjectiveComplete(unequip));
  EXPECT_TRUE(TriggerOpen(helper));
  EXPECT_TRUE(releaseTarget->gameObject()->activeSelf());
  EXPECT_TRUE(Unlocked(PlayerInventory::CREDITS_SCREEN));
}

// The hat is put on before the helper exists, so Awake takes the waiting path and loads the
// objective.
TEST_F(EndGameReleaseTest, WornGearIsTheUnequipObjectiveAndTheReleaseOpensOnceItIsOff) {
  BirdEquipment* hat = WearHat();
  EndGameReleaseBirdHelper* helper = MakeHelper();
  EXPECT_TRUE(ObjectiveManager::instance().IsObjectiveLoaded(unequip));
  // Several frames pass to show that the poll alone changes nothing while the hat is on.
  StepFrames(3);
  EXPECT_FALSE(ObjectiveManager::IsObjectiveComplete(unequip));
  EXPECT_FALSE(TriggerOpen(helper));
  EXPECT_FALSE(releaseTarget->gameObject()->activeSelf());
  EXPECT_FALSE(Unlocked(PlayerInventory::CREDITS_SCREEN));

  adult->Unequip(hat);
  // Taking the hat off is noticed only by the next poll, hence the frame step before the checks.
  StepFrame();
  EXPECT_TRUE(ObjectiveManager::IsObjectiveComplete(unequip));
  EXPECT_TRUE(TriggerOpen(helper));
  EXPECT_TRUE(releaseTarget->gameObject()->activeSelf());
  EXPECT_TRUE(Unlocked(PlayerInventory::CREDITS_SCREEN));
}

TEST_F(EndGameReleaseTest, TheBirdInTheTriggerIsCalledToTheGloveUntilItSitsThere) {
  EndGameReleaseBirdHelper* helper = MakeHelper();
  // This collider has no bird among its parents, so the handler returns before shutting the
  // trigger.
  auto* stranger = MakeObject("stranger")->AddComponent<engine::SphereCollider>();
  helper->DispatchTrigger(engine::TriggerEvent::Enter, stranger);
  EXPECT_TRUE(TriggerOpen(helper)) << "only a bird is called back";

  BirdEnters(helper);
  // The first call to the glove comes straight from the trigger handler, before any frame has
  // passed.
  EXPECT_EQ(Follower()->target.Get(), glove);
  EXPECT_FALSE(TriggerOpen(helper));
  EXPECT_FALSE(Unlocked(PlayerInventory::POINTERWHISTLE)) << "the bird cannot be pointed elsewhere";
  EXPECT_TRUE(Unlocked(PlayerInventory::WHISTLE));

  // Off the glove the flight to it is forced again every frame.
  const int given = Follower()->targetsGiven;
  StepFrames(3);
  // One forced flight per frame: a count of 5 before the three frames would have to be 8 after
  // them.
  EXPECT_EQ(Follower()->targetsGiven, given + 3);
  EXPECT_FALSE(helper->readyForFinalRelease);

  // Perch and hand state are set directly in place of a real landing; the next poll then sees
  // LandedOnHand and finishes.
  aerie::testing::SetPerch(adult, glove->transform());
  aerie::testing::SetOnHand(adult, true);
  StepFrame();
  EXPECT_TRUE(helper->readyForFinalRelease);
  EXPECT_TRUE(Unlocked(PlayerInventory::POINTERWHISTLE));
  // Read after the finishing frame, so any later increase would mean the poll is still registered.
  const int settled = Follower()->targetsGiven;
  StepFrames(2);
  EXPECT_EQ(Follower()->targetsGiven, settled) << "on the glove nothing is forced any more";
}

// Sets readyForFinalRelease by hand to test the gate in ReachedReleaseArea apart from the flight
// back.
TEST_F(EndGameReleaseTest, TheReleaseAreaReleasesOnlyABirdBackOnTheGlove) {
  struct Case {
    bool ready;
    bool whistle;
    bool complete;
    size_t finishMusic;
  };
  // The refused case comes first because the accepted one locks both whistles and completes the
  // objective, and neither is reset between the cases.
  const Case cases[] = {{false, true, false, 0}, {true, false, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ready);
    EndGameReleaseBirdHelper* helper = MakeHelper();
    helper->readyForFinalRelease = c.ready;
    // Taken after MakeHelper, so the start music is not counted and only the finish music can add
    // one.
    const size_t before = PendingRetries();
    helper->ReachedReleaseArea();
    EXPECT_EQ(Unlocked(PlayerInventory::WHISTLE), c.whistle);
    EXPECT_EQ(Unlocked(PlayerInventory::POINTERWHISTLE), c.whistle);
    EXPECT_EQ(ObjectiveManager::IsObjectiveComplete(release), c.complete);
    EXPECT_EQ(PendingRetries(), before + c.finishMusic);
    // The frame step lets the destruction take effect before the next case creates its own helper.
    engine::Object::Destroy(helper->gameObject());
    StepFrame();
  }
}

// The bird enters first so that the poll for its return is registered when the helper is
// destroyed; OnDestroy then has to remove both that poll and the teleport hold.
TEST_F(EndGameReleaseTest, DestroyingTheHelperLiftsTheTeleportHoldAndStopsItsSteps) {
  EndGameReleaseBirdHelper* helper = MakeHelper();
  BirdEnters(helper);
  engine::Object::Destroy(helper->gameObject());
  StepFrame();
  EXPECT_TRUE(PlayerTeleport::immobilizers.empty());
  // With the poll gone the bird receives no further targets, although it never reached the glove.
  const int given = Follower()->targetsGiven;
  StepFrames(2);
  EXPECT_EQ(Follower()->targetsGiven, given);
}

// The missing pieces are reported but do not stop the sequence: the collider calls do nothing on
// null, and with no gear worn Awake still runs through to unlocking the credits.
TEST_F(EndGameReleaseTest, AHelperWithoutItsTriggerOrTargetSaysSo) {
  engine::GameObject* go = MakeInactiveObject("bare release");
  go->AddComponent<EndGameReleaseBirdHelper>();
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("EndGameReleaseBirdHelper 'bare release': no collider"));
  EXPECT_TRUE(LoggedError("EndGameReleaseBirdHelper 'bare release': no releaseFlyTarget"));
  EXPECT_TRUE(Unlocked(PlayerInventory::CREDITS_SCREEN));
}

}  // namespace
}  // namespace game
