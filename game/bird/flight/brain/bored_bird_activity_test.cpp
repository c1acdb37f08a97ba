/*
 * Tests how the manager lists and chooses bored-bird activities, and what each kind of activity
 * does with the active bird. The first group uses a probe activity with settable validity and asks
 * the manager directly, giving it a position and a bored time, so no bird is needed. The second
 * group builds a bird and records the targets it announces. The manager's list is shared by the
 * whole run, so tests that go through several sets of activities clear it between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/bored_bird_activity_attack.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"
#include "game/bird/flight/brain/bored_bird_activity_fly_to.h"
#include "game/bird/flight/brain/bored_bird_activity_hunt.h"
#include "game/bird/flight/brain/bored_bird_activity_manager.h"
#include "game/bird/flight/brain/bored_bird_activity_multi_fly_to.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/enemies/ground/ground_enemy_prey.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/world/interactables/exploder_base.h"
#include "game/world/interactables/exploder_blind.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// An activity whose validity a test sets and that counts how often it was run.
class ProbeActivity : public BoredBirdActivityBase {
  AERIE_COMPONENT(ProbeActivity, BoredBirdActivityBase)

 public:
  bool isValid() const override { return valid; }
  void DoActivity() override { ++done; }

  bool valid = true;
  int done = 0;
};

// The shared manager itself, not a copy, so changes made through this are seen by activities as
// they enable and disable.
BoredBirdActivityManager& Manager() { return BoredBirdActivityManager::instance; }

class BoredBirdActivityTest : public aerie::testing::WorldTest {
 protected:
  // The component is listed as soon as it is added, before its fields are set. That does no harm,
  // because the manager reads them only when it chooses.
  ProbeActivity* Activity(const char* name, Vector3 at, float radius, int priority, float minimumBoredTime = 0.0f) {
    auto* go = MakeObject(name);
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<ProbeActivity>();
    a->_radius = radius;
    a->_priority = priority;
    a->minimumBoredTime = minimumBoredTime;
    return a;
  }
};

TEST_F(BoredBirdActivityTest, ReachIsARadiusAroundThePositionWhereHeightOnlyCountsBelowIt) {
  struct Case {
    const char* what;
    Vector3 offset;
    Vector3 bird;
    bool chosen;
  };
  // The activity stands at (10, 5, 0) with a radius of 2, moved by the offset.
  const Case cases[] = {
      {"at the position", {}, {10, 5, 0}, true},
      {"horizontally at the radius", {}, {12, 5, 0}, true},
      {"horizontally beyond the radius", {}, {12.1f, 5, 0}, false},
      {"far above, horizontally within", {}, {11, 50, 0}, true},
      {"far above, horizontally beyond", {}, {10, 50, 2.1f}, false},
      {"below by the radius", {}, {10, 3, 0}, true},
      {"below by more than the radius", {}, {10, 2.9f, 0}, false},
      {"below and aside, within together", {}, {11.2f, 3.8f, 0}, true},
      {"below and aside, beyond together", {}, {11.5f, 3.5f, 0}, false},
      {"the offset moves the position", {0, 0, 10}, {10, 5, 10}, true},
      {"the offset moves it away", {0, 0, 10}, {10, 5, 0}, false},
  };
  // With the bird at (11, 50, 0) the height difference is clamped to 0, leaving 1 against a
  // squared radius of 4. At (10, 2.9, 0) the bird is 2.1 below, and 4.41 is too far. Below and
  // aside, both parts add up: 1.2 and 1.2 give 2.88, which is in reach, while 1.5 and 1.5 give
  // 4.5, which is not.
  ProbeActivity* a = Activity("lookout", Vector3(10, 5, 0), 2.0f, 0);
  for (const Case& c : cases) {
    // The position is worked out on each request, so one listed activity can serve all the cases.
    a->positionOffset = c.offset;
    EXPECT_EQ(Manager().ChooseActivity(c.bird, 10.0f) == a, c.chosen) << c.what;
  }
}

TEST_F(BoredBirdActivityTest, AnActivityWaitsForItsMinimumBoredTime) {
  struct Case {
    float minimumBoredTime;
    float timeBored;
    bool chosen;
  };
  // The minimum is inclusive: 4.99 against 5 is skipped, exactly 5 passes, and a minimum of 0
  // passes at once.
  const Case cases[] = {{5, 4, false}, {5, 4.99f, false}, {5, 5, true}, {5, 30, true}, {0, 0, true}};
  ProbeActivity* a = Activity("lookout", Vector3(), 1.0f, 0);
  for (const Case& c : cases) {
    a->minimumBoredTime = c.minimumBoredTime;
    EXPECT_EQ(Manager().ChooseActivity(Vector3(), c.timeBored) == a, c.chosen)
        << "minimum " << c.minimumBoredTime << " bored " << c.timeBored;
  }
}

TEST_F(BoredBirdActivityTest, TheValidActivityInReachWithTheHighestPriorityWinsAndTiesGoToTheLastListed) {
  struct Entry {
    int priority;
    bool valid;
    bool inReach;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;  // in list order
    int chosen;                  // index, -1 for none
  };
  // The scan runs from the end of the list and replaces its choice only for a strictly higher
  // priority, so among equals the last listed stays. It starts from a best priority of -1, so a
  // priority of -1 or lower cannot beat it while 0 can.
  const Case cases[] = {
      {"equal priorities: the last listed", {{1, true, true}, {1, true, true}, {1, true, true}}, 2},
      {"a higher priority wins wherever it is listed", {{3, true, true}, {1, true, true}, {2, true, true}}, 0},
      {"an invalid one is passed over", {{1, true, true}, {5, false, true}}, 0},
      {"one out of reach is passed over", {{1, true, true}, {5, true, false}}, 0},
      {"the last listed in reach among equals", {{2, true, true}, {2, true, true}, {2, true, false}}, 1},
      {"nothing valid", {{1, false, true}, {2, true, false}}, -1},
      {"priorities below 0 are never chosen", {{-1, true, true}, {-5, true, true}}, -1},
      {"priority 0 is chosen", {{-1, true, true}, {0, true, true}}, 1},
  };
  for (const Case& c : cases) {
    // Activities from the previous case are still alive and enabled, so without this they would
    // compete in the next one.
    Manager().activities.clear();
    std::vector<ProbeActivity*> made;
    for (const Entry& e : c.entries) {
      // Creation order is list order, which the tie cases depend on. An entry out of reach stands
      // 100 away with a radius of 5.
      ProbeActivity* a = Activity("activity", e.inReach ? Vector3() : Vector3(100, 0, 0), 5.0f, e.priority);
      a->valid = e.valid;
      made.push_back(a);
    }
    BoredBirdActivityBase* expected = c.chosen < 0 ? nullptr : made[c.chosen];
    EXPECT_EQ(Manager().ChooseActivity(Vector3(), 0.0f), expected) << c.what;
  }
}

TEST_F(BoredBirdActivityTest, ActivitiesAreListedWhileEnabledAndARemovalMovesTheLastEntryIntoItsPlace) {
  ProbeActivity* a = Activity("a", Vector3(), 1, 0);
  ProbeActivity* b = Activity("b", Vector3(), 1, 0);
  ProbeActivity* c = Activity("c", Vector3(), 1, 0);
  using Refs = std::vector<engine::Ref<BoredBirdActivityBase>>;
  // No frame has been stepped: adding a component to an active object lists it at once.
  EXPECT_EQ(Manager().activities, (Refs{a, b, c}));

  // The last entry, c, is copied over a at the front and the end is dropped, turning a, b, c into
  // c, b.
  a->SetEnabled(false);
  EXPECT_EQ(Manager().activities, (Refs{c, b})) << "the last entry took the place of the first";
  Manager().RemoveActivity(a);
  EXPECT_EQ(Manager().activities, (Refs{c, b})) << "an absent activity changes nothing";

  // Enabling appends, giving c, b, a. Deactivating c's object then moves a to the front, leaving
  // a, b.
  a->SetEnabled(true);
  c->gameObject()->SetActive(false);
  EXPECT_EQ(Manager().activities, (Refs{a, b}));
  c->gameObject()->SetActive(true);
  engine::Object::Destroy(b->gameObject());
  // The destruction is deferred, so the frame has to run before the list is read.
  StepFrame();
  EXPECT_EQ(Manager().activities, (Refs{a, c})) << "a destroyed activity leaves the list";

  // The list is now a, c, a. Removal stops at the first match, so the last a moves to the front
  // and one entry for it remains.
  Manager().AddActivity(a);
  Manager().RemoveActivity(a);
  EXPECT_EQ(Manager().activities, (Refs{a, c})) << "listed twice, one removal takes one entry";
}

TEST_F(BoredBirdActivityTest, ADestroyedEntryIsPurgedDuringAChoiceWhateverItsMinimumBoredTime) {
  struct Case {
    const char* what;
    int staleAt;  // index of the stale entry among three live ones
    std::vector<const char*> after;
  };
  // The scan goes downwards, so the entry that fills the gap has already been looked at. With the
  // stale entry first, the list stale, a, b, c becomes c, a, b; in the middle, a, stale, b, c
  // becomes a, c, b; at the end it is simply dropped.
  const Case cases[] = {
      {"first", 0, {"c", "a", "b"}},
      {"in the middle", 1, {"a", "c", "b"}},
      {"last", 3, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    Manager().activities.clear();
    Activity("a", Vector3(), 5, 1);
    ProbeActivity* b = Activity("b", Vector3(), 5, 2);
    Activity("c", Vector3(), 5, 1);
    auto& list = Manager().activities;
    // An activity on an object that never woke is destroyed without callbacks, so its entry
    // stays listed until a choice finds it. Were its minimum bored time read first, it would
    // be skipped and kept.
    auto* stale = MakeInactiveObject("stale")->AddComponent<ProbeActivity>();
    stale->_radius = 100.0f;
    // Its priority and radius would make it win if it were still alive and bored long enough, so a
    // wrong choice would show.
    stale->_priority = 9;
    stale->minimumBoredTime = 1000.0f;
    // The activity was not enabled and so did not list itself; the entry is put in by hand at the
    // index the case asks for.
    list.insert(list.begin() + c.staleAt, engine::Ref<BoredBirdActivityBase>(stale));
    // Destroyed at once and not at the end of a frame, so the entry is already stale when the
    // choice runs.
    engine::Object::DestroyImmediate(stale->gameObject());

    EXPECT_EQ(Manager().ChooseActivity(Vector3(), 0.0f), b) << c.what << ": the choice does not change";
    std::vector<std::string> names;
    for (const auto& ref : list) names.push_back(ref.Get() != nullptr ? ref->name() : "(destroyed)");
    EXPECT_EQ(names, std::vector<std::string>(c.after.begin(), c.after.end())) << c.what;
    // A second choice on the purged list shows that moving entries around lost none of the live
    // ones.
    EXPECT_EQ(Manager().ChooseActivity(Vector3(), 0.0f), b) << c.what;
  }
}

// Activities that send the active bird somewhere.
class BoredBirdKindsTest : public BoredBirdActivityTest {
 protected:
  // The bird's parts are added while its object is inactive, so the flight stats are in place
  // before it wakes. The fixture does not assign the active bird; the tests count on activation
  // having made it this one.
  void SetUp() override {
    auto* go = MakeInactiveObject("bird");
    auto* low = go->AddComponent<FlyStats>();
    auto* high = go->AddComponent<FlyStats>();
    go->AddComponent<FlyTo>()->stats = {low, high};
    bird = go->AddComponent<FlyingPetBrain>();
    go->SetActive(true);
    log.Clear();  // the test bird lacks the parts its creation asks for
    // Requests are observed through the announcement of a new fly target, so the tests need not
    // step frames or wait for the bird to fly.
    FlyingPetBrain::onFlyTargetChanged.Add([this](FlyToTarget* t) { announced.push_back(t); });
  }
  FlyToTarget* Target(const char* name, Vector3 at = {}) {
    auto* t = MakeComponent<FlyToTarget>(name);
    t->transform()->SetPosition(at);
    return t;
  }
  // Something for the bird to carry, with an explosive of kind E on it (none for void).
  template <typename E>
  engine::GameObject* Carried(const char* name) {
    auto* go = MakeObject(name);
    // The condition has to be resolved at compile time: with void the branch is discarded, whereas
    // an ordinary if would still try to add a component of type void.
    if constexpr (!std::is_void_v<E>) go->AddComponent<E>();
    return go;
  }

  FlyingPetBrain* bird = nullptr;
  // Targets in the order they were announced, so a test can check the sequence as well as the
  // targets.
  std::vector<FlyToTarget*> announced;
};

TEST_F(BoredBirdKindsTest, AnAttackThatRequiresABombIsValidOnlyWhileTheBirdCarriesOneThatExplodes) {
  struct Case {
    const char* what;
    bool requireBomb;
    engine::GameObject* carried;
    bool valid;
  };
  engine::GameObject* bomb = Carried<ExploderBase>("bomb");
  engine::GameObject* flash = Carried<ExploderBlind>("flash bomb");
  engine::GameObject* stone = Carried<void>("stone");
  const Case cases[] = {
      {"no bomb needed, nothing carried", false, nullptr, true},
      {"no bomb needed, a blinding bomb carried", false, flash, true},
      {"nothing carried", true, nullptr, false},
      {"an ordinary bomb", true, bomb, true},
      {"a blinding bomb", true, flash, false},
      {"a stone", true, stone, false},
  };
  auto* attack = MakeComponent<BoredBirdActivityAttack>("attack");
  // Releases the previous object first, so each case starts with an empty bird. An object that
  // already has its pickup component keeps it, since the bomb is carried once in the table and
  // again at the end.
  auto carry = [&](engine::GameObject* go) {
    bird->ReleaseHeldObject();
    if (go == nullptr) return;
    auto* pickup = go->GetComponent<BirdPickupableObject>();
    bird->FinishPickup(pickup != nullptr ? pickup : go->AddComponent<BirdPickupableObject>(), false);
  };
  for (const Case& c : cases) {
    attack->requireBomb = c.requireBomb;
    carry(c.carried);
    EXPECT_EQ(attack->isValid(), c.valid) << c.what;
  }
  // Only the static reference is cleared. The helper still hands the bomb to the fixture's bird,
  // so the refusal comes from there being no active bird and not from empty claws.
  FlyingPetBrain::pet.Reset();
  attack->requireBomb = true;
  carry(bomb);
  EXPECT_FALSE(attack->isValid()) << "no active bird carries anything";
}

TEST_F(BoredBirdKindsTest, AHuntIsValidWhileItsPreyIsInSight) {
  auto* hunt = MakeComponent<BoredBirdActivityHunt>("hunt");
  hunt->_radius = 50.0f;
  EXPECT_FALSE(hunt->isValid()) << "no prey";
  auto* prey = MakeComponent<GroundEnemyPrey>("rabbit");
  hunt->prey = prey;
  EXPECT_TRUE(hunt->isValid());
  // The hunt's default priority of 0 is enough to be chosen, as the search starts below it.
  EXPECT_EQ(Manager().ChooseActivity(Vector3(), 0.0f), hunt);
  // The hidden flag is read on each request, so the hunt stays listed and only its validity
  // changes.
  prey->isHidden = true;
  EXPECT_FALSE(hunt->isValid());
  EXPECT_EQ(Manager().ChooseActivity(Vector3(), 0.0f), nullptr) << "not chosen while the prey hides";
}

TEST_F(BoredBirdKindsTest, EachKindSendsTheBirdToItsTarget) {
  FlyToTarget* lookout = Target("lookout");
  auto* flyTo = MakeComponent<BoredBirdActivityFlyTo>("fly to");
  flyTo->target = lookout;
  flyTo->DoActivity();

  FlyToTarget* enemy = Target("enemy");
  auto* attack = MakeComponent<BoredBirdActivityAttack>("attack");
  attack->flyTarget = enemy;
  // A new attack does not require a bomb, and the action does not ask for validity anyway, so a
  // bird with nothing in its claws still goes.
  attack->DoActivity();

  auto* dive = MakeComponent<PetAttackFlyTo>("rabbit dive");
  auto* hunt = MakeComponent<BoredBirdActivityHunt>("hunt");
  // Only the fly target is set. The action does not look at the prey, so the hunt works here
  // without one.
  hunt->flyTo = dive;
  hunt->DoActivity();

  // The dive target is announced as a plain FlyToTarget, so all three kinds can be compared in one
  // list.
  EXPECT_EQ(announced, (std::vector<FlyToTarget*>{lookout, enemy, dive}));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(BoredBirdKindsTest, AKindWithoutItsTargetLogsAndSendsTheBirdNowhere) {
  MakeComponent<BoredBirdActivityFlyTo>("empty fly to")->DoActivity();
  MakeComponent<BoredBirdActivityAttack>("empty attack")->DoActivity();
  MakeComponent<BoredBirdActivityHunt>("empty hunt")->DoActivity();
  auto* multi = MakeComponent<BoredBirdActivityMultiFlyTo>("empty multi");
  // One empty entry rather than an empty list, so the search has something to pass over before it
  // comes back with nothing.
  multi->targets = {nullptr};
  multi->DoActivity();
  EXPECT_TRUE(announced.empty());
  // Each message includes the component's name, which ties every error to the activity that caused
  // it.
  for (const char* name : {"empty fly to", "empty attack", "empty hunt", "empty multi"}) {
    EXPECT_TRUE(LoggedError(name)) << name;
  }
}

TEST_F(BoredBirdKindsTest, TheMultiTargetActivityTakesTheTargetNearestThePointWithTiesToTheEarliest) {
  struct Case {
    const char* what;
    std::vector<Vector3> targets;  // an x of -1 leaves the entry empty
    Vector3 from;
    int nearest;
  };
  // In the tie case the squared distances are 81, 9 and 9; the third is not smaller than the
  // second, so index 1 stays. For height, 4 up gives 16 against 9 for 3 aside. Measured from x =
  // 8, the targets at 1 and 9 give 49 and 1.
  const Case cases[] = {
      {"the first is nearest", {{1, 0, 0}, {5, 0, 0}, {9, 0, 0}}, {}, 0},
      {"a later one is nearer", {{9, 0, 0}, {5, 0, 0}, {2, 0, 0}}, {}, 2},
      {"a tie goes to the earliest", {{9, 0, 0}, {0, 0, 3}, {3, 0, 0}}, {}, 1},
      {"height counts", {{0, 4, 0}, {3, 0, 0}}, {}, 1},
      {"empty entries are passed over", {{-1, 0, 0}, {7, 0, 0}, {-1, 0, 0}}, {}, 1},
      {"measured from the point", {{1, 0, 0}, {9, 0, 0}}, {8, 0, 0}, 1},
  };
  auto* multi = MakeComponent<BoredBirdActivityMultiFlyTo>("lookouts");
  for (const Case& c : cases) {
    std::vector<FlyToTarget*> made;
    multi->targets.clear();
    for (const Vector3& at : c.targets) {
      FlyToTarget* t = at.x < 0 ? nullptr : Target("perch", at);
      // Empty entries are recorded too, so an index in the table means the same place in both
      // lists.
      made.push_back(t);
      multi->targets.emplace_back(t);
    }
    EXPECT_EQ(multi->NearestTarget(c.from), made[c.nearest]) << c.what;
  }
}

TEST_F(BoredBirdKindsTest, TheMultiTargetActivityMeasuresFromTheMainCameraElseFromTheBird) {
  FlyToTarget* nearBird = Target("near the bird", Vector3(1, 0, 0));
  FlyToTarget* nearView = Target("near the view", Vector3(20, 0, 0));
  auto* multi = MakeComponent<BoredBirdActivityMultiFlyTo>("lookouts");
  multi->targets = {nearBird, nearView};

  // There is no camera yet, so the bird's own position is the reference and the target at x = 1 is
  // nearer than the one at x = 20.
  multi->DoActivity();
  auto* view = MakeObject("view");
  view->transform()->SetPosition(Vector3(19, 0, 0));
  view->AddComponent<engine::Camera>();
  // The camera exists but lacks the main tag, so the result is still measured from the bird.
  multi->DoActivity();
  view->SetTag(engine::Camera::kMainCameraTag);
  // With the tag set, the distances are taken from x = 19: 18 to the first target and 1 to the
  // second, so the choice changes though neither bird nor targets have moved.
  multi->DoActivity();
  EXPECT_EQ(announced, (std::vector<FlyToTarget*>{nearBird, nearBird, nearView}))
      << "a camera that is not the main one does not count";
}

}  // namespace
}  // namespace game
