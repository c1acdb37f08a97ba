#pragma once
// AStar3D::FindPathAsyncJob: one flight-path search, run on a worker thread.
//
// It finds the graph nodes nearest to `source` and `destination` (within `maxNodeSearchRange`,
// looking one root cube higher from a solid one; a point whose node is missing or has no
// connections is tried again 10 m higher), then runs an A* over the graph: step costs are the
// stored connection costs, the estimate is the straight-line distance between node centres.
// The open list is a binary min-heap ordered by F; among equal F values the node taken is the
// one the heap yields, and a cheaper way to an open node counts only when it is cheaper by more
// than 0.001, so equal-cost alternatives keep the first parent found. The route (at most 50
// entries, ending at the goal's node) goes to `returnPathNodes` and the outcome to
// `pathResult[0]`.
//
// The job reads the graph through read-only views and writes only its own route and result
// arrays and its working arrays, which are recycled buffers: a warm search allocates nothing.
// A connection to a node outside the graph is skipped rather than read.

#include <cstdint>
#include <span>

#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "engine/math/vector3.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/bird/flight/nav3d/native_graph_3d.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {

struct AStar3D::FindPathAsyncJob {
  static constexpr int maxPathNodes = 50;
  // A point whose nearest node is missing or unconnected is tried once this much higher.
  static constexpr float kRetryHeight = 10.0f;
  // A new way to an open node must be cheaper than its current one by more than this.
  static constexpr float kImprovement = 0.001f;

  enum class OpenState : uint8_t { NONE = 0, OPEN = 1, CLOSED = 2 };

  // The search's record of one graph node. Zero-filled is "not seen yet".
  struct DynamicNodeData {
    float F = 0;         // G + H
    float G = 0;         // cost from the start
    float H = 0;         // estimate to the end
    int32_t parent = 0;  // predecessor, -1 for the start
    OpenState state = OpenState::NONE;
  };

  // Orders node indices by their F (ordinary float comparison).
  struct NodeComparer {
    const DynamicNodeData* nodes = nullptr;
    int operator()(int32_t a, int32_t b) const {
      const float fa = nodes[a].F, fb = nodes[b].F;
      return fa < fb ? -1 : (fb < fa ? 1 : 0);
    }
  };

  // 50 entries.
  engine::NativeArray<PathData::PathNodeData> returnPathNodes;
  // 1 entry.
  engine::NativeArray<PathResult> pathResult;
  engine::Vector3 source;
  engine::Vector3 destination;
  float maxNodeSearchRange = 0;
  NavGraph3D::NativeGraph3D::ReadOnly navGraph;

  // Runs the search into this job's own arrays (tests and benchmarks call it directly).
  void Execute();
  // Runs the search into the given arrays: a scheduled job writes through views taken when it
  // was scheduled, so that its owner may move the arrays away while it runs.
  void Execute(std::span<PathData::PathNodeData> route, std::span<PathResult> result) const;

  // Schedules Execute on a worker. The job object must stay where it is, unchanged, until the
  // job has run (a route object's job does).
  engine::JobHandle Schedule(engine::JobHandle dependsOn = {});

  // The start or end node for a point: the nearest node, again from 10 m higher when that one
  // is missing or has no connections; -1 or an unconnected node when both fail.
  int FindEndpoint(engine::Vector3 point) const;
};

}  // namespace game
