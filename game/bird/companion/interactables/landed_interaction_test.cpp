/*
 * Sends landing and take-off messages to test perches and checks what each kind of interaction
 * does to the bird, its buffs, the update list or the scene. Most tests add their interactions to
 * the fixture's perch, whose messenger lists them in the order of adding. The table tests build a
 * perch for each row and destroy it at the end, but share the bird, so they also reset what the
 * bird carries or has recorded. They set the bird's perch by hand, since their messages go to the
 * perch's object and not to the bird.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/landed_interaction_animate.h"
#include "game/bird/companion/interactables/landed_interaction_buff.h"
#include "game/bird/companion/interactables/landed_interaction_generic.h"
#include "game/bird/companion/interactables/landed_interaction_health_regen.h"
#include "game/bird/companion/interactables/landed_interaction_landmark.h"
#include "game/bird/companion/interactables/landed_interaction_pickup.h"
#include "game/bird/companion/interactables/landed_interaction_test_support.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/save/save_object_activator.h"
#include "game/core/updater/updater.h"

namespace game {
namespace {

using landed_test::LandedTest;

// Records what it hears in a shared log; it can take another interaction (or itself) off the
// messenger while it hears a message.
class RecordingInteraction : public LandedInteraction {
  AERIE_COMPONENT(RecordingInteraction, LandedInteraction)

 public:
  void OnPetLanded(LandedInteractionMessenger* lim) override { Hear(lim, "landed"); }
  void OnPetTakeoff(LandedInteractionMessenger* lim) override { Hear(lim, "takeoff"); }

  std::string tag;
  std::vector<std::string>* log = nullptr;
  LandedInteraction* removeOnHear = nullptr;

 private:
  void Hear(LandedInteractionMessenger* lim, const char* what) {
    // The entry is written before the removal, so the log shows the message was heard first. A
    // test has to set log before the first message, as it is not checked here.
    log->push_back(tag + " " + what);
    if (removeOnHear != nullptr) lim->RemoveInteraction(removeOnHear);
  }
};

// Counts the calls of its method "Count", as a scene event's target.
class EventCounter : public engine::Behaviour {
  AERIE_COMPONENT(EventCounter, engine::Behaviour)

 public:
  // Scene events find their target method by name, so this string has to match the one passed to
  // Add.
  static void Describe(engine::TypeBuilder<EventCounter>& t) { t.Method("Count", &EventCounter::Count); }
  void Count() { ++count; }
  int count = 0;
};

TEST_F(LandedTest, TheMessengerPassesEachMessageToEveryListedInteractionOnceInListOrder) {
  std::vector<std::string> log;
  auto* a = AddInteraction<RecordingInteraction>();
  // The empty entry between a and b shows that a pass steps over it without dropping it.
  messenger->interactions.emplace_back(nullptr);
  auto* b = AddInteraction<RecordingInteraction>();
  auto* c = AddInteraction<RecordingInteraction>();
  a->tag = "a";
  b->tag = "b";
  c->tag = "c";
  a->log = b->log = c->log = &log;
  // a takes itself off, b takes c off: c is still told this time.
  a->removeOnHear = a;
  // c stands after b, so a pass over the live list would miss it once b has taken it off.
  b->removeOnHear = c;
  Land();
  EXPECT_EQ(log, (std::vector<std::string>{"a landed", "b landed", "c landed"}));
  // Four entries less a and c leave the empty one at index 0 and b at index 1.
  ASSERT_EQ(messenger->interactions.size(), 2u) << "the empty entry and b stay";
  EXPECT_EQ(messenger->interactions[1].Get(), b);

  log.clear();
  b->removeOnHear = nullptr;
  TakeOff();
  // a and c left the list during the landing, so only b hears this message.
  EXPECT_EQ(log, (std::vector<std::string>{"b takeoff"}));
}

TEST_F(LandedTest, APickupBeforeABuffLeavesOnTakeOffWithTheObjectInTheBeakAndTheBuffsStillGo) {
  auto* pickupObject = perchObject->AddComponent<BirdPickupableObject>();
  // The pickup is listed ahead of the buff on purpose: its removal during the take-off moves the
  // buff forward in the list, and the buff must still hear that same take-off.
  auto* pickup = AddInteraction<LandedInteractionPickup>();
  auto* buff = AddInteraction<LandedInteractionBuff>();
  CompleteBuffDefinition sonar;
  sonar.category = BuffDefinition::SONARRADIUS;
  // Added to the base of 0 that the checks pass in, this gives 0 + 6 = 6 while the bird sits here,
  // and 0 again afterwards.
  sonar.definition = BuffDefinition(BuffDefinition::ADD, 6.0f);
  buff->buffs = {sonar};

  Land();
  EXPECT_TRUE(bird->IsInterestTarget(pickupObject)) << "the bird is asked to pick it up";
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, BuffDefinition::SONARRADIUS), 6.0f);
  // The landing only makes the object the bird's interest, so the test completes the pickup
  // itself.
  ASSERT_TRUE(bird->FinishPickup(pickupObject, false));
  TakeOff();
  ASSERT_EQ(messenger->interactions.size(), 1u);
  EXPECT_EQ(messenger->interactions[0].Get(), buff);
  EXPECT_FALSE(buff->activeBuffs);
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, BuffDefinition::SONARRADIUS), 0.0f);
  (void)pickup;
}

TEST_F(LandedTest, APickupPerchOnTakeOffWithoutTheObjectForcesItOrWaits) {
  struct Row {
    const char* name;
    bool hasPickup;
    bool force;
    bool held;
    bool staysListed;
    bool heldAfter;
  };
  // In the last row force is set but the perch has no BirdPickupableObject, so the take-off
  // returns before it looks at force and the entry stays listed.
  const std::vector<Row> rows = {
      {"held: the work is done", true, false, true, false, true},
      {"not held, forced: taken at once", true, true, false, false, true},
      {"not held, not forced: waits for the next landing", true, false, false, true, false},
      {"nothing to pick up asks for nothing", false, true, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* go = MakeObject("stone perch");
    auto* lim = go->AddComponent<LandedInteractionMessenger>();
    BirdPickupableObject* stone = r.hasPickup ? go->AddComponent<BirdPickupableObject>() : nullptr;
    auto* pickup = go->AddComponent<LandedInteractionPickup>();
    pickup->force = r.force;
    lim->interactions = {pickup};
    aerie::testing::SetPerch(bird, go->transform());
    go->SendMessage("OnPetLandedMessage");
    if (r.held) {
      ASSERT_TRUE(bird->FinishPickup(stone, false));
    }
    go->SendMessage("OnPetTakeoffMessage");
    aerie::testing::SetPerch(bird, nullptr);
    EXPECT_EQ(lim->interactions.size(), r.staysListed ? 1u : 0u);
    // stone is null in the last row and the bird holds nothing, so without the null test the
    // comparison would be true and count as held.
    EXPECT_EQ(bird->HeldObject() != nullptr && bird->HeldObject() == stone, r.heldAfter);
    // The rows share the bird, so it has to let go before the object is destroyed and the next row
    // begins.
    bird->ReleaseHeldObject();
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(LandedTest, BuffsAreAddedOnceUntilTheTakeOffRemovesThem) {
  auto* buff = AddInteraction<LandedInteractionBuff>();
  CompleteBuffDefinition dig;
  dig.category = BuffDefinition::DIGSPEED;
  dig.definition = BuffDefinition(BuffDefinition::ADD, 2.0f);
  dig.time = 5.0f;  // ignored: the perch's buffs last while the bird sits there
  buff->buffs = {dig};
  Land();
  Land();
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, BuffDefinition::DIGSPEED), 2.0f) << "a second landing adds nothing";
  // Six seconds outlast the definition's time of 5, so a buff that kept to its time would be gone
  // by the next check.
  StepSeconds(6.0f);
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, BuffDefinition::DIGSPEED), 2.0f) << "untimed";
  TakeOff();
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, BuffDefinition::DIGSPEED), 0.0f);
  TakeOff();
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, BuffDefinition::DIGSPEED), 0.0f) << "nothing removed twice";
}

TEST_F(LandedTest, AnAnimatedPerchTurnsTheBirdAndPlaysOnceItFacesTheDefaultDirection) {
  // The perch's default angle is signed: everything below 1 degree counts as facing it, so a
  // default direction to the bird's left plays at once.
  struct Row {
    const char* name;
    float angle;
    float duration;
    bool plays;
  };
  // The rows at 0.9 and 1.0 pin the limit as strictly below 1 degree. The 0.9 row also has a
  // duration of 0, which covers an animation that plays without blocking fixed turns.
  const std::vector<Row> rows = {
      {"facing it", 0.0f, 2.0f, true},
      {"just inside", 0.9f, 0.0f, true},
      {"one degree to the right waits", 1.0f, 2.0f, false},
      {"far to the right waits", 60.0f, 2.0f, false},
      {"far to the left plays at once", -120.0f, 2.0f, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* go = MakeObject("swing");
    auto* lim = go->AddComponent<LandedInteractionMessenger>();
    auto* animate = go->AddComponent<LandedInteractionAnimate>();
    // Being enabled is what marks the interaction as waiting: the landing switches it on, and
    // playing or the take-off switches it off.
    animate->SetEnabled(false);
    animate->animTrigger = "swing";
    animate->duration = r.duration;
    lim->interactions = {animate};
    // The animator and the perching are shared by the rows, so what they recorded earlier is
    // cleared before this landing.
    anim->ResetTrigger("swing");
    perching->defaultAngle = r.angle;
    perching->quickTurnsToDefault = 0;
    perching->fixedTurnBlocks.clear();

    aerie::testing::SetPerch(bird, go->transform());
    go->SendMessage("OnPetLandedMessage");
    EXPECT_EQ(perching->quickTurnsToDefault, 1);
    EXPECT_TRUE(animate->enabled());
    // The landing only asks for the turn and starts the wait. The angle is looked at in the next
    // frame, so one has to pass before the trigger can be set.
    StepFrame();
    EXPECT_EQ(anim->IsTriggerSet("swing"), r.plays);
    EXPECT_EQ(animate->enabled(), !r.plays);
    // A block is expected only if the animation plays and its duration is above 0, so rows one and
    // five give {2} and the others an empty list.
    const std::vector<float> blocks =
        r.plays && r.duration > 0.0f ? std::vector<float>{r.duration} : std::vector<float>{};
    EXPECT_EQ(perching->fixedTurnBlocks, blocks);
    // For the two rows still waiting, this take-off has to end the wait.
    go->SendMessage("OnPetTakeoffMessage");
    EXPECT_FALSE(animate->enabled());
    aerie::testing::SetPerch(bird, nullptr);
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(LandedTest, AnAnimatedPerchThatIgnoresLandingsPlaysOnlyWhenAskedWhileTheBirdSitsOnIt) {
  auto* animate = AddInteraction<LandedInteractionAnimate>();
  animate->SetEnabled(false);
  animate->SetIgnoreLanding(true);
  animate->animTrigger = "pump";
  // 30 degrees is well over the 1 degree limit, so the animation asked for below has to wait until
  // the angle is lowered to 0.2.
  perching->defaultAngle = 30.0f;

  animate->DoAnimation();
  EXPECT_EQ(perching->quickTurnsToDefault, 0) << "the bird does not sit here";
  Land();
  EXPECT_EQ(perching->quickTurnsToDefault, 0);
  EXPECT_FALSE(animate->enabled());
  // With landings ignored, this call does what a landing does otherwise: it asks for the quick
  // turn and starts the wait.
  animate->DoAnimation();
  EXPECT_EQ(perching->quickTurnsToDefault, 1);
  ASSERT_TRUE(animate->enabled());
  StepFrames(3);
  EXPECT_FALSE(anim->IsTriggerSet("pump")) << "still turning";
  perching->defaultAngle = 0.2f;
  StepFrame();
  EXPECT_TRUE(anim->IsTriggerSet("pump"));
  EXPECT_FALSE(animate->enabled());
}

TEST_F(LandedTest, AHealingPerchHealsUpToItsMaximumWhileTheBirdStays) {
  auto* heal = AddInteraction<LandedInteractionHealthRegen>();
  heal->maxHealth = 0.8f;
  heal->healthPerSec = 0.1f;
  BirdDamageable* health = bird->damageable.Get();
  ASSERT_NE(health, nullptr);
  // Health is 1 minus damage, so it starts at 0.5. Two seconds at 0.1 bring it to 0.7, which is
  // damage 0.3. The maximum of 0.8 is damage 0.2, reached after 3 s in all and so within the
  // second wait.
  health->damage = 0.5f;
  Updater* updater = Updater::instance();
  const size_t before = updater->UpdateList.size();
  Land();
  Land();
  EXPECT_EQ(updater->UpdateList.size(), before + 1) << "registered once";
  StepSeconds(2.0f);
  // The tolerance leaves room for one frame's heal of 0.01 more or less.
  EXPECT_NEAR(health->damageTaken(), 0.3f, 0.011f);
  StepSeconds(2.0f);
  // One frame's step (0.01) may pass the limit.
  EXPECT_LE(health->damageTaken(), 0.2f + 1e-4f);
  EXPECT_GE(health->damageTaken(), 0.19f - 1e-4f);
  const float stopped = health->damageTaken();
  StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(health->damageTaken(), stopped) << "stops while the bird stays";

  // Damage 0.6 puts health at 0.4, below the maximum again, so only the take-off can be what keeps
  // it from rising.
  health->damage = 0.6f;
  TakeOff();
  EXPECT_FALSE(heal->updateHandle.IsValid());
  StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(health->damageTaken(), 0.6f) << "no healing after the take-off";
  EXPECT_EQ(updater->UpdateList.size(), before);
}

TEST_F(LandedTest, TheHealTakesItselfOffWhenTheBirdSitsElsewhereOrThePerchIsDestroyed) {
  auto* heal = AddInteraction<LandedInteractionHealthRegen>();
  heal->healthPerSec = 1.0f;
  Updater* updater = Updater::instance();
  const size_t before = updater->UpdateList.size();
  Land();
  // The bird is put on another perch without a take-off message.
  aerie::testing::SetPerch(bird, MakeObject("elsewhere")->transform());
  // The heal compares the bird's perch with its own each time it runs, so it takes one frame to
  // notice the move and leave the list.
  StepFrame();
  EXPECT_FALSE(heal->updateHandle.IsValid());
  EXPECT_EQ(updater->UpdateList.size(), before);

  // The heal invalidated its handle when it left, which is what lets the same component register
  // again.
  Land();
  EXPECT_EQ(updater->UpdateList.size(), before + 1);
  engine::Object::DestroyImmediate(perchObject);
  EXPECT_EQ(updater->UpdateList.size(), before);
  // Had the callback stayed on the list, these frames would run it on a destroyed component.
  StepFrames(2);
  EXPECT_FALSE(LoggedException(""));
}

class LandmarkTest : public LandedTest {
 protected:
  void SetUp() override {
    LandedTest::SetUp();
    landmark = AddInteraction<LandedInteractionLandmark>();
    hint = MakeObject("landmark hint");
    hint->SetActive(false);
    // The null entry checks that showing and hiding the hints skips empty references.
    landmark->playerLandmarkHintTriggers = {hint, nullptr};
  }
  // An activator (GUID 0x11..) whose target, a flag at (5, 0, 9), is active or not.
  SaveObjectActivator* MakeActivator(bool marked) {
    // Built inactive, so that the GUID, the target and the default are all in place before the
    // activator is switched on.
    auto* go = MakeInactiveObject("flag activator");
    auto* activator = go->AddComponent<SaveObjectActivator>();
    Guid guid{};
    guid.fill(0x11);
    activator->guid_ = UnityGuidWrapper(guid);
    flag = MakeObject("flag");
    flag->transform()->SetPosition({5, 0, 9});
    flag->SetActive(marked);
    activator->target = flag;
    // The default agrees with the flag's own state, so the two do not contradict each other when
    // the activator comes on.
    activator->defaultActive = marked;
    go->SetActive(true);
    // The landmark knows the activator by GUID alone, so both have to be given the same bytes.
    landmark->landmarkActivator = GlobalReference::GlobalReferenceField(guid);
    return activator;
  }

  LandedInteractionLandmark* landmark = nullptr;
  engine::GameObject* hint = nullptr;
  engine::GameObject* flag = nullptr;
};

TEST_F(LandmarkTest, LandingOnAnUnmarkedLandmarkMakesItCurrentUntilTheTakeOff) {
  MakeActivator(false);
  Land();
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), landmark);
  EXPECT_TRUE(hint->activeSelf());
  // The flag is still inactive here, and its position counts all the same.
  EXPECT_EQ(landmark->GetLandmarkPosition(), engine::Vector3(5, 0, 9));
  TakeOff();
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), nullptr);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(LandmarkTest, LandingOnAMarkedLandmarkShowsNoHintAndDoesNotMakeItCurrent) {
  MakeActivator(true);
  Land();
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), nullptr);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(LandmarkTest, ALandmarkWithoutAnActivatorIsNotMarkedAndLiesWhereItStands) {
  // No activator is made in this test, so the landmark's GUID field is empty and the landing
  // treats it as unmarked.
  Land();
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), landmark);
  EXPECT_EQ(landmark->GetLandmarkPosition(), perchObject->transform()->position());
  // With nothing to mark, the activation logs an error but still gives up being current and hides
  // the hint.
  landmark->ActivateLandmark();
  EXPECT_TRUE(LoggedError("landmarkActivator"));
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), nullptr);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(LandmarkTest, ActivatingTheCurrentLandmarkMarksItForLaterLandings) {
  MakeActivator(false);
  Land();
  landmark->ActivateLandmark();
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), nullptr);
  EXPECT_FALSE(hint->activeSelf());
  // The activation has already cleared the current landmark and the hint, so this take-off finds
  // nothing left to undo. The landing after it is the one that has to see the flag active.
  TakeOff();
  Land();
  EXPECT_EQ(LandedInteractionLandmark::CurrentLandmark.Get(), nullptr) << "already marked";
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(LandedTest, AGenericPerchRaisesItsSceneEvents) {
  auto* generic = AddInteraction<LandedInteractionGeneric>();
  // Each event gets a counter of its own, so an event raised by the wrong message would show up in
  // the wrong count.
  auto* landed = MakeComponent<EventCounter>("landed");
  auto* left = MakeComponent<EventCounter>("left");
  generic->OnLanded.Add(landed, "Count");
  generic->OnTakeoff.Add(left, "Count");
  Land();
  EXPECT_EQ(landed->count, 1);
  EXPECT_EQ(left->count, 0);
  TakeOff();
  EXPECT_EQ(landed->count, 1);
  EXPECT_EQ(left->count, 1);
}

}  // namespace
}  // namespace game
