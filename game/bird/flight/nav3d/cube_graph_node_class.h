#pragma once
// NavGraph3D::CubeGraphNodeClass: the stored form of one node of the cube graph, as a scene
// holds it. `children`, when present, has at least 8 entries: entries 0 to 7 are the eight
// child cubes (-1 where a child does not exist), any further entries are the portal nodes filed
// under this root cube. An empty list is "none" (a list of -1 only is stored as none, see
// NavGraph3D::OnBeforeSerialize).

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/nav3d/connection.h"
#include "game/bird/flight/nav3d/cube_graph_node_native.h"

namespace game::nav3d {

struct CubeGraphNodeClass {
  AERIE_STRUCT(CubeGraphNodeClass)
  static void Describe(engine::TypeBuilder<CubeGraphNodeClass>& t) {
    t.Field("native", &CubeGraphNodeClass::native);
    t.Field("children", &CubeGraphNodeClass::children);
    t.Field("connections", &CubeGraphNodeClass::connections);
  }

  CubeGraphNodeNative native;
  std::vector<int32_t> children;
  std::vector<Connection> connections;

  bool ContainsPoint(engine::Vector3 p) const { return native.ContainsPoint(p); }
  bool IntersectsAACube(engine::Vector3 p, float halfSize) const { return native.IntersectsAACube(p, halfSize); }
  bool HasAnyConnections() const { return !connections.empty(); }

  // True when one of six probe points lies inside `larger`: the centre of `smaller` moved by
  // 1.1 times its half extent up, down, left, right, forward and back.
  static bool CheckNodeNeighbor(const CubeGraphNodeClass& larger, const CubeGraphNodeClass& smaller);
  // CheckNodeNeighbor with the node of smaller half extent as the smaller (this node when
  // both are the same size). `allNodes` is the graph being baked.
  bool IsNeighbor(const CubeGraphNodeClass& otherNode, const std::vector<CubeGraphNodeClass>& allNodes) const;
};

}  // namespace game::nav3d
