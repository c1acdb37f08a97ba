#pragma once
// The cube-graph baker: makes the stored form of a NavGraph3D from a description of the root
// grid and a question about the world ("how much of this cube is solid?"). The content tool
// (apps/nav3d_bake) asks the physics world; the search benchmark asks a generated field of
// boxes: bench/nav3d_bench gets its graph of about 20,000 nodes from
// game::nav3d::BakeObstacleField(seed) (below).
//
//   nav3d::BakedGraph baked = nav3d::BakeGraph(grid, space, portals);
//   baked.StoreInto(*graph);  graph->ConvertToNativeArrays();
//
//   nav3d::BakedGraph field = nav3d::BakeObstacleField(1);      // or, without a component:
//   nav3d::NativeGraph3D native;  static_cast<nav3d::GraphGrid&>(native) = field.grid;
//   nav3d::ConvertStoredGraph(field.nodes, field.portalHalfSizes, field.firstPortalIndex, 100, native, error);
//
// Baking:
//  - every root cube of the grid is a node (grid order); a free one is a valid leaf, a solid
//    one an invalid leaf; a partly blocked one is split into eight children, and so on down to
//    grid.MaxSubdivisions levels, where a partly blocked cube counts as blocked;
//  - a child cube that is blocked, or split without any free cube below it, is left out (its
//    slot -1); a split cube with no child left is an invalid leaf; a split cube with children
//    is valid and has no connections (the nearest-node descent always ends on a leaf);
//  - child cubes follow the roots, root by root: a cube's kept children are numbered together
//    in slot order (slot = x + 2y + 4z, bit set for the upper half on that axis), then each
//    child's own children the same way, depth first; so a child always comes after its
//    parent. The portal nodes come last, in the order given;
//  - every pair of free leaves that IsNeighbor calls neighbours is linked both ways; each portal
//    is linked both ways with the free leaves its box touches and with the portals it lists;
//    every connection costs the distance between the two centres; each node's connections are
//    ordered by the node they lead to;
//  - each portal is filed under every root cube its box touches (after the root's 8 slots).
// The same inputs give the same nodes, in the same order, on every run.

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "game/bird/flight/nav3d/cube_graph_node_class.h"
#include "game/bird/flight/nav3d/native_graph_3d.h"

namespace game {
class NavGraph3D;
}

namespace game::nav3d {

enum class CubeSpace : uint8_t { Free, Partial, Solid };

// How much of an axis-aligned cube solid scenery fills.
class BakeSpace {
 public:
  virtual ~BakeSpace() = default;
  virtual CubeSpace Classify(engine::Vector3 centre, float halfExtent) const = 0;
};

// A hand-placed portal box.
struct BakePortal {
  engine::Vector3 position;
  float halfExtent = 0;
  std::vector<int> links;  // other portals this one lists, by their place in the portal list
};

struct BakedGraph {
  GraphGrid grid;  // as given, with firstPortalIndex set
  std::vector<CubeGraphNodeClass> nodes;
  std::vector<float> portalHalfSizes;
  int32_t firstPortalIndex = 0;
  // What was made.
  int rootCount = 0;
  int childCount = 0;
  int portalCount = 0;
  int invalidCount = 0;
  int connectionCount = 0;

  // Puts the stored form into a graph component (its stored nodes, half sizes, first portal
  // index and grid description); the graph converts it as it does after a read.
  void StoreInto(NavGraph3D& graph) const;
};

BakedGraph BakeGraph(const GraphGrid& grid, const BakeSpace& space, const std::vector<BakePortal>& portals);

// ---- A generated obstacle field (benchmarks and tests) ----

struct BoxObstacle {
  engine::Vector3 centre;
  engine::Vector3 halfExtents;
};

// Solid axis-aligned boxes: a cube is free when no box overlaps it (touching faces do not
// count), solid when one box holds it whole, else partly blocked.
class BoxFieldSpace : public BakeSpace {
 public:
  explicit BoxFieldSpace(std::vector<BoxObstacle> boxes) : boxes_(std::move(boxes)) {}
  CubeSpace Classify(engine::Vector3 centre, float halfExtent) const override;
  const std::vector<BoxObstacle>& boxes() const { return boxes_; }

 private:
  std::vector<BoxObstacle> boxes_;
};

// `count` boxes scattered over the grid's volume from `seed` (the same seed, the same boxes on
// every platform), each 1 to 4 root cubes across on each axis.
std::vector<BoxObstacle> GenerateObstacleField(const GraphGrid& grid, uint32_t seed, int count);

// The benchmark graph: a 40 x 10 x 40 grid of 2 m root cubes split up to once, over an
// obstacle field from `seed`: about 20,000 nodes (21,000 or so for seed 1).
BakedGraph BakeObstacleField(uint32_t seed);

}  // namespace game::nav3d
