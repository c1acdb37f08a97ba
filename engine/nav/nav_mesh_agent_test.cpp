// Agents on a small level: a 30 m floor with a block in the middle, and an island nothing
// reaches.
#include "engine/nav/nav_mesh_agent.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/loop/frame_loop.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/nav_test_support.h"

namespace engine::nav_test {
namespace {

// Start and goal face each other across the block, so the direct line of 16 m is barred.
constexpr Vector3 kStart{-8, 0, 0};
constexpr Vector3 kGoal{8, 0, 0};
constexpr Vector3 kIsland{40, 0, 0};

// Sets a destination in its first update and notes, in its late update, whether the plan was
// still pending.
class Planner : public Behaviour {
  AERIE_COMPONENT(Planner, Behaviour)

 public:
  NavMeshAgent* agent = nullptr;
  Vector3 target;
  int frames = 0;
  // Both start as the opposite of what the test expects, so a late update that never ran would
  // fail it.
  bool pendingInLateUpdate = true;
  bool pathInLateUpdate = false;

 protected:
  void Update() override {
    if (frames++ == 0) agent->SetDestination(target);
  }
  void LateUpdate() override {
    // Only the first frame is noted; later ones would hide a plan that came a frame late.
    if (frames != 1) return;
    pendingInLateUpdate = agent->pathPending();
    pathInLateUpdate = agent->hasPath();
  }
};

class NavAgentTest : public NavTest {
 protected:
  // The geometry is in place before the build, so an agent made by a test finds the mesh when it
  // is enabled.
  void SetUp() override {
    Floor(30, 30);
    Block("block", {0, 0, 0}, {2, 2, 6});
    Slab("island", kIsland, {6, 1, 6});
    Surface();
    Build();
  }
  // The object is inactive until its position is set, because enabling places the agent where the
  // transform stands.
  NavMeshAgent* Agent(Vector3 at = kStart) {
    GameObject* go = MakeInactiveObject("agent");
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    go->SetActive(true);
    return a;
  }
  // Leaves out height, since the mesh need not lie exactly at the floor's.
  static float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
  float Yaw(NavMeshAgent* a) { return a->transform()->eulerAngles().y; }
  // Counts instead of looking for one match, so a repeated warning shows.
  size_t Warnings(std::string_view text) const {
    size_t n = 0;
    for (const auto& e : log.Entries())
      if (e.type == LogType::Warning && e.message.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(NavAgentTest, WalksRoundTheBlockAndStandsOnItsDestination) {
  NavMeshAgent* a = Agent();
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(std::isinf(a->remainingDistance())) << "no path yet";
  ASSERT_TRUE(a->SetDestination(kGoal));
  EXPECT_TRUE(a->pathPending());
  EXPECT_TRUE(std::isinf(a->remainingDistance())) << "pending";
  StepFrame();
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  // By the block's bare corners the way is 7.6 + 2 + 7.6 = 17.2 m, and the agent's clearance adds
  // a little to that.
  EXPECT_GT(a->remainingDistance(), 16.0f) << "round the block, not through it";
  EXPECT_LT(a->remainingDistance(), 20.0f);
  EXPECT_GT(a->velocity().magnitude(), 0.0f);
  // About 18 m at 3.5 m/s takes a little over 5 seconds, so 10 leave room.
  StepSeconds(10);
  // The stopping distance is 0, so this holds only if the agent was put exactly on the end of its
  // path.
  EXPECT_LE(a->remainingDistance(), a->stoppingDistance()) << "arrived: nothing left to go";
  EXPECT_LT(Flat(a->transform()->position(), kGoal), 0.01f);
  EXPECT_LT(a->velocity().magnitude(), 0.01f);
  EXPECT_TRUE(a->hasPath()) << "an agent that has arrived keeps its path";
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_LT(Flat(a->destination(), kGoal), 1e-4f);
}

TEST_F(NavAgentTest, ADestinationSetInAnUpdateIsPlannedThatFrame) {
  NavMeshAgent* a = Agent();
  auto* p = MakeObject("planner")->AddComponent<Planner>();
  p->agent = a;
  p->target = kGoal;
  // The agents' step falls between the update and the late update of this one frame.
  StepFrame();
  EXPECT_FALSE(p->pendingInLateUpdate);
  EXPECT_TRUE(p->pathInLateUpdate);
  EXPECT_GT(Flat(a->transform()->position(), kStart), 0.0f) << "and walked";
}

TEST_F(NavAgentTest, BrakesWithinTheStoppingDistanceKeepingItsPath) {
  NavMeshAgent* a = Agent();
  a->SetStoppingDistance(2);
  a->SetDestination(kGoal);
  StepSeconds(10);
  EXPECT_LE(a->remainingDistance(), 2.0f);
  // From 3.5 m/s at 8 m/s² the agent needs 3.5² / 16 = 0.77 m to halt, so about 1.2 m of the 2 are
  // left.
  EXPECT_GT(a->remainingDistance(), 0.5f) << "it stopped short";
  EXPECT_TRUE(a->hasPath());
  const Vector3 stood = a->transform()->position();
  StepSeconds(1);
  // A second more must not let it creep on towards the goal.
  EXPECT_LT(Vector3::Distance(a->transform()->position(), stood), 1e-3f);
}

TEST_F(NavAgentTest, AnUnreachableDestinationGivesAPartialPath) {
  NavMeshAgent* a = Agent();
  // Accepted because the island has a mesh of its own; that no way leads there shows only in the
  // plan.
  ASSERT_TRUE(a->SetDestination(kIsland));
  StepFrame();
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  const Vector3 end = a->pathEndPosition();
  EXPECT_GT(Flat(end, kIsland), 20.0f);
  // The floor ends at x = 15, and the margin covers the strip the mesh leaves free along the edge.
  EXPECT_LT(std::fabs(end.x - 15.0f), 1.5f) << "at the floor's edge nearest the island";
  EXPECT_TRUE(std::isfinite(a->remainingDistance()));
  StepSeconds(10);
  // Braking applies to complete paths only, so this end is held to a wider margin than an arrival.
  EXPECT_LT(Flat(a->transform()->position(), end), 0.5f);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavAgentTest, SetDestinationOnADisabledOrOffMeshAgentAnswersFalseWarningOnce) {
  NavMeshAgent* a = Agent();
  // Answers false without the warning: the agent itself is on the mesh, and the count below stays
  // at 1.
  EXPECT_FALSE(a->SetDestination({0, 20, 0})) << "a target off the mesh";
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination(kGoal));
  EXPECT_FALSE(a->SetDestination(kGoal));
  EXPECT_EQ(Warnings("SetDestination can only be called"), 1u);
  // Being placed again clears the flag that held back further warnings.
  a->SetEnabled(true);
  EXPECT_TRUE(a->SetDestination(kGoal));
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination(kGoal));
  EXPECT_EQ(Warnings("SetDestination can only be called"), 2u) << "warned again after being back on the mesh";

  // Ten metres above the floor, and with a warning flag of its own, so it adds the third warning.
  NavMeshAgent* off = Agent({0, 10, -12});
  EXPECT_FALSE(off->isOnNavMesh());
  EXPECT_TRUE(log.Contains(LogType::Warning, "failed to place the agent"));
  EXPECT_FALSE(off->SetDestination(kGoal));
  EXPECT_EQ(Warnings("SetDestination can only be called"), 3u);
}

// transformY is the height expected after enabling: the floor's when the transform is moved, the
// starting height when it is not.
struct PlacementCase {
  const char* name;
  Vector3 at;
  bool updatePosition;
  bool onMesh;
  float transformY;
};

TEST_F(NavAgentTest, EnablingPlacesTheAgentWithinTheQueryExtents) {
  const PlacementCase cases[] = {
      {"above the floor", {-8, 1.5f, -8}, true, true, 0.0f},
      {"above the floor, the transform left alone", {-8, 1.5f, -8}, false, true, 1.5f},
      {"above the query extents", {-8, 2.5f, -8}, true, false, 2.5f},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = MakeInactiveObject("agent");
    go->transform()->SetPosition(c.at);
    auto* a = go->AddComponent<NavMeshAgent>();
    // Set before activation, since placing the agent on enable may already move the transform.
    a->SetUpdatePosition(c.updatePosition);
    go->SetActive(true);
    EXPECT_EQ(a->isOnNavMesh(), c.onMesh);
    // The margin allows for the mesh lying slightly off the floor's height.
    EXPECT_NEAR(go->transform()->position().y, c.transformY, 0.15f);
    if (c.onMesh) {
      EXPECT_NEAR(a->nextPosition().y, 0.0f, 0.15f);
    }
    // Removed at once, so the next case does not meet this agent near the same spot.
    Object::DestroyImmediate(go);
  }
}

TEST_F(NavAgentTest, AnAgentOffTheMeshIsPlacedWhenTheMeshChanges) {
  // The first floor ends at z = 15, so there is nothing near this agent.
  NavMeshAgent* a = Agent({-8, 0, 40});
  EXPECT_FALSE(a->isOnNavMesh());
  Floor(6, 6, -8, 40);
  Build();
  // No frame has run: the change of the mesh itself places the agent.
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->SetDestination({-8, 0, 42}));
}

TEST_F(NavAgentTest, DisablingClearsThePathAndEnablingPlacesItAfresh) {
  NavMeshAgent* a = Agent();
  a->SetDestination(kGoal);
  StepSeconds(0.5f);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(std::isinf(a->remainingDistance()));
  // Moved while disabled, so enabling has to take the new position and not the one it had on its
  // path.
  a->transform()->SetPosition({-8, 0, 10});
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(Flat(a->nextPosition(), {-8, 0, 10}), 0.01f);
  EXPECT_FALSE(a->hasPath());
  StepSeconds(0.5f);
  // A destination left over from before would have it walking by now.
  EXPECT_LT(Flat(a->transform()->position(), {-8, 0, 10}), 0.01f) << "with no destination it stays";
}

TEST_F(NavAgentTest, ResetPathAndWarpClearThePath) {
  NavMeshAgent* a = Agent();
  a->SetDestination(kGoal);
  StepSeconds(1);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(std::isinf(a->remainingDistance()));
  // Halting from 3.5 m/s at 8 m/s² takes about 0.44 s, well within this time.
  StepSeconds(1.5f);
  EXPECT_LT(a->velocity().magnitude(), 0.01f) << "with no path it comes to a halt";

  a->SetDestination(kGoal);
  StepFrame();
  ASSERT_TRUE(a->hasPath());
  // One metre above the floor is within the query extents, so the warp lands on the mesh below.
  EXPECT_TRUE(a->Warp({-8, 1, 10}));
  EXPECT_FALSE(a->hasPath());
  EXPECT_LT(Flat(a->transform()->position(), {-8, 0, 10}), 1e-3f);
  EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.15f) << "on the mesh";
  const Vector3 there = a->transform()->position();
  // Mapping fails before anything is changed, so the agent keeps its place and its slot.
  EXPECT_FALSE(a->Warp({-8, 20, 10})) << "nothing of the mesh near";
  EXPECT_EQ(a->transform()->position(), there);
  EXPECT_TRUE(a->isOnNavMesh());
  a->SetEnabled(false);
  EXPECT_FALSE(a->Warp(kGoal));
}

TEST_F(NavAgentTest, StopBrakesKeepingThePathAndResumeWalksOn) {
  NavMeshAgent* a = Agent();
  a->SetDestination(kGoal);
  StepSeconds(1);
  a->Stop();
  EXPECT_TRUE(a->isStopped());
  StepSeconds(1.5f);
  EXPECT_LT(a->velocity().magnitude(), 0.01f);
  // Stopping sets the speed limit to 0, so the steering wants no movement either.
  EXPECT_LT(a->desiredVelocity().magnitude(), 0.01f);
  EXPECT_TRUE(a->hasPath());
  const Vector3 stood = a->transform()->position();
  StepSeconds(0.5f);
  EXPECT_LT(Vector3::Distance(a->transform()->position(), stood), 1e-3f);
  a->Resume();
  StepSeconds(1);
  // Speeding up covers 0.77 m in 0.44 s and the rest of the second about 2 m more, well over the 1
  // m asked for.
  EXPECT_GT(Vector3::Distance(a->transform()->position(), stood), 1.0f);
}

TEST_F(NavAgentTest, UpdatePositionOffLeavesTheTransformAlone) {
  NavMeshAgent* a = Agent();
  a->SetUpdatePosition(false);
  a->SetDestination(kGoal);
  const Vector3 before = a->transform()->position();
  StepSeconds(1);
  EXPECT_EQ(a->transform()->position(), before);
  // The agent has walked on without its transform.
  EXPECT_GT(Flat(a->nextPosition(), before), 1.0f);
  a->SetUpdatePosition(true);
  // Checked without a frame in between: switching it on moves the transform at once.
  EXPECT_LT(Vector3::Distance(a->transform()->position(), a->nextPosition()), 1e-4f);
}

TEST_F(NavAgentTest, ATransformMovedByOtherCodePlacesTheAgentThere) {
  NavMeshAgent* a = Agent();
  a->SetDestination(kGoal);
  StepSeconds(0.5f);
  a->transform()->SetPosition({-4, 0, 10});
  StepFrame();
  // The agent is placed again and already walks in the same frame, hence the 0.2 m.
  EXPECT_LT(Flat(a->nextPosition(), {-4, 0, 10}), 0.2f);
  StepSeconds(10);
  // Ending at the goal shows that the path was planned again from the new place.
  EXPECT_LT(Flat(a->transform()->position(), kGoal), 0.05f) << "its destination kept";
}

TEST_F(NavAgentTest, UpdateRotationTurnsTowardsTheFlatVelocityAtAngularSpeed) {
  NavMeshAgent* a = Agent({0, 0, -8});  // facing +z, sent towards -x
  a->SetAngularSpeed(90);
  a->SetDestination({-10, 0, -8});
  float turned = 0, previous = Yaw(a);
  // 90 degrees a second over 72 frames is 1.25 degrees a frame.
  const float perFrame = 90.0f / 72.0f;
  for (int i = 0; i < 50; ++i) {
    StepFrame();
    // Taken as an angle difference, so going from 0 to 358.75 counts as 1.25 and not as nearly a
    // full turn.
    const float step = std::fabs(Mathf::DeltaAngle(previous, Yaw(a)));
    EXPECT_LE(step, perFrame + 1e-3f);
    turned += step;
    previous = Yaw(a);
    EXPECT_NEAR(a->transform()->eulerAngles().x, 0.0f, 1e-3f) << "about world up only";
  }
  // Fifty full steps would make 62.5 degrees; the lower bound allows for frames that turn less.
  EXPECT_GT(turned, 45.0f);
  StepSeconds(1);
  // Walking towards -x is a yaw of -90, which reads as 270. The 10 m are not yet walked, so the
  // agent still has a velocity to turn to.
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(a), 270.0f), 0.0f, 5.0f) << "facing along -x";
}

// The setter and getter are functions so that one loop covers every property; the agent type is
// read as a float for the same reason.
struct Refusal {
  const char* name;
  std::function<void(NavMeshAgent*)> set;
  std::function<float(NavMeshAgent*)> get;
  float kept;
};

TEST_F(NavAgentTest, OutOfRangeValuesAreRefusedAndLogged) {
  NavMeshAgent* a = Agent();
  const float nan = std::nanf("");
  const Refusal cases[] = {
      {"negative speed", [](NavMeshAgent* x) { x->SetSpeed(-1); }, [](NavMeshAgent* x) { return x->speed(); }, 3.5f},
      {"speed not a number", [nan](NavMeshAgent* x) { x->SetSpeed(nan); }, [](NavMeshAgent* x) { return x->speed(); },
       3.5f},
      {"infinite angular speed", [](NavMeshAgent* x) { x->SetAngularSpeed(Inf()); },
       [](NavMeshAgent* x) { return x->angularSpeed(); }, 120.0f},
      {"negative acceleration", [](NavMeshAgent* x) { x->SetAcceleration(-3); },
       [](NavMeshAgent* x) { return x->acceleration(); }, 8.0f},
      {"negative stopping distance", [](NavMeshAgent* x) { x->SetStoppingDistance(-0.1f); },
       [](NavMeshAgent* x) { return x->stoppingDistance(); }, 0.0f},
      {"radius of 0", [](NavMeshAgent* x) { x->SetRadius(0); }, [](NavMeshAgent* x) { return x->radius(); }, 0.5f},
      {"negative height", [](NavMeshAgent* x) { x->SetHeight(-2); }, [](NavMeshAgent* x) { return x->height(); }, 2.0f},
      {"unknown agent type", [](NavMeshAgent* x) { x->SetAgentTypeID(99); },
       [](NavMeshAgent* x) { return static_cast<float>(x->agentTypeID()); }, 0.0f},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // An error left from the case before would otherwise satisfy the check.
    log.Clear();
    c.set(a);
    EXPECT_EQ(c.get(a), c.kept);
    EXPECT_TRUE(LoggedError("refused"));
  }
  // The refused agent type must not have taken the agent off its mesh.
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, AuthoredValuesOutOfRangeAreDefaultedOnEnable) {
  GameObject* go = MakeInactiveObject("agent");
  go->transform()->SetPosition(kStart);
  // The bad values are written straight to the fields, since the setters would refuse them.
  auto* a = go->AddComponent<NavMeshAgent>();
  *static_cast<float*>(a->GetType().FindField("speed")->Address(a)) = -4;
  *static_cast<float*>(a->GetType().FindField("radius")->Address(a)) = 0;
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("NavMeshAgent on 'agent': speed -4 is out of range; using 3.5"));
  EXPECT_TRUE(LoggedError("NavMeshAgent on 'agent': radius 0 is out of range; using 0.5"));
  EXPECT_EQ(a->speed(), 3.5f);
  // The agent is placed with the corrected radius, as the check comes before the placing.
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, AgentsOfOneMaskShareAFilterAndAMaskBeyondTheFiltersIsLogged) {
  // The default filter (every area) and fifteen more masks fit in a crowd.
  for (int k = 2; k <= 16; ++k) {
    // Bit 0 stays in each mask because the floor is of that area; the other bit makes the mask
    // different, from 5 for k = 2 to 65537 for k = 16.
    Agent({-12.0f + k, 0, 12})->SetAreaMask(1 | (1 << k));
    Agent({-12.0f + k, 0, 10})->SetAreaMask(1 | (1 << k));  // shares its filter
  }
  Agent({-12, 0, 8});
  // All the masks so far have found a filter, the default one included.
  EXPECT_FALSE(LoggedError("different area masks"));
  NavMeshAgent* extra = Agent({-12, 0, 6});
  // 1 + 131072 = 131073, one mask more than the crowd has filters for.
  extra->SetAreaMask(1 | (1 << 17));
  EXPECT_TRUE(LoggedError("area mask 131073 walks with every area"));
  EXPECT_TRUE(extra->SetDestination(kGoal));
  // A mask without the floor's area finds no floor to stand on.
  GameObject* go = MakeInactiveObject("picky");
  go->transform()->SetPosition({-12, 0, 4});
  // Set while the object is inactive, so the mask is only stored and first counts when enabling
  // looks for the mesh.
  go->AddComponent<NavMeshAgent>()->SetAreaMask(1 << 2);
  go->SetActive(true);
  EXPECT_FALSE(go->GetComponent<NavMeshAgent>()->isOnNavMesh());
}

TEST_F(NavAgentTest, AFullCrowdGrowsKeepingItsAgentsTargets) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    agents.push_back(Agent({-12.0f + i, 0, -12}));
    agents.back()->SetDestination({-12.0f + i, 0, -6});
  }
  // The first twenty have their plans before the crowd has to grow.
  StepFrame();
  // Twenty-five go in a row at z = 12 and the last five at z = 10.5, which makes fifty agents with
  // the first twenty.
  for (int i = 0; i < 30; ++i) agents.push_back(Agent({-12.0f + (i % 25), 0, 12.0f - 1.5f * (i / 25)}));
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
  StepSeconds(5);
  // Only the first twenty had targets; reaching them shows that growing did not lose any. Their
  // ends are 1 m apart, so 0.6 leaves room for jostling.
  for (int i = 0; i < 20; ++i)
    EXPECT_LT(Flat(agents[static_cast<size_t>(i)]->transform()->position(), {-12.0f + i, 0, -6}), 0.6f);
}

TEST_F(NavAgentTest, TheSavesReducedLoopMovesNoAgent) {
  NavMeshAgent* a = Agent();
  a->SetDestination(kGoal);
  FrameLoop reduced = FrameLoop::Default();
  reduced.RemoveStage(StageKind::FixedUpdate);
  reduced.RemoveStage(StageKind::PreUpdate);
  // This stage holds the agents' step, so the plan asked for above stays pending while it is gone.
  reduced.RemoveStage(StageKind::PreLateUpdate);
  world().SetFrameLoop(reduced);
  const Vector3 placed = a->transform()->position();
  StepSeconds(1);
  EXPECT_EQ(a->transform()->position(), placed);
  world().SetFrameLoop(FrameLoop::Default());
  StepFrame();
  // The request made before the reduced loop is still there and is walked in the first full frame.
  EXPECT_NE(a->transform()->position(), placed);
}

TEST_F(NavAgentTest, AnAgentWhoseTileGoesWaitsForTheMesh) {
  NavMeshAgent* a = Agent();
  NavMeshBuilder::OnSceneUnloaded(nullptr);
  NavMeshBuilder::CompleteBuilds();
  // In this step the crowd finds the agent's polygon gone, and the agent is taken out of it.
  StepFrame();
  EXPECT_FALSE(a->isOnNavMesh());
  Build();
  // Placed by the build, with no further frame.
  EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, TheEngineWorldsResetTakesAgentsAndMeshes) {
  NavMeshAgent* a = Agent();
  a->SetDestination(kGoal);
  StepFrame();
  // Deletes the objects, so `a` may not be used from here on.
  World::Reset();
  EXPECT_FALSE(NavMeshWorld::GetDefaultWorld().IsValid());
  GameObject* go = GameObject::Create("agent");
  auto* fresh = go->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(fresh->isOnNavMesh());
  // Stepping would reach the deleted agent if the list of agents still held it.
  StepFrame();
}

}  // namespace
}  // namespace engine::nav_test
