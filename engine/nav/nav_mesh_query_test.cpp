// The low-level queries on a small level: a 20 m floor split by a wall that one walks round
// at its far end, and an island that nothing reaches.
#include "engine/nav/nav_mesh_query.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/nav/nav_state.h"
#include "engine/nav/nav_test_support.h"

namespace engine::nav_test {
namespace {

// The wall fills x -0.5 to 0.5 and z -10 to 6, so on the 20 m floor only z 6 to 10 joins west to
// east. The island begins at x 27, 17 m past the floor's edge.
constexpr Vector3 kWest{-5, 0, -5};
constexpr Vector3 kEast{5, 0, -5};
constexpr Vector3 kIsland{30, 0, 0};
constexpr Vector3 kExtents{0.5f, 1, 0.5f};

// Each test starts from a built level and a query with room for 1024 search nodes; tests that need
// a smaller pool make their own query.
class NavQueryTest : public NavTest {
 protected:
  // The colliders and the surface come before Build, which takes in only the objects made so far.
  void SetUp() override {
    Floor();
    // The wall runs from the near edge to z 6: from west to east one walks round its end.
    Block("wall", {0, 0, -2}, {1, 2, 16});
    Slab("island", kIsland, {6, 1, 6});
    Surface();
    Build();
    query = NavMeshQuery(NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, 1024);
  }
  NavMeshLocation Map(Vector3 p) { return query.MapLocation(p, kExtents, 0); }

  NavMeshQuery query;
};

// One lookup and whether it should find a polygon.
struct MapCase {
  const char* name;
  Vector3 position;
  Vector3 extents;
  int agentType;
  int areaMask;
  bool found;
};

// A miss must give a null polygon and the zero position, so no part of the input point comes back
// as if it were on the mesh.
TEST_F(NavQueryTest, MapLocationFindsTheNearestPointOrTheEmptyLocation) {
  const float nan = std::nanf("");
  // Each failing row spoils one thing. For "too far below", the box round y -3 reaches up 1 m to y
  // -2, still short of the floor at 0. The floor's area is 0, so a mask must hold bit 0 to find
  // it.
  const MapCase cases[] = {
      {"above the floor", {-5, 0.5f, -5}, kExtents, 0, -1, true},
      {"a huge box still finds the floor", {-5, 0.5f, -5}, {1e9f, 1e9f, 1e9f}, 0, -1, true},
      {"beside the floor, outside the box", {-15, 0, -5}, kExtents, 0, -1, false},
      {"too far below", {-5, -3, -5}, kExtents, 0, -1, false},
      {"a point that is not finite", {nan, 0, 0}, kExtents, 0, -1, false},
      {"an extent of 0", {-5, 0, -5}, {0, 1, 1}, 0, -1, false},
      {"a negative extent", {-5, 0, -5}, {1, -1, 1}, 0, -1, false},
      {"an infinite extent", {-5, 0, -5}, {1, Inf(), 1}, 0, -1, false},
      {"an agent type the settings lack", {-5, 0, -5}, kExtents, 42, -1, false},
      {"a mask without the floor's area", {-5, 0, -5}, kExtents, 0, 1 << 2, false},
      {"a mask of bits 16 to 31 only", {-5, 0, -5}, kExtents, 0, static_cast<int>(0xffff0000u), false},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshLocation loc = query.MapLocation(c.position, c.extents, c.agentType, c.areaMask);
    EXPECT_EQ(!loc.polygon.IsNull(), c.found);
    EXPECT_EQ(query.IsValid(loc), c.found);
    if (c.found) {
      EXPECT_NEAR(loc.position.x, c.position.x, 1e-3f);
      // The built surface may lie slightly off the collider's top, so y gets a wider tolerance
      // than x.
      EXPECT_NEAR(loc.position.y, 0.0f, 0.15f);
      EXPECT_EQ(loc.polygon.agentTypeID, 0);
    } else {
      EXPECT_EQ(loc.position, Vector3::zero);
    }
  }
}

// The status expected from each of the three search calls, and whether the corridor's last polygon
// is the one asked for.
struct SearchCase {
  const char* name;
  Vector3 from, to;
  PathQueryStatus begin, update, end;
  bool reachesEnd;
};

// Runs the calls in the order a search needs: begin, update until finished, end to learn the
// corridor's size, then copy it out. A partial result is still a success, so the caller must look
// at the flag or at the last polygon.
TEST_F(NavQueryTest, SearchSucceedsOnlyOnReachingTheEndPolygon) {
  using S = PathQueryStatus;
  // The last row moves only 0.2 m east and 0.1 m north: start and end share a polygon, so
  // BeginFindPath already reports Success and the later calls must agree.
  const SearchCase cases[] = {
      {"round the wall", kWest, kEast, S::InProgress, S::Success, S::Success, true},
      // Detour's open list runs dry short of the island and says plain success.
      {"to the island", kWest, kIsland, S::InProgress, S::Success | S::PartialResult, S::Success | S::PartialResult,
       false},
      {"within one polygon", kWest, kWest + Vector3(0.2f, 0, 0.1f), S::Success, S::Success, S::Success, true},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshLocation a = Map(c.from), b = Map(c.to);
    ASSERT_FALSE(a.polygon.IsNull());
    ASSERT_FALSE(b.polygon.IsNull());
    EXPECT_EQ(query.BeginFindPath(a, b), c.begin);
    int done = -1;
    // A budget of 1000 iterations finishes any of these searches in one call, so InProgress is not
    // expected here.
    EXPECT_EQ(query.UpdateFindPath(1000, done), c.update);
    // Asked again, the answer stands.
    EXPECT_EQ(query.UpdateFindPath(1000, done), c.update);
    int size = 0;
    EXPECT_EQ(query.EndFindPath(size), c.end);
    // Even the partial path holds its start polygon, so front and back below are defined.
    ASSERT_GE(size, 1);
    std::vector<PolygonId> corridor(static_cast<size_t>(size));
    EXPECT_EQ(query.GetPathResult(corridor), size);
    EXPECT_EQ(corridor.front(), a.polygon);
    EXPECT_EQ(corridor.back() == b.polygon, c.reachesEnd);
  }
}

TEST_F(NavQueryTest, ARunOutOfNodesSaysSoAndIsPartial) {
  // Four nodes cannot hold the search round the wall, though both end points are on one connected
  // floor.
  NavMeshQuery small(NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, 4);
  NavMeshLocation a = small.MapLocation(kWest, kExtents, 0), b = small.MapLocation(kEast, kExtents, 0);
  ASSERT_EQ(small.BeginFindPath(a, b), PathQueryStatus::InProgress);
  int done = 0;
  PathQueryStatus s = small.UpdateFindPath(1000, done);
  // The flags are tested one by one because the status carries several at once.
  EXPECT_TRUE(HasAny(s, PathQueryStatus::Success));
  EXPECT_TRUE(HasAny(s, PathQueryStatus::OutOfNodes));
  EXPECT_TRUE(HasAny(s, PathQueryStatus::PartialResult));
}

TEST_F(NavQueryTest, BadSearchesFailWithInvalidParam) {
  const PathQueryStatus invalid = PathQueryStatus::Failure | PathQueryStatus::InvalidParam;
  NavMeshLocation a = Map(kWest), b = Map(kEast);
  int n = 0;
  // These two calls must stay ahead of any BeginFindPath, since they check a query that has no
  // search. Mapping points does not begin one.
  EXPECT_EQ(query.UpdateFindPath(10, n), invalid) << "no search begun";
  EXPECT_EQ(query.EndFindPath(n), invalid) << "no search begun";
  EXPECT_EQ(query.BeginFindPath({}, b), invalid) << "empty start";
  // A copy of a good location with one member changed, so that nothing else can cause the refusal.
  NavMeshLocation otherType = b;
  otherType.polygon.agentTypeID = 3;
  EXPECT_EQ(query.BeginFindPath(a, otherType), invalid) << "two agent types";
  NavMeshLocation notFinite = b;
  notFinite.position.x = std::nanf("");
  EXPECT_EQ(query.BeginFindPath(a, notFinite), invalid) << "a point that is not finite";
  // One cost for each of the 16 areas; only area 0, the floor's, is below 1.
  const float lowCost[16] = {0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(query.BeginFindPath(a, b, -1, lowCost), invalid) << "an area cost below 1";
  const float shortList[3] = {1, 1, 1};
  EXPECT_EQ(query.BeginFindPath(a, b, -1, shortList), invalid) << "costs for too few areas";

  // Without nodes a query answers point questions only.
  NavMeshQuery points(NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, 0);
  NavMeshLocation pa = points.MapLocation(kWest, kExtents, 0), pb = points.MapLocation(kEast, kExtents, 0);
  EXPECT_FALSE(pa.polygon.IsNull());
  EXPECT_EQ(points.BeginFindPath(pa, pb), invalid);
}

TEST_F(NavQueryTest, PortalsJoinTheCorridorsPolygons) {
  NavMeshLocation a = Map(kWest), b = Map(kEast);
  ASSERT_EQ(query.BeginFindPath(a, b), PathQueryStatus::InProgress);
  int done = 0, size = 0;
  ASSERT_EQ(query.UpdateFindPath(1000, done), PathQueryStatus::Success);
  query.EndFindPath(size);
  std::vector<PolygonId> corridor(static_cast<size_t>(size));
  query.GetPathResult(corridor);
  // With fewer than three polygons the corridor's two ends could be neighbours, and the check
  // below that they have no portal would fail.
  ASSERT_GE(size, 3);
  // The walk over the portals' nearest points (as the path cost measures it) goes round the
  // wall's end at z 6: longer than the straight line and than the way to the wall's end.
  Vector3 p = a.position;
  float sum = 0;
  for (size_t i = 0; i + 1 < corridor.size(); ++i) {
    Vector3 left, right;
    ASSERT_TRUE(query.GetPortalPoints(corridor[i], corridor[i + 1], left, right));
    EXPECT_GT(Vector3::Distance(left, right), 0.0f);
    Vector3 d = right - left;
    // Projects p on the portal and clamps to its ends. From (-5, 0, -5) to a portal from z 6 to z
    // 10 at x 0, t is -44 / 16 = -2.75, clamped to 0: the nearest point is the end at z 6.
    float t = std::clamp(Vector3::Dot(p - left, d) / d.sqrMagnitude(), 0.0f, 1.0f);
    Vector3 nearest = left + d * t;
    sum += Vector3::Distance(p, nearest);
    p = nearest;
  }
  sum += Vector3::Distance(p, b.position);
  // From kWest to the wall's end is about 12.08 m, so the walk must exceed 2 * 12.08 - 1, about
  // 23.2 m. The straight line is only 10 m.
  EXPECT_GT(sum, 2 * Vector3::Distance(kWest, Vector3(0, 0, 6)) - 1.0f);
  Vector3 l, r;
  EXPECT_FALSE(query.GetPortalPoints(corridor.front(), corridor.back(), l, r)) << "not neighbours";
  PolygonId two[2];
  EXPECT_EQ(query.GetPathResult(two), 2) << "a short buffer takes what fits";
}

// Polygon ids do not outlive a rebuild of their tile, even when the geometry is unchanged. The
// query does: mapping the point again gives a valid id.
TEST_F(NavQueryTest, ARebuiltTileRenamesItsPolygons) {
  NavMeshLocation before = Map(kWest);
  ASSERT_TRUE(query.IsValid(before));
  Build();  // the same geometry, loaded again
  EXPECT_FALSE(query.IsValid(before));
  EXPECT_TRUE(query.IsValid(Map(kWest)));
}

TEST_F(NavQueryTest, AQueryOfAResetWorldAnswersNothing) {
  NavMeshWorld old = NavMeshWorld::GetDefaultWorld();
  ASSERT_TRUE(old.IsValid());
  // The reset bumps the generation, so the old handle and the fixture's query no longer match the
  // current meshes.
  World::Reset();
  EXPECT_FALSE(old.IsValid());
  EXPECT_TRUE(query.MapLocation(kWest, kExtents, 0).polygon.IsNull());
  EXPECT_FALSE(query.IsValid(PolygonId{1, 0}));
  // This handle has the current generation; it is invalid only because its meshes hold no tile.
  EXPECT_FALSE(NavMeshWorld::GetDefaultWorld().IsValid()) << "no tile is loaded in the new world";
}

TEST_F(NavQueryTest, DisposeReleasesEveryCopy) {
  // Copies share what Dispose releases, so the copy must log an error and find nothing instead of
  // reading released state.
  NavMeshQuery copy = query;
  query.Dispose();
  EXPECT_FALSE(query.IsCreated());
  EXPECT_TRUE(copy.MapLocation(kWest, kExtents, 0).polygon.IsNull());
  EXPECT_TRUE(LoggedError("NavMeshQuery.MapLocation: the query has been disposed"));
  query.Dispose();
  EXPECT_TRUE(LoggedError("NavMeshQuery.Dispose: the query was never made or has already been disposed"));
}

// A job reading the mesh is registered as a reader: the next swap completes it first, so it
// sees the mesh as it was, never one in the middle of a change.
TEST_F(NavQueryTest, ReadersCompleteBeforeTilesSwapIn) {
  // With no workers the job cannot finish early by chance; only a call that completes it makes it
  // run.
  JobSystem::SetWorkerCount(0);  // nothing runs until completed
  // The reader's box spans y 2.5 to 3.5, out of reach of the floor at 0, so it can find nothing
  // but the platform.
  const Vector3 onTop{-5, 3, 5};
  Slab("platform", onTop, {4, 0.5f, 4});
  // Stays -1 if the job never runs, which tells that apart from 0, ran and found nothing.
  std::atomic<int> found{-1};
  NavMeshQuery reader = query;
  JobHandle job = JobSystem::Schedule([&found, reader, onTop] {
    found = reader.MapLocation(onTop, {0.5f, 0.5f, 0.5f}, 0).polygon.IsNull() ? 0 : 1;
  });
  NavMeshWorld::GetDefaultWorld().AddDependency(job);
  NavMeshBuilder::OnSceneLoaded(nullptr);  // the platform's tile builds again
  nav_detail::CompleteAllBuilds();         // only the builds run
  // Finished builds alone must leave the reader pending; it is the swap in Integrate that has to
  // complete it.
  ASSERT_FALSE(job.IsCompleted());
  NavMeshBuilder::Integrate();
  EXPECT_TRUE(job.IsCompleted());
  EXPECT_EQ(found.load(), 0) << "the reader ran before the platform's tile swapped in";
  // The platform is in the mesh now, so the reader's miss came from its timing and not from a
  // failed build.
  EXPECT_FALSE(Map(onTop + Vector3(0, 0.3f, 0)).polygon.IsNull());
}

}  // namespace
}  // namespace engine::nav_test
