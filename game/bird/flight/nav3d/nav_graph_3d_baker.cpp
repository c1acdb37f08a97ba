/*
 * Bakes a grid description and a cube classifier into a flat node array. A recursive pass builds a
 * tree of cells, a numbering pass gives the kept cells their node indices, and later passes fill
 * the nodes, link free leaves, attach portals and set the connection slices. Cell indices and node
 * indices are separate spaces, joined by nodeOfCell and cellOfNode. The order matters: linking
 * reads the positions written by the node pass, and slices can be counted only after the last link
 * is made. The box field at the end supplies a classifier and generated obstacles for the same
 * bake.
 */
#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/bird/flight/nav3d/nav_graph_3d.h"

namespace game::nav3d {

using engine::Vector3;

namespace {

// One cube of the bake's tree, before the nodes are numbered.
struct Cell {
  Vector3 centre;
  float half = 0;
  int root = 0;  // the root cube it lies in
  bool valid = false;
  int32_t slots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // kept child cells
  bool split = false;
};

class TreeBuilder {
 public:
  TreeBuilder(const BakeSpace& space, int maxSubdivisions) : space_(space), max_(maxSubdivisions) {}

  // Classifies a cube and, when partly blocked, its children; returns the cell, which is
  // valid when it holds free space.
  int32_t Build(Vector3 centre, float half, int root, int depth) {
    // Cells are addressed by index throughout, because the recursive calls below push into the
    // same vector and may move its storage; a reference held across them would dangle.
    const int32_t id = static_cast<int32_t>(cells.size());
    cells.push_back(Cell{centre, half, root});
    const CubeSpace s = space_.Classify(centre, half);
    // A solid cube, or a partly blocked one at the depth limit, matches neither branch and keeps
    // valid = false.
    if (s == CubeSpace::Free) {
      cells[id].valid = true;
    } else if (s == CubeSpace::Partial && depth < max_) {
      const float q = half / 2;
      bool any = false;
      for (int slot = 0; slot < 8; ++slot) {
        // Each bit of the slot picks the side on one axis. With half = 1, q is 0.5 and slot 5
        // (binary 101) is offset by (0.5, -0.5, 0.5).
        const Vector3 c = centre + Vector3((slot & 1) ? q : -q, (slot & 2) ? q : -q, (slot & 4) ? q : -q);
        const int32_t child = Build(c, q, root, depth + 1);
        if (cells[child].valid) {
          // A blocked child stays in cells but no slot names it, so the numbering pass never
          // reaches it and it gets no node.
          cells[id].slots[slot] = child;
          any = true;
        }
      }
      cells[id].valid = any;
      cells[id].split = any;
    }
    return id;
  }

  std::vector<Cell> cells;

 private:
  // Held by reference, so the space has to outlive the builder.
  const BakeSpace& space_;
  int max_;
};

// Adds one connection in each direction at the same cost. It doesn't look for an existing link, so
// repeats are left for the final sort-and-unique pass.
void Link(std::vector<CubeGraphNodeClass>& nodes, int32_t a, int32_t b) {
  const float cost = Vector3::Distance(nodes[a].native.position, nodes[b].native.position);
  nodes[a].connections.push_back({b, cost});
  nodes[b].connections.push_back({a, cost});
}

}  // namespace

BakedGraph BakeGraph(const GraphGrid& grid, const BakeSpace& space, const std::vector<BakePortal>& portals) {
  BakedGraph out;
  out.grid = grid;
  // The first child index doubles as the number of roots, since roots take indices 0 to roots - 1.
  const int roots = std::max(0, grid.GetFirstChildIndex());
  TreeBuilder tree(space, std::max(0, grid.MaxSubdivisions));
  std::vector<int32_t> rootCells(static_cast<size_t>(roots));
  for (int32_t z = 0; z < grid.LengthZ; ++z)
    for (int32_t y = 0; y < grid.HeightY; ++y)
      for (int32_t x = 0; x < grid.WidthX; ++x) {
        const int32_t k = grid.GetGridIndexFromXYZ(x, y, z);
        // Stored by grid index, because a root's cell index also counts the descendants of the
        // roots built before it.
        rootCells[static_cast<size_t>(k)] = tree.Build(grid.GetNodePositionFromXYZ(x, y, z), grid.NodeHalfExtent, k, 0);
      }

  // Numbering: the roots, then each root's kept descendants depth-first.
  std::vector<int32_t> nodeOfCell(tree.cells.size(), -1);
  std::vector<int32_t> cellOfNode;
  std::vector<int32_t> parentOfNode;
  // Root k becomes node k, which the portal pass relies on when it walks nodes 0 to roots - 1.
  for (int32_t k = 0; k < roots; ++k) {
    nodeOfCell[static_cast<size_t>(rootCells[static_cast<size_t>(k)])] = k;
    cellOfNode.push_back(rootCells[static_cast<size_t>(k)]);
    parentOfNode.push_back(-1);
  }
  for (int32_t k = 0; k < roots; ++k) {
    // If a root's kept children A and B get numbers 10 and 11, they are pushed in reverse so that
    // A is popped first and its own children start at 12, ahead of B's.
    std::vector<std::pair<int32_t, int32_t>> stack{{rootCells[static_cast<size_t>(k)], k}};  // cell, node
    while (!stack.empty()) {
      auto [cell, node] = stack.back();
      stack.pop_back();
      const Cell& c = tree.cells[static_cast<size_t>(cell)];
      std::vector<std::pair<int32_t, int32_t>> kids;
      for (int slot = 0; slot < 8; ++slot) {
        if (c.slots[slot] < 0) continue;
        const int32_t n = static_cast<int32_t>(cellOfNode.size());
        nodeOfCell[static_cast<size_t>(c.slots[slot])] = n;
        cellOfNode.push_back(c.slots[slot]);
        parentOfNode.push_back(node);
        kids.emplace_back(c.slots[slot], n);
      }
      // A cube's children are numbered together; the first child's family comes next.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
  }

  const int32_t cubes = static_cast<int32_t>(cellOfNode.size());
  out.firstPortalIndex = cubes;
  out.grid.firstPortalIndex = cubes;
  // Sized once for cubes and portals together, so references into nodes stay good through the
  // passes below.
  out.nodes.resize(static_cast<size_t>(cubes) + portals.size());
  for (int32_t n = 0; n < cubes; ++n) {
    const Cell& c = tree.cells[static_cast<size_t>(cellOfNode[static_cast<size_t>(n)])];
    CubeGraphNodeClass& node = out.nodes[static_cast<size_t>(n)];
    node.native.parent = parentOfNode[static_cast<size_t>(n)];
    node.native.gridIndex = n;
    node.native.position = c.centre;
    node.native.halfExtent = c.half;
    node.native.SetValid(c.valid);
    // Leaves keep an empty child list; only a split cube gets the eight slots.
    if (c.split) {
      node.children.assign(8, -1);
      for (int slot = 0; slot < 8; ++slot)
        if (c.slots[slot] >= 0) node.children[slot] = nodeOfCell[static_cast<size_t>(c.slots[slot])];
    }
    // Kept children are valid by construction, so this counts root cubes only.
    if (!c.valid) ++out.invalidCount;
  }
  out.rootCount = roots;
  out.childCount = cubes - roots;

  // Free leaves, by root cube, for the neighbour search.
  std::vector<std::vector<int32_t>> leavesOfRoot(static_cast<size_t>(roots));
  std::vector<int32_t> leaves;
  for (int32_t n = 0; n < cubes; ++n) {
    const Cell& c = tree.cells[static_cast<size_t>(cellOfNode[static_cast<size_t>(n)])];
    // Split cubes are left out here, which is why they end up with no connections.
    if (c.valid && !c.split) {
      leavesOfRoot[static_cast<size_t>(c.root)].push_back(n);
      leaves.push_back(n);
    }
  }
  for (int32_t a : leaves) {
    const int root = tree.cells[static_cast<size_t>(cellOfNode[static_cast<size_t>(a)])].root;
    // Undoes x + WidthX * (y + HeightY * z), and must agree with GetGridIndexFromXYZ. On a 40 x 10
    // grid, root 845 gives x = 5, y = 21 % 10 = 1 and z = 845 / 400 = 2.
    const int rx = root % grid.WidthX, ry = (root / grid.WidthX) % grid.HeightY,
              rz = root / (grid.WidthX * grid.HeightY);
    // Cubes that share a face lie in the same root or in adjoining ones, so these 27 roots cover
    // the candidates, siblings included.
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = rx + dx, y = ry + dy, z = rz + dz;
          if (x < 0 || y < 0 || z < 0 || x >= grid.WidthX || y >= grid.HeightY || z >= grid.LengthZ) continue;
          for (int32_t b : leavesOfRoot[static_cast<size_t>(grid.GetGridIndexFromXYZ(x, y, z))]) {
            if (b <= a) continue;  // each pair once
            if (out.nodes[static_cast<size_t>(a)].IsNeighbor(out.nodes[static_cast<size_t>(b)], out.nodes))
              Link(out.nodes, a, b);
          }
        }
  }

  // Portals: filed under the root cubes they touch, linked with the free leaves they touch and
  // with the portals they list.
  for (size_t i = 0; i < portals.size(); ++i) {
    const int32_t n = cubes + static_cast<int32_t>(i);
    CubeGraphNodeClass& node = out.nodes[static_cast<size_t>(n)];
    node.native.parent = -1;
    node.native.gridIndex = n;
    node.native.position = portals[i].position;
    node.native.halfExtent = portals[i].halfExtent;
    node.native.SetValid(true);
    out.portalHalfSizes.push_back(portals[i].halfExtent);
  }
  for (size_t i = 0; i < portals.size(); ++i) {
    const int32_t n = cubes + static_cast<int32_t>(i);
    const Vector3 p = portals[i].position;
    const float h = portals[i].halfExtent;
    for (int32_t k = 0; k < roots; ++k) {
      CubeGraphNodeClass& root = out.nodes[static_cast<size_t>(k)];
      if (!root.IntersectsAACube(p, h)) continue;
      // An unsplit root gets eight empty slots first, so that portal entries begin at position 8
      // whether or not the root has children.
      if (root.children.empty()) root.children.assign(8, -1);
      root.children.push_back(n);
    }
    for (int32_t leaf : leaves)
      if (out.nodes[static_cast<size_t>(leaf)].IntersectsAACube(p, h)) Link(out.nodes, n, leaf);
    for (int other : portals[i].links) {
      // Links that are out of range or lead back to the portal itself are dropped silently.
      if (other < 0 || static_cast<size_t>(other) >= portals.size() || static_cast<size_t>(other) == i) continue;
      Link(out.nodes, n, cubes + other);
    }
  }

  // Each node's links by the node they lead to, once each (a pair of portals may list each other).
  int32_t total = 0;
  for (CubeGraphNodeClass& node : out.nodes) {
    auto& c = node.connections;
    // Sorting brings links to the same node side by side, which std::unique needs in order to
    // remove repeats.
    std::stable_sort(c.begin(), c.end(), [](const Connection& a, const Connection& b) { return a.index < b.index; });
    c.erase(
        std::unique(c.begin(), c.end(), [](const Connection& a, const Connection& b) { return a.index == b.index; }),
        c.end());
    // The slice starts where the previous nodes' links end. Counts of 1, 0 and 4 put the fourth
    // node's slice at 5, while the empty second node stores 0.
    node.native.connectionIndex = c.empty() ? 0 : total;
    node.native.connectionCount = static_cast<int32_t>(c.size());
    total += static_cast<int32_t>(c.size());
  }
  out.connectionCount = total;
  out.portalCount = static_cast<int>(portals.size());
  return out;
}

// Assigning through the GraphGrid base replaces only the grid description; the run-time arrays are
// not built here, so a conversion has to follow.
void BakedGraph::StoreInto(NavGraph3D& graph) const {
  graph.graphNodes = nodes;
  graph.portalHalfSizes = portalHalfSizes;
  graph.firstPortalIndex = firstPortalIndex;
  static_cast<GraphGrid&>(graph.nativeGraph3D) = grid;
}

// ---- Obstacle fields ----

CubeSpace BoxFieldSpace::Classify(Vector3 centre, float half) const {
  // A later box can still return Solid after an earlier one only touched. Two boxes that fill a
  // cube between them give Partial, as each is tested alone.
  bool touched = false;
  for (const BoxObstacle& b : boxes_) {
    const Vector3 d = centre - b.centre;
    // Overlap depth on x. A box at x = 1.5 with half extent 0.5 and a cube at 0 with half 1 give
    // 0.5 + 1 - 1.5 = 0, which counts as apart.
    const float ox = b.halfExtents.x + half - std::fabs(d.x);
    const float oy = b.halfExtents.y + half - std::fabs(d.y);
    const float oz = b.halfExtents.z + half - std::fabs(d.z);
    if (ox <= 0 || oy <= 0 || oz <= 0) continue;  // apart, or touching faces only
    if (std::fabs(d.x) + half <= b.halfExtents.x && std::fabs(d.y) + half <= b.halfExtents.y &&
        std::fabs(d.z) + half <= b.halfExtents.z)
      return CubeSpace::Solid;
    touched = true;
  }
  return touched ? CubeSpace::Partial : CubeSpace::Free;
}

namespace {

// A small generator whose sequence is the same everywhere (the standard distributions are not).
struct SplitMix {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

}  // namespace

std::vector<BoxObstacle> GenerateObstacleField(const GraphGrid& grid, uint32_t seed, int count) {
  SplitMix rng{seed};
  const float size = grid.NodeSize();
  // Origin is the centre of the first root cube, so the volume starts half a cube lower. With
  // origin 0, half extent 1 and 40 cubes, x runs from -1 to 79.
  const Vector3 low = grid.Origin - Vector3(grid.NodeHalfExtent, grid.NodeHalfExtent, grid.NodeHalfExtent);
  const Vector3 extent(size * static_cast<float>(grid.WidthX), size * static_cast<float>(grid.HeightY),
                       size * static_cast<float>(grid.LengthZ));
  std::vector<BoxObstacle> boxes;
  // A negative count would turn into a huge size here, so it is clamped; the loop then makes no
  // boxes.
  boxes.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    BoxObstacle b;
    b.centre = low + Vector3(rng.Range(0, extent.x), rng.Range(0, extent.y), rng.Range(0, extent.z));
    // Only the centres are kept inside the grid, so a box near the edge may reach past it.
    b.halfExtents = Vector3(rng.Range(0.5f, 2), rng.Range(0.5f, 2), rng.Range(0.5f, 2)) * size;
    boxes.push_back(b);
  }
  return boxes;
}

BakedGraph BakeObstacleField(uint32_t seed) {
  GraphGrid grid;
  grid.WidthX = 40;
  grid.HeightY = 10;
  grid.LengthZ = 40;
  grid.NodeHalfExtent = 1;
  grid.MaxSubdivisions = 1;
  // The grid must be filled in before this, since its size sets both where the boxes fall and how
  // large they are.
  const BoxFieldSpace space(GenerateObstacleField(grid, seed, 60));
  return BakeGraph(grid, space, {});
}

}  // namespace game::nav3d
