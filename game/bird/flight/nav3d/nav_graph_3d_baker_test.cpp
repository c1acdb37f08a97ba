// The baker over fields of boxes: what is split, kept, dropped and linked, and the benchmark's
// graph of about 20,000 nodes.
#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/bird/flight/nav3d/nav_graph_3d.h"

namespace game::nav3d {
namespace {

using engine::Vector3;

std::vector<int32_t> Targets(const CubeGraphNodeClass& n) {
  std::vector<int32_t> out;
  for (const Connection& c : n.connections) out.push_back(c.index);
  return out;
}

// Three root cubes in a row (centres x = 0, 2, 4); a box fills the lower half of the middle one
// in x, touching the first cube's face. One portal sits inside the first cube.
TEST(NavGraph3DBaker, SplitsPartlyBlockedCubesDropsSolidChildrenAndLinksFaceNeighbours) {
  GraphGrid grid;
  grid.WidthX = 3;
  grid.HeightY = 1;
  grid.LengthZ = 1;
  grid.NodeHalfExtent = 1;
  grid.MaxSubdivisions = 1;
  const BoxFieldSpace space({{{1.5f, 0, 0}, {0.5f, 1, 1}}});
  const BakedGraph g = BakeGraph(grid, space, {BakePortal{{0, 0.9f, 0}, 0.2f, {}}});

  ASSERT_EQ(g.nodes.size(), 8u);
  EXPECT_EQ(g.rootCount, 3);
  EXPECT_EQ(g.childCount, 4);
  EXPECT_EQ(g.portalCount, 1);
  EXPECT_EQ(g.firstPortalIndex, 7);
  EXPECT_EQ(g.grid.firstPortalIndex, 7);
  EXPECT_EQ(g.invalidCount, 0);
  EXPECT_EQ(g.portalHalfSizes, (std::vector<float>{0.2f}));
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(g.nodes[k].native.gridIndex, k);

  // The middle root is split; its four children on the free side are kept, in slot order.
  EXPECT_EQ(g.nodes[1].children, (std::vector<int32_t>{-1, 3, -1, 4, -1, 5, -1, 6}));
  EXPECT_TRUE(g.nodes[1].native.valid());
  EXPECT_TRUE(g.nodes[1].connections.empty()) << "a split cube is reached through its children";
  const Vector3 centres[4] = {{2.5f, -0.5f, -0.5f}, {2.5f, 0.5f, -0.5f}, {2.5f, -0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.nodes[3 + i].native.position, centres[i]) << "child " << 3 + i;
    EXPECT_EQ(g.nodes[3 + i].native.halfExtent, 0.5f);
    EXPECT_EQ(g.nodes[3 + i].native.parent, 1);
  }
  // Touching the box's face leaves the first root free; it has no free face neighbour, only its
  // portal (filed after its 8 empty slots).
  EXPECT_TRUE(g.nodes[0].native.valid());
  EXPECT_EQ(g.nodes[0].children, (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, -1, 7}));
  EXPECT_EQ(Targets(g.nodes[0]), (std::vector<int32_t>{7}));
  EXPECT_EQ(Targets(g.nodes[7]), (std::vector<int32_t>{0}));
  EXPECT_FLOAT_EQ(g.nodes[7].connections[0].cost, 0.9f);
  // Face neighbours only (no diagonals), each way, ordered by target, costing the centre distance.
  EXPECT_EQ(Targets(g.nodes[2]), (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(Targets(g.nodes[3]), (std::vector<int32_t>{2, 4, 5}));
  EXPECT_EQ(Targets(g.nodes[6]), (std::vector<int32_t>{2, 4, 5}));
  EXPECT_FLOAT_EQ(g.nodes[3].connections[0].cost, std::sqrt(2.75f));
  EXPECT_FLOAT_EQ(g.nodes[3].connections[1].cost, 1.0f);
  EXPECT_EQ(g.connectionCount, 2 + 4 + 4 * 3);
  // The stored slices match what conversion computes.
  EXPECT_EQ(g.nodes[3].native.connectionIndex, 5);
  EXPECT_EQ(g.nodes[3].native.connectionCount, 3);

  NativeGraph3D native;
  static_cast<GraphGrid&>(native) = g.grid;
  std::string error;
  ASSERT_TRUE(ConvertStoredGraph(g.nodes, g.portalHalfSizes, g.firstPortalIndex, 100, native, error)) << error;
  EXPECT_EQ(native.GetNearestNodeAtPosition({0, 0.95f, 0}, 10, Vector3::up), 7);
  EXPECT_EQ(native.GetNearestNodeAtPosition({0.6f, 0.3f, 0.3f}, 10, Vector3::up), 0);
  EXPECT_EQ(native.GetNearestNodeAtPosition({1.4f, 0.3f, 0.3f}, 10, Vector3::up), 6) << "from the solid half";
  EXPECT_EQ(native.GetNearestNodeAtPosition({2.2f, 0.3f, 0.3f}, 10, Vector3::up), 6);
}

TEST(NavGraph3DBaker, SolidRootsStayAsInvalidLeavesAndAFullySolidSplitLeavesNoChildren) {
  GraphGrid grid;
  grid.WidthX = 2;
  grid.HeightY = 1;
  grid.LengthZ = 1;
  grid.NodeHalfExtent = 1;
  grid.MaxSubdivisions = 2;
  // Root 0 lies inside the first box; root 1 is crossed by a thin slab that no child escapes.
  const BoxFieldSpace space({{{0, 0, 0}, {1.5f, 1.5f, 1.5f}}, {{2, 0, 0}, {1.2f, 0.9f, 1.2f}}});
  const BakedGraph g = BakeGraph(grid, space, {});
  ASSERT_EQ(g.nodes.size(), 2u);
  for (const CubeGraphNodeClass& n : g.nodes) {
    EXPECT_FALSE(n.native.valid());
    EXPECT_TRUE(n.children.empty());
    EXPECT_TRUE(n.connections.empty());
  }
  EXPECT_EQ(g.invalidCount, 2);
}

// The search benchmark's graph: about 20,000 nodes, the same for the same seed, and sound.
TEST(NavGraph3DBaker, TheObstacleFieldGraphHasAbout20000NodesAndConverts) {
  const BakedGraph a = BakeObstacleField(1);
  const BakedGraph b = BakeObstacleField(1);
  EXPECT_GT(a.nodes.size(), 18000u);
  EXPECT_LT(a.nodes.size(), 24000u);
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) ASSERT_EQ(a.nodes[i].connections, b.nodes[i].connections) << i;
  NativeGraph3D native;
  static_cast<GraphGrid&>(native) = a.grid;
  std::string error;
  EXPECT_TRUE(ConvertStoredGraph(a.nodes, a.portalHalfSizes, a.firstPortalIndex, 100, native, error)) << error;
}

}  // namespace
}  // namespace game::nav3d
