// The development component that searches between two transforms: on request, and with
// autoExecute again half a second after each result; its log line, counts and debug line.
#include "game/bird/flight/nav3d/pathfinding_test_component.h"

#include <gtest/gtest.h>

#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;
using PathResult = AStar3D::PathResult;

class PathfindingTestTest : public aerie::testing::WorldTest {
 protected:
  void TearDown() override { AStar3DManager::Reset(); }

  // The game's graph: a line of `n` unit cubes along x, the first `linked` of them each linked to
  // the next.
  NavGraph3D* MakeLine(int n, int linked = -1) {
    if (linked < 0) linked = n;
    auto* go = MakeInactiveObject("graph");
    auto* g = go->AddComponent<NavGraph3D>();
    g->nativeGraph3D.WidthX = n;
    g->nativeGraph3D.HeightY = 1;
    g->nativeGraph3D.LengthZ = 1;
    g->nativeGraph3D.NodeHalfExtent = 0.5f;
    g->graphNodes.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      auto& node = g->graphNodes[static_cast<size_t>(k)];
      node.native.gridIndex = k;
      node.native.position = {static_cast<float>(k), 0, 0};
      node.native.halfExtent = 0.5f;
      node.native.SetValid(true);
      if (k > 0 && k < linked) node.connections.push_back({k - 1, 1});
      if (k + 1 < linked) node.connections.push_back({k + 1, 1});
    }
    g->firstPortalIndex = n;
    go->SetActive(true);
    AStar3DManager::instance()->SetNavGraph(g);  // as the game's graph registers itself
    return g;
  }

  PathfindingTest* MakeTester(Vector3 from, Vector3 to) {
    auto* a = MakeObject("start");
    a->transform()->SetPosition(from);
    auto* b = MakeObject("end");
    b->transform()->SetPosition(to);
    auto* t = MakeComponent<PathfindingTest>("tester");
    t->start = a->transform();
    t->end = b->transform();
    return t;
  }

  void StepUntilSearches(PathfindingTest* t, int n) {
    for (int i = 0; i < 500 && t->Searches() < n; ++i) StepFrame();
  }
};

TEST_F(PathfindingTestTest, RepeatsHalfASecondAfterEachResult) {
  NavGraph3D* graph = MakeLine(6);
  PathfindingTest* t = MakeTester({0, 0, 0}, {5, 0, 0});
  t->graph = graph;
  t->autoExecute = true;
  t->drawDebug = true;

  StepUntilSearches(t, 1);
  ASSERT_EQ(t->Searches(), 1);
  const float first = engine::Time::time();
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "Path result: COMPLETE"));
  EXPECT_EQ(t->searchesByResult[static_cast<size_t>(PathResult::COMPLETE)], 1);
  EXPECT_EQ(t->lastRoute, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}));
  EXPECT_EQ(t->longestRoute, 6);
  ASSERT_EQ(t->debugLine.size(), 8u);  // start, six nodes, end
  EXPECT_EQ(t->debugLine.front(), Vector3(0, 0, 0));
  EXPECT_EQ(t->debugLine[3], Vector3(2, 0, 0));
  EXPECT_FALSE(t->Searching());

  StepUntilSearches(t, 2);
  ASSERT_EQ(t->Searches(), 2);
  const float gap = engine::Time::time() - first;
  EXPECT_GE(gap, PathfindingTest::kRepeatDelay);
  EXPECT_LT(gap, PathfindingTest::kRepeatDelay + 4 * engine::Time::deltaTime());
}

TEST_F(PathfindingTestTest, OnRequestItSearchesOnceAndCountsFailures) {
  MakeLine(5, 4);  // cube 4 has no connections
  // No graph of its own: it searches the game's active graph.
  PathfindingTest* t = MakeTester({0, 0, 0}, {2, 0, 0});
  t->drawDebug = true;
  StepFrames(3);
  EXPECT_EQ(t->Searches(), 0);

  ASSERT_TRUE(t->FindPath());
  EXPECT_TRUE(t->FindPath());  // one at a time
  StepSeconds(2);
  EXPECT_EQ(t->Searches(), 1);
  EXPECT_EQ(t->lastResult, PathResult::COMPLETE);
  EXPECT_EQ(t->lastRoute.size(), 3u);

  t->end->SetPosition({4, 0, 0});
  ASSERT_TRUE(t->FindPath());
  StepSeconds(0.1f);
  EXPECT_EQ(t->Searches(), 2);
  EXPECT_EQ(t->lastResult, PathResult::INVALIDDEST);
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "Path result: INVALIDDEST"));
  EXPECT_EQ(t->searchesByResult[static_cast<size_t>(PathResult::COMPLETE)], 1);
  EXPECT_EQ(t->searchesByResult[static_cast<size_t>(PathResult::INVALIDDEST)], 1);
  EXPECT_EQ(t->lastRoute.size(), 3u);  // the last route that completed
  EXPECT_EQ(t->debugLine, (std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}}));
}

TEST_F(PathfindingTestTest, MissingPiecesAreLogged) {
  PathfindingTest* t = MakeTester({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(t->FindPath());
  EXPECT_TRUE(LoggedError("no graph to search"));
  t->start = nullptr;
  EXPECT_FALSE(t->FindPath());
  EXPECT_TRUE(LoggedError("start and end must both be set"));
}

}  // namespace
}  // namespace game
