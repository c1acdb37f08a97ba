// The cube-graph baker over a small scene: the same scene gives the same bytes, only solid
// scenery on the graph's layers blocks cubes, portals are filed and linked, and the template
// reads back into a graph the flight-path search routes round the rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/nav3d_bake/bake_scene.h"
#include "engine/jobs/job_system.h"
#include "engine/object/application.h"
#include "engine/scene/content_library.h"
#include "engine/scene/instantiate.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/path_data.h"
#include "game/top/install_game.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Vector3;
using game::NavGraph3D;

// Relative to the working directory, like the content folder in SetUp, so the tests must run from
// the folder that holds both.
constexpr const char* kScenePath = "apps/nav3d_bake/test/bake_test_scene.yaml";

// A file that cannot be opened gives an empty string, which the assert in SetUp catches.
std::string ReadScene() {
  std::ifstream in(kScenePath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rock of the test scene.
const Vector3 kRockCentre{5, 2, 3};
// With this centre the rock spans x 2.8 to 7.2, y 0 to 4 and z 0.8 to 5.2.
const Vector3 kRockHalf{2.2f, 2, 2.2f};

// The comparisons are strict, so touching is not overlapping: a cube of half extent 1 centred at y
// 5 rests on the rock's top, and 3 < 2 + 1 is false. A half extent of 0 tests a single point.
bool OverlapsRock(Vector3 c, float h) {
  return std::fabs(c.x - kRockCentre.x) < kRockHalf.x + h && std::fabs(c.y - kRockCentre.y) < kRockHalf.y + h &&
         std::fabs(c.z - kRockCentre.z) < kRockHalf.z + h;
}

class BakeTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::ContentLibrary::SetRoot("content");
    game::InstallGame();
    // Bakes run with playing off, as in the tool's main; BakeAndLoad turns it on before it
    // instances the template.
    engine::Application::SetIsPlaying(false);
    scene = ReadScene();
    ASSERT_FALSE(scene.empty()) << kScenePath;
  }
  // Runs even after a failed assert in SetUp, so the playing flag is put back for the next test
  // either way.
  void TearDown() override {
    engine::Application::SetIsPlaying(true);
    engine::JobSystem::Reset();
  }

  // Bakes the test scene, then instances the template as the game would.
  NavGraph3D* BakeAndLoad(std::string& text, nav3d_bake::BakeReport& report) {
    // EXPECT, since gtest's ASSERT macros need a void function. After a failed bake the code
    // carries on, and callers must check the returned graph for null.
    EXPECT_TRUE(nav3d_bake::BakeSceneText(kScenePath, scene, text, report));
    engine::Application::SetIsPlaying(true);
    // Files the baked text under a template path, so it can be instanced by name without writing a
    // file.
    engine::ContentLibrary::SetSource("templates/baked_graph.yaml", text);
    engine::GameObject* go = engine::InstantiateTemplate("baked_graph");
    return go != nullptr ? go->GetComponent<NavGraph3D>() : nullptr;
  }

  std::string scene;
};

TEST_F(BakeTest, TheSameSceneBakesToTheSameBytes) {
  std::string first, second;
  nav3d_bake::BakeReport a, b;
  ASSERT_TRUE(nav3d_bake::BakeSceneText(kScenePath, scene, first, a));
  ASSERT_TRUE(nav3d_bake::BakeSceneText(kScenePath, scene, second, b));
  EXPECT_EQ(first, second);
  EXPECT_EQ(a.nodes, b.nodes);
  // Equal bytes alone would also hold for two empty bakes; these counts show that the grid of 72
  // roots was built, split and partly blocked.
  EXPECT_EQ(a.roots, 6 * 3 * 4);
  EXPECT_GT(a.children, 0);
  EXPECT_EQ(a.portals, 2);
  EXPECT_GT(a.invalid, 0);
  EXPECT_FALSE(LoggedError(""));
}

TEST_F(BakeTest, SceneryAuthoredInactiveBlocksCubesAsIfAwake) {
  // Scene content is authored asleep and woken after the load; the bake sees it as woken.
  std::string awake, asleep;
  nav3d_bake::BakeReport a, b;
  ASSERT_TRUE(nav3d_bake::BakeSceneText(kScenePath, scene, awake, a));
  std::string sleeping = scene;
  // Must match the scene file's indentation exactly. The new line goes in right after the name
  // with the same indent, which makes it a key of the rock's own object.
  const std::string rock = "    name: Rock\n";
  const size_t at = sleeping.find(rock);
  ASSERT_NE(at, std::string::npos);
  sleeping.insert(at + rock.size(), "    active: false\n");
  ASSERT_TRUE(nav3d_bake::BakeSceneText(kScenePath, sleeping, asleep, b));
  EXPECT_GT(b.invalid, 0) << "the sleeping rock blocks cubes";
  EXPECT_EQ(asleep, awake);
}

TEST_F(BakeTest, OnlySolidSceneryOnTheGraphsLayersBlocksCubes) {
  std::string text;
  nav3d_bake::BakeReport report;
  NavGraph3D* graph = BakeAndLoad(text, report);
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->nativeGraph3D.IsCreated());
  const auto g = graph->nativeGraph3D.AsReadOnly();
  ASSERT_EQ(g.NodeCount(), report.nodes);
  // Nodes share one array: root cubes, then child cubes, then the two portals, so an index below
  // firstPortalIndex is a cube.
  EXPECT_EQ(g.firstPortalIndex, report.nodes - 2);
  int freeLeaves = 0;
  for (int32_t n = 0; n < g.firstPortalIndex; ++n) {
    const auto& node = g.graphNodes[static_cast<size_t>(n)];
    auto slots = node.GetMyChildren(g.children.AsSpan());
    // A slot of -1 holds no child. Split cubes are passed over because a parent may overlap the
    // rock while some of its children are free.
    const bool leaf = std::all_of(slots.begin(), slots.end(), [](int32_t c) { return c == -1; });
    if (!leaf || !node.valid()) continue;
    ++freeLeaves;
    EXPECT_FALSE(OverlapsRock(node.position, node.halfExtent)) << "free cube " << n << " overlaps the rock";
    EXPECT_TRUE(node.HasAnyConnections()) << "free cube " << n;
  }
  // Keeps the loop above from passing merely because it found few or no free leaves.
  EXPECT_GT(freeLeaves, 60);
  // The trigger and the fence (default layer) leave their root cubes whole and free.
  for (Vector3 p : {Vector3(10, 5, 6), Vector3(0, 5, 6)}) {
    // Had the trigger or the fence counted as an obstacle, the root here would have been split or
    // marked invalid.
    const int n = g.GetNearestNodeAtPosition(p, 10, Vector3::up);
    ASSERT_GE(n, 0);
    EXPECT_LT(n, g.GetFirstChildIndex()) << "a root cube";
    EXPECT_TRUE(g.graphNodes[static_cast<size_t>(n)].valid());
  }
  // Root cubes inside the rock are solid: invalid, unsplit and unlinked.
  const int core = g.GetNearestNodeAtPosition({4.5f, 1.5f, 2.5f}, 10, Vector3::zero);
  // The nearest root is centred at (4, 1, 2) and spans x 3 to 5, y 0 to 2 and z 1 to 3, wholly
  // within the rock, so it needs no splitting.
  ASSERT_GE(core, 0);
  EXPECT_EQ(core, g.GetGridIndexFromXYZ(2, 0, 1));
  EXPECT_FALSE(g.graphNodes[static_cast<size_t>(core)].valid());
  EXPECT_FALSE(g.graphNodes[static_cast<size_t>(core)].HasAnyConnections());
}

TEST_F(BakeTest, PortalsAreFiledUnderTheCubesTheyTouchAndLinkedToTheirListAndNeighbours) {
  std::string text;
  nav3d_bake::BakeReport report;
  NavGraph3D* graph = BakeAndLoad(text, report);
  ASSERT_NE(graph, nullptr);
  const auto g = graph->nativeGraph3D.AsReadOnly();
  const int west = g.firstPortalIndex, east = g.firstPortalIndex + 1;
  EXPECT_EQ(NavGraph3D::PortalHalfSizes, (std::vector<float>{0.5f, 0.4f}));
  // West window (4, 5.5, 3) touches the roots centred at x 4, y 5, z 2 and 4.
  for (int k : {g.GetGridIndexFromXYZ(2, 2, 1), g.GetGridIndexFromXYZ(2, 2, 2)}) {
    // The window's z of 3 is the face shared by the two roots, so it must be filed under both.
    EXPECT_GE(g.rootNodeToPortalNodeMap.CountValuesForKey(k), 1u) << "root " << k;
  }
  // The point is 0.1 from the window's centre but also within reach of the root cubes around it;
  // the portal has to win over them.
  EXPECT_EQ(g.GetNearestNodeAtPosition({4, 5.6f, 3}, 10, Vector3::up), west);
  EXPECT_EQ(g.GetNearestNodeAtPosition({6.5f, 5.4f, 3}, 10, Vector3::up), east);
  auto links = g.graphNodes[static_cast<size_t>(west)].GetConnections(g.connections.AsSpan());
  bool toEast = false, toCube = false;
  for (const auto& c : links) {
    if (c.index == east) {
      toEast = true;
      // The windows lie at x 4 and x 6.5, which gives the 2.5.
      EXPECT_FLOAT_EQ(c.cost, 2.5f);
    }
    if (c.index < g.firstPortalIndex) toCube = true;
  }
  EXPECT_TRUE(toEast);
  // Without a link to some cube, the two portals would reach only each other.
  EXPECT_TRUE(toCube);
}

TEST_F(BakeTest, TheSearchRoutesRoundTheRockOverTheBakedGraph) {
  std::string text;
  nav3d_bake::BakeReport report;
  NavGraph3D* graph = BakeAndLoad(text, report);
  ASSERT_NE(graph, nullptr);
  // Both ends are at the rock's mid-height and on its centre z, so the straight line would cut
  // through it from x 2.8 to 7.2.
  game::AStar3D::PathData* path = game::AStar3DManager::GeneratePath({1, 2, 3}, {9, 2, 3});
  ASSERT_NE(path, nullptr);
  // The search runs as a job, which has to finish before the path's state is read.
  engine::JobSystem::CompleteAll();
  ASSERT_TRUE(path->IsDone());
  ASSERT_TRUE(path->Succeeded());
  int stops = 0;
  // Stops at the first entry whose x is not finite, even when count() is larger, so only real
  // points are tested and counted.
  for (int i = 0; i < path->count() && std::isfinite((*path)[i].x); ++i, ++stops)
    EXPECT_FALSE(OverlapsRock((*path)[i], 0)) << "stop " << i;
  EXPECT_GE(stops, 4);
  // Handed back last, since the loop above still reads the path.
  game::AStar3DManager::ReturnPath(path);
}

TEST_F(BakeTest, ASceneWithoutAGraphIsRefused) {
  std::string text;
  nav3d_bake::BakeReport report;
  // The false return matters to main, which then exits before it creates any output file.
  EXPECT_FALSE(nav3d_bake::BakeSceneText("empty.yaml", "objects:\n  - {id: 1, name: Rock}\n", text, report));
  EXPECT_TRUE(LoggedError("nav3d_bake: empty.yaml: the scene holds 0 NavGraph3D components; one is needed"));
  EXPECT_TRUE(text.empty());
}

}  // namespace
