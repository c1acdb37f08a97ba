#pragma once
// NavGraph3D::NativeGraph3D: the run-time form of the cube graph. It owns four flat arrays
// (nodes, connections node after node, 8 child slots per node, and a multi-map from a root
// cube to the portal nodes filed under it) and carries the plain description of the root grid,
// which is what a scene stores of it: copying a NativeGraph3D copies only that description,
// never the arrays.
//
// Searches read the graph on worker threads through a ReadOnly: a plain value holding views of
// the arrays and the description, copied into each job. The owner keeps its arrays unchanged
// until every job reading them has completed (NavGraph3D completes the running searches before
// it releases or rebuilds them).
//
//   NavGraph3D::NativeGraph3D::ReadOnly g = graph->nativeGraph3D.AsReadOnly();
//   int start = g.GetNearestNodeAtPosition(bird, 10, Vector3::up);
//   for (const Connection& c : g.graphNodes[start].GetConnections(g.connections.AsSpan())) ...
//
// The arrays come from a conversion that has checked them (see nav_graph_3d.h): node k has
// gridIndex k, every connection and child slot names a node of the graph or is -1, a child
// comes after its parent, and each node's connection slice lies inside the connection array.

#include <cstdint>

#include "engine/jobs/native_array.h"
#include "engine/jobs/native_multi_hash_map.h"
#include "engine/math/vector3.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/nav3d/connection.h"
#include "game/bird/flight/nav3d/cube_graph_node_native.h"

namespace game::nav3d {

// The root grid's description, shared by the owning form and its read-only views.
struct GraphGrid {
  engine::Vector3 Origin;  // centre of root cube (0, 0, 0)
  int32_t WidthX = 0;
  int32_t HeightY = 0;
  int32_t LengthZ = 0;
  float NodeHalfExtent = 0;        // half the edge of a root cube
  int32_t MaxSubdivisions = 0;     // baking only
  int32_t CollisionLayerMask = 0;  // layers solid to the baker (baking only)
  int32_t firstPortalIndex = 0;

  float NodeSize() const { return 2 * NodeHalfExtent; }
  int32_t GetGridIndexFromXYZ(int32_t x, int32_t y, int32_t z) const { return x + WidthX * (y + z * HeightY); }
  engine::Vector3 GetNodePositionFromXYZ(int32_t x, int32_t y, int32_t z) const {
    return Origin + NodeSize() * engine::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  }
  // Root cubes come first; children start after the last one.
  int32_t GetFirstChildIndex() const { return WidthX * HeightY * LengthZ; }
  int32_t GetFirstPortalIndex() const { return firstPortalIndex; }
};

struct NativeGraph3D : GraphGrid {
  AERIE_STRUCT(NativeGraph3D)
  static void Describe(engine::TypeBuilder<NativeGraph3D>& t);

  using PortalMap = engine::NativeMultiHashMap<int32_t, int32_t>;

  // What a search job holds: views of the arrays and the grid's description.
  struct ReadOnly : GraphGrid {
    engine::NativeArray<CubeGraphNodeNative>::ReadOnly graphNodes;
    engine::NativeArray<Connection>::ReadOnly connections;
    engine::NativeArray<int32_t>::ReadOnly children;
    PortalMap::ReadOnly rootNodeToPortalNodeMap;

    bool IsCreated() const { return graphNodes.IsCreated(); }
    int32_t NodeCount() const { return static_cast<int32_t>(graphNodes.Length()); }

    // The node to start or end a route at: the portal box holding the point when its root
    // cube files one, else the smallest cube found by descending from the nearest root cube
    // within maxDist (the point's own root cube when none is that near). A point whose root
    // cube is solid is looked up once more, one root cube along searchDirection (when that is
    // not zero). The point is first clamped to the grid: on each axis into
    // [Origin - NodeHalfExtent, Origin + NodeSize * count + NodeHalfExtent], whose top lies one
    // root cube beyond the last cube's face. -1 without nodes and for a point that is not finite.
    int GetNearestNodeAtPosition(engine::Vector3 position, float maxDist, engine::Vector3 searchDirection) const;
  };

  NativeGraph3D() = default;
  // Copies carry the grid's description only; the arrays stay with their owner.
  NativeGraph3D(const NativeGraph3D& o) : GraphGrid(o) {}
  NativeGraph3D& operator=(const NativeGraph3D& o) {
    static_cast<GraphGrid&>(*this) = o;
    return *this;
  }
  NativeGraph3D(NativeGraph3D&&) noexcept = default;
  NativeGraph3D& operator=(NativeGraph3D&&) noexcept = default;

  engine::NativeArray<CubeGraphNodeNative> graphNodes;
  engine::NativeArray<Connection> connections;
  engine::NativeArray<int32_t> children;  // 8 per node
  PortalMap rootNodeToPortalNodeMap;

  bool IsCreated() const { return graphNodes.IsCreated(); }
  ReadOnly AsReadOnly() const;
  int GetNearestNodeAtPosition(engine::Vector3 position, float maxDist, engine::Vector3 searchDirection) const {
    return AsReadOnly().GetNearestNodeAtPosition(position, maxDist, searchDirection);
  }
  // Releases the arrays that exist.
  void DisposeArrays();
};

}  // namespace game::nav3d

// NavGraph3D::NativeGraph3D names this type.
#include "game/bird/flight/nav3d/nav_graph_3d.h"
