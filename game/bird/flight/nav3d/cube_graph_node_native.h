#pragma once
// NavGraph3D::CubeGraphNodeNative: the run-time record of one node of the cube graph (a root
// cube, a child cube or a portal box), flat so that worker jobs read it without touching
// managed objects.
//
// Node order in the graph: the root cubes in grid order (x + WidthX * (y + z * HeightY)), then
// every child cube, then the portal nodes. A node's connections are the slice
// [connectionIndex, connectionIndex + connectionCount) of the graph's connection array, its
// child slots the 8 entries from 8 * gridIndex of the children array (-1 where none).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/math/vector3.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/nav3d/connection.h"

namespace game::nav3d {

struct CubeGraphNodeNative {
  AERIE_STRUCT(CubeGraphNodeNative)
  static void Describe(engine::TypeBuilder<CubeGraphNodeNative>& t) {
    t.Field("parent", &CubeGraphNodeNative::parent);
    t.Field("gridIndex", &CubeGraphNodeNative::gridIndex);
    t.Field("position", &CubeGraphNodeNative::position);
    t.Field("halfExtent", &CubeGraphNodeNative::halfExtent);
    t.Field("_valid", &CubeGraphNodeNative::_valid);
    t.Field("connectionIndex", &CubeGraphNodeNative::connectionIndex);
    t.Field("connectionCount", &CubeGraphNodeNative::connectionCount);
  }

  static constexpr int kChildSlots = 8;

  int32_t parent = 0;     // the node this cube was subdivided from (baking only)
  int32_t gridIndex = 0;  // the node's own index in the node array
  engine::Vector3 position;
  float halfExtent = 0;
  uint8_t _valid = 0;  // free space; an invalid root cube makes the nearest-node search look higher
  int32_t connectionIndex = 0;
  int32_t connectionCount = 0;

  bool valid() const { return _valid != 0; }
  void SetValid(bool v) { _valid = v ? 1 : 0; }

  // Inclusive on every face.
  bool ContainsPoint(engine::Vector3 p) const {
    return position.x - halfExtent <= p.x && p.x <= position.x + halfExtent && position.y - halfExtent <= p.y &&
           p.y <= position.y + halfExtent && position.z - halfExtent <= p.z && p.z <= position.z + halfExtent;
  }
  // Whether the axis-aligned cube of half size `halfSize` at `p` touches this node's box.
  bool IntersectsAACube(engine::Vector3 p, float halfSize) const {
    const float reach = halfExtent + halfSize;
    return std::fabs(position.x - p.x) <= reach && std::fabs(position.y - p.y) <= reach &&
           std::fabs(position.z - p.z) <= reach;
  }

  bool HasAnyConnections() const { return connectionCount > 0; }
  // This node's slice of the graph's connections (the graph was checked at conversion).
  std::span<const Connection> GetConnections(std::span<const Connection> connections) const {
    return connections.subspan(static_cast<size_t>(connectionIndex), static_cast<size_t>(connectionCount));
  }
  // This node's 8 child slots.
  std::span<const int32_t> GetMyChildren(std::span<const int32_t> children) const {
    return children.subspan(static_cast<size_t>(gridIndex) * kChildSlots, kChildSlots);
  }
};

}  // namespace game::nav3d
