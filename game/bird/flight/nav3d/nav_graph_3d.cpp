/*
 * Turns the stored cube nodes into flat arrays, finds the node nearest a point in them, and ties
 * their lifetime to the component's. Stored data is checked in full before anything is allocated,
 * and the lookup leans on those checks instead of repeating them all. Reading the data converts
 * it; waking converts it if that is still to be done and, in play, hands the graph to the search
 * manager and drops the stored nodes. The component releases arrays only after the running
 * searches have completed, since jobs hold plain views of them.
 */
#include "game/bird/flight/nav3d/nav_graph_3d.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/log.h"
#include "engine/object/application.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"

namespace game {

using engine::Vector3;

// Shared by all graphs: each successful conversion overwrites it, and a refused one leaves the
// earlier sizes in place.
std::vector<float> NavGraph3D::PortalHalfSizes;

namespace nav3d {

// Only the grid's description is listed. The four arrays are left out because they are rebuilt
// from the component's stored nodes.
void NativeGraph3D::Describe(engine::TypeBuilder<NativeGraph3D>& t) {
  t.Field("Origin", &NativeGraph3D::Origin);
  t.Field("WidthX", &NativeGraph3D::WidthX);
  t.Field("HeightY", &NativeGraph3D::HeightY);
  t.Field("LengthZ", &NativeGraph3D::LengthZ);
  t.Field("NodeHalfExtent", &NativeGraph3D::NodeHalfExtent);
  t.Field("MaxSubdivisions", &NativeGraph3D::MaxSubdivisions);
  t.Field("CollisionLayerMask", &NativeGraph3D::CollisionLayerMask);
  t.Field("firstPortalIndex", &NativeGraph3D::firstPortalIndex);
}

NativeGraph3D::ReadOnly NativeGraph3D::AsReadOnly() const {
  ReadOnly r;
  // Assigns just the GraphGrid part, so the view has its own copy of the description while the
  // arrays below stay owned by this graph.
  static_cast<GraphGrid&>(r) = *this;
  r.graphNodes = graphNodes.AsReadOnly();
  r.connections = connections.AsReadOnly();
  r.children = children.AsReadOnly();
  r.rootNodeToPortalNodeMap = rootNodeToPortalNodeMap.AsReadOnly();
  return r;
}

// Does not wait for jobs: whoever calls this must know that no search is still reading the arrays.
// CleanupArrays sees to that for the component.
void NativeGraph3D::DisposeArrays() {
  if (graphNodes.IsCreated()) graphNodes.Dispose();
  if (connections.IsCreated()) connections.Dispose();
  if (children.IsCreated()) children.Dispose();
  if (rootNodeToPortalNodeMap.IsCreated()) rootNodeToPortalNodeMap.Dispose();
}

namespace {

// With origin 0, size 2, half 1 and 3 cubes the range is [-1, 7], although the last cube ends at
// 5.
float ClampAxis(float v, float origin, float size, int count, float half) {
  return std::clamp(v, origin - half, origin + size * static_cast<float>(count) + half);
}

// With origin 0, half 1, size 2 and 3 cubes, 4.5 gives floor(5.5 / 2) = 2, and the clamped maximum
// 7 gives 4, which is pulled back to 2. The limits are tested while the value is still a float,
// because converting one that does not fit an int is undefined.
int RootCell(float p, float origin, float half, float size, int count) {
  const float cell = std::floor((p - origin + half) / size);
  if (!(cell >= 0)) return 0;
  if (cell > static_cast<float>(count - 1)) return count - 1;
  return static_cast<int>(cell);
}

}  // namespace

int NativeGraph3D::ReadOnly::GetNearestNodeAtPosition(Vector3 position, float maxDist, Vector3 searchDirection) const {
  const int32_t rootCount = GetFirstChildIndex();
  if (!graphNodes.IsCreated() || rootCount <= 0 || static_cast<size_t>(rootCount) > graphNodes.Length()) return -1;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return -1;
  const CubeGraphNodeNative* nodes = graphNodes.data();
  const float half = NodeHalfExtent;
  const float size = NodeSize();

  // 1. Into the grid: half a root cube below its lowest faces, one and a half above the last
  // cube's centre.
  const Vector3 p(ClampAxis(position.x, Origin.x, size, WidthX, half),
                  ClampAxis(position.y, Origin.y, size, HeightY, half),
                  ClampAxis(position.z, Origin.z, size, LengthZ, half));

  // 2. The root cube the point falls in.
  int32_t k =
      GetGridIndexFromXYZ(RootCell(p.x, Origin.x, half, size, WidthX), RootCell(p.y, Origin.y, half, size, HeightY),
                          RootCell(p.z, Origin.z, half, size, LengthZ));
  // Two answers are tracked from here: k selects the portal list to look in, nearest is where the
  // descent starts. They can differ when no root centre is within maxDist of the point or when the
  // nearest centre's cube does not hold it.
  int32_t nearest = k;

  // 3. The nearest root centre within maxDist; a nearer one holding the point becomes its cube.
  float best = maxDist * maxDist;
  // Compares squared distances, so a maxDist of 10 starts best at 100. The test is strict: of two
  // equally near centres the lower index stays, and a maxDist of 0 leaves the point's own cube.
  for (int32_t i = 0; i < rootCount; ++i) {
    const CubeGraphNodeNative& n = nodes[i];
    const float d = (n.position - p).sqrMagnitude();
    if (d < best) {
      nearest = n.gridIndex;
      best = d;
      if (n.ContainsPoint(p)) k = n.gridIndex;
    }
  }

  // 4. A portal filed under the point's cube and holding it wins.
  PortalMap::Iterator it;
  int32_t portal = 0;
  for (bool ok = rootNodeToPortalNodeMap.TryGetFirstValue(k, portal, it); ok;
       ok = rootNodeToPortalNodeMap.TryGetNextValue(portal, it)) {
    if (portal >= 0 && static_cast<size_t>(portal) < graphNodes.Length() && nodes[portal].ContainsPoint(p))
      return portal;
  }

  // 5, 6. From a solid root cube, look once more one root cube along the direction.
  if (nearest < 0 || static_cast<size_t>(nearest) >= graphNodes.Length()) return -1;
  // The second lookup gets a zero direction, which is what limits this to one retry. The step
  // starts from the clamped point and is scaled by the cube size: with size 2 and direction up it
  // looks 2 higher, and the result is clamped again.
  if (!nodes[nearest].valid() && searchDirection != Vector3::zero)
    return GetNearestNodeAtPosition(p + searchDirection * size, maxDist, Vector3::zero);

  // 7. Down to the child nearest the point, level after level.
  int32_t current = nearest;
  const int32_t* slots = children.data();
  // Ends because the conversion accepts only children whose index is greater than their parent's,
  // so the walk cannot return to a node.
  for (;;) {
    if (static_cast<size_t>(current) * CubeGraphNodeNative::kChildSlots + CubeGraphNodeNative::kChildSlots >
        children.Length())
      return current;
    const int32_t* mine = slots + static_cast<size_t>(nodes[current].gridIndex) * CubeGraphNodeNative::kChildSlots;
    float bestChild = std::numeric_limits<float>::infinity();
    int32_t next = -1;
    for (int s = 0; s < CubeGraphNodeNative::kChildSlots; ++s) {
      const int32_t c = mine[s];
      if (c == -1) continue;
      // The choice goes by distance to the child's centre, not by containment, so a point outside
      // all the children still gets one.
      const float d = (nodes[c].position - p).sqrMagnitude();
      if (d < bestChild) {
        bestChild = d;
        next = c;
      }
    }
    if (next == -1) return current;
    current = next;
  }
}

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The checks that keep every later read of the arrays inside them; the first fault found.
std::string CheckStoredGraph(const std::vector<CubeGraphNodeClass>& nodes, const std::vector<float>& portalHalfSizes,
                             int32_t firstPortalIndex, const GraphGrid& grid) {
  const int64_t count = static_cast<int64_t>(nodes.size());
  if (!Finite(grid.Origin)) return "the grid's origin is not finite";
  if (!std::isfinite(grid.NodeHalfExtent) || grid.NodeHalfExtent <= 0)
    return fmt::format("the root cubes' half extent {} is not a positive number", grid.NodeHalfExtent);
  if (grid.WidthX <= 0 || grid.HeightY <= 0 || grid.LengthZ <= 0)
    return fmt::format("the root grid {} x {} x {} is empty", grid.WidthX, grid.HeightY, grid.LengthZ);
  const int64_t roots = static_cast<int64_t>(grid.WidthX) * grid.HeightY * grid.LengthZ;
  if (roots > count) return fmt::format("the root grid has {} cubes but the graph only {} nodes", roots, count);
  // Both ends are allowed: an index equal to count means no portals. With 27 roots, 40 nodes and a
  // first portal index of 36, nodes 27 to 35 are child cubes and 36 to 39 are portals.
  if (firstPortalIndex < roots || firstPortalIndex > count)
    return fmt::format("the first portal index {} lies outside [{}, {}]", firstPortalIndex, roots, count);
  const int64_t portals = count - firstPortalIndex;
  if (static_cast<int64_t>(portalHalfSizes.size()) < portals)
    return fmt::format("{} portal half sizes for {} portal nodes", portalHalfSizes.size(), portals);
  for (size_t i = 0; i < static_cast<size_t>(portals); ++i) {
    if (!std::isfinite(portalHalfSizes[i])) return fmt::format("portal half size {} is not finite", i);
  }
  // Counts the connections of the nodes' own lists, which is the length the connection array will
  // have. Stored slices are compared with the final sum, so they need a second loop.
  int64_t total = 0;
  for (int64_t k = 0; k < count; ++k) {
    const CubeGraphNodeClass& n = nodes[static_cast<size_t>(k)];
    const CubeGraphNodeNative& r = n.native;
    if (r.gridIndex != k) return fmt::format("node {}: gridIndex is {}", k, r.gridIndex);
    if (!Finite(r.position)) return fmt::format("node {}: the position is not finite", k);
    if (!std::isfinite(r.halfExtent)) return fmt::format("node {}: the half extent is not finite", k);
    if (!n.children.empty()) {
      if (n.children.size() < NavGraph3D::childrenCount)
        return fmt::format("node {}: children has {} entries (at least 8 needed)", k, n.children.size());
      for (size_t s = 0; s < n.children.size(); ++s) {
        const int32_t c = n.children[s];
        if (s < NavGraph3D::childrenCount) {
          // With 27 roots and portals from 36, node 30 may name 31 to 35 and root 5 may name 27 to
          // 35. The lookup's descent relies on c > k to come to an end.
          if (c != -1 && (c <= k || c < roots || c >= firstPortalIndex))
            return fmt::format("node {}: child slot {} names node {} (a child cube after this node is needed)", k, s,
                               c);
        } else if (c < firstPortalIndex || c >= count) {
          return fmt::format("node {}: children entry {} names node {}, which is no portal node", k, s, c);
        }
      }
    }
    if (!n.connections.empty()) {
      for (size_t j = 0; j < n.connections.size(); ++j) {
        const Connection& c = n.connections[j];
        // An index of -1 is accepted and stands for a connection that leads nowhere.
        if (c.index < -1 || c.index >= count)
          return fmt::format("node {}: connection {} leads to node {}, outside the graph", k, j, c.index);
        if (!std::isfinite(c.cost)) return fmt::format("node {}: connection {} has a cost that is not finite", k, j);
      }
      total += static_cast<int64_t>(n.connections.size());
    }
  }
  // A node without connections keeps its stored slice: it must lie inside the array.
  for (int64_t k = 0; k < count; ++k) {
    const CubeGraphNodeClass& n = nodes[static_cast<size_t>(k)];
    if (!n.connections.empty()) continue;
    const CubeGraphNodeNative& r = n.native;
    // A count of 0 passes whatever the index is. With 10 connections in total, a slice of 2 from 8
    // fits and one of 3 from 8 is refused; the sum is made in 64 bits so that it cannot wrap.
    if (r.connectionCount != 0 &&
        (r.connectionIndex < 0 || r.connectionCount < 0 || int64_t{r.connectionIndex} + r.connectionCount > total))
      return fmt::format("node {}: its {} stored connections from {} lie outside the {} connections", k,
                         r.connectionCount, r.connectionIndex, total);
  }
  return {};
}

}  // namespace

bool ConvertStoredGraph(const std::vector<CubeGraphNodeClass>& nodes, const std::vector<float>& portalHalfSizes,
                        int32_t firstPortalIndex, int32_t portalNodeMapCapacity, NativeGraph3D& out,
                        std::string& error) {
  out.DisposeArrays();
  // Runs before the first allocation, so a refusal leaves `out` without arrays. `out` supplies
  // only its grid description here.
  error = CheckStoredGraph(nodes, portalHalfSizes, firstPortalIndex, out);
  if (!error.empty()) return false;

  const size_t count = nodes.size();
  out.graphNodes = engine::NativeArray<CubeGraphNodeNative>(count, engine::Allocator::Persistent);
  out.children = engine::NativeArray<int32_t>(count * CubeGraphNodeNative::kChildSlots, engine::Allocator::Persistent);
  // The lower bound of 1 also keeps a negative stored capacity from becoming a huge size_t.
  out.rootNodeToPortalNodeMap =
      NativeGraph3D::PortalMap(static_cast<size_t>(std::max(portalNodeMapCapacity, 1)), engine::Allocator::Persistent);
  out.firstPortalIndex = firstPortalIndex;

  int32_t total = 0;
  for (size_t k = 0; k < count; ++k) {
    const CubeGraphNodeClass& n = nodes[k];
    CubeGraphNodeNative record = n.native;
    // Slices are handed out in node order: lists of 3, 0 and 2 connections give the first node 0
    // to 2 and the third 3 to 4, while the middle one keeps its stored slice.
    if (!n.connections.empty()) {
      record.connectionIndex = total;
      record.connectionCount = static_cast<int32_t>(n.connections.size());
      total += record.connectionCount;
    }
    out.graphNodes[k] = record;
    int32_t* slots = out.children.data() + k * CubeGraphNodeNative::kChildSlots;
    for (size_t s = 0; s < CubeGraphNodeNative::kChildSlots; ++s) slots[s] = n.children.empty() ? -1 : n.children[s];
    // Entries after the eight child slots are portal nodes, filed under this node for the lookup's
    // portal step.
    for (size_t s = CubeGraphNodeNative::kChildSlots; s < n.children.size(); ++s)
      out.rootNodeToPortalNodeMap.Add(static_cast<int32_t>(k), n.children[s]);
  }

  out.connections = engine::NativeArray<Connection>(static_cast<size_t>(total), engine::Allocator::Persistent);
  size_t at = 0;
  // Must go through the nodes in the same order as the loop above, or the slices would point at
  // other nodes' connections.
  for (const CubeGraphNodeClass& n : nodes) {
    for (const Connection& c : n.connections) out.connections[at++] = c;
  }
  return true;
}

// A list with even one real entry is kept whole, its -1 entries included, because a child's slot
// is its position in the list.
void ApplyStoredFormRule(std::vector<CubeGraphNodeClass>& nodes) {
  for (CubeGraphNodeClass& n : nodes) {
    if (std::all_of(n.children.begin(), n.children.end(), [](int32_t c) { return c == -1; })) n.children.clear();
    if (std::all_of(n.connections.begin(), n.connections.end(), [](const Connection& c) { return c.index == -1; }))
      n.connections.clear();
  }
}

// Probes one point beyond each face of the smaller cube, 10% of its half extent out. For a half
// extent of 1 at the origin the right probe is at 1.1, which a cube spanning 1 to 5 on that axis
// can hold. Only face centres are probed, so cubes that meet just at an edge or corner do not
// count.
bool CubeGraphNodeClass::CheckNodeNeighbor(const CubeGraphNodeClass& larger, const CubeGraphNodeClass& smaller) {
  const Vector3 c = smaller.native.position;
  const float step = 1.1f * smaller.native.halfExtent;
  const Vector3 probes[6] = {c + Vector3::up * step,    c + Vector3::down * step,    c + Vector3::left * step,
                             c + Vector3::right * step, c + Vector3::forward * step, c + Vector3::back * step};
  for (const Vector3& p : probes) {
    if (larger.ContainsPoint(p)) return true;
  }
  return false;
}

bool CubeGraphNodeClass::IsNeighbor(const CubeGraphNodeClass& otherNode,
                                    const std::vector<CubeGraphNodeClass>& /*allNodes*/) const {
  // The smaller cube must supply the probes: those of a large cube could pass beside a small one
  // touching its face. For equal sizes the other node takes the larger one's part.
  if (otherNode.native.halfExtent < native.halfExtent) return CheckNodeNeighbor(*this, otherNode);
  return CheckNodeNeighbor(otherNode, *this);
}

}  // namespace nav3d

// ---- The component ----

void NavGraph3D::Describe(engine::TypeBuilder<NavGraph3D>& t) {
  t.Field("portalNodeMapCapacity", &NavGraph3D::portalNodeMapCapacity);
  t.Field("graphNodes", &NavGraph3D::graphNodes);
  t.Field("portalHalfSizes", &NavGraph3D::portalHalfSizes);
  t.Field("firstPortalIndex", &NavGraph3D::firstPortalIndex);
  t.Field("nativeGraph3D", &NavGraph3D::nativeGraph3D);
}

NavGraph3D::~NavGraph3D() {
  // A graph that never woke (a template, say) may still own arrays a search could read.
  if (nativeGraph3D.IsCreated()) CleanupArrays();
}

// The stored nodes are gone once the graph is registered in play, so the count then comes from the
// run-time array.
int NavGraph3D::NumNodes() const {
  if (!graphNodes.empty()) return static_cast<int>(graphNodes.size());
  if (nativeGraph3D.graphNodes.IsCreated()) return static_cast<int>(nativeGraph3D.graphNodes.Length());
  return 0;
}

bool NavGraph3D::ConvertToNativeArrays() {
  // True here means only that nothing was refused; a component without nodes gets it too, so Awake
  // also asks whether the arrays exist.
  if (graphNodes.empty() || nativeGraph3D.graphNodes.IsCreated()) return true;
  std::string error;
  nativeGraph3D.firstPortalIndex = firstPortalIndex;
  if (!nav3d::ConvertStoredGraph(graphNodes, portalHalfSizes, firstPortalIndex, portalNodeMapCapacity, nativeGraph3D,
                                 error)) {
    const engine::Scene* scene = gameObject() != nullptr ? gameObject()->scene() : nullptr;
    engine::Debug::LogError(fmt::format("NavGraph3D in scene \"{}\", object \"{}\": {}; the graph is not used",
                                        scene != nullptr ? scene->name() : std::string("(none)"), name(), error),
                            this);
    return false;
  }
  PortalHalfSizes = portalHalfSizes;
  return true;
}

void NavGraph3D::CleanupArrays() {
  if (!nativeGraph3D.graphNodes.IsCreated() && !nativeGraph3D.connections.IsCreated() &&
      !nativeGraph3D.children.IsCreated() && !nativeGraph3D.rootNodeToPortalNodeMap.IsCreated())
    return;
  // Must come before the release: a job still running would read freed memory through its views.
  // The early return above spares the wait when there is nothing to release.
  AStar3DManager::CompleteRunningSearches();
  nativeGraph3D.DisposeArrays();
}

void NavGraph3D::OnAfterDeserialize() {
  // The old arrays have to go first, since ConvertToNativeArrays does nothing while they exist and
  // the newly read data would be ignored.
  CleanupArrays();
  refused_ = !ConvertToNativeArrays();
}

void NavGraph3D::OnBeforeSerialize() { nav3d::ApplyStoredFormRule(graphNodes); }

void NavGraph3D::Awake() {
  // Data refused when it was read is not tried (and logged) again.
  const bool converted = !refused_ && ConvertToNativeArrays() && nativeGraph3D.graphNodes.IsCreated();
  // Outside play the stored nodes are kept, so they can still be written back.
  if (converted && engine::Application::isPlaying()) {
    AStar3DManager::instance()->SetNavGraph(this);
    graphNodes.clear();
    graphNodes.shrink_to_fit();
  }
}

// The destructor repeats this for graphs that never woke; after this call it finds nothing left to
// release.
void NavGraph3D::OnDestroy() { CleanupArrays(); }

}  // namespace game
