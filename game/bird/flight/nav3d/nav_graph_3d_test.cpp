// The cube graph: the nearest-node query over a small hand-made graph, the conversion of the
// stored form with its refusals, the write rule and read-back, copies, neighbours, and the
// graph's life with the search (registration, and searches completed before its arrays go).
#include "game/bird/flight/nav3d/nav_graph_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/object/application.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/scene/scene_writer.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {
namespace {

using engine::Vector3;
using nav3d::Connection;
using nav3d::CubeGraphNodeClass;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds a node without children or connections; the caller adds those. A parent of -1 marks a
// root or a portal.
CubeGraphNodeClass Node(int index, Vector3 at, float half, bool valid, int parent = -1) {
  CubeGraphNodeClass n;
  n.native.parent = parent;
  n.native.gridIndex = index;
  n.native.position = at;
  n.native.halfExtent = half;
  n.native.SetValid(valid);
  return n;
}

// Portal entries follow the slots, so the first one lands at position 8. The number of slots isn't
// checked, and the caller has to pass all eight.
std::vector<int32_t> Slots(std::initializer_list<int32_t> eight, std::initializer_list<int32_t> portals = {}) {
  std::vector<int32_t> v(eight);
  v.insert(v.end(), portals);
  return v;
}

// A 2 x 2 x 1 grid of root cubes of edge 2 at the origin (centres (0,0,0), (2,0,0), (0,2,0),
// (2,2,0)): root 0 is split and keeps two children (4 low, 5 high), root 1 is solid, roots 2
// and 3 are free leaves. Portal 6 sits inside root 0 by child 5; portal 7 lies above root 3,
// beyond the grid's top face, and is filed under it.
struct SmallGraph {
  std::vector<CubeGraphNodeClass> nodes;
  // One entry for each portal in node order, matching the half extents given to nodes 6 and 7
  // below.
  std::vector<float> halfSizes{0.2f, 0.6f};
  // Four roots and two child cubes come before the portals.
  int32_t firstPortal = 6;
  // Carries only the grid description; the arrays are made when a component converts the graph.
  nav3d::NativeGraph3D grid;

  SmallGraph() {
    grid.WidthX = 2;
    grid.HeightY = 2;
    grid.LengthZ = 1;
    grid.NodeHalfExtent = 1;
    grid.MaxSubdivisions = 1;
    nodes.push_back(Node(0, {0, 0, 0}, 1, true));
    nodes.push_back(Node(1, {2, 0, 0}, 1, false));
    nodes.push_back(Node(2, {0, 2, 0}, 1, true));
    nodes.push_back(Node(3, {2, 2, 0}, 1, true));
    nodes.push_back(Node(4, {-0.5f, -0.5f, -0.5f}, 0.5f, true, 0));
    nodes.push_back(Node(5, {0.5f, 0.5f, 0.5f}, 0.5f, true, 0));
    nodes.push_back(Node(6, {0.6f, 0.6f, 0.6f}, 0.2f, true));
    // This box spans y 3.9 to 5.1 while root 3 ends at y = 3. They don't touch, so the portal is
    // filed by hand in root 3's child list.
    nodes.push_back(Node(7, {2, 4.5f, 0}, 0.6f, true));
    // Slot 0 is the low side on all three axes and slot 7 the high side, matching the centres of
    // nodes 4 and 5.
    nodes[0].children = Slots({4, -1, -1, -1, -1, -1, -1, 5}, {6});
    nodes[3].children = Slots({-1, -1, -1, -1, -1, -1, -1, -1}, {7});
    nodes[4].connections = {{5, 1.73f}};
    // Deliberately not sorted by target, so the conversion test can tell that the stored order is
    // kept.
    nodes[5].connections = {{4, 1.73f}, {6, 0.17f}, {2, 1.6f}};
    nodes[2].connections = {{5, 1.6f}, {3, 2}};
    nodes[3].connections = {{2, 2}, {7, 2.5f}};
    nodes[6].connections = {{5, 0.17f}};
    nodes[7].connections = {{3, 2.5f}};
  }
};

class NavGraph3DTest : public engine::SceneTestFixture {
 protected:
  // Tests here switch off playing and change the worker count, both of which are global. Restoring
  // them here also covers a test that leaves early through a failed ASSERT.
  void TearDown() override {
    engine::Application::SetIsPlaying(true);
    engine::JobSystem::Reset();
  }

  // A graph component holding `g`, not yet converted, on a new object: an inactive one, or an
  // active one whose graph woke while it was still empty.
  NavGraph3D* MakeGraph(const SmallGraph& g, std::string_view name = "graph", bool active = false) {
    engine::GameObject* go = active ? MakeObject(name) : MakeInactiveObject(name);
    auto* graph = go->AddComponent<NavGraph3D>();
    Store(g, *graph);
    return graph;
  }
  // Copies everything, so one SmallGraph can fill a component again after the component has
  // dropped its stored nodes.
  static void Store(const SmallGraph& g, NavGraph3D& graph) {
    graph.graphNodes = g.nodes;
    graph.portalHalfSizes = g.halfSizes;
    graph.firstPortalIndex = g.firstPortal;
    graph.nativeGraph3D = g.grid;
  }
};

TEST_F(NavGraph3DTest, ConversionLaysOutNodesConnectionsChildSlotsAndThePortalMap) {
  SmallGraph g;
  g.nodes[1].native.connectionIndex = 4;  // no connections: the stored slice is kept
  g.nodes[1].native.connectionCount = 0;
  NavGraph3D* graph = MakeGraph(g);
  ASSERT_TRUE(graph->ConvertToNativeArrays());
  const auto& n = graph->nativeGraph3D;
  ASSERT_EQ(n.graphNodes.Length(), 8u);
  ASSERT_EQ(n.connections.Length(), 10u);
  // Eight slots for each of the eight nodes. Portal entries past the slots go to the
  // root-to-portal map instead.
  ASSERT_EQ(n.children.Length(), 64u);
  struct Slice {
    int index, count;
  };
  // Start and count for each node. Starts add up the counts before them: nodes 2 and 3 hold two
  // links each, so node 4 starts at 4 and node 5 at 5. Node 1 keeps its stored 4 without moving
  // the running total.
  const Slice expected[8] = {{0, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 1}, {5, 3}, {8, 1}, {9, 1}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(n.graphNodes[k].connectionIndex, expected[k].index) << "node " << k;
    EXPECT_EQ(n.graphNodes[k].connectionCount, expected[k].count) << "node " << k;
  }
  // Node after node, each in its stored order.
  EXPECT_EQ(n.connections[0], (Connection{5, 1.6f}));
  // Entry 5 is the first of node 5's three links, so entry 7 below is its last.
  EXPECT_EQ(n.connections[5], (Connection{4, 1.73f}));
  EXPECT_EQ(n.connections[7], (Connection{2, 1.6f}));
  auto five = n.graphNodes[5].GetConnections(n.connections.AsSpan());
  ASSERT_EQ(five.size(), 3u);
  EXPECT_EQ(five[1].index, 6);
  auto slots = n.graphNodes[0].GetMyChildren(n.children.AsSpan());
  EXPECT_EQ(std::vector<int32_t>(slots.begin(), slots.end()), (std::vector<int32_t>{4, -1, -1, -1, -1, -1, -1, 5}));
  // Node 2's slots start at 2 * 8 = 16, and a node stored with an empty child list still gets
  // eight entries of -1.
  for (int s = 0; s < 8; ++s) EXPECT_EQ(n.children[2 * 8 + s], -1) << "a node without children";
  EXPECT_EQ(n.rootNodeToPortalNodeMap.CountValuesForKey(0), 1u);
  EXPECT_EQ(n.rootNodeToPortalNodeMap.CountValuesForKey(3), 1u);
  EXPECT_FALSE(n.rootNodeToPortalNodeMap.ContainsKey(2));
  EXPECT_EQ(n.firstPortalIndex, 6);
  EXPECT_EQ(NavGraph3D::PortalHalfSizes, (std::vector<float>{0.2f, 0.6f}));
  EXPECT_EQ(graph->NumNodes(), 8);
  EXPECT_FALSE(n.graphNodes[1].valid());
  EXPECT_TRUE(n.graphNodes[7].HasAnyConnections());
  EXPECT_TRUE(graph->ConvertToNativeArrays()) << "a second conversion changes nothing";
  EXPECT_EQ(n.connections.Length(), 10u);
}

TEST_F(NavGraph3DTest, NearestNode) {
  // Nothing changes the graph between cases, so one conversion serves the whole table.
  SmallGraph g;
  NavGraph3D* graph = MakeGraph(g);
  ASSERT_TRUE(graph->ConvertToNativeArrays());
  const auto view = graph->nativeGraph3D.AsReadOnly();
  // A zero direction turns off the step to a neighbouring root cube when the cube found is solid.
  const Vector3 up = Vector3::up, none = Vector3::zero;
  struct Case {
    const char* what;
    Vector3 p;
    float maxDist;
    Vector3 dir;
    int expected;
  };
  // In the portal case the point lies about 0.09 from child 5's centre and 0.26 from portal 6's,
  // yet inside the portal's box (0.4 to 0.8), so containment beats distance. The point (1, 0, 0)
  // is 1 away from the centres of both root 0 and root 1, so a maxDist of 0.5 rules out both.
  // Portal 7 covers y 3.9 to 5.1, and the clamped height has to fall in that range for y = 50 to
  // find it.
  const Case cases[] = {
      {"descends to the nearest child", {-0.6f, -0.6f, -0.6f}, 10, up, 4},
      {"the other child", {0.3f, 0.3f, 0.3f}, 10, up, 5},
      {"a portal holding the point wins over a nearer child", {0.45f, 0.45f, 0.45f}, 10, up, 6},
      {"a root cube without children is the result", {0.1f, 2.2f, 0}, 10, up, 2},
      {"a solid root cube looks one root cube up", {2, 0, 0}, 10, up, 3},
      {"a solid root cube without a direction is the result", {2, 0, 0}, 10, none, 1},
      {"below the grid: clamped to half a cube under its face", {0, -50, 0}, 10, up, 4},
      {"a face shared by two cubes belongs to the first scanned", {1, 0, 0}, 10, up, 5},
      {"maxDist below every centre keeps the point's own cube", {1, 0, 0}, 0.5f, none, 1},
      {"... and its retry one cube higher too", {1, 0, 0}, 0.5f, up, 3},
      {"above the grid the clamp reaches a root cube past the top face", {2, 4.8f, 0}, 10, up, 7},
      {"far above: clamped to that height, still in the portal", {2, 50, 0}, 10, up, 7},
      {"above but beside the portal", {0, 50, 0}, 10, up, 2},
      {"a point that is not finite", {kNaN, 0, 0}, 10, up, -1},
      {"an infinite point", {0, kInf, 0}, 10, up, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(view.GetNearestNodeAtPosition(c.p, c.maxDist, c.dir), c.expected) << c.what;
  // A default-built graph has no arrays, so the query answers -1 as it does for a point that isn't
  // finite.
  EXPECT_EQ(nav3d::NativeGraph3D().GetNearestNodeAtPosition({0, 0, 0}, 10, up), -1) << "no arrays";
}

// Each case spoils one thing of a sound graph; conversion refuses it with the place named.
TEST_F(NavGraph3DTest, BadStoredDataIsRefusedAndNamed) {
  struct Case {
    const char* expectedText;
    // Changes a fresh SmallGraph before it is stored in the component, so each case starts from
    // sound data.
    std::function<void(SmallGraph&)> spoil;
  };
  const Case cases[] = {
      {"node 0: children has 5 entries (at least 8 needed)",
       [](SmallGraph& g) {
         g.nodes[0].children = {4, -1, -1, -1, 5};
       }},
      {"node 2: gridIndex is 7", [](SmallGraph& g) { g.nodes[2].native.gridIndex = 7; }},
      {"node 0: child slot 1 names node 99", [](SmallGraph& g) { g.nodes[0].children[1] = 99; }},
      {"node 5: child slot 0 names node 4",
       [](SmallGraph& g) {
         // Node 4 is a real cube, but it belongs to node 0 and is numbered before node 5.
         g.nodes[5].children = Slots({4, -1, -1, -1, -1, -1, -1, -1});
       }},
      {"node 0: child slot 2 names node 6", [](SmallGraph& g) { g.nodes[0].children[2] = 6; }},
      {"node 0: children entry 8 names node 2, which is no portal node",
       [](SmallGraph& g) { g.nodes[0].children[8] = 2; }},
      {"node 3: connection 1 leads to node 8, outside the graph",
       [](SmallGraph& g) { g.nodes[3].connections[1].index = 8; }},
      {"node 3: connection 0 leads to node -2", [](SmallGraph& g) { g.nodes[3].connections[0].index = -2; }},
      {"1 portal half sizes for 2 portal nodes", [](SmallGraph& g) { g.halfSizes.pop_back(); }},
      {"node 4: the position is not finite", [](SmallGraph& g) { g.nodes[4].native.position.y = kNaN; }},
      {"node 6: the half extent is not finite", [](SmallGraph& g) { g.nodes[6].native.halfExtent = kInf; }},
      {"node 5: connection 2 has a cost that is not finite",
       [](SmallGraph& g) { g.nodes[5].connections[2].cost = kNaN; }},
      {"portal half size 1 is not finite", [](SmallGraph& g) { g.halfSizes[1] = kInf; }},
      {"the grid's origin is not finite", [](SmallGraph& g) { g.grid.Origin.z = kNaN; }},
      {"the root cubes' half extent 0 is not a positive number", [](SmallGraph& g) { g.grid.NodeHalfExtent = 0; }},
      {"the root grid has 9 cubes but the graph only 8 nodes",
       [](SmallGraph& g) {
         // 3 x 3 x 1 makes nine roots, one more than all the nodes in the graph.
         g.grid.WidthX = 3;
         g.grid.HeightY = 3;
       }},
      {"the first portal index 9 lies outside [4, 8]", [](SmallGraph& g) { g.firstPortal = 9; }},
      {"node 1: its 3 stored connections from 9 lie outside the 10 connections",
       [](SmallGraph& g) {
         // The slice would run from 9 to 12, past the ten connections. A node without links keeps
         // its stored slice, so that slice has to be checked too.
         g.nodes[1].native.connectionIndex = 9;
         g.nodes[1].native.connectionCount = 3;
       }},
  };
  for (const Case& c : cases) {
    SmallGraph g;
    c.spoil(g);
    NavGraph3D* graph = MakeGraph(g, "Lookout graph");
    // Cleared for each case, so a message left by an earlier one can't satisfy the checks below.
    log.Clear();
    EXPECT_FALSE(graph->ConvertToNativeArrays()) << c.expectedText;
    EXPECT_TRUE(LoggedError(c.expectedText)) << c.expectedText;
    EXPECT_TRUE(LoggedError("object \"Lookout graph\"")) << c.expectedText;
    // A refusal leaves no run-time arrays, while the stored nodes remain, so the count is still 8.
    EXPECT_FALSE(graph->nativeGraph3D.IsCreated()) << c.expectedText;
    EXPECT_EQ(graph->NumNodes(), 8) << "the stored nodes stay: " << c.expectedText;
  }
}

TEST_F(NavGraph3DTest, WritingStoresEmptyListsAsNoneAndTheTemplateReadsBackIntoAWorkingGraph) {
  SmallGraph g;
  // Eight empty slots and no portal entry carry no information, so writing reduces them to an
  // empty list.
  g.nodes[2].children = Slots({-1, -1, -1, -1, -1, -1, -1, -1});
  // Both links are dead (index -1), so the whole list goes; compare node 4 below, which keeps its
  // dead link.
  g.nodes[1].connections = {{-1, 0}, {-1, 3}};
  g.nodes[4].connections.push_back({-1, 1});  // a dead link beside a live one stays
  NavGraph3D* graph = MakeGraph(g, "Graph", true);
  graph->portalNodeMapCapacity = 7;
  // Writing tidies the component's own lists as well as the text, which is why the next checks
  // look at the graph in memory.
  const std::string text = engine::SceneWriter::WriteTemplate(graph->gameObject());
  EXPECT_TRUE(graph->graphNodes[2].children.empty());
  EXPECT_TRUE(graph->graphNodes[1].connections.empty());
  EXPECT_EQ(graph->graphNodes[4].connections.size(), 2u);
  // The first write has already emptied the lists, so a second one must find nothing left to
  // change.
  EXPECT_EQ(engine::SceneWriter::WriteTemplate(graph->gameObject()), text) << "the same graph, the same bytes";

  AddTemplate("graph", text);
  // The source object is active, so the copy made from its template wakes at once and converts
  // without a call from the test.
  engine::GameObject* copy = engine::InstantiateTemplate("graph");
  ASSERT_NE(copy, nullptr);
  auto* read = copy->GetComponent<NavGraph3D>();
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(LoggedError(""));
  EXPECT_EQ(read->portalNodeMapCapacity, 7);
  EXPECT_EQ(read->firstPortalIndex, 6);
  EXPECT_EQ(read->portalHalfSizes, g.halfSizes);
  EXPECT_EQ(read->WidthX(), 2);
  EXPECT_EQ(read->HeightY(), 2);
  EXPECT_EQ(read->LengthZ(), 1);
  EXPECT_EQ(read->NodeHalfExtent(), 1.0f);
  EXPECT_EQ(read->NodeSize(), 2.0f);
  EXPECT_EQ(read->MaxSubdivisions(), 1);
  ASSERT_TRUE(read->nativeGraph3D.IsCreated()) << "converted once read";
  // The same query as the portal case in NearestNode; it succeeds only if the child lists and the
  // portal data survived the round trip.
  EXPECT_EQ(read->nativeGraph3D.GetNearestNodeAtPosition({0.45f, 0.45f, 0.45f}, 10, Vector3::up), 6);
  // Playing: the copy registered itself and dropped its stored nodes.
  EXPECT_TRUE(read->graphNodes.empty());
  // The stored list is empty by now, so this count has to come from the run-time arrays.
  EXPECT_EQ(read->NumNodes(), 8);
  ASSERT_NE(AStar3DManager::existing(), nullptr);
  EXPECT_EQ(AStar3DManager::existing()->pathfinder->navGraph.Get(), read);
}

TEST_F(NavGraph3DTest, ARefusedGraphInASceneIsNamedWithItsSceneAndNotRegistered) {
  SmallGraph g;
  NavGraph3D* source = MakeGraph(g, "Graph", true);
  std::string text = engine::SceneWriter::WriteTemplate(source->gameObject());
  // The node is spoiled in the text rather than in the component, so the bad index arrives through
  // a normal scene read. The parent is part of the pattern to pin the match to node 3's entry.
  const std::string good = "{parent: -1, gridIndex: 3,";
  const size_t at = text.find(good);
  // Stops the test if the writer's layout changes and the pattern no longer matches, before the
  // replace uses the position.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, good.size(), "{parent: -1, gridIndex: 5,");
  AddScene("meadow", text);
  Load("meadow");
  EXPECT_TRUE(LoggedError("NavGraph3D in scene \"meadow\", object \"Graph\": node 3: gridIndex is 5"));
  EXPECT_EQ(AStar3DManager::GeneratePath({0, 0, 0}, {2, 2, 0}), nullptr) << "no graph to search";
}

TEST_F(NavGraph3DTest, OutsidePlayTheGraphConvertsButNeitherRegistersNorDropsItsNodes) {
  // Playing is off only while the object wakes, as that is when the graph decides whether to
  // register and drop its nodes.
  engine::Application::SetIsPlaying(false);
  SmallGraph g;
  NavGraph3D* graph = MakeGraph(g);
  // Activation alone triggers the conversion; the test never calls it.
  graph->gameObject()->SetActive(true);
  engine::Application::SetIsPlaying(true);
  EXPECT_TRUE(graph->nativeGraph3D.IsCreated());
  EXPECT_EQ(graph->graphNodes.size(), 8u);
  EXPECT_EQ(AStar3DManager::existing(), nullptr);
}

// Manual job mode: a scheduled search runs only when someone completes it, so a search still
// pending when the graph goes shows whether the graph completed it first.
TEST_F(NavGraph3DTest, DestroyingOrRereadingAGraphFirstCompletesTheSearchesReadingIt) {
  engine::JobSystem::SetWorkerCount(0);
  SmallGraph g;
  NavGraph3D* graph = MakeGraph(g);
  // Waking converts the graph, registers it for searches and drops its stored nodes.
  graph->gameObject()->SetActive(true);
  // Runs from child 4 to portal 7, and the links allow a single route: 4, 5, 2, 3, 7.
  AStar3D::PathData* path = AStar3DManager::GeneratePath({-0.6f, -0.6f, -0.6f}, {2, 4.8f, 0});
  ASSERT_NE(path, nullptr);
  // Shows that the search is still pending, without which the checks after the reread would prove
  // nothing.
  EXPECT_FALSE(path->IsDone());
  graph->OnAfterDeserialize();  // read again (its stored nodes are gone: nothing to rebuild)
  EXPECT_TRUE(path->IsDone());
  EXPECT_TRUE(path->Succeeded());
  AStar3DManager::ReturnPath(path);

  // The stored nodes were dropped on waking, so they are put back to give the reread something to
  // convert.
  Store(g, *graph);
  graph->OnAfterDeserialize();
  ASSERT_TRUE(graph->nativeGraph3D.IsCreated());
  // A shorter route this time, 4, 5, 2, over the rebuilt arrays.
  path = AStar3DManager::GeneratePath({-0.6f, -0.6f, -0.6f}, {0.1f, 2.2f, 0});
  EXPECT_FALSE(path->IsDone());
  engine::Object::DestroyImmediate(graph->gameObject());
  // The path belongs to the search side and outlives the graph, so it can still be read and
  // returned after the object is gone.
  EXPECT_TRUE(path->IsDone());
  EXPECT_TRUE(path->Succeeded());
  AStar3DManager::ReturnPath(path);
}

TEST_F(NavGraph3DTest, ACopyCarriesTheGridButBuildsItsOwnArrays) {
  SmallGraph g;
  engine::Application::SetIsPlaying(false);  // keep the stored nodes to copy them
  NavGraph3D* graph = MakeGraph(g);
  graph->gameObject()->SetActive(true);
  engine::Application::SetIsPlaying(true);
  // The copy stays inactive, so the arrays checked below were built by the copying itself and not
  // by waking.
  engine::GameObject* copy = engine::InstantiateInactive(graph->gameObject());
  auto* other = copy->GetComponent<NavGraph3D>();
  EXPECT_EQ(other->WidthX(), 2);
  EXPECT_EQ(other->NodeHalfExtent(), 1.0f);
  ASSERT_TRUE(other->nativeGraph3D.IsCreated());
  // Different addresses show that the two components don't share one allocation.
  EXPECT_NE(other->nativeGraph3D.graphNodes.data(), graph->nativeGraph3D.graphNodes.data());
  // Copying the run-time form directly brings over the grid numbers only; the component has to
  // build arrays from its stored nodes.
  nav3d::NativeGraph3D plain = graph->nativeGraph3D;
  EXPECT_EQ(plain.WidthX, 2);
  EXPECT_FALSE(plain.IsCreated()) << "a copy of the run-time form takes no arrays";
}

TEST_F(NavGraph3DTest, NeighboursTouchFaceToFace) {
  struct Case {
    const char* what;
    Vector3 a;
    float ha;
    Vector3 b;
    float hb;
    bool expected;
  };
  // The child in the uncle case spans x 1 to 2 and y 0 to 1, so it sits flat on the big cube's x =
  // 1 face. Raised to y = 1.5 it spans y 1 to 2 and meets the big cube only along the edge at x =
  // 1, y = 1.
  const Case cases[] = {
      {"equal cubes sharing a face", {0, 0, 0}, 1, {2, 0, 0}, 1, true},
      {"equal cubes one above the other", {0, 0, 0}, 1, {0, -2, 0}, 1, true},
      {"equal cubes along an edge only", {0, 0, 0}, 1, {2, 2, 0}, 1, false},
      {"equal cubes with a gap", {0, 0, 0}, 1, {2.5f, 0, 0}, 1, false},
      {"a child against its uncle's face", {0, 0, 0}, 1, {1.5f, 0.5f, -0.5f}, 0.5f, true},
      {"a child against the face from the other side", {1.5f, 0.5f, -0.5f}, 0.5f, {0, 0, 0}, 1, true},
      {"a child beside a big cube's corner, not its face", {0, 0, 0}, 1, {1.5f, 1.5f, 0.5f}, 0.5f, false},
  };
  const std::vector<CubeGraphNodeClass> all;
  for (const Case& c : cases) {
    const CubeGraphNodeClass a = Node(0, c.a, c.ha, true), b = Node(1, c.b, c.hb, true);
    EXPECT_EQ(a.IsNeighbor(b, all), c.expected) << c.what;
  }
  // The test itself is asymmetric: only the smaller cube's probes count.
  const CubeGraphNodeClass big = Node(0, {0, 0, 0}, 2, true), small = Node(1, {2.5f, 1.5f, 1.5f}, 0.5f, true);
  EXPECT_TRUE(CubeGraphNodeClass::CheckNodeNeighbor(big, small));
  EXPECT_FALSE(CubeGraphNodeClass::CheckNodeNeighbor(small, big));
  // IsNeighbor holds even though the one-way check in this order fails. The baker tests each pair
  // in a single order and depends on that.
  EXPECT_TRUE(small.IsNeighbor(big, all));
}

}  // namespace
}  // namespace game
