#pragma once
// PathfindingTest: a development component for looking at flight routes in a scene. It searches
// from `start` to `end` over `graph` with an AStar3D of its own (not the game's), on request
// (FindPath) or, with `autoExecute`, again 0.5 s after each search has finished. Each finished
// search is logged as "Path result: " and its result's name, counted by result, and handed back
// at once; the route of the last search that completed stays readable (lastRoute). With
// `drawDebug` the line from the start through the route's nodes to the end is kept in
// debugLine (there is no screen to draw it on).
//
// Authored fields: start, end (transforms), graph (a NavGraph3D), autoExecute, drawDebug.

#include <array>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/bird/flight/nav3d/a_star_3d.h"

namespace game {

class PathfindingTest : public engine::Behaviour {
  AERIE_COMPONENT(PathfindingTest, engine::Behaviour)

 public:
  static constexpr float kRepeatDelay = 0.5f;

  static void Describe(engine::TypeBuilder<PathfindingTest>& t);

  // Starts a search unless one is running; false (logged) when a transform or the graph is
  // missing.
  bool FindPath();

  engine::Ref<engine::Transform> start;
  engine::Ref<engine::Transform> end;
  engine::Ref<NavGraph3D> graph;
  bool autoExecute = false;
  bool drawDebug = false;

  // Finished searches by result (indexed by the PathResult value).
  std::array<int, 6> searchesByResult{};
  int Searches() const;
  // Node centres of the last completed route, in travel order (without the end marker).
  std::vector<engine::Vector3> lastRoute;
  // The most nodes a completed route has had.
  int longestRoute = 0;
  AStar3D::PathResult lastResult = AStar3D::PathResult::NONE;
  // With drawDebug: start, the last completed route's nodes, end.
  std::vector<engine::Vector3> debugLine;

  bool Searching() const { return path_ != nullptr; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void TakeResult();

  std::unique_ptr<AStar3D> astar_;
  AStar3D::PathData* path_ = nullptr;
  float nextSearchTime_ = 0.0f;
};

}  // namespace game
