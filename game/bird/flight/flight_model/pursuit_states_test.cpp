// The airborne pursuit states flown from physics: the states each maneuver passes through,
// the checks that end a direct flight, the dive and strike, the circle's obstacle climb, the
// leashes, the drop on a drop target and the strike message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/flight/flight_model/flight_test_support.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/fly_to_target_item.h"
#include "game/core/timers/game_clock.h"
#include "game/core/vr_services/vr_services.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/player_state/player_spawning.h"
#include "game/story/trophies/trophy_manager.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/rig_double.h"
#include "tests/support/test_environment.h"

namespace game::flight_test {
namespace {

using engine::Vector3;

// Writes down each state the flight model passes through, after its physics step and after
// its frame update. A maneuver that finishes through Wait shows Wait before the next state,
// also when the next state is the same one entered afresh (a new routine, or a new prey).
class StateRecorder : public engine::Behaviour {
  AERIE_COMPONENT(StateRecorder, engine::Behaviour)
 public:
  using S = PhysicsFlyManeuvers::FlyManeuverStates;
  // Set by Fresh() right after the component is added; until then Note() returns without
  // recording.
  PhysicsFlyManeuvers* fly = nullptr;
  std::vector<S> seen;
  // Compares the current state with the last one recorded and appends only changes. The flight
  // model can leave one state, pass Wait and enter the next within a single step, so Wait is never
  // seen directly here; it is put back from the machine's previous state or from the signs of a
  // fresh entry.
  void Note() {
    if (fly == nullptr) return;
    const S now = fly->state();
    const bool fresh = Fresh();
    // The same state counts as entered again when it looks fresh now but did not at the last look.
    // When FlyDirect finishes and re-enters FlyDirect in one step, the state reads the same, yet
    // an unstarted routine is waiting again, so Wait and FlyDirect are appended.
    const bool again = !seen.empty() && seen.back() == now && fresh && !lastFresh;
    // Updated before the early return below, so that looks which record nothing still count as the
    // last look.
    lastFresh = fresh;
    if (!seen.empty() && seen.back() == now && !again) return;
    // On a direct change such as FlyDirect to LandOn the previous state is the one recorded last,
    // so nothing is inserted. After FlyDirect, Wait, Recover it is Wait, which goes in ahead of
    // Recover.
    const S before = again ? S::Wait : fly->stateMachine.previousState();
    if (!seen.empty() && before != seen.back() && before != now) seen.push_back(before);
    seen.push_back(now);
  }

 protected:
  // Both hooks look, because states change in physics steps as well as in the frame update where
  // the routines take their first step. With one hook alone, a state that is entered and left
  // between two looks could be missed.
  void FixedUpdate() override { Note(); }
  void Update() override { Note(); }

 private:
  // Just entered: a routine not yet started, or a dive that has its prey.
  bool Fresh() const {
    // The resumable states hold their unstarted routine in addCoroutine. DiveAttack has no
    // routine, so its prey serves instead: OnCollide clears diveTarget after a strike and the next
    // entry sets it again.
    auto* current = fly->stateMachine.currentState();
    if (auto* resumable = dynamic_cast<fly_states::Resumable*>(current)) return resumable->addCoroutine.valid();
    return fly->InState(S::DiveAttack) && fly->diveAttackState->diveTarget;
  }
  // Needed because a dive looks fresh for as long as it has its prey; without the earlier value
  // every look would record a new entry.
  bool lastFresh = false;
};

// A peck target that counts the pecks it gets.
class PeckCounter : public PeckTarget {
  AERIE_COMPONENT(PeckCounter, PeckTarget)
 public:
  // With fetchTo set, the peck stamps the current frame as a fetch and sends the brain to that
  // target. The states ask FetchingThisFrame() right after the peck, and then leave out their
  // circle over the bird.
  void OnPeck(bool instant) override {
    ++pecked;
    lastPeckInstant = instant;
    // As a pickup that the bird fetches to the hand on its own does.
    if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get(); brain != nullptr && fetchTo != nullptr) {
      brain->fetchFrame = engine::Time::frameCount();
      brain->RequestFlyToTarget(fetchTo, true);
    }
  }
  int pecked = 0;
  bool lastPeckInstant = false;
  // Null makes a plain peck, which starts no fetch.
  FlyToTarget* fetchTo = nullptr;
};

// Hears the strike message and notes where the bird was and how fast it flew at that moment.
class StrikeListener : public engine::Behaviour {
  AERIE_COMPONENT(StrikeListener, engine::Behaviour)
 public:
  // The strike is sent with SendMessage under the name "OnPetAttack", so the method has to be
  // registered under exactly that name to be called.
  static void Describe(engine::TypeBuilder<StrikeListener>& t) {
    t.Method("OnPetAttack", &StrikeListener::OnPetAttack);
  }
  // Takes the bird's velocity and position during the message itself. Later steps change both, so
  // a comparison made after the frame has to use these copies.
  void OnPetAttack(const engine::VectorPair& strike) {
    strikes.push_back(strike);
    birdVelocity = bird->velocity();
    birdPosition = bird->position();
  }
  // Must be set before a strike can arrive, since the handler uses it without a check.
  engine::Rigidbody* bird = nullptr;
  std::vector<engine::VectorPair> strikes;
  Vector3 birdVelocity, birdPosition;
};

// A target that counts its arrivals.
class CountingTarget : public FlyToTarget {
  AERIE_COMPONENT(CountingTarget, FlyToTarget)
 public:
  // Passes the call on to the base class, so that counting leaves a normal arrival's behavior in
  // place.
  void Reached() override {
    ++reached;
    FlyToTarget::Reached();
  }
  int reached = 0;
};

// Kept outside the fixture because the lookup installed by Rig() captures nothing and has to find
// the rig through a global. It points at a fixture member, so TearDown() clears it.
aerie::testing::RigDouble* theRig = nullptr;

// Setup builds no world: every test calls Fresh() itself, the table tests once per case, and adds
// targets, prey or a rig afterwards.
class PursuitTest : public FlightTest {
 public:
  void SetUp() override { savedLookups = IVRModeManager::lookups; }
  // Undoes what outlives a test: the rig lookup, which would otherwise lead to a destroyed fixture
  // member, the spawn flag and the awards.
  void TearDown() override {
    IVRModeManager::lookups = savedLookups;
    theRig = nullptr;
    PlayerSpawning::SetSpawnSucceededForTests(false);
    TrophyManager::instance()->ClearAwards();
  }
  // A fresh world with a bird at (0, 10, 0) facing +z and its state recorder.
  void Fresh(Vector3 position = {0, 10, 0}) {
    // Comes first, so that the bird and whatever a test adds later belong to the new world.
    // Objects made before a call to Fresh() must not be used after it.
    aerie::testing::ResetEngineState();
    MakeBird(position, /*gravity=*/true);
    // Together with prelandAngle this sets when a landing approach begins in Steer(). At 3 m/s a
    // time of 1 s means within 3 m beyond the reach tolerance, provided the bird heads within 30
    // degrees of the target and the height difference is small enough.
    stats->beginLandingTimeToTarget = 1.0f;
    stats->prelandAngle = 30.0f;
    stats->maxDiveSpeed = 20.0f;
    // Caps how hard a dive bends the velocity onto the line to the prey: at 1/50 s per step, 30
    // m/s² changes it by at most 0.6 m/s per step.
    stats->maxDiveCorrectionAccel = 30.0f;
    stats->maxDiveRotationRate = 3.0f;
    stats->attackSpeedBoost = 2.0f;
    // The drop test expects dives to be paused for at least this long, so its 2.0 has to change
    // along with this value.
    stats->dropItemAttackPauseTime = 2.0f;
    recorder = bird->AddComponent<StateRecorder>();
    recorder->fly = fly;
    // The brain's requests stay with the path follower, which hands the bird nothing here:
    // only the targets a test hands over are flown.
    flyTo->SetEnabled(false);
    // A dive needs diveAttackPause to be strictly less than the level time. A value of 0 would
    // hold it back at time 0; -1 does not.
    fly->diveAttackPause = -1.0f;
  }
  // A head at `position` in the active rig.
  engine::Transform* Rig(Vector3 position) {
    // Call it after Fresh(), since the head is an object of the current world. The rig itself
    // belongs to the fixture and is used again from case to case.
    theRig = &ownRig;
    IVRModeManager::lookups.instance = [] { return static_cast<IVRModeManager*>(theRig); };
    engine::Transform* head = MakeObject("head")->transform();
    head->SetPosition(position);
    ownRig.config.head = head;
    return head;
  }
  // An attack fly target on its prey's object at `position`, with a solid body to strike.
  PetAttackFlyTo* Prey(Vector3 position) {
    auto* go = MakeObject("prey");
    go->transform()->SetPosition(position);
    auto* flyTo = go->AddComponent<PetAttackFlyTo>();
    auto* prey = go->AddComponent<PetAttackTarget>();
    flyTo->attackTarget = prey;
    // The two components refer to each other: the flight states go from the fly target to the prey
    // to ask whether it is valid.
    prey->flyTo = flyTo;
    flyTo->alwaysDirectRange = 2.0f;
    // Read in two ways. AttackCheck() wants the prey at least 30 degrees below the horizontal,
    // while DiveAttack starts a dive only within 30 degrees of straight down.
    flyTo->minDiveAngle = 30.0f;
    // A dive once begun goes on within this wider cone, so a prey 40 degrees off straight down
    // continues a dive but cannot start one.
    flyTo->abortDiveAngle = 50.0f;
    flyTo->minDiveDist = 2.0f;
    // Below this distance, and with the flat velocity within 15 degrees of the prey, the attack
    // becomes a strike.
    flyTo->attackAnimDist = 4.0f;
    // The contact with this collider is what ends an attack by a hit. Tests that need the bird to
    // stay in DiveAttack switch it off.
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    return flyTo;
  }
  FlyToTarget* Perch(Vector3 position) {
    FlyToTarget* perch = Target("perch", position);
    // Lets Steer() take the pre-landing pose, and lets the direct flight pass into LandOn without
    // Wait once the bird is within landing range.
    perch->landAt = true;
    perch->landingRange = 0.7f;
    return perch;
  }
  // Runs frames; `midway` (if any) runs after frame `at`.
  void Run(int frames, int at = -1, const std::function<void()>& midway = nullptr) {
    // Frames count from 0, so `at` = 10 acts after the eleventh frame and leaves 9 of 20 to run.
    // The default -1 matches no frame.
    for (int i = 0; i < frames; ++i) {
      StepFrame();
      if (i == at && midway) midway();
    }
  }
  // The number of times the trigger was set.
  int TriggerSets(const char* name) const {
    // Counts over the animator's whole record, so a second strike shows as 2. Resets of the
    // trigger are not counted.
    int n = 0;
    for (const auto& w : animator->writes())
      if (w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == name) ++n;
    return n;
  }
  // The brain was told to circle over `where` (its circle target moved there).
  bool CirclingOver(Vector3 where) const {
    // Both parts are needed: the circle object must be the followed target and must also have been
    // moved to the place asked for. This works with the path follower disabled, because the
    // request still sets its target.
    return brain->flyTo->FollowTarget() == circle && (circle->transform()->position() - where).magnitude() < 1e-3f;
  }

  StateRecorder* recorder = nullptr;
  // Carries the prey from a case's setUp to its midway action, as the two share only the fixture.
  // The next field does the same for a target about to be destroyed.
  PetAttackFlyTo* preyUnderTest = nullptr;
  FlyToTarget* doomed = nullptr;
  IVRModeManager::Lookups savedLookups{};
  aerie::testing::RigDouble ownRig;
};

std::string Names(const std::vector<PhysicsFlyManeuvers::FlyManeuverStates>& states) {
  // Indexed by the enum's value, so the names must stay in the order of FlyManeuverStates.
  static const char* names[] = {"Wait",      "DiveAttack", "Recover", "GainAltitude", "Circle",
                                "FlyDirect", "LandOn",     "Landed",  "TakeOff",      "Falling"};
  std::string out;
  for (auto s : states) out += std::string(out.empty() ? "" : " ") + names[static_cast<int>(s)];
  return out;
}

// Each case builds a fresh bird, hands it a target (or prepares it otherwise), runs a number
// of frames of 1/50 s physics with an action midway if it has one, and compares the states
// passed through with the expected sequence, from its start.
TEST_F(PursuitTest, EachManeuverPassesThroughTheExpectedStates) {
  using S = States;
  // Cases are filled in field order. One that sets startOnly therefore has to spell out -1 and
  // nullptr for the two fields before it.
  struct Case {
    const char* label;
    std::function<void(PursuitTest&)> setUp;
    int frames;
    std::vector<States> expected;
    int at = -1;
    std::function<void(PursuitTest&)> midway = nullptr;
    // The maneuver goes on beyond the sequence (a target reached again and again, a landing
    // the perch states carry on): only its start is compared.
    bool startOnly = false;
  };
  const Case cases[] = {
      {"recovering: holds for the recovery delay",
       [](PursuitTest& t) {
         // Pended directly and entered by hand, so that Recover runs although the bird is level.
         // At 1/50 s, 60 frames last 1.2 s and the next case's 80 last 1.6 s; the recovery delay
         // has to lie between them for both to hold.
         t.fly->nextManeuverTarget = t.Target("far", {0, 10, 40});
         t.Enter(S::Recover);
       },
       60,
       {S::Recover}},
      {"recovering: then flies the still-pending target",
       [](PursuitTest& t) {
         t.fly->nextManeuverTarget = t.Target("far", {0, 10, 40});
         t.Enter(S::Recover);
       },
       80,
       {S::Recover, S::Wait, S::FlyDirect}},
      {"recovering with the cheat window open: over at its first step",
       [](PursuitTest& t) {
         t.fly->nextManeuverTarget = t.Target("far", {0, 10, 40});
         // Recover tests the cheat window at the top of its loop, before it steers, so an open
         // window ends it at the routine's first step, however long the delay is.
         t.fly->cheatFinishTime = clock::LevelTime() + 1.0f;
         t.Enter(S::Recover);
       },
       2,
       {S::Recover, S::Wait, S::FlyDirect}},
      {"tilted: levels out first",
       [](PursuitTest& t) {
         t.body->SetRotation(engine::Quaternion::Euler(20, 0, 0));
         t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
       },
       80,
       {S::Recover, S::Wait, S::FlyDirect}},
      {"a perch ahead in the open: straight into the landing without Wait",
       [](PursuitTest& t) {
         t.body->SetVelocity({0, 0, 3});
         t.fly->ManeuverTo(t.Perch({0, 10, 12}), true);
       },
       400,
       {S::FlyDirect, S::LandOn},
       -1,
       nullptr,
       true},
      {"a plain target reached: flown to again (re-pended)",
       [](PursuitTest& t) {
         // On arrival the target is still there and nothing else is pending, so the direct flight
         // pends it again and Finish() starts a new FlyDirect.
         t.fly->ManeuverTo(t.Target("post", {0, 10, 8}), true);
       },
       400,
       {S::FlyDirect, S::Wait, S::FlyDirect},
       -1,
       nullptr,
       true},
      {"too high to reach at cruise climb: climbs, then flies direct",
       [](PursuitTest& t) {
         // 10 m up over only 9 m of ground calls for the extra climb. Once that is no longer
         // needed, GainAltitude pends the same target for the direct flight.
         t.fly->ManeuverTo(t.Target("ledge", {0, 20, 9}), true);
       },
       400,
       {S::GainAltitude, S::Wait, S::FlyDirect}},
      {"climbing when a new target comes: that one next",
       [](PursuitTest& t) {
         t.fly->ManeuverTo(t.Target("ledge", {0, 20, 9}), true);
       },
       20,
       {S::GainAltitude, S::Wait, S::FlyDirect},
       10,
       [](PursuitTest& t) {
         // Done() sees the pending target and ends the climb. The ledge is then dropped, as it is
         // pended again only when nothing else is.
         t.fly->ManeuverTo(t.Target("low", {0, 10, -30}), true);
       }},
      {"a close prey while climbing with a target pending: dives at once",
       [](PursuitTest& t) {
         // A physics step in the first frame, before the climb's first step.
         engine::Time::SetFixedDeltaTime(0.01f);
         PetAttackFlyTo* prey = t.Prey({0, 20, 5});
         // Started while the range is still 2 m: the prey is about 11.2 m away, so the bird
         // climbs. Widening the range to 50 m afterwards puts the prey inside it, and with another
         // target pending the physics tick goes straight to DiveAttack without Wait.
         t.fly->ManeuverTo(prey, true);
         prey->alwaysDirectRange = 50.0f;
         t.fly->nextManeuverTarget = t.Target("other", {0, 10, 30});
       },
       1,
       {S::GainAltitude, S::DiveAttack}},
      {"a circle target is circled until another comes",
       [](PursuitTest& t) {
         FlyToTarget* c = t.Target("ring", {0, 10, 20});
         // The ring's centre is 20 m away and its radius 6 m, so the bird begins outside and heads
         // for the tangent point first.
         c->circle = true;
         c->circleRadius = 6.0f;
         t.fly->ManeuverTo(c, true);
       },
       300,
       {S::Circle, S::Wait, S::FlyDirect},
       200,
       [](PursuitTest& t) {
         t.fly->ManeuverTo(t.Target("away", {0, 10, -40}), true);
       }},
      {"circling a defeated prey: attacks as soon as it is valid again",
       [](PursuitTest& t) {
         PetAttackFlyTo* prey = t.Prey({0, 10, 20});
         // A disabled prey is not a valid target, so the bird circles it. CircleState::Done() asks
         // again at each step, and End() pends the prey for an attack once it is valid.
         prey->attackTarget->SetEnabled(false);
         prey->circleRadius = 6.0f;
         t.fly->ManeuverTo(prey, true);
         t.preyUnderTest = prey;
       },
       150,
       {S::Circle, S::Wait, S::DiveAttack},
       100,
       [](PursuitTest& t) { t.preyUnderTest->attackTarget->SetEnabled(true); }},
      {"a prey that turns invalid during the attack is circled",
       [](PursuitTest& t) {
         // Far enough away that no hit comes before the prey is disabled. The attack's next
         // physics tick pends the prey itself, which is now circled instead of attacked.
         t.preyUnderTest = t.Prey({0, 10, 30});
         t.fly->ManeuverTo(t.preyUnderTest, true);
       },
       20,
       {S::DiveAttack, S::Wait, S::Circle},
       10,
       [](PursuitTest& t) { t.preyUnderTest->attackTarget->SetEnabled(false); }},
      {"a prey struck is attacked again while it stays valid",
       [](PursuitTest& t) {
         // The contact clears diveTarget and pends the prey; the next physics tick passes through
         // Wait and attacks it again, since a strike alone does not make this prey invalid.
         t.body->SetVelocity({0, 0, 4});
         t.preyUnderTest = t.Prey({0, 10, 10});
         t.fly->ManeuverTo(t.preyUnderTest, true);
       },
       300,
       {S::DiveAttack, S::Wait, S::DiveAttack},
       -1,
       nullptr,
       true},
      {"a direct flight whose target is destroyed: as without a target",
       [](PursuitTest& t) {
         // Once destroyed, the target reads as null through the state's reference, so the flight
         // ends with nothing pending and the bird recovers. The circle, attack and climb cases
         // below end the same way.
         t.doomed = t.Target("doomed", {0, 10, 40});
         t.fly->ManeuverTo(t.doomed, true);
       },
       20,
       {S::FlyDirect, S::Wait, S::Recover},
       10,
       [](PursuitTest& t) { engine::Object::Destroy(t.doomed->gameObject()); }},
      {"a circle whose target is destroyed: as without a target",
       [](PursuitTest& t) {
         t.doomed = t.Target("doomed", {0, 10, 40});
         t.doomed->circle = true;
         t.fly->ManeuverTo(t.doomed, true);
       },
       20,
       {S::Circle, S::Wait, S::Recover},
       10,
       [](PursuitTest& t) { engine::Object::Destroy(t.doomed->gameObject()); }},
      {"an attack whose prey is destroyed: as without a target",
       [](PursuitTest& t) {
         t.doomed = t.Prey({0, 10, 30});
         t.fly->ManeuverTo(t.doomed, true);
       },
       20,
       {S::DiveAttack, S::Wait, S::Recover},
       10,
       [](PursuitTest& t) { engine::Object::Destroy(t.doomed->gameObject()); }},
      {"a climb whose target is destroyed: as without a target",
       [](PursuitTest& t) {
         t.doomed = t.Target("ledge", {0, 20, 9});
         t.fly->ManeuverTo(t.doomed, true);
       },
       20,
       {S::GainAltitude, S::Wait, S::Recover},
       10,
       [](PursuitTest& t) { engine::Object::Destroy(t.doomed->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    c.setUp(*this);
    // Records the starting state before any frame runs; a state left in the first frame would
    // otherwise be missing from the sequence.
    recorder->Note();
    Run(c.frames, c.at, [&] {
      if (c.midway) c.midway(*this);
    });
    std::vector<States> seen = recorder->seen;
    // Only a longer sequence is cut, so one that stops short of the expected states still fails.
    if (c.startOnly && seen.size() > c.expected.size()) seen.resize(c.expected.size());
    EXPECT_EQ(Names(seen), Names(c.expected)) << "all: " << Names(recorder->seen);
  }
}

TEST_F(PursuitTest, ALandingReachedDirectlyKeepsThePreLandingPoseAndAnyOtherExitDropsIt) {
  Fresh();
  body->SetVelocity({0, 0, 3});
  fly->ManeuverTo(Perch({0, 10, 12}), true);
  // Looked at as the landing begins: the real landing touches down soon after.
  for (int i = 0; i < 400 && fly->state() != States::LandOn; ++i) StepFrame();
  ASSERT_EQ(fly->state(), States::LandOn);
  EXPECT_TRUE(fly->landing) << "kept into the landing";

  Fresh();
  body->SetVelocity({0, 0, 3});
  fly->ManeuverTo(Perch({0, 10, 12}), true);
  // Stops as soon as the approach has set the pose, while the bird is still in FlyDirect.
  for (int i = 0; i < 400 && !fly->landing; ++i) StepFrame();
  ASSERT_TRUE(fly->landing) << "the approach began";
  ASSERT_EQ(fly->state(), States::FlyDirect);
  // The new target is no landing target, so the flight that follows cannot take the pose up again.
  // Leaving FlyDirect for anything but LandOn cancels it.
  fly->ManeuverTo(Target("elsewhere", {0, 10, -40}), true);
  Run(2);
  EXPECT_EQ(fly->state(), States::FlyDirect);
  EXPECT_FALSE(fly->landing) << "cancelled at once, before the hold time";
}

TEST_F(PursuitTest, ReachingATargetCallsItsReachedHookOnce) {
  Fresh();
  auto* post = MakeObject("post")->AddComponent<CountingTarget>();
  post->transform()->SetPosition({0, 10, 8});
  fly->ManeuverTo(post, true);
  // Ends with the frame of the first arrival. The target is flown to again afterwards, so a fixed
  // number of frames could count further arrivals.
  for (int i = 0; i < 400 && post->reached == 0; ++i) StepFrame();
  EXPECT_EQ(post->reached, 1);
  EXPECT_EQ(fly->nextManeuverTarget.Get(), nullptr) << "re-pended and taken over again";
}

TEST_F(PursuitTest, AttackCheckDecidesWhenTheFlightTurnsIntoAnAttack) {
  struct Case {
    const char* label;
    Vector3 prey;  // relative to the bird at (0, 10, 0)
    float minDiveDist;
    bool plainTarget = false;
    bool attack;
    bool disruption = false;
  };
  // The angles are measured from the horizontal against Prey()'s 30 degrees: 5 m down over 8.66 m
  // is just over 30, over 8.7 m about 29.9. The prey at (0, -3, 1) is steep enough but only 3.16 m
  // away, less than 5. The close range is tested before the height, so a prey 1.5 m above still
  // counts.
  const Case cases[] = {
      {"not an attack target", {0, -5, 5}, 2.0f, true, false},
      {"within alwaysDirectRange, even above", {0, 1.5f, 0}, 2.0f, false, true, true},
      {"above the bird", {0, 1, 10}, 2.0f, false, false},
      {"below but nearer than minDiveDist", {0, -3, 1}, 5.0f, false, false},
      {"steeply below", {0, -10, 5}, 2.0f, false, true},
      {"at minDiveAngle below", {0, -5, 8.66f}, 2.0f, false, true},
      {"shallower than minDiveAngle", {0, -5, 8.7f}, 2.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    FlyToTarget* t = nullptr;
    if (c.plainTarget) {
      t = Target("plain", Vector3(0, 10, 0) + c.prey);
    } else {
      PetAttackFlyTo* prey = Prey(Vector3(0, 10, 0) + c.prey);
      prey->minDiveDist = c.minDiveDist;
      t = prey;
    }
    // Has to come first, as the next two lines check its side effects: in close range it disrupts
    // the flight and opens the cheat window.
    EXPECT_EQ(fly->AttackCheck(t), c.attack);
    EXPECT_EQ(Triggered("disruptflight"), c.disruption);
    EXPECT_EQ(fly->CanCheatNow(), c.disruption);
  }
}

TEST_F(PursuitTest, ItemCheckKeepsFlyingOnlyWhileTheItemIsWorthIt) {
  struct Case {
    const char* label;
    // Handed to ItemCheck() directly, while the item itself stays 10 m away. 0.1 counts as reached
    // for a reachTolerance of about 0.32 or more.
    float distSq;
    bool held = false;
    bool inactive = false;
    bool otherPending = false;
    bool fetching = false;
    bool loweredInHand = false;  // the item asked for in the hand is held too low
    bool keepFlying;
    bool circles;
    bool pecked = false;
  };
  const Case cases[] = {
      {"far and valid", 100.0f, false, false, false, false, false, true, false},
      {"far and lowered: circles", 100.0f, false, false, false, false, true, false, true},
      {"far and lowered with another target pending", 100.0f, false, false, true, false, true, false, false},
      {"inactive", 100.0f, false, true, false, false, false, false, false},
      {"reached: pecked, circles", 0.1f, false, false, false, false, false, false, true, true},
      {"reached out of the hand", 0.1f, true, false, false, false, false, false, true, true},
      {"reached with another target pending", 0.1f, false, false, true, false, false, false, false, true},
      {"reached while fetching", 0.1f, false, false, false, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    TrophyManager::instance()->ClearAwards();
    engine::GameObject* go = MakeObject("berry");
    go->transform()->SetPosition({0, 10, 10});
    auto* item = go->AddComponent<FlyToTargetItem>();
    auto* peck = go->AddComponent<PeckCounter>();
    auto* pickup = go->AddComponent<PlayerPickupableObject>();
    if (c.held) pickup->Pickup(MakeComponent<PlayerGrabObject>("hand"), nullptr);
    if (c.loweredInHand) {
      item->requestedInHand = true;
      auto* area = MakeObject("area")->AddComponent<BirdPickupObjectArea>();
      // 20 m above the item, which makes CheckValid() refuse it.
      area->transform()->SetPosition({0, 30, 10});
    }
    if (c.otherPending) fly->nextManeuverTarget = Target("other", {0, 0, 0});
    if (c.fetching) brain->fetchFrame = engine::Time::frameCount();
    // Done last, once the item is complete. ItemCheck() tests this before the distance, so an
    // inactive item is neither pecked nor circled.
    if (c.inactive) go->SetActive(false);
    EXPECT_EQ(fly->ItemCheck(item, c.distSq), c.keepFlying);
    // No frame has run since Fresh(), so the circle over the bird lies at its starting point.
    EXPECT_EQ(CirclingOver({0, 10, 0}), c.circles);
    EXPECT_EQ(peck->pecked, c.pecked ? 1 : 0);
    EXPECT_EQ(TrophyManager::instance()->IsAwarded(TrophyManager::BIRDGRABFROMHAND), c.held);
  }
  Fresh();
  // True even at distance 0: for a plain target the flight's own tolerance test decides the
  // arrival.
  EXPECT_TRUE(fly->ItemCheck(Target("plain", {0, 10, 1}), 0.0f)) << "not an item";
}

TEST_F(PursuitTest, TouchingTheItemFlownAtPecksItAndCirclesUnlessTheBirdFetchesIt) {
  for (const bool fetches : {false, true}) {
    SCOPED_TRACE(fetches ? "the peck starts a fetch" : "a plain peck");
    Fresh();
    engine::GameObject* go = MakeObject("berry");
    go->transform()->SetPosition({0, 10, 6});
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* item = go->AddComponent<FlyToTargetItem>();
    // The aim point lies 2 m behind the berry's centre, so with this tolerance the contact comes
    // before any arrival by distance and the peck is OnCollide's.
    item->reachTolerance = 0.01f;
    item->extraOffset = {0, 0, 2};  // aims past the berry, so the bird flies into it
    auto* peck = go->AddComponent<PeckCounter>();
    FlyToTarget* hand = MakeComponent<FlyToTarget>("hand");
    if (fetches) peck->fetchTo = hand;
    body->SetVelocity({0, 0, 5});
    fly->ManeuverTo(item, true);
    for (int i = 0; i < 200 && peck->pecked == 0; ++i) StepFrame();
    // At least one rather than exactly one, because OnCollide pecks on each contact it is told of.
    EXPECT_GE(peck->pecked, 1);
    EXPECT_FALSE(peck->lastPeckInstant);
    // A fetch begun by the peck is not overridden by the circle.
    EXPECT_EQ(brain->flyTo->FollowTarget(), fetches ? hand : circle);
  }
}

TEST_F(PursuitTest, ADropTargetReachedDropsTheLoadPendsTheLinkedTargetAndPausesDives) {
  struct Case {
    const char* label;
    bool pending;
    bool drops;
  };
  const Case cases[] = {{"nothing pending", false, true}, {"another target pending", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    FlyToTarget* linked = Target("cart", {0, 0, 30});
    auto* drop = MakeObject("drop")->AddComponent<FlyToDropTarget>();
    drop->SetLinkedTarget(linked);
    drop->dropTarget = BirdDroppableObject::GROUND;
    drop->reachTolerance = 100.0f;  // reached at the first check
    engine::GameObject* rock = MakeObject("rock");
    auto* droppable = rock->AddComponent<BirdDroppableObject>();
    droppable->targetType = BirdDroppableObject::GROUND;
    ASSERT_TRUE(brain->FinishPickup(rock->AddComponent<BirdPickupableObject>(), false));
    brain->flyTo->SetFollowTarget(drop, false);
    fly->ManeuverTo(drop, true);
    ASSERT_EQ(fly->state(), States::FlyDirect);
    // This step only steers and yields; the arrival is first checked in the next one. That leaves
    // a gap in which to pend another target.
    StepFrame();  // the routine's first step
    FlyToTarget* other = c.pending ? Target("other", {0, 10, -30}) : nullptr;
    // A pending target ends the flight as well, but the drop is skipped: the load stays held and
    // the linked target is not pended.
    if (other != nullptr) fly->nextManeuverTarget = other;
    // Taken before the step, so the pause, set from the time within it, cannot end earlier than
    // this plus 2 s.
    const float before = clock::LevelTime();
    StepFrame();
    EXPECT_EQ(droppable->enabled(), c.drops) << "its release window runs";
    EXPECT_EQ(brain->HeldObject() == nullptr, c.drops);
    EXPECT_EQ(fly->flyDirectState->flyTarget.Get(), c.drops ? linked : other) << "flown to next";
    if (c.drops) {
      EXPECT_GE(fly->diveAttackPause, before + 2.0f);
    } else {
      EXPECT_LT(fly->diveAttackPause, before);
    }
  }
}

TEST_F(PursuitTest, TheDiveGoesOnInTheWiderConeOnceBegunAndNotBehindACloserObstacle) {
  struct Case {
    const char* label;
    Vector3 prey;
    bool alreadyDiving;
    bool wall = false;
    bool dives;
  };
  const Case cases[] = {
      // Straight-down angle 16.7 degrees, 10 m below.
      {"steeply below and ahead", {0, 0, 3}, false, false, true},
      {"steeply below behind a nearer slab", {0, 0, 3}, false, true, false},
      // 40 degrees off straight down: outside the start cone (30), inside the abort cone (50).
      {"40 degrees off down: no dive to start", {0, 4, 5.03f}, false, false, false},
      {"40 degrees off down: a begun dive goes on", {0, 4, 5.03f}, true, false, true},
      // Only 1 m below (less than minDiveDist) and behind the bird.
      {"barely below and behind: no dive to start", {0, 9, -0.2f}, false, false, false},
      {"barely below and behind: a begun dive goes on", {0, 9, -0.2f}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    body->SetVelocity({0, 0, 3});
    PetAttackFlyTo* prey = Prey(c.prey);
    // At 0 the close-range branch of AttackCheck() cannot apply. The prey at (0, 9, -0.2) is only
    // about 1.02 m away, inside Prey()'s 2 m.
    prey->alwaysDirectRange = 0.0f;
    prey->GetComponent<engine::SphereCollider>()->SetEnabled(false);  // no hit ends the visit
    if (c.wall) Wall("slab", {0, 5, 1.5f}, {10, 0.5f, 10});
    fly->ManeuverTo(prey, true);
    ASSERT_EQ(fly->state(), States::DiveAttack);
    // Set after the state is entered, because OnStateEnter() clears it.
    fly->diveAttackState->wasDiving = c.alreadyDiving;
    Run(8);
    // Makes sure the flag below is read from an attack still under way.
    ASSERT_EQ(fly->state(), States::DiveAttack);
    EXPECT_EQ(fly->diveAttackState->wasDiving, c.dives);
    // Behind the slab the bird dives until sensing first sees the slab on its way.
    if (!c.wall) {
      EXPECT_EQ(TriggerSets("flyattack01"), c.dives ? 1 : 0);
    }
  }
}

TEST_F(PursuitTest, NoDiveDuringThePauseAfterADrop) {
  Fresh();
  body->SetVelocity({0, 0, 3});
  PetAttackFlyTo* prey = Prey({0, 0, 3});
  // The prey lies where the test above dives at once, so only the pause holds the bird back. Its 5
  // s far outlast the 4 frames.
  fly->diveAttackPause = clock::LevelTime() + 5.0f;
  fly->ManeuverTo(prey, true);
  Run(4);
  EXPECT_FALSE(fly->diveAttackState->wasDiving);
}

TEST_F(PursuitTest, AStrikeSetsTheAttackTriggerOncePerVisitUntilTheApproachReArmsIt) {
  Fresh();
  body->SetVelocity({0, 0, 6});
  // 3.5 m ahead is within the 4 m strike distance, and being level with the bird it cannot start a
  // dive, which needs more than 2 m of height.
  PetAttackFlyTo* prey = Prey({0, 10, 3.5f});
  prey->GetComponent<engine::SphereCollider>()->SetEnabled(false);  // no hit ends the visit
  prey->alwaysDirectRange = 0.0f;
  fly->ManeuverTo(prey, true);
  ASSERT_EQ(fly->state(), States::DiveAttack);
  Run(3);
  EXPECT_EQ(TriggerSets("flyattack01"), 1);
  EXPECT_TRUE(fly->diveAttackState->setAttackTrigger);
  Run(3);
  EXPECT_EQ(TriggerSets("flyattack01"), 1) << "once while the strike lasts";
  // 30 m is beyond the strike distance, so the bird is back in the plain approach, the branch that
  // clears setAttackTrigger.
  prey->transform()->SetPosition(body->position() + Vector3(0, 0, 30));
  Run(2);
  EXPECT_FALSE(fly->diveAttackState->setAttackTrigger) << "the approach re-arms it";
  prey->transform()->SetPosition(body->position() + fly->transform()->forward() * 3.0f);
  Run(2);
  EXPECT_EQ(TriggerSets("flyattack01"), 2);
}

TEST_F(PursuitTest, AHitSendsTheStrikeToThePreyAndTellsTheBrain) {
  Fresh();
  // A mass other than 1 shows that it enters the strike: half the momentum at mass 2 equals the
  // velocity itself, not half of it.
  body->SetMass(2.0f);
  body->SetVelocity({0, 0, 4});
  PetAttackFlyTo* prey = Prey({0, 10, 10});
  prey->extraOffset = {0.6f, 0, 0};  // a glancing hit, which leaves the bird some speed
  auto* listener = prey->gameObject()->AddComponent<StrikeListener>();
  listener->bird = body;
  fly->ManeuverTo(prey, true);
  // Stops at the first strike, since a prey that stays valid is attacked again.
  for (int i = 0; i < 300 && listener->strikes.empty(); ++i) StepFrame();
  ASSERT_EQ(listener->strikes.size(), 1u);
  const engine::VectorPair& s = listener->strikes[0];
  EXPECT_LT((s.key - listener->birdVelocity / 2.0f * 2.0f).magnitude(), 1e-4f) << "half the momentum";
  EXPECT_LT((s.value - listener->birdPosition).magnitude(), 1e-4f);
  EXPECT_GT(s.key.z, 0.5f) << "the glancing hit leaves the bird flying on";
  EXPECT_EQ(brain->petAttacks, 1);
  EXPECT_EQ(brain->lastPetAttack.Get(), prey);
}

TEST_F(PursuitTest, TheLeashOfADirectFlightCirclesOverTheHeadOnlyWithARigAndASpawnedPlayer) {
  struct Case {
    const char* label;
    bool rig;
    bool spawned;
    bool followerOn;
    bool leashed;
    float leash;
    bool circles;
  };
  // Only the horizontal distance counts: from the head at z = -20 to the target at z = 40 it is 60
  // m, beyond a leash of 10 but within 70.
  const Case cases[] = {
      {"too far from the head", true, true, true, true, 10.0f, true},
      {"within the leash", true, true, true, true, 70.0f, false},
      {"not leashed", true, true, true, false, 10.0f, false},
      {"before the player spawned", true, false, true, true, 10.0f, false},
      {"path follower off", true, true, false, true, 10.0f, false},
      {"no rig", false, true, true, true, 10.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    // Removes the rig of the case before, which the case without a rig would otherwise still find.
    IVRModeManager::lookups = savedLookups;
    if (c.rig) Rig({0, 1.6f, -20});
    PlayerSpawning::SetSpawnSucceededForTests(c.spawned);
    // LeashCheck() asks for an enabled path follower, which Fresh() has switched off.
    flyTo->SetEnabled(c.followerOn);
    FlyToTarget* far = Target("far", {0, 10, 40});
    far->leash = c.leashed;
    far->flightLeashDist = c.leash;
    fly->ManeuverTo(far, true);
    Run(5);
    EXPECT_EQ(CirclingOver({0, 1.6f, -20}), c.circles);
  }
}

TEST_F(PursuitTest, TheCircleLeashPullsBackSilentlyUnlessTheLeashIsUnlimited) {
  struct Case {
    const char* label;
    float flightLeashDist;
    float headZ;  // the player stands on the far side of the bird, this far along -z
    bool circles;
  };
  // In the first case 60 m exceeds the leash of 30. 99999 is just below the limit that counts as
  // unlimited, so 200 km still pulls the bird back; 100000 reaches that limit and never does.
  const Case cases[] = {
      {"leash 30, player 60 m from the target", 30.0f, -40.0f, true},
      {"leash 99999, player 200 km away", 99999.0f, -200000.0f, true},
      {"leash 100000, player 200 km away", 100000.0f, -200000.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Rig({0, 1.6f, c.headZ});
    PlayerSpawning::SetSpawnSucceededForTests(true);
    FlyToTarget* ring = Target("ring", {0, 10, 20});
    ring->circle = true;
    ring->circleRadius = 5.0f;
    ring->flightLeashDist = c.flightLeashDist;
    fly->ManeuverTo(ring, true);
    // Long enough for the pull to take effect: it waits until the bird reaches the tangent point
    // or has passed the ring's centre as seen from the player.
    Run(400);
    EXPECT_EQ(CirclingOver({0, 1.6f, c.headZ}), c.circles);
  }
}

TEST_F(PursuitTest, CheckExtraCircleHeightClimbsOverAnObstacleNearTheCircle) {
  struct Case {
    const char* label;
    bool obstacle;
    float obstacleDistance;  // ahead of the bird
    float obstacleHeight;    // of the hit point
    float dispSq;            // of the bird from the centre; the radius is 10
    float destY;
    bool near;
    float extra;  // starting from 1
  };
  // With radius 10 the band runs from 81 to 121 in squared distance, so 80 and 122 fall just
  // outside. A hit at 14 over a waypoint at 10 gives max(1, 14 - 10 - 1) + 1.5 = 4.5; a hit at
  // 10.5 gives max(1, -0.5) + 1.5 = 2.5. The obstacle level with the bird is exactly 8 m away,
  // which no longer counts as near.
  const Case cases[] = {
      {"on the circle, a close obstacle above the waypoint", true, 5.0f, 14.0f, 100.0f, 10.0f, true, 3 + 1.5f},
      {"the rise never falls below what is already added", true, 5.0f, 10.5f, 100.0f, 10.0f, true, 1 + 1.5f},
      {"waypoint above the hit", true, 5.0f, 9.0f, 100.0f, 10.0f, true, 1.0f},
      {"more than 1 m inside the circle", true, 5.0f, 14.0f, 80.0f, 10.0f, true, 1.0f},
      {"more than 1 m outside the circle", true, 5.0f, 14.0f, 122.0f, 10.0f, true, 1.0f},
      {"obstacle 8 m away", true, 8.0f, 10.0f, 100.0f, 9.0f, false, 1.0f},
      {"no obstacle", false, 5.0f, 14.0f, 100.0f, 10.0f, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    FlyToTarget* ring = Target("ring", {0, 10, 20});
    ring->circle = true;
    ring->circleRadius = 10.0f;
    fly->ManeuverTo(ring, true);
    // Written after the circle has begun and with no frame run in between, so sensing cannot
    // replace the obstacle. The extra height below also has to wait for the entry, which sets it
    // to 0.
    fly->hasObstacle = c.obstacle;
    // Ahead of the bird at (0, 10, 0).
    fly->currentObstacle.point = {0, c.obstacleHeight, c.obstacleDistance};
    fly->circleState->extraCircleHeight = 1.0f;
    // The result tells only whether the obstacle is near; it is true even when the height stays
    // unchanged.
    EXPECT_EQ(fly->circleState->CheckExtraCircleHeight(c.dispSq, {0, c.destY, 0}), c.near);
    EXPECT_FLOAT_EQ(fly->circleState->extraCircleHeight, c.extra);
  }
}

}  // namespace
}  // namespace game::flight_test
