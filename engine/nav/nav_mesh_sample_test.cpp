// NavMesh::SamplePosition on a floor, and across the meshes of two agent types.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/nav/nav_test_support.h"

namespace engine::nav_test {
namespace {

class NavSampleTest : public NavTest {};

struct SampleCase {
  const char* name;
  Vector3 source;
  float maxDistance;
  int areaMask;
  bool hit;
};

TEST_F(NavSampleTest, SamplesTheNearestPointWithinTheDistance) {
  Floor();
  Surface();
  Build();
  const float nan = std::nanf("");
  const SampleCase cases[] = {
      {"above the floor", {1, 0.5f, 2}, 1.0f, -1, true},
      {"beside the floor, within reach", {11, 0, 2}, 2.0f, -1, true},
      {"beside the floor, out of reach", {11, 0, 2}, 0.5f, -1, false},
      // The box's corner is 1 m out on one axis but over 1.4 m away.
      {"a box of reach does not make a sphere", {11, 1, 2}, 1.0f, -1, false},
      {"every area but the floor's", {1, 0.5f, 2}, 1.0f, ~1, false},
      {"an infinite reach", {1, 50, 2}, Inf(), -1, true},
      {"a reach of 0", {1, 0, 2}, 0.0f, -1, false},
      {"a reach that is not a number", {1, 0, 2}, nan, -1, false},
      {"a source that is not finite", {nan, 0, 2}, 1.0f, -1, false},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, c.areaMask), c.hit);
    EXPECT_EQ(hit.hit, c.hit);
    if (c.hit) {
      EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
      EXPECT_NEAR(hit.distance, Vector3::Distance(c.source, hit.position), 1e-4f);
      EXPECT_EQ(hit.mask, 1 << 0);
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    } else {
      EXPECT_TRUE(std::isinf(hit.distance));
      EXPECT_EQ(hit.mask, 0);
    }
  }
}

// Two agent types over one floor, their meshes of different areas; the second type is
// listed first, so the ids, not the list, decide ties.
TEST_F(NavSampleTest, TheAreaMaskFormLooksInEveryMeshNearestFirstTiesToTheLowerId) {
  ASSERT_TRUE(NavigationSettings::Load(R"(
agentTypes:
  - {id: 7, name: Small, radius: 0.25, height: 1, stepHeight: 0.3, maxSlope: 45, queryExtents: [1, 1, 1]}
  - {id: 0, name: Humanoid}
areas:
  - {index: 0, name: Walkable, cost: 1}
  - {index: 3, name: Grass, cost: 1}
)",
                                       "test.yaml"));
  Floor();
  Surface(0, 0);
  Surface(7, 3);
  // Only the small agent fits between these two blocks.
  Block("left", {-0.9f, 0, 5}, {0.8f, 2, 4});
  Block("right", {0.9f, 0, 5}, {0.8f, 2, 4});
  Build();

  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3, 0.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 0) << "both meshes are as near: the lower id wins";
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0.5f, 5}, hit, 1.0f, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 3) << "only the small agent's mesh is between the blocks";
  EXPECT_NEAR(hit.position.x, 0.0f, 0.05f);

  EXPECT_TRUE(NavMesh::SamplePosition({3, 0.5f, 0}, hit, 1.0f, NavMeshQueryFilter{7, -1}));
  EXPECT_EQ(hit.mask, 1 << 3);
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0.5f, 0}, hit, 1.0f, NavMeshQueryFilter{7, 1 << 0}));
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0.5f, 0}, hit, 1.0f, NavMeshQueryFilter{5, -1})) << "no such agent type";
}

}  // namespace
}  // namespace engine::nav_test
