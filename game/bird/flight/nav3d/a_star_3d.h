#pragma once
// AStar3D: the flight-path search over the cube graph. A request (FindPath) returns at once
// with a pooled route object; the search itself runs as one worker job (FindPathAsyncJob),
// and the caller polls the route until IsDone, reads it and hands it back with
// ReturnPathToPool.
//
//   AStar3D::PathData* path = astar.FindPath(from, to, 10);
//   ...later frames...
//   if (path->IsDone()) { if (path->Succeeded()) Follow(*path); astar.ReturnPathToPool(path); }
//
// Route objects belong to the AStar3D that made them and live as long as it does; the pool
// hands them out again. A route returned while its search still runs is released without
// waiting: its arrays go to release jobs scheduled after the search (DisposeJob, then
// DisposeJobGeneric), and the route object itself rejoins the pool once that search has ended,
// so a new request never overwrites the data of a job that is still reading it.
//
// Searches read the graph's arrays while they run. Whoever destroys a graph's arrays or reads
// its stored data again first calls CompleteAllSearches (AStar3DManager::CompleteRunningSearches
// forwards to it), which waits for every running search of every AStar3D.
//
// Requests, polls and returns happen on the main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/object.h"

namespace game {

class NavGraph3D;

class AStar3D {
 public:
  enum class PathResult : int32_t {
    NONE = 0,
    INPROGRESS = 1,
    INVALIDSTART = 2,
    INVALIDDEST = 3,
    COMPLETE = 4,
    NOTFOUND = 5,
  };
  // The value's name ("COMPLETE"), "UNKNOWN" outside the enumeration.
  static const char* ToString(PathResult result);

  class PathData;
  class PathDataInternal;
  struct FindPathAsyncJob;
  struct DisposeJob;

  // Searches over `graph` (none: every request is refused until ChangeGraph gives one).
  explicit AStar3D(NavGraph3D* graph);
  // Waits for its running searches; its route objects go with it.
  ~AStar3D();
  AStar3D(const AStar3D&) = delete;
  AStar3D& operator=(const AStar3D&) = delete;

  // Starts a search from `source` to `destination`; the start and end nodes are looked for
  // within `maxNodeSearchRange` of the points. None (logged) when there is no graph.
  PathData* FindPath(engine::Vector3 source, engine::Vector3 destination, float maxNodeSearchRange);
  // Hands a route back for reuse. A route that is already pooled is logged and left alone; so
  // is one this AStar3D did not make.
  void ReturnPathToPool(PathData* path);
  // Later requests search `graph`; running searches finish on the graph they started on.
  void ChangeGraph(NavGraph3D* graph);

  // Waits for this AStar3D's running searches.
  void CompleteSearches();
  // Waits for the running searches of every AStar3D.
  static void CompleteAllSearches();

  engine::Ref<NavGraph3D> navGraph;
  // The pool: a stack of route objects ready to be handed out (the last returned on top).
  std::vector<PathDataInternal*> pathPool;

  // Route objects made so far, in use or pooled (tests and the report read it).
  size_t RouteObjectCount() const { return routes_.size(); }

 private:
  // Moves routes whose search has ended since they were returned onto the pool.
  void CollectDrained();

  std::vector<std::unique_ptr<PathDataInternal>> routes_;
  // Returned while their search ran: they join the pool once it has ended.
  std::vector<PathDataInternal*> draining_;
};

}  // namespace game
