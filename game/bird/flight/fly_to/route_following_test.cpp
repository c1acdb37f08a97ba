// The path follower flying routes: the start straight at a new target, the hand-over to the
// route through the hidden target, advancing, the checks' sphere casts, failed searches,
// falling back to direct flight, bad radii, lost targets, ForceNavAreas, the hand launch and
// its place in the physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "game/bird/flight/flight_model/flight_test_support.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/fly_to/force_nav_area.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game::flight_test {
namespace {

using engine::Vector3;

// A 20 x 4 x 20 m meadow of 2 m cubes (split once where scenery cuts them) with a wall across
// it from z = 0 to z = 16: from (3, 2, 3) to (17, 2, 3) the way is round the wall's end.
constexpr Vector3 kStart{3, 2, 3};
constexpr Vector3 kGoal{17, 2, 3};
const nav3d::BoxObstacle kWall{{10, 2, 8}, {1, 2, 8}};

// The target the flight model flies to: the one handed over and not yet taken up, else the one
// the running state took up when it began.
FlyToTarget* FlownTo(const PhysicsFlyManeuvers& fly) {
  if (FlyToTarget* pending = fly.nextManeuverTarget.Get()) return pending;
  using S = PhysicsFlyManeuvers::FlyManeuverStates;
  switch (fly.state()) {
    case S::Recover: return fly.recoverState->flyTarget.Get();
    case S::GainAltitude: return fly.gainAltitudeState->flyTarget.Get();
    case S::Circle: return fly.circleState->flyTarget.Get();
    case S::FlyDirect: return fly.flyDirectState->flyTarget.Get();
    case S::LandOn: return fly.landOnState->flyTarget.Get();
    case S::TakeOff: return fly.takeOffState->flyTarget.Get();
    case S::DiveAttack: return fly.diveAttackState->diveTarget.Get();
    default: return nullptr;
  }
}

class RouteFollowingTest : public FlightTest {
 protected:
  void SetUp() override {
    FlightTest::SetUp();
    engine::JobSystem::SetWorkerCount(0);           // routes arrive when the test runs the jobs
    engine::Time::SetFixedDeltaTime(1.0f / 72.0f);  // one physics step a frame
  }

  // The graph over the given boxes, registered with the search, and the boxes as static
  // scenery on the obstacle layer.
  void MakeMeadow(const std::vector<nav3d::BoxObstacle>& boxes = {kWall}) {
    nav3d::GraphGrid grid;
    grid.Origin = {1, 1, 1};
    grid.WidthX = 10;
    grid.HeightY = 2;
    grid.LengthZ = 10;
    grid.NodeHalfExtent = 1;
    grid.MaxSubdivisions = 1;
    const nav3d::BakedGraph baked = nav3d::BakeGraph(grid, nav3d::BoxFieldSpace(boxes), {});
    engine::GameObject* go = MakeInactiveObject("graph");
    auto* graph = go->AddComponent<NavGraph3D>();
    baked.StoreInto(*graph);
    go->SetActive(true);
    AStar3DManager::instance()->SetNavGraph(graph);
    for (const auto& b : boxes) Wall("wall", b.centre, b.halfExtents * 2.0f)->gameObject()->SetStatic(true);
  }

  // The bird at the start, moved each physics step straight at the target the flight model
  // flies to, at `speed`. Its body is kinematic, so the flight states' pushes do not move it:
  // the route is flown exactly, and at speed 0 the bird stays where the test puts it.
  void MakeFlyingBird(float speed = 4.0f) {
    MakeBird(kStart);
    body->SetIsKinematic(true);
    goal = Target("goal", kGoal);
    pilot->work = [this, speed] {
      FlyToTarget* t = Flown();
      if (t == nullptr) return;
      const Vector3 d = t->transform()->position() - body->position();
      const float dist = d.magnitude();
      if (dist > 1e-4f) body->MovePosition(body->position() + d / dist * std::min(speed * Step(), dist));
    };
  }

  FlyToTarget* Flown() const { return FlownTo(*fly); }

  // One frame, then the searches asked for in it complete (before the next frame polls them).
  void Frame() {
    StepFrame();
    engine::JobSystem::RunScheduledJobs();
    AStar3DManager::CompleteRunningSearches();
  }

  FlyToTarget* nav() const { return flyTo->navTarget.Get(); }
  FlyToTarget* goal = nullptr;
};

TEST_F(RouteFollowingTest, ANewTargetIsFlownStraightAtUntilItsRouteArrivesThenNodeByNodeToTheGoal) {
  MakeMeadow();
  MakeFlyingBird();
  ASSERT_NE(nav(), nullptr);
  EXPECT_EQ(nav()->gameObject()->name(), "NavTarget");
  EXPECT_FALSE(nav()->circle || nav()->landAt) << "the hidden target is a plain one";

  flyTo->target = goal;
  StepFrame();
  EXPECT_EQ(Flown(), goal) << "straight at the target in the same step";
  ASSERT_NE(flyTo->currentPath, nullptr);
  EXPECT_FALSE(flyTo->begunExecutingCurrentPath);
  engine::JobSystem::RunScheduledJobs();
  AStar3DManager::CompleteRunningSearches();
  StepFrame();
  ASSERT_TRUE(flyTo->begunExecutingCurrentPath);
  EXPECT_EQ(Flown(), nav()) << "the route takes over through the hidden target";
  EXPECT_EQ(flyTo->nextPathNode, 0);
  EXPECT_EQ(nav()->transform()->position(), flyTo->currentPath->Item(0));
  EXPECT_EQ(flyTo->NavTargetTransform(), nav()->transform());

  // Round the wall to the goal. After the first node, a node is passed only after three more
  // clear checks, one every other frame, so advances are at least six frames apart.
  std::vector<int> advancedAt;
  int lastNode = 0;
  bool crossedWall = false;
  for (int frame = 0; frame < 900 && Vector3::Distance(body->position(), kGoal) > 0.5f; ++frame) {
    Frame();
    if (flyTo->currentPath != nullptr && flyTo->nextPathNode > lastNode)
      advancedAt.push_back(engine::Time::frameCount());
    if (flyTo->currentPath != nullptr) lastNode = flyTo->nextPathNode;
    const Vector3 p = body->position();
    if (p.x > 9 && p.x < 11 && p.z < 16) crossedWall = true;
  }
  EXPECT_LT(Vector3::Distance(body->position(), kGoal), 0.5f);
  EXPECT_FALSE(crossedWall);
  EXPECT_GE(advancedAt.size(), 2u) << "at least two route nodes passed";
  for (size_t i = 1; i < advancedAt.size(); ++i) EXPECT_GE(advancedAt[i] - advancedAt[i - 1], 6);
  EXPECT_TRUE(flyTo->flyDirectFallsbackToNav) << "the used-up route ends in direct flight";
  EXPECT_EQ(flyTo->currentPath, nullptr);
  EXPECT_EQ(Flown(), goal);
}

// However fast the search runs (here it completes within the physics step that asked for it,
// as a quick worker thread might), the route is taken up in the frame after the request, never
// in a later physics step of the same frame: so a run repeats exactly.
TEST_F(RouteFollowingTest, ARouteIsTakenUpInTheFrameAfterItWasAskedForEvenWhenItArrivesSooner) {
  engine::Time::SetFixedDeltaTime(1.0f / 216.0f);  // three physics steps a frame
  MakeMeadow();
  MakeFlyingBird();
  auto steer = pilot->work;
  pilot->work = [steer] {
    steer();
    engine::JobSystem::RunScheduledJobs();
    AStar3DManager::CompleteRunningSearches();
  };
  flyTo->target = goal;
  StepFrame();
  ASSERT_NE(flyTo->currentPath, nullptr);
  ASSERT_TRUE(flyTo->currentPath->IsDone()) << "the search ended during the frame";
  EXPECT_FALSE(flyTo->begunExecutingCurrentPath) << "not taken up in the frame it was asked for";
  EXPECT_EQ(Flown(), goal);
  StepFrame();
  EXPECT_TRUE(flyTo->begunExecutingCurrentPath);
  EXPECT_EQ(Flown(), nav());
}

TEST_F(RouteFollowingTest, TheChecksCastAtMostOncePerFrameAndNeverOnOddFrames) {
  engine::Time::SetFixedDeltaTime(1.0f / 216.0f);  // three physics steps in each 72 Hz frame
  MakeMeadow();
  MakeFlyingBird();
  flyTo->target = goal;
  int casts = 0;
  int framesWithCasts = 0;
  for (int frame = 0; frame < 600; ++frame) {
    const int before = flyTo->sphereCasts;
    Frame();
    const int made = flyTo->sphereCasts - before;
    EXPECT_LE(made, 1) << "frame " << engine::Time::frameCount();
    if (engine::Time::frameCount() % 2 != 0) {
      EXPECT_EQ(made, 0) << "frame " << engine::Time::frameCount();
    }
    casts += made;
    framesWithCasts += made > 0 ? 1 : 0;
  }
  EXPECT_GT(framesWithCasts, 100) << "the checks did run";
  EXPECT_EQ(casts, framesWithCasts);
}

TEST_F(RouteFollowingTest, RetargetingTheSameTargetDoesNothingAndForceTargetRestartsTheFlight) {
  MakeMeadow();
  MakeFlyingBird();
  flyTo->target = goal;
  Frame();
  StepFrame();
  ASSERT_TRUE(flyTo->begunExecutingCurrentPath);
  ASSERT_EQ(Flown(), nav());
  flyTo->target = goal;
  StepFrame();
  EXPECT_TRUE(flyTo->begunExecutingCurrentPath) << "the same target is no new flight";
  EXPECT_EQ(Flown(), nav());

  flyTo->ForceTarget(goal);
  StepFrame();
  EXPECT_EQ(Flown(), goal) << "a forced target starts again, straight at it";
  ASSERT_NE(flyTo->currentPath, nullptr);
  EXPECT_FALSE(flyTo->begunExecutingCurrentPath) << "with a new search";
}

TEST_F(RouteFollowingTest, AFailedSearchIsLoggedAndRetriedUnlessTheBirdHasLanded) {
  // The goal is inside a solid box that fills the graph's far corner.
  const nav3d::BoxObstacle block{{17, 2, 17}, {3, 2, 3}};
  for (bool landed : {false, true}) {
    SCOPED_TRACE(landed ? "landed" : "flying");
    aerie::testing::ResetEngineState();
    log.Clear();
    engine::JobSystem::SetWorkerCount(0);
    engine::Time::SetFixedDeltaTime(1.0f / 72.0f);
    MakeMeadow({block});
    MakeFlyingBird();
    FlyToTarget* buried = Target("buried", {17, 2, 17});
    flyTo->target = buried;
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Path failed "));
    EXPECT_EQ(flyTo->currentPath, nullptr);
    EXPECT_TRUE(flyTo->notFoundTimer.IsSet());
    EXPECT_EQ(Flown(), buried) << "flying straight at it meanwhile";
    fly->landed = landed;
    log.Clear();
    StepSeconds(0.45f);
    EXPECT_FALSE(flyTo->notFoundTimer.IsSet() && flyTo->notFoundTimer.finished());
    EXPECT_EQ(log.Contains(engine::LogType::Log, "Path failed "), !landed) << "tried again 0.4 s later";
    if (!landed) {
      EXPECT_GE(flyTo->suppressDisruptUntil, engine::Time::frameCount() - 30);
    }
  }
}

TEST_F(RouteFollowingTest, AfterTheRouteAWallInTheWayFor31ChecksMakesTheBirdPlanAgain) {
  MakeMeadow({});
  MakeFlyingBird(0.0f);  // the bird hovers: with the way clear the route is used up all the same
  flyTo->target = goal;
  for (int frame = 0; frame < 300 && !flyTo->flyDirectFallsbackToNav; ++frame) Frame();
  ASSERT_TRUE(flyTo->flyDirectFallsbackToNav);
  EXPECT_EQ(flyTo->currentPath, nullptr);
  EXPECT_EQ(Flown(), goal);

  Wall("new wall", {10, 2, 3}, {1, 4, 4});
  int checks = 0;
  while (flyTo->flyDirectFallsbackToNav && checks < 40) {
    const int before = flyTo->sphereCasts;
    Frame();
    checks += flyTo->sphereCasts - before;
  }
  EXPECT_EQ(checks, 31);
  EXPECT_FALSE(flyTo->flyDirectFallsbackToNav);
  EXPECT_NE(flyTo->currentPath, nullptr) << "a new route is searched";
}

TEST_F(RouteFollowingTest, ASegmentBlockedByStaticSceneryForTenSecondsIsPlannedAgain) {
  const struct {
    bool isStatic;
    bool replanned;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isStatic ? "static scenery" : "something movable");
    aerie::testing::ResetEngineState();
    engine::JobSystem::SetWorkerCount(0);
    engine::Time::SetFixedDeltaTime(1.0f / 72.0f);
    MakeMeadow({});
    MakeFlyingBird(0.0f);
    flyTo->target = goal;
    Frame();
    Frame();
    ASSERT_TRUE(flyTo->begunExecutingCurrentPath);
    ASSERT_GE(flyTo->currentPath->count(), 2);
    // The bird well behind node 0, a block between node 0 and node 1: the bird sees node 0 but
    // not past it.
    const Vector3 n0 = flyTo->currentPath->Item(0);
    const Vector3 n1 = flyTo->currentPath->Item(1);
    body->SetPosition(n0 - (n1 - n0).normalized() * 2.5f);
    Wall("block", (n0 + n1) * 0.5f, {0.6f, 0.6f, 0.6f})->gameObject()->SetStatic(c.isStatic);
    float replannedAt = -1;
    const float start = engine::Time::time();
    while (engine::Time::time() - start < 11.0f && replannedAt < 0) {
      Frame();
      if (!flyTo->begunExecutingCurrentPath || flyTo->nextPathNode > 0) replannedAt = engine::Time::time() - start;
    }
    EXPECT_EQ(flyTo->nextPathNode, 0) << "the bird never advanced past the block";
    EXPECT_EQ(replannedAt >= 0, c.replanned) << replannedAt;
    if (c.replanned) {
      EXPECT_NEAR(replannedAt, 10.0f, 0.1f);
    }
  }
}

TEST_F(RouteFollowingTest, ANodeOutOfReachForThreeChecksMakesTheBirdStepBackOne) {
  MakeMeadow({});
  MakeFlyingBird(0.0f);
  flyTo->target = goal;
  for (int frame = 0; frame < 100 && flyTo->nextPathNode < 2; ++frame) Frame();
  ASSERT_EQ(flyTo->nextPathNode, 2);
  ASSERT_EQ(flyTo->furthestNavIndex, 1);
  const Vector3 n1 = flyTo->currentPath->Item(1);
  const Vector3 n2 = flyTo->currentPath->Item(2);
  Wall("block", (n1 + n2) * 0.5f, {1, 1, 1});
  // The way past node 2 is blocked, the segment beyond it is not, and node 2 itself stays out
  // of sight for three checks: back to node 1.
  int checks = 0;
  while (flyTo->nextPathNode == 2 && checks < 20) {
    const int before = flyTo->sphereCasts;
    Frame();
    checks += flyTo->sphereCasts - before;
  }
  EXPECT_EQ(checks, 5);
  EXPECT_EQ(flyTo->nextPathNode, 1);
  EXPECT_EQ(flyTo->pathCheckMode, FlyTo::PathCheckMode::CURRENT);
  EXPECT_EQ(nav()->transform()->position(), n1);
  EXPECT_EQ(Flown(), nav());
}

TEST_F(RouteFollowingTest, APortalIsPassedOnlyOnceTheBirdIsAtIt) {
  // A wall across the meadow at x = 10 with a 1 m window round (10, 2, 10): every cube beside
  // the wall is cut by it, so the only way through is the window's portal node.
  const std::vector<nav3d::BoxObstacle> wall = {{{10, 2, 4.75f}, {0.5f, 2, 4.75f}},
                                                {{10, 2, 15.25f}, {0.5f, 2, 4.75f}},
                                                {{10, 0.75f, 10}, {0.5f, 0.75f, 0.5f}},
                                                {{10, 3.25f, 10}, {0.5f, 0.75f, 0.5f}}};
  nav3d::GraphGrid grid;
  grid.Origin = {1, 1, 1};
  grid.WidthX = 10;
  grid.HeightY = 2;
  grid.LengthZ = 10;
  grid.NodeHalfExtent = 1;
  grid.MaxSubdivisions = 1;
  const nav3d::BakedGraph baked =
      nav3d::BakeGraph(grid, nav3d::BoxFieldSpace(wall), {nav3d::BakePortal{{10, 2, 10}, 1.0f, {}}});
  engine::GameObject* go = MakeInactiveObject("graph");
  auto* graph = go->AddComponent<NavGraph3D>();
  baked.StoreInto(*graph);
  go->SetActive(true);
  AStar3DManager::instance()->SetNavGraph(graph);
  for (const auto& b : wall) Wall("wall", b.centre, b.halfExtents * 2.0f)->gameObject()->SetStatic(true);
  MakeFlyingBird(0.0f);
  body->SetPosition({5, 2, 10});
  goal->transform()->SetPosition({15, 2, 10});
  flyTo->target = goal;
  Frame();
  Frame();
  ASSERT_TRUE(flyTo->begunExecutingCurrentPath);
  int portal = -1;
  for (int i = 0; i < flyTo->currentPath->count() && portal < 0; ++i)
    if (std::isfinite(flyTo->currentPath->Item(i).x) && flyTo->currentPath->IsPortal(i)) portal = i;
  ASSERT_GE(portal, 0) << "the route goes through the window";

  // The hovering bird, 3.5 m back from the window on the line through it to the node after the
  // portal, sees that node, but the route stops at the portal.
  const Vector3 window{10, 2, 10};
  const Vector3 after = flyTo->currentPath->Item(portal + 1);
  body->SetPosition(window + (window - after).normalized() * 3.5f);
  StepSeconds(3.0f);
  EXPECT_EQ(flyTo->nextPathNode, portal);
  EXPECT_EQ(nav()->transform()->position(), Vector3(10, 2, 10));
  // Inside the portal's box grown by 0.2 m: passed at the next check.
  body->SetPosition({8.85f, 2.5f, 10.5f});
  Frame();
  Frame();
  EXPECT_EQ(flyTo->nextPathNode, portal + 1);
}

TEST_F(RouteFollowingTest, ARadiusOfZeroOrLessIsLoggedAndTheBirdFliesDirect) {
  const struct {
    const char* field;
    float cast;
    float reach;
  } cases[] = {{"navCastRadius", 0.0f, 1.0f}, {"navNodeReachRadius", 0.25f, -1.0f}, {"navCastRadius", NAN, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    aerie::testing::ResetEngineState();
    log.Clear();
    engine::JobSystem::SetWorkerCount(0);
    engine::Time::SetFixedDeltaTime(1.0f / 72.0f);
    MakeMeadow();
    engine::GameObject* go = MakeInactiveObject("kestrel");
    go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    go->AddComponent<engine::SphereCollider>();
    go->AddComponent<FlyStats>();
    auto* m = go->AddComponent<PhysicsFlyManeuvers>();
    auto* f = go->AddComponent<FlyTo>();
    f->navCastRadius = c.cast;
    f->navNodeReachRadius = c.reach;
    go->SetActive(true);
    EXPECT_TRUE(LoggedError(fmt::format("FlyTo on 'kestrel': {} is", c.field)));
    EXPECT_TRUE(LoggedError("the bird flies direct"));
    FlyToTarget* far = Target("far", kGoal);
    f->target = far;
    StepFrames(3);
    EXPECT_EQ(f->currentPath, nullptr) << "no route is searched";
    EXPECT_EQ(FlownTo(*m), far);
  }
}

TEST_F(RouteFollowingTest, ATargetDestroyedMidRouteCountsAsNone) {
  MakeMeadow();
  MakeFlyingBird();
  int stops = 0;
  flyTo->OnStopped.Add([&] { ++stops; });
  flyTo->target = goal;
  Frame();
  Frame();
  ASSERT_TRUE(flyTo->begunExecutingCurrentPath);
  engine::Object::Destroy(goal->gameObject());
  Frame();
  Frame();
  EXPECT_TRUE(flyTo->stopped);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(flyTo->currentPath, nullptr) << "the route went back to the pool";
  EXPECT_EQ(flyTo->prevTarget.Get(), nullptr);
}

TEST_F(RouteFollowingTest, TheHiddenTargetLivesAndGoesWithTheFollower) {
  MakeMeadow();
  MakeFlyingBird();
  engine::Ref<FlyToTarget> hidden = nav();
  ASSERT_NE(hidden.Get(), nullptr);
  EXPECT_EQ(hidden.Get()->gameObject()->scene(), bird->scene());
  EXPECT_EQ(flyTo->NavTargetTransform(), hidden.Get()->transform());
  engine::Object::Destroy(flyTo);
  StepFrames(2);
  EXPECT_EQ(hidden.Get(), nullptr);
}

TEST_F(RouteFollowingTest, RoutesStartFromTheForceNavAreaTheBirdIsIn) {
  MakeMeadow();
  MakeFlyingBird(0.0f);
  // A volume round the bird whose own position is across the wall.
  engine::GameObject* areaGo = MakeInactiveObject("nook");
  areaGo->transform()->SetPosition({17, 2, 9});
  auto* box = areaGo->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetCenter(kStart - Vector3(17, 2, 9));
  box->SetSize({2, 2, 2});
  auto* area = areaGo->AddComponent<ForceNavArea>();
  areaGo->SetActive(true);
  StepFrames(2);
  ASSERT_EQ(flyTo->forceNavAreas.size(), 1u) << "the bird's collider entered it";
  EXPECT_EQ(flyTo->forceNavAreas[0].Get(), area);
  flyTo->EnteredForceNavArea(area);
  EXPECT_EQ(flyTo->forceNavAreas.size(), 1u) << "listed once";

  flyTo->target = goal;
  Frame();
  Frame();
  ASSERT_TRUE(flyTo->begunExecutingCurrentPath);
  EXPECT_LT(Vector3::Distance(flyTo->currentPath->Item(0), {17, 2, 9}), 2.0f)
      << "the route begins at the area's position, not the bird's";

  // Leaving purges the area and any destroyed one.
  engine::GameObject* gone = MakeObject("gone");
  flyTo->forceNavAreas.emplace_back(gone->AddComponent<ForceNavArea>());
  engine::Object::DestroyImmediate(gone);
  flyTo->LeftForceNavArea(area);
  EXPECT_TRUE(flyTo->forceNavAreas.empty());
}

TEST_F(RouteFollowingTest, AHandLaunchDuringTheTakeOffIsAppliedAtOnceElseItRidesOnTheNextManeuver) {
  MakeBird();
  const Vector3 toss{0, 3, 4};
  EXPECT_TRUE(flyTo->SetHandLaunch(toss)) << "not taking off: kept for the next maneuver";
  FlyToTarget* t = Target("t", {0, 10, 20});
  flyTo->target = t;
  StepFrame();
  EXPECT_EQ(fly->startingVelocity, toss);
  EXPECT_EQ(flyTo->handLaunch, Vector3::zero) << "used up";

  flyTo->ForceLanding(Target("perch", {0, 10, 0}));
  fly->ManeuverTo(t, false);
  ASSERT_TRUE(flyTo->IsPreTakeoff());
  EXPECT_FALSE(flyTo->SetHandLaunch(toss)) << "taking off: passed on at once";
  EXPECT_FALSE(fly->IsPreTakeoff());
  EXPECT_EQ(fly->startingVelocity, toss);
}

// Runs between the flight model and the follower on the bird (the order of the bundled bird)
// and notes the target the flight model flies to by then.
class StepWitness : public engine::Behaviour {
  AERIE_COMPONENT(StepWitness, engine::Behaviour)
 public:
  engine::Ref<PhysicsFlyManeuvers> fly;
  std::vector<FlyToTarget*> seen;

 protected:
  void FixedUpdate() override { seen.push_back(FlownTo(*fly.Get())); }
};

TEST_F(RouteFollowingTest, InAPhysicsStepTheFollowerRunsBeforeTheFlightModelWhateverTheComponentOrder) {
  for (bool followerFirst : {false, true}) {
    SCOPED_TRACE(followerFirst ? "follower first" : "flight model first");
    aerie::testing::ResetEngineState();
    engine::GameObject* go = MakeInactiveObject("bird");
    go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    go->AddComponent<engine::SphereCollider>();
    Tune(*go->AddComponent<FlyStats>());
    FlyTo* f = followerFirst ? go->AddComponent<FlyTo>() : nullptr;
    auto* m = go->AddComponent<PhysicsFlyManeuvers>();
    auto* witness = go->AddComponent<StepWitness>();
    witness->fly = m;
    if (f == nullptr) f = go->AddComponent<FlyTo>();
    f->useNav = false;
    go->SetActive(true);
    FlyToTarget* t = Target("t", {0, 0, 20});
    f->target = t;
    engine::Time::SetFixedDeltaTime(1.0f / 216.0f);
    StepFrame();
    ASSERT_FALSE(witness->seen.empty());
    EXPECT_EQ(witness->seen.front(), t) << "the flight model's step already has the new target";
  }
}

}  // namespace
}  // namespace game::flight_test
