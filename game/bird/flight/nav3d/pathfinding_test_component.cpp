/*
 * A single request slot, path_, ties these methods together: FindPath fills it, Update polls it,
 * and TakeResult reads it, hands it back and empties it. A null path_ means idle, and a new search
 * starts only then. nextSearchTime_ delays only the automatic repeats; a direct FindPath call
 * ignores it.
 */
#include "game/bird/flight/nav3d/pathfinding_test_component.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {

void PathfindingTest::Describe(engine::TypeBuilder<PathfindingTest>& t) {
  t.Field("start", &PathfindingTest::start);
  t.Field("end", &PathfindingTest::end);
  t.Field("graph", &PathfindingTest::graph);
  t.Field("autoExecute", &PathfindingTest::autoExecute);
  t.Field("drawDebug", &PathfindingTest::drawDebug);
}

int PathfindingTest::Searches() const {
  int n = 0;
  for (int c : searchesByResult) n += c;
  return n;
}

bool PathfindingTest::FindPath() {
  if (path_ != nullptr) return true;
  if (!start || !end) {
    engine::Debug::LogError(fmt::format("PathfindingTest '{}': start and end must both be set", name()), this);
    return false;
  }
  NavGraph3D* g = graph.Get();
  if (g == nullptr) {
    // Without a graph of its own it searches the game's active one.
    AStar3DManager* m = AStar3DManager::existing();
    if (m != nullptr && m->pathfinder) g = m->pathfinder->navGraph.Get();
  }
  if (g == nullptr) {
    engine::Debug::LogError(fmt::format("PathfindingTest '{}': no graph to search", name()), this);
    return false;
  }
  // The searcher is kept between searches, so the graph is compared on every start. path_ is null
  // here, so no route of this component is outstanding when the graph changes.
  if (!astar_)
    astar_ = std::make_unique<AStar3D>(g);
  else if (astar_->navGraph.Get() != g)
    astar_->ChangeGraph(g);
  path_ = astar_->FindPath(start->position(), end->position(), AStar3DManager::kMaxNodeSearchRange);
  return path_ != nullptr;
}

void PathfindingTest::Update() {
  // A result taken at 12.0 s moves nextSearchTime_ to 12.5, so the check below cannot start
  // another search in the same frame.
  if (path_ != nullptr && path_->IsDone()) TakeResult();
  if (path_ == nullptr && autoExecute && engine::Time::time() >= nextSearchTime_) {
    // A failed start is logged; the next try waits as a finished search would.
    if (!FindPath()) nextSearchTime_ = engine::Time::time() + kRepeatDelay;
  }
}

void PathfindingTest::TakeResult() {
  path_->CheckResult();
  lastResult = path_->result;
  const int r = static_cast<int>(lastResult);
  // A value outside the array is still logged but not counted, so Searches() leaves it out.
  if (r >= 0 && static_cast<size_t>(r) < searchesByResult.size()) ++searchesByResult[static_cast<size_t>(r)];
  engine::Debug::Log(fmt::format("Path result: {}", AStar3D::ToString(lastResult)), this);

  if (lastResult == AStar3D::PathResult::COMPLETE) {
    lastRoute.clear();
    for (int i = 0; i < path_->count(); ++i) {
      const engine::Vector3 p = path_->Item(i);
      // A six-node route stops at index 6; a full route has no marker and ends at count().
      if (std::isinf(p.x)) break;  // the end marker
      lastRoute.push_back(p);
    }
    longestRoute = std::max(longestRoute, static_cast<int>(lastRoute.size()));
  }
  debugLine.clear();
  if (drawDebug && start && end) {
    debugLine.push_back(start->position());
    if (lastResult == AStar3D::PathResult::COMPLETE)
      debugLine.insert(debugLine.end(), lastRoute.begin(), lastRoute.end());
    debugLine.push_back(end->position());
  }

  // The route goes back only after its entries are copied, since a pooled object may serve another
  // request.
  astar_->ReturnPathToPool(path_);
  path_ = nullptr;
  nextSearchTime_ = engine::Time::time() + kRepeatDelay;
}

void PathfindingTest::OnDestroy() {
  // A route still being searched must go back while its AStar3D exists.
  if (path_ != nullptr && astar_) astar_->ReturnPathToPool(path_);
  path_ = nullptr;
  astar_.reset();
}

}  // namespace game
