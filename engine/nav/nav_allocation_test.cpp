// Steady frames of walking agents and the point queries allocate nothing once warmed up:
// counted over many frames of agents shuttling between two points among blocks, with map,
// validity, sampling and path-search queries each frame.
#include <gmock/gmock.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_test_support.h"
#include "tests/support/allocation_counter.h"

namespace engine::nav_test {
namespace {

// Sends its agent back and forth between a and b and counts the turns. The test fills in agent, a
// and b and sets b as the first destination, which matches toB starting as true.
class Shuttle : public Behaviour {
  AERIE_COMPONENT(Shuttle, Behaviour)

 public:
  NavMeshAgent* agent = nullptr;
  Vector3 a, b;
  bool toB = true;
  int trips = 0;

 protected:
  void Update() override {
    // Turns only when no path is pending and at most 0.5 remains; until then the current
    // destination stands.
    if (agent->pathPending() || agent->remainingDistance() > 0.5f) return;
    toB = !toB;
    ++trips;
    agent->SetDestination(toB ? b : a);
  }
};

class NavAllocationTest : public NavTest {};

TEST_F(NavAllocationTest, SteadyAgentFramesAndPointQueriesAllocateNothing) {
  Floor(40, 40);
  // The blocks stand at x = -12, -7, -2, 3, 8 and 13, on alternating sides of z = 0, so the routes
  // have to wind between them.
  for (int i = 0; i < 6; ++i) Block("block", {-12.0f + 5 * i, 0, (i % 2) ? 4.0f : -4.0f}, {2, 2, 6});
  Surface();
  Build();
  std::vector<Shuttle*> shuttles;
  for (int i = 0; i < 20; ++i) {
    GameObject* go = MakeObject("agent");
    // Starts run from z = -15 upwards and goals from z = 15 downwards, so the agents cross each
    // other's way.
    go->transform()->SetPosition({-16, 0, -15.0f + 1.5f * i});
    auto* s = go->AddComponent<Shuttle>();
    s->agent = go->AddComponent<NavMeshAgent>();
    s->a = go->transform()->position();
    s->b = {-4, 0, 15.0f - 1.5f * i};
    s->agent->SetDestination(s->b);
    shuttles.push_back(s);
  }
  // Made once, before counting starts, so its own setup is not part of a steady frame.
  NavMeshQuery query(NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, 512);
  PolygonId corridor[256];
  float found = 0;
  auto frame = [&](int k) {
    StepFrame();
    // The remainders move the query points over the floor from frame to frame, so the queries do
    // not repeat one easy case.
    const Vector3 p{-18.0f + (k % 36), 0.3f, -10.0f + (k % 20)};
    NavMeshLocation from = query.MapLocation(p, {0.5f, 1, 0.5f}, 0);
    NavMeshLocation to = query.MapLocation({17, 0, 17.0f - (k % 30)}, {0.5f, 1, 0.5f}, 0);
    found += query.IsValid(from) + query.IsValid(to);
    NavMeshHit hit;
    found += NavMesh::SamplePosition(p, hit, 2.0f, NavMesh::AllAreas);
    if (query.BeginFindPath(from, to) == PathQueryStatus::InProgress) {
      int done = 0, size = 0;
      query.UpdateFindPath(512, done);
      query.EndFindPath(size);
      const int n = query.GetPathResult(corridor);
      Vector3 l, r;
      // A corridor of n polygons has n - 1 shared edges; a result of 0 or 1 skips the loop.
      for (int i = 0; i + 1 < n; ++i) found += query.GetPortalPoints(corridor[i], corridor[i + 1], l, r);
    }
  };
  for (int k = 0; k < 300; ++k) frame(k);  // scratch space and the crowd's queues grow here
  // Created after the warm-up, so growth during those 300 frames is not counted.
  aerie::testing::AllocationCounter steady;
  for (int k = 0; k < 600; ++k) frame(k);
  EXPECT_EQ(steady.Count(), 0);
  // Shows that the queries did find things; a run in which they all failed early could pass the
  // allocation check without proving much.
  EXPECT_GT(found, 600);
  int trips = 0;
  for (Shuttle* s : shuttles) trips += s->trips;
  EXPECT_GT(trips, 20) << "the agents walked";
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u);
}

}  // namespace
}  // namespace engine::nav_test
