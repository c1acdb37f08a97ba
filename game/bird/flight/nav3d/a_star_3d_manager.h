#pragma once
// AStar3DManager: the game's one flight-path search. The active cube graph registers itself
// (SetNavGraph) when it is created; the path follower asks for routes (GeneratePath), polls
// them and hands them back (ReturnPath).
//
//   AStar3D::PathData* path = AStar3DManager::GeneratePath(bird, goal);  // none without a graph
//   ...once path->IsDone()...
//   AStar3DManager::ReturnPath(path);
//
// A graph about to release its run-time arrays, or to read its stored data again, first calls
// AStar3DManager::CompleteRunningSearches(): it waits for every search still running, in this
// manager's pathfinder and in any other AStar3D (a PathfindingTest's own), so that no job reads
// arrays that are gone.
//
// The manager is made on the first use of instance() and lives for the run; the World's reset
// drops it (after completing its searches), so every test starts without one.

#include <memory>

#include "engine/math/vector3.h"
#include "engine/object/world.h"
#include "game/bird/flight/nav3d/a_star_3d.h"

namespace game {

class AStar3DManager {
 public:
  // Start and end nodes are looked for within this distance of the points.
  static constexpr float kMaxNodeSearchRange = 10.0f;

  // The manager, made on first access.
  static AStar3DManager* instance();
  // The manager when one has been made, else none (makes nothing).
  static AStar3DManager* existing();

  // The first call makes the pathfinder on `graph`; later calls switch its graph.
  void SetNavGraph(NavGraph3D* graph);

  // A route from `source` to `destination` on the active graph; none when there is no
  // manager or no graph yet.
  static AStar3D::PathData* GeneratePath(engine::Vector3 source, engine::Vector3 destination);
  static AStar3D::PathData* GeneratePathAsync(engine::Vector3 source, engine::Vector3 destination) {
    return GeneratePath(source, destination);
  }
  // Hands a route back to the pathfinder's pool (none is ignored).
  static void ReturnPath(AStar3D::PathData* path);

  // Waits for every running search of every AStar3D.
  static void CompleteRunningSearches();

  // Completes the searches and drops the manager (the World's reset does this).
  static void Reset();

  std::unique_ptr<AStar3D> pathfinder;

 private:
  static inline const int resetHook = engine::World::AddResetHook([] { Reset(); });
};

}  // namespace game
