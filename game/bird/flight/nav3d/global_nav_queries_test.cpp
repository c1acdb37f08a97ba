// The shared point queries: made on first use once a mesh is in, answering nothing without
// one, and going with the engine world.
#include "game/bird/flight/nav3d/global_nav_queries.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_test_support.h"

namespace game {
namespace {

using engine::NavMeshLocation;
using engine::Vector3;

constexpr Vector3 kExtents{0.5f, 1, 0.5f};

// Leaves the mesh out of the set-up, so a test can query before a mesh exists and call Court()
// when it wants one.
class GlobalNavQueriesTest : public engine::nav_test::NavTest {
 protected:
  void Court() {
    Floor(10, 10, 20, 20);
    Surface();
    Build();
  }
};

TEST_F(GlobalNavQueriesTest, WithoutAMeshTheAnswersAreEmptyAndFalse) {
  const NavMeshLocation loc = GlobalNavQueries::MapLocation({20, 0, 20}, kExtents, 0, -1);
  EXPECT_TRUE(loc.polygon.IsNull());
  EXPECT_EQ(loc.position, Vector3::zero);
  EXPECT_FALSE(GlobalNavQueries::IsValid(loc));
  // A made-up reference other than the empty one, so the false comes from the missing navigation
  // world and not from an empty location.
  EXPECT_FALSE(GlobalNavQueries::IsValid({{1, 0}, {}}));
  EXPECT_FALSE(GlobalNavQueries::instance().query.IsCreated()) << "not made while there is no mesh";
}

TEST_F(GlobalNavQueriesTest, MapsPointsOntoTheMeshAndTellsLiveLocations) {
  Court();
  // The point is 0.5 up, within the vertical extent of 1, and x and z must come back as given.
  // Mask -1 has all its bits set, so no area is excluded.
  const NavMeshLocation loc = GlobalNavQueries::MapLocation({21, 0.5f, 19}, kExtents, 0, -1);
  ASSERT_FALSE(loc.polygon.IsNull());
  EXPECT_NEAR(loc.position.x, 21, 1e-3f);
  EXPECT_NEAR(loc.position.z, 19, 1e-3f);
  EXPECT_TRUE(GlobalNavQueries::IsValid(loc));
  EXPECT_TRUE(GlobalNavQueries::MapLocation({40, 0, 20}, kExtents, 0, -1).polygon.IsNull()) << "off the mesh";
  // The mask 1 << 3 is 8: only area 3 is let through, and the floor is not of that area.
  EXPECT_TRUE(GlobalNavQueries::MapLocation({21, 0, 19}, kExtents, 0, 1 << 3).polygon.IsNull()) << "area masked out";
  EXPECT_TRUE(GlobalNavQueries::MapLocation({21, 0, 19}, kExtents, 7, -1).polygon.IsNull()) << "unknown agent type";
  // The same geometry loaded again renames its polygons: the old location is gone.
  Build();
  EXPECT_FALSE(GlobalNavQueries::IsValid(loc));
  EXPECT_TRUE(GlobalNavQueries::IsValid(GlobalNavQueries::MapLocation({21, 0, 19}, kExtents, 0, -1)));
}

TEST_F(GlobalNavQueriesTest, TheQueryGoesWithTheEngineWorldAndIsMadeAgainOnTheNextMesh) {
  Court();
  const NavMeshLocation old = GlobalNavQueries::MapLocation({20, 0, 20}, kExtents, 0, -1);
  ASSERT_TRUE(GlobalNavQueries::instance().query.IsCreated());
  EXPECT_TRUE(GlobalNavQueries::instance().world.IsValid());

  engine::World::Reset();
  // The reset hook has emptied the slot, so instance() makes a new object here, and its query
  // stays unmade until a point operation runs CheckInit.
  EXPECT_FALSE(GlobalNavQueries::instance().query.IsCreated()) << "dropped with the world";
  EXPECT_FALSE(GlobalNavQueries::IsValid(old));
  EXPECT_FALSE(GlobalNavQueries::IsValid({{1, 0}, {}}));
  EXPECT_TRUE(GlobalNavQueries::MapLocation({20, 0, 20}, kExtents, 0, -1).polygon.IsNull());
  Court();
  EXPECT_FALSE(GlobalNavQueries::MapLocation({20, 0, 20}, kExtents, 0, -1).polygon.IsNull()) << "made again";
}

TEST_F(GlobalNavQueriesTest, DisposeForgetsTheQueryUntilTheNextUse) {
  GlobalNavQueries::Dispose();  // nothing made: nothing to do
  Court();
  ASSERT_FALSE(GlobalNavQueries::MapLocation({20, 0, 20}, kExtents, 0, -1).polygon.IsNull());
  GlobalNavQueries::Dispose();
  // Looking through instance() does not run CheckInit, so these two checks do not bring the query
  // back; the MapLocation after them does.
  EXPECT_FALSE(GlobalNavQueries::instance().query.IsCreated());
  EXPECT_FALSE(GlobalNavQueries::instance().world.IsValid());
  EXPECT_FALSE(GlobalNavQueries::MapLocation({20, 0, 20}, kExtents, 0, -1).polygon.IsNull());
  EXPECT_FALSE(LoggedError("NavMeshQuery"));
}

}  // namespace
}  // namespace game
