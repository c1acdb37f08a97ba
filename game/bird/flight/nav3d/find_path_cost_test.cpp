// Walking costs on a small level: a court split by a wall that one walks round at its north
// end, an island nothing reaches, and a strip that crosses the tile edge at x 42.67, so that
// its two halves are two polygons of two tiles sharing one edge.
#include "game/bird/flight/nav3d/find_path_cost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_state.h"
#include "engine/nav/nav_test_support.h"
#include "game/bird/flight/nav3d/find_path_cost_helper.h"

namespace game {
namespace {

using engine::JobHandle;
using engine::JobSystem;
using engine::NavMeshLocation;
using engine::NavMeshQuery;
using engine::NavMeshWorld;
using engine::PathQueryStatus;
using engine::PolygonId;
using engine::Vector3;

constexpr Vector3 kExtents{0.5f, 1, 0.5f};
// West and east face each other across the wall at the same z. The straight line between them is 8
// long, but the wall fills z 12 to 22 there, so a walker has to go north first.
constexpr Vector3 kWest{16, 0, 14};
constexpr Vector3 kEast{24, 0, 14};
constexpr Vector3 kIsland{20, 0, 34};
// The island ends at z 36, so this point is 24 beyond it, far outside the half unit that the
// extents allow.
constexpr Vector3 kOff{20, 0, 60};  // nothing there
// The strip covers x 37.67 to 47.67. The first two points lie west of the tile edge at 42.67 and
// the third lies east of it.
constexpr Vector3 kStripWest{38.8f, 0, 4.2f};
constexpr Vector3 kStripWest2{41.5f, 0, 5.6f};
constexpr Vector3 kStripEast{46.4f, 0, 5.8f};

// Each test builds the level anew and gets its own 256-node query. That query serves both the code
// under test and the expected values worked out in CorridorWalk.
class PathCostTest : public engine::nav_test::NavTest {
 protected:
  void SetUp() override {
    Slab("court", {20, 0, 20}, {16, 1, 16});
    Block("wall", {20, 0, 17}, {1, 2, 10});  // from the south edge to z 22
    Slab("island", kIsland, {4, 1, 4});
    Slab("strip", {42.67f, 0, 5}, {10, 1, 4});
    Surface();
    Build();
    query = NavMeshQuery(NavMeshWorld::GetDefaultWorld(), engine::Allocator::Persistent, 256);
  }
  void TearDown() override {
    if (query.IsCreated()) query.Dispose();
  }
  NavMeshLocation Map(Vector3 p) const { return query.MapLocation(p, kExtents, 0); }

  // The corridor walk computed here from the query's own corridor and portals: start, the
  // nearest point of each portal in turn, end.
  float CorridorWalk(Vector3 from, Vector3 to, size_t* polygons = nullptr) {
    // This drives a whole search on the fixture's query, so no cost job may be using that query at
    // the same time.
    const NavMeshLocation a = Map(from), b = Map(to);
    EXPECT_EQ(query.BeginFindPath(a, b), PathQueryStatus::InProgress);
    int done = 0, size = 0;
    EXPECT_EQ(query.UpdateFindPath(1000, done), PathQueryStatus::Success);
    query.EndFindPath(size);
    std::vector<PolygonId> corridor(static_cast<size_t>(size));
    query.GetPathResult(corridor);
    // The count lets a test assert that its route really crosses edges; with one polygon the walk
    // would prove nothing about portals.
    if (polygons != nullptr) *polygons = corridor.size();
    Vector3 p = a.position;
    float sum = 0;
    for (size_t i = 0; i + 1 < corridor.size(); ++i) {
      Vector3 left, right;
      EXPECT_TRUE(query.GetPortalPoints(corridor[i], corridor[i + 1], left, right));
      const Vector3 d = right - left;
      // Here t is a fraction of the edge, where the code under test uses a distance along it, so
      // the two formulas check each other. For an edge from (0,0,0) to (4,0,0) and a point at
      // (1,0,3), t is 4 / 16 = 0.25 and the nearest point is again (1,0,0).
      const float t = std::clamp(Vector3::Dot(p - left, d) / d.sqrMagnitude(), 0.0f, 1.0f);
      const Vector3 nearest = left + d * t;
      sum += Vector3::Distance(p, nearest);
      p = nearest;
    }
    return sum + Vector3::Distance(p, b.position);
  }

  // Runs one computation to its end.
  float Cost(Vector3 from, Vector3 to, int iterations = 100, NavMeshQuery* with = nullptr) {
    FindPathCost::JobInfo info =
        FindPathCost::FindCost(with ? *with : query, from, to, kExtents, 0, iterations, JobHandle(), -1);
    // Without this wait an unfinished job would answer -1, and a test could not tell that from a
    // missing path.
    info.handle.Complete();
    return info.GetCostAndCleanup();
  }

  NavMeshQuery query;
};

TEST_F(PathCostTest, CostsAndTheirNegativeAnswers) {
  // The first case below relies on this: with two polygons the cost would bend at the shared edge
  // and need not equal the straight distance.
  ASSERT_EQ(Map(kStripWest).polygon, Map(kStripWest2).polygon) << "the level's west strip half is one polygon";
  // The expected length is taken between mapped positions, not the raw points, because the cost
  // job only sees what the locate job put on the mesh.
  struct Case {
    const char* name;
    Vector3 from, to;
    float expected;
  } cases[] = {
      {"one polygon: the straight distance", kStripWest, kStripWest2,
       Vector3::Distance(Map(kStripWest).position, Map(kStripWest2).position)},
      {"start on the mesh, end off it", kWest, kOff, FindPathCost::INVALID_END},
      {"start off the mesh, end on it", kOff, kWest, FindPathCost::INVALID_START},
      {"both off the mesh", kOff, kOff + Vector3(1, 0, 0), FindPathCost::INVALID_START_AND_END},
      {"an end nothing reaches: the search ends partial", kWest, kIsland, FindPathCost::PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(Cost(c.from, c.to), c.expected);
  }
}

TEST_F(PathCostTest, ATwoPolygonCorridorGoesThroughTheNearestPointOfTheSharedEdge) {
  const NavMeshLocation a = Map(kStripWest), b = Map(kStripEast);
  // Equal polygons would take the shortcut for a straight distance and leave the portal walk
  // untested.
  ASSERT_NE(a.polygon, b.polygon);
  size_t polygons = 0;
  const float walk = CorridorWalk(kStripWest, kStripEast, &polygons);
  ASSERT_EQ(polygons, 2u);
  Vector3 left, right;
  ASSERT_TRUE(query.GetPortalPoints(a.polygon, b.polygon, left, right));
  // The shared edge lies across the strip at the tile edge; its nearest point to the start is
  // level with the start, so the walk bends there.
  Vector3 nearest;
  const float first = FindPathCost::DistanceToSegment(left, right, a.position, nearest);
  EXPECT_NEAR(nearest.x, 42.67f, 0.01f);
  EXPECT_NEAR(nearest.z, a.position.z, 1e-3f);
  const float expected = first + Vector3::Distance(nearest, b.position);
  EXPECT_NEAR(walk, expected, 1e-4f);
  EXPECT_NEAR(Cost(kStripWest, kStripEast), expected, 1e-4f);
  // The bend makes the walk measurably longer: about 3.87 to the edge and 4.06 beyond it, 7.93 in
  // all, against 7.77 in a straight line. The margin of 0.05 shows that the cost is not simply the
  // direct distance.
  EXPECT_GT(expected, Vector3::Distance(a.position, b.position) + 0.05f);
}

// From west to the wall's north end is the root of 4 * 4 + 8 * 8, about 8.94, and the same again
// down to east. The lower bound is thus about 17.89 - 1 = 16.89, which a path of 8 through the
// wall cannot reach.
TEST_F(PathCostTest, TheWayRoundTheWallIsTheCorridorWalk) {
  size_t polygons = 0;
  const float walk = CorridorWalk(kWest, kEast, &polygons);
  ASSERT_GE(polygons, 3u);
  const float cost = Cost(kWest, kEast);
  EXPECT_NEAR(cost, walk, 1e-4f);
  // Round the wall's north end at z 22, not through it.
  EXPECT_GT(cost, 2 * Vector3::Distance(kWest, {20, 0, 22}) - 1.0f);
}

TEST_F(PathCostTest, ASearchShortOfBudgetOrOfNodesIsNoPath) {
  // One iteration leaves the search in progress.
  EXPECT_FLOAT_EQ(Cost(kWest, kEast, 1), FindPathCost::PATH_NOT_FOUND);
  // Four nodes run out on the way: the path found is partial.
  NavMeshQuery small(NavMeshWorld::GetDefaultWorld(), engine::Allocator::Persistent, 4);
  // A budget of 1000 iterations is ample, so it is the node pool that stops this search and not
  // the iteration count.
  EXPECT_FLOAT_EQ(Cost(kWest, kEast, 1000, &small), FindPathCost::PATH_NOT_FOUND);
  small.Dispose();
  // A query without nodes cannot search at all.
  NavMeshQuery none(NavMeshWorld::GetDefaultWorld(), engine::Allocator::Persistent, 0);
  // The answer is -1 and not -4, so both points still map and validate without nodes; it is the
  // search that yields no length.
  EXPECT_FLOAT_EQ(Cost(kWest, kEast, 1000, &none), FindPathCost::PATH_NOT_FOUND);
  none.Dispose();
}

TEST_F(PathCostTest, ACostJobThatDoesNotHoldTwoLocationsWritesMinusOne) {
  // The counts lie on both sides of the required two. Every location is a valid one, so only the
  // count can cause the refusal.
  for (size_t n : {size_t{0}, size_t{1}, size_t{3}}) {
    SCOPED_TRACE(n);
    engine::NativeArray<NavMeshLocation> locations(n);
    for (size_t i = 0; i < n; ++i) locations[i] = Map(kWest);
    // The start value is neither a length from this level nor a negative constant, so reading -1
    // afterwards proves that the job wrote it.
    float cost = 123.0f;
    FindPathCost::FindPathCostJob job{std::move(locations), -1, 100, std::span<float>(&cost, 1), query};
    // Execute is called directly on this thread, which is why the span may point at a local
    // variable.
    job.Execute();
    EXPECT_FLOAT_EQ(cost, FindPathCost::PATH_NOT_FOUND);
  }
}

// The points beyond the ends test the clamp. Before the start, the projection is -3 and becomes 0,
// leaving offsets of 3 and 4 and so a distance of 5. The segment of no length tests the branch
// that avoids dividing by zero.
TEST_F(PathCostTest, DistanceToASegment) {
  struct Case {
    const char* name;
    Vector3 start, end, point, nearest;
    float distance;
  } cases[] = {
      {"beside the middle", {0, 0, 0}, {4, 0, 0}, {1, 0, 3}, {1, 0, 0}, 3},
      {"before the start", {0, 0, 0}, {4, 0, 0}, {-3, 0, 4}, {0, 0, 0}, 5},
      {"past the end", {0, 0, 0}, {4, 0, 0}, {7, 4, 0}, {4, 0, 0}, 5},
      {"a segment of no length", {2, 2, 2}, {2, 2, 2}, {2, 2, 5}, {2, 2, 2}, 3},
      {"on the segment", {0, 0, 0}, {0, 0, 8}, {0, 0, 2}, {0, 0, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 nearest;
    EXPECT_FLOAT_EQ(FindPathCost::DistanceToSegment(c.start, c.end, c.point, nearest), c.distance);
    EXPECT_NEAR(Vector3::Distance(nearest, c.nearest), 0.0f, 1e-5f);
  }
}

// The cost jobs and their arrays in manual mode: nothing runs until the test says so.
class PathCostJobTest : public PathCostTest {
 protected:
  void SetUp() override {
    PathCostTest::SetUp();
    // The level is already built by now and the queue is empty, so the pending counts in these
    // tests cover only the jobs they schedule themselves.
    JobSystem::SetWorkerCount(0);
  }
};

TEST_F(PathCostJobTest, AResultAskedForEarlyIsMinusOneAndTheArrayGoesAfterTheJob) {
  FindPathCost::JobInfo info = FindPathCost::FindCost(query, kStripWest, kStripEast, kExtents, 0, 100, {}, -1);
  ASSERT_TRUE(info.initialized);
  // One computation is two jobs, locate and cost; neither has run.
  EXPECT_EQ(JobSystem::PendingJobCount(), 2u);
  EXPECT_FLOAT_EQ(info.GetCostAndCleanup(), FindPathCost::PATH_NOT_FOUND);
  EXPECT_FALSE(info.initialized);
  EXPECT_EQ(JobSystem::PendingJobCount(), 3u) << "a release job after the cost job";
  EXPECT_FLOAT_EQ(info.GetCostAndCleanup(), FindPathCost::PATH_NOT_FOUND) << "asked again";
  // The abandoned job still writes its cost into the array the release job holds.
  JobSystem::CompleteAll();
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
}

TEST_F(PathCostJobTest, DisposingOrDroppingARunningJobInfoReleasesItsArrayAfterTheJob) {
  {
    FindPathCost::JobInfo info = FindPathCost::FindCost(query, kWest, kEast, kExtents, 0, 100, {}, -1);
    info.Dispose();
    EXPECT_FALSE(info.initialized);
    // Locate, cost and the release job that waits for the cost job.
    EXPECT_EQ(JobSystem::PendingJobCount(), 3u);
    info.Dispose();  // a second time: nothing
    EXPECT_EQ(JobSystem::PendingJobCount(), 3u);
  }
  {
    // Let go of without Dispose, and assigned over: the same.
    FindPathCost::JobInfo info = FindPathCost::FindCost(query, kWest, kEast, kExtents, 0, 100, {}, -1);
    // The right side is evaluated first, so the old handle is read before the assignment disposes
    // its owner. Passing it on makes the second computation wait for the first, as both search
    // with the same query.
    info = FindPathCost::FindCost(query, kWest, kEast, kExtents, 0, 100, info.handle, -1);
    // Three jobs remain from the block above. This block adds two for the first computation, two
    // for the second and one release job queued by the assignment: eight.
    EXPECT_EQ(JobSystem::PendingJobCount(), 3u + 2u + 1u + 2u);
  }
  // The destructor at the end of the block queued one more release job, for the second
  // computation's array: nine.
  EXPECT_EQ(JobSystem::PendingJobCount(), 3u + 2u + 1u + 2u + 1u);
  JobSystem::CompleteAll();
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
}

TEST_F(PathCostJobTest, AFinishedJobIsReadOnceAndDisposedAtOnce) {
  FindPathCost::JobInfo info = FindPathCost::FindCost(query, kWest, kEast, kExtents, 0, 100, {}, -1);
  // With no workers, completing the handle runs both jobs here and now, so the read below finds a
  // finished job.
  info.handle.Complete();
  const float cost = info.GetCostAndCleanup();
  EXPECT_GT(cost, 0.0f);
  EXPECT_FALSE(info.costArray.IsCreated());
  // A finished job's array is released directly, without a release job.
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
  EXPECT_FLOAT_EQ(info.GetCostAndCleanup(), FindPathCost::PATH_NOT_FOUND);
}

TEST_F(PathCostJobTest, TheLocateJobRunsAfterTheDependencyAndTheCostJobAfterIt) {
  std::vector<int> order;
  JobHandle first = JobSystem::Schedule([&order] { order.push_back(1); });
  FindPathCost::JobInfo info = FindPathCost::FindCost(query, kWest, kEast, kExtents, 0, 100, first, -1);
  JobSystem::Schedule([&order] { order.push_back(3); });  // no dependency: may run first
  info.handle.Complete();
  EXPECT_EQ(order, std::vector<int>{1}) << "completing the cost job runs only what it waits for";
  // A length needs two valid locations, so the locate job must have filled them before the cost
  // job read them.
  EXPECT_GT(info.GetCostAndCleanup(), 0.0f);
  // The job that pushes 3 still refers to the local vector, so it has to run before the test
  // returns.
  JobSystem::CompleteAll();
}

class PathCostHelperTest : public PathCostJobTest {
 protected:
  // The helper gets a query of its own, with the same extents, budget and area mask that Cost uses
  // by default, so its results compare with CorridorWalk.
  FindPathCostHelper Helper(int nodes = 256) { return FindPathCostHelper(nodes, kExtents, 0, 100, -1); }
};

TEST_F(PathCostHelperTest, EndFindCostAnswersOnceAndMinusOneWithNothingInProgress) {
  FindPathCostHelper helper = Helper();
  EXPECT_FALSE(helper.InProgress());
  EXPECT_FLOAT_EQ(helper.EndFindCost(), FindPathCost::PATH_NOT_FOUND);
  helper.StartFindCost(kWest, kEast, false);
  EXPECT_TRUE(helper.InProgress());
  helper.LastHandle().Complete();
  const float cost = helper.EndFindCost();
  EXPECT_NEAR(cost, CorridorWalk(kWest, kEast), 1e-4f);
  EXPECT_FALSE(helper.InProgress());
  EXPECT_FLOAT_EQ(helper.EndFindCost(), FindPathCost::PATH_NOT_FOUND) << "the second answer";
  helper.Dispose();
  EXPECT_FALSE(helper.query.IsCreated());
}

TEST_F(PathCostHelperTest, ANewStartDiscardsTheRunningComputationAndRunsAfterIt) {
  FindPathCostHelper helper = Helper();
  // The two computations have different answers, -2 here and a positive length next, so a stale
  // result would show in the final comparison.
  helper.StartFindCost(kOff, kWest, false);  // would answer INVALID_START
  const JobHandle first = helper.LastHandle();
  helper.StartFindCost(kStripWest, kStripEast, false);
  EXPECT_NE(helper.LastHandle(), first);
  // The first computation's jobs, its release job and the second's two.
  EXPECT_EQ(JobSystem::PendingJobCount(), 5u);
  helper.LastHandle().Complete();
  EXPECT_TRUE(first.IsCompleted()) << "the second computation waited for the first";
  EXPECT_NEAR(helper.EndFindCost(), CorridorWalk(kStripWest, kStripEast), 1e-4f);
  // The second computation waits for the first cost job but not for the release of its array, so
  // that release job is still queued here.
  JobSystem::CompleteAll();
}

TEST_F(PathCostHelperTest, AnUnfinishedResultIsMinusOneAndLost) {
  FindPathCostHelper helper = Helper();
  helper.StartFindCost(kWest, kEast, false);
  EXPECT_FLOAT_EQ(helper.EndFindCost(), FindPathCost::PATH_NOT_FOUND);
  EXPECT_FALSE(helper.InProgress());
  // The job does finish now, but the helper has already let go of it, so the next call returns
  // early and cannot recover the cost.
  JobSystem::CompleteAll();
  EXPECT_FLOAT_EQ(helper.EndFindCost(), FindPathCost::PATH_NOT_FOUND);
}

TEST_F(PathCostHelperTest, TheMeshWaitsForARunningComputationBeforeItChanges) {
  FindPathCostHelper helper = Helper();
  helper.StartFindCost(kWest, kEast, false);
  // The shelf stands on the court at x 13 to 15 and z 25 to 27, so the court's tile has something
  // new to build.
  Slab("shelf", {14, 1, 26}, {2, 0.5f, 2});
  engine::NavMeshBuilder::OnSceneLoaded(nullptr);  // the court's tile builds again
  engine::nav_detail::CompleteAllBuilds();         // only the builds run
  // The cost job must still be waiting here, or its completion after Integrate would prove
  // nothing.
  ASSERT_FALSE(helper.LastHandle().IsCompleted());
  engine::NavMeshBuilder::Integrate(false);
  EXPECT_TRUE(helper.LastHandle().IsCompleted()) << "registered as a reader of the mesh";
  EXPECT_GT(helper.EndFindCost(), 0.0f) << "measured on the mesh as it was";
}

TEST_F(PathCostHelperTest, DisposeWaitsForTheComputationAndReleasesTheQuery) {
  FindPathCostHelper helper = Helper();
  helper.StartFindCost(kWest, kEast, false);
  const JobHandle running = helper.LastHandle();
  helper.Dispose();
  EXPECT_TRUE(running.IsCompleted());
  EXPECT_FALSE(helper.InProgress());
  EXPECT_FALSE(helper.query.IsCreated());
  // Dispose completes the jobs before it releases the array, so the array goes at once and no
  // release job is left behind.
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
  // The second call finds jobInfo no longer initialised and the query gone, and skips both.
  helper.Dispose();  // again: nothing, and no error
  EXPECT_FALSE(LoggedError("NavMeshQuery"));
}

TEST_F(PathCostHelperTest, AHelperMadeBeforeAnyMeshMeasuresOnceOneIsIn) {
  engine::World::Reset();
  JobSystem::SetWorkerCount(0);
  FindPathCostHelper helper = Helper();
  ASSERT_TRUE(helper.query.IsCreated());
  helper.StartFindCost(kWest, kEast, false);
  helper.LastHandle().Complete();
  EXPECT_FLOAT_EQ(helper.EndFindCost(), FindPathCost::INVALID_START_AND_END) << "no mesh yet";
  Slab("court", {20, 0, 20}, {16, 1, 16});
  Surface();
  Build();
  // The helper is deliberately not made again: the query it created before there was a mesh has to
  // find the new one.
  helper.StartFindCost(kWest, kEast, false);
  helper.LastHandle().Complete();
  const float cost = helper.EndFindCost();
  // CorridorWalk below searches with the fixture's query, so that one is replaced before the
  // expected value is worked out.
  query.Dispose();  // made on the old world
  query = NavMeshQuery(NavMeshWorld::GetDefaultWorld(), engine::Allocator::Persistent, 256);
  EXPECT_NEAR(cost, CorridorWalk(kWest, kEast), 1e-4f);
  // Straight across is 8, so the limit is 9, well under the 16.89 that the walled court requires
  // at least.
  EXPECT_LT(cost, Vector3::Distance(kWest, kEast) + 1.0f) << "no wall in this court";
}

}  // namespace
}  // namespace game
