#pragma once
// AStar3D::PathData: a route as its user sees it. The user polls IsDone, then reads `result`
// (through Succeeded or Failed, which fetch it from the search first) and the route's entries:
// node centres in travel order, the goal's node last, then the end marker (+infinity on every
// axis) unless the route fills all 50 entries. Entries of portal nodes say so (IsPortal) and
// give the portal's half size.
//
// The route holds only node centres, never the exact source or destination points.

#include <cstdint>

#include "engine/math/vector3.h"
#include "game/bird/flight/nav3d/a_star_3d.h"

namespace game {

class AStar3D::PathData {
 public:
  // One route entry.
  struct PathNodeData {
    // Node index minus the graph's first portal index: >= 0 for a portal, negative for a cube,
    // -1 for the end marker.
    int32_t portalIndex = 0;
    // The node's centre; +infinity on every axis for the end marker.
    engine::Vector3 Position;
  };

  virtual ~PathData() = default;

  PathResult result = PathResult::NONE;

  // Takes the search's result into `result` once the search has ended.
  virtual void CheckResult() = 0;
  // The search has ended.
  virtual bool IsDone() const = 0;
  // Entries in the route array.
  virtual int count() const = 0;
  // The position of entry `index`.
  virtual engine::Vector3 Item(int index) const = 0;
  virtual bool IsPortal(int index) const = 0;
  // 0 for an entry that is not a portal.
  virtual float GetPortalHalfSize(int index) const = 0;

  engine::Vector3 operator[](int index) const { return Item(index); }
  bool Succeeded() {
    CheckResult();
    return result == PathResult::COMPLETE;
  }
  bool Failed() {
    CheckResult();
    return IsDone() && result != PathResult::COMPLETE;
  }
};

}  // namespace game
