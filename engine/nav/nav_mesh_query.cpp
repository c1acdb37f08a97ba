/*
 * Answers nearest-point, path and portal questions through Detour, with one Detour query object
 * for each agent type's mesh. These sit in a state shared by all copies of a handle. Apart from
 * Dispose, the operations that need the state get it from Live, which refuses a disposed query or
 * one whose world has since been replaced. A path search has a fixed order: BeginFindPath checks
 * the input and stores the filter, UpdateFindPath advances the search, EndFindPath moves the
 * corridor into the state, and GetPathResult copies it out.
 */
#include "engine/nav/nav_mesh_query.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/log/log.h"
#include "engine/nav/nav_state.h"

namespace engine {

namespace nav_detail {

namespace {

// Detour's own measure of the nearest polygon, around the caller's centre whatever the box.
class NearestPolyQuery final : public dtPolyQuery {
 public:
  // The centre is copied but the query is only referenced, so it must outlive this object.
  NearestPolyQuery(const dtNavMeshQuery& q, const float* center) : query_(q) { dtVcopy(center_, center); }

  // Detour calls this with polygons in batches; the best so far is kept in the members between
  // calls. On equal distances the first polygon seen wins.
  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3], diff[3];
      bool over = false;
      query_.closestPointOnPoly(refs[i], center_, closest, &over);
      dtVsub(diff, center_, closest);
      float d;
      if (over) {
        // Over the polygon only height counts, less the climb: with a climb of 0.4, a point 1.0
        // above scores 0.6 squared = 0.36, and one 0.3 above scores 0.
        d = dtAbs(diff[1]) - tile->header->walkableClimb;
        d = d > 0 ? d * d : 0;
      } else {
        d = dtVlenSqr(diff);
      }
      if (d < bestDistance_) {
        dtVcopy(nearest_, closest);
        bestDistance_ = d;
        best_ = refs[i];
      }
    }
  }

  dtPolyRef best() const { return best_; }
  const float* nearest() const { return nearest_; }

 private:
  const dtNavMeshQuery& query_;
  float center_[3];
  float nearest_[3] = {};
  float bestDistance_ = std::numeric_limits<float>::max();
  dtPolyRef best_ = 0;
};

}  // namespace

// The clamped box c, e only picks the candidates; distances are measured from the caller's own
// centre, so clamping does not change which polygon is nearest. `nearest` is written only when a
// polygon is returned.
dtPolyRef FindNearestPoly(const AgentMesh& m, const dtNavMeshQuery& q, const float* center, const float* halfExtents,
                          const dtQueryFilter& filter, float* nearest) {
  float c[3], e[3];
  if (!ClampToMesh(m, center, halfExtents, c, e)) return 0;
  NearestPolyQuery nq(q, center);
  if (dtStatusFailed(q.queryPolygons(c, e, &filter, &nq)) || nq.best() == 0) return 0;
  dtVcopy(nearest, nq.nearest());
  return nq.best();
}

// Looks for `to` among the links of `from`. Both references are checked first, so one to a polygon
// that is gone gives false.
bool PortalPoints(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* left, float* right) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &tile, &poly))) return false;
  const dtMeshTile* toTile = nullptr;
  const dtPoly* toPoly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
  for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
    const dtLink& link = tile->links[i];
    if (link.ref != to) continue;
    const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
    // The remainder wraps the last edge round to the first vertex.
    const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
    dtVcopy(left, v0);
    dtVcopy(right, v1);
    // At a tile's edge a link may cover only part of the edge.
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
      // bmin and bmax are fractions of the edge in steps of 1/255: 51 and 204 leave the part from
      // 0.2 to 0.8. Both ends are taken from v0 and v1, so writing `left` first does not disturb
      // `right`.
      const float s = 1.0f / 255.0f;
      dtVlerp(left, v0, v1, link.bmin * s);
      dtVlerp(right, v0, v1, link.bmax * s);
    }
    return true;
  }
  return false;
}

struct QueryState {
  QueryState() = default;
  ~QueryState() { Release(); }
  // The state owns raw Detour queries; a copy would free them twice.
  QueryState(const QueryState&) = delete;
  QueryState& operator=(const QueryState&) = delete;

  struct PerType {
    int agentTypeID = 0;
    const AgentMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
  };

  // Clearing the list makes a second call harmless, which is needed because Dispose calls this and
  // the destructor does so again.
  void Release() {
    for (PerType& t : perType) dtFreeNavMeshQuery(t.query);
    perType.clear();
    path.clear();
    path.shrink_to_fit();
  }
  bool Stale() const { return generation != Generation(); }
  const PerType* Find(int agentTypeID) const {
    for (const PerType& t : perType)
      if (t.agentTypeID == agentTypeID) return &t;
    return nullptr;
  }

  uint32_t generation = 0;
  int poolSize = 0;
  Allocator allocator = Allocator::Persistent;
  bool disposed = false;
  std::vector<PerType> perType;
  dtQueryFilter pointFilter;  // made once: its 64 area costs are not set up per call

  // The search.
  bool searching = false;
  // Points into perType, which therefore must not grow once the constructor has filled it.
  const PerType* searchType = nullptr;
  dtPolyRef endRef = 0;
  dtQueryFilter filter;  // Detour keeps a pointer to it while the search runs
  PathQueryStatus status = PathQueryStatus::Failure | PathQueryStatus::InvalidParam;
  // The corridor of the last search ended.
  std::vector<dtPolyRef> path;
  // `path` keeps its full capacity as its size; only this many entries belong to the corridor.
  int pathCount = 0;
  int pathAgentType = 0;
};

}  // namespace nav_detail

namespace {

constexpr PathQueryStatus kInvalid = PathQueryStatus::Failure | PathQueryStatus::InvalidParam;
constexpr int kMinNodes = 4;

// A plain cast works because PathQueryStatus uses Detour's own bits; its values must stay equal to
// them.
PathQueryStatus FromDetour(dtStatus s) { return static_cast<PathQueryStatus>(s); }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// On any failure state_ stays null, so IsCreated answers false; it is assigned only at the end,
// once every agent type has its query.
NavMeshQuery::NavMeshQuery(NavMeshWorld world, Allocator allocator, int pathNodePoolSize) {
  using nav_detail::S;
  nav_detail::EnsureMeshes();
  if (world.generation_ != nav_detail::Generation()) {
    Debug::LogError("NavMeshQuery: the navigation world is not valid (it has been reset); the query is not made");
    return;
  }
  if (pathNodePoolSize < 0 || pathNodePoolSize > 65535) {
    Debug::LogError(
        fmt::format("NavMeshQuery: a node pool of {} is outside 0 to 65535; the query is not made", pathNodePoolSize));
    return;
  }
  auto state = std::make_shared<nav_detail::QueryState>();
  state->generation = world.generation_;
  state->poolSize = pathNodePoolSize;
  state->allocator = allocator;
  state->perType.reserve(S().meshes.size());
  for (const auto& m : S().meshes) {
    nav_detail::QueryState::PerType t;
    t.agentTypeID = m->type.id;
    t.mesh = m.get();
    t.query = dtAllocNavMeshQuery();
    // Detour's node hash needs a pool of 4 at least; a pool of 0 is refused searches before
    // they use it.
    if (t.query == nullptr || dtStatusFailed(t.query->init(m->mesh, std::max(pathNodePoolSize, kMinNodes)))) {
      Debug::LogError("NavMeshQuery: out of memory; the query is not made");
      // This query is not in perType yet, so it is freed by hand; the ones made before it go with
      // the state.
      dtFreeNavMeshQuery(t.query);
      return;
    }
    state->perType.push_back(t);
  }
  state->path.resize(static_cast<size_t>(std::max(pathNodePoolSize, kMinNodes)));
  state_ = std::move(state);
}

// Gives the state or null, and the callers turn null into their empty or failing answer.
nav_detail::QueryState* NavMeshQuery::Live(const char* operation) const {
  if (state_ == nullptr) {
    Debug::LogError(fmt::format("NavMeshQuery.{}: the query was never made or has been disposed", operation));
    return nullptr;
  }
  // Reached through another copy of the handle: the copy that called Dispose dropped its own
  // pointer, while the rest still hold the flagged state.
  if (state_->disposed) {
    Debug::LogError(fmt::format("NavMeshQuery.{}: the query has been disposed", operation));
    return nullptr;
  }
  // No error is logged here, since a mesh reset is not a mistake of the caller.
  if (state_->Stale()) return nullptr;
  return state_.get();
}

void NavMeshQuery::Dispose() {
  if (state_ == nullptr || state_->disposed) {
    Debug::LogError("NavMeshQuery.Dispose: the query was never made or has already been disposed");
    state_.reset();
    return;
  }
  // The flag tells the other copies, whose Detour queries are freed by the next line.
  state_->disposed = true;
  state_->Release();
  state_.reset();
}

NavMeshLocation NavMeshQuery::MapLocation(Vector3 position, Vector3 extents, int agentTypeID, int areaMask) const {
  nav_detail::QueryState* s = Live("MapLocation");
  if (s == nullptr) return {};
  if (!Finite(position) || !Finite(extents) || !(extents.x > 0.0f) || !(extents.y > 0.0f) || !(extents.z > 0.0f))
    return {};
  const auto* t = s->Find(agentTypeID);
  if (t == nullptr) return {};
  dtQueryFilter& filter = s->pointFilter;
  // Only the low 16 bits count: -1 becomes 0xffff, every area, while 1 << 20 becomes 0 and gives
  // the empty location. The filter is shared state, so even this const method must not run on two
  // threads at once.
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  if (filter.getIncludeFlags() == 0) return {};
  const float center[3] = {position.x, position.y, position.z};
  const float ext[3] = {extents.x, extents.y, extents.z};
  float nearest[3];
  const dtPolyRef ref = nav_detail::FindNearestPoly(*t->mesh, *t->query, center, ext, filter, nearest);
  if (ref == 0) return {};
  return NavMeshLocation{{ref, agentTypeID}, {nearest[0], nearest[1], nearest[2]}};
}

bool NavMeshQuery::IsValid(PolygonId polygon) const {
  nav_detail::QueryState* s = Live("IsValid");
  if (s == nullptr || polygon.IsNull()) return false;
  const auto* t = s->Find(polygon.agentTypeID);
  return t != nullptr && t->mesh->mesh->isValidPolyRef(polygon.polyRef);
}

PathQueryStatus NavMeshQuery::BeginFindPath(NavMeshLocation start, NavMeshLocation end, int areaMask,
                                            std::span<const float> costs) {
  nav_detail::QueryState* s = Live("BeginFindPath");
  if (s == nullptr) return kInvalid;
  // A running search is given up before the input is checked, so after a refused call
  // UpdateFindPath fails as well. The corridor of the last ended search is kept.
  s->searching = false;
  s->status = kInvalid;
  if (s->poolSize == 0) return kInvalid;
  if (start.polygon.IsNull() || end.polygon.IsNull() || start.polygon.agentTypeID != end.polygon.agentTypeID ||
      !Finite(start.position) || !Finite(end.position))
    return kInvalid;
  const auto* t = s->Find(start.polygon.agentTypeID);
  if (t == nullptr) return kInvalid;
  if (!costs.empty() && costs.size() < static_cast<size_t>(NavigationSettings::kAreaCount)) return kInvalid;
  s->filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  s->filter.setExcludeFlags(0);
  for (int a = 0; a < NavigationSettings::kAreaCount; ++a) {
    const float cost = costs.empty() ? NavigationSettings::AreaCost(a) : costs[static_cast<size_t>(a)];
    // The negated comparison also catches NaN. A cost below 1 could make a path cheaper than the
    // straight-line estimate that guides the search.
    if (!(cost >= 1.0f) || !std::isfinite(cost)) return kInvalid;
    s->filter.setAreaCost(a, cost);
  }
  const float sp[3] = {start.position.x, start.position.y, start.position.z};
  const float ep[3] = {end.position.x, end.position.y, end.position.z};
  const dtStatus st = t->query->initSlicedFindPath(start.polygon.polyRef, end.polygon.polyRef, sp, ep, &s->filter);
  s->status = FromDetour(st);
  if (dtStatusFailed(st)) return s->status;
  // Also set when Detour answers success at once, for a start and end on one polygon, so that
  // EndFindPath can still deliver that corridor.
  s->searching = true;
  s->searchType = t;
  s->endRef = end.polygon.polyRef;
  return s->status;
}

PathQueryStatus NavMeshQuery::UpdateFindPath(int iterations, int& iterationsPerformed) {
  iterationsPerformed = 0;
  nav_detail::QueryState* s = Live("UpdateFindPath");
  if (s == nullptr || !s->searching) return kInvalid;
  // Once the search is finished, further calls repeat its status with 0 iterations performed.
  if (!HasAny(s->status, PathQueryStatus::InProgress)) return s->status;
  dtNavMeshQuery& q = *s->searchType->query;
  PathQueryStatus st = FromDetour(q.updateSlicedFindPath(iterations, &iterationsPerformed));
  // Detour says plain success when its open list runs dry short of the end: only a search
  // that closed the end polygon reached it.
  if (HasAny(st, PathQueryStatus::Success) && !q.isInClosedList(s->endRef)) st |= PathQueryStatus::PartialResult;
  s->status = st;
  return st;
}

PathQueryStatus NavMeshQuery::EndFindPath(int& pathSize) {
  pathSize = 0;
  nav_detail::QueryState* s = Live("EndFindPath");
  if (s == nullptr || !s->searching) return kInvalid;
  // Cleared before finalising, so a second EndFindPath fails with InvalidParam even if this one
  // did not succeed.
  s->searching = false;
  int n = 0;
  const dtStatus st =
      s->searchType->query->finalizeSlicedFindPath(s->path.data(), &n, static_cast<int>(s->path.size()));
  s->pathCount = dtStatusFailed(st) ? 0 : n;
  // Copied because the polygons are handed out later, when searchType may already belong to
  // another search.
  s->pathAgentType = s->searchType->agentTypeID;
  pathSize = s->pathCount;
  s->status = FromDetour(st);
  return s->status;
}

int NavMeshQuery::GetPathResult(std::span<PolygonId> path) const {
  nav_detail::QueryState* s = Live("GetPathResult");
  if (s == nullptr) return 0;
  // A span shorter than the corridor gets its first part: 10 polygons into room for 4 gives 4. The
  // corridor stays, so it can be read again.
  const int n = std::min(s->pathCount, static_cast<int>(path.size()));
  for (int i = 0; i < n; ++i)
    path[static_cast<size_t>(i)] = PolygonId{s->path[static_cast<size_t>(i)], s->pathAgentType};
  return n;
}

bool NavMeshQuery::GetPortalPoints(PolygonId polygon, PolygonId neighbourPolygon, Vector3& left, Vector3& right) const {
  nav_detail::QueryState* s = Live("GetPortalPoints");
  if (s == nullptr || polygon.IsNull() || neighbourPolygon.IsNull() ||
      polygon.agentTypeID != neighbourPolygon.agentTypeID)
    return false;
  const auto* t = s->Find(polygon.agentTypeID);
  if (t == nullptr) return false;
  // Local buffers keep the caller's `left` and `right` untouched when the answer is false.
  float l[3], r[3];
  if (!nav_detail::PortalPoints(*t->mesh->mesh, polygon.polyRef, neighbourPolygon.polyRef, l, r)) return false;
  left = {l[0], l[1], l[2]};
  right = {r[0], r[1], r[2]};
  return true;
}

}  // namespace engine
