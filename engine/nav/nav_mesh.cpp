/*
 * Finds the point of the navigation meshes nearest to a position. Both SamplePosition overloads
 * first call EnsureMeshes, then let SampleIn search one or more meshes while a shared Found keeps
 * the best result so far, and finally have Finish turn it into a hit. Bad input skips the search
 * and leaves Found empty, so it ends as an ordinary miss.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/nav_state.h"
#include "engine/nav/navigation_settings.h"

namespace engine {

namespace {

// The exact nearest point of the polygons in the box.
class ClosestPointQuery final : public dtPolyQuery {
 public:
  // Copies the centre but keeps only a reference to the query, which must outlive this object.
  ClosestPointQuery(const dtNavMeshQuery& q, const float* center) : query_(q) { dtVcopy(center_, center); }

  // Detour may call this several times for one search, in batches, so the best point is kept in
  // members and not in locals.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float p[3];
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, p, nullptr))) continue;
      const float d = dtVdistSqr(center_, p);
      // best_ starts at infinity, so the first usable polygon is taken; on a tie the earlier one
      // stays.
      if (d < best_) {
        best_ = d;
        ref_ = refs[i];
        dtVcopy(point_, p);
      }
    }
  }

  float bestSquared() const { return best_; }
  dtPolyRef ref() const { return ref_; }
  const float* point() const { return point_; }

 private:
  const dtNavMeshQuery& query_;
  float center_[3];
  float point_[3] = {};
  float best_ = std::numeric_limits<float>::infinity();
  dtPolyRef ref_ = 0;
};

// The best result over the meshes searched so far. A ref of 0 means nothing was found, and mesh
// tells which mesh the ref belongs to, since a ref has meaning only there.
struct Found {
  float distance = std::numeric_limits<float>::infinity();
  dtPolyRef ref = 0;
  const nav_detail::AgentMesh* mesh = nullptr;
  Vector3 point;
};

void SampleIn(const nav_detail::AgentMesh& m, Vector3 source, float maxDistance, int areaMask, Found& best) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  // A mask with none of its low 16 bits set, such as 1 << 16, can match no polygon.
  if (filter.getIncludeFlags() == 0) return;
  const float center[3] = {source.x, source.y, source.z};
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  float c[3], e[3];
  if (!nav_detail::ClampToMesh(m, center, ext, c, e)) return;
  // The search box is the clamped one, but distances are measured from the original centre.
  ClosestPointQuery q(*m.query, center);
  m.query->queryPolygons(c, e, &filter, &q);
  if (q.ref() == 0) return;
  const float d = std::sqrt(q.bestSquared());
  // The box reaches further at its corners than maxDistance: with a limit of 1, a point offset by
  // (0.9, 0.9, 0) lies inside it but is about 1.27 away. The negated comparison keeps the earlier
  // mesh on a tie.
  if (d > maxDistance || !(d < best.distance)) return;
  best.distance = d;
  best.ref = q.ref();
  best.mesh = &m;
  best.point = {q.point()[0], q.point()[1], q.point()[2]};
}

Vector3 PolygonNormal(const dtNavMesh& mesh, dtPolyRef ref) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return Vector3::up;
  // Newell's normal of the polygon's outline.
  Vector3 n;
  // Adds up one term per edge, with the remainder closing the outline from the last vertex to the
  // first. A flat unit square sums to 2 in y, twice its area, so the length needs normalizing.
  for (int i = 0; i < poly->vertCount; ++i) {
    const float* a = &tile->verts[poly->verts[i] * 3];
    const float* b = &tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3];
    n.x += (a[1] - b[1]) * (a[2] + b[2]);
    n.y += (a[2] - b[2]) * (a[0] + b[0]);
    n.z += (a[0] - b[0]) * (a[1] + b[1]);
  }
  // Makes the normal point upwards whichever way the outline winds.
  if (n.y < 0.0f) n = -n;
  // An outline without area sums to zero and has no normal, so up stands in.
  return n.sqrMagnitude() > 0.0f ? n.normalized() : Vector3::up;
}

bool Finish(const Found& best, NavMeshHit& hit) {
  // Clears the caller's struct first, so values from an earlier hit do not survive a miss.
  hit = NavMeshHit{};
  if (best.ref == 0) {
    hit.position = Vector3::positiveInfinity;
    hit.distance = std::numeric_limits<float>::infinity();
    return false;
  }
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  best.mesh->mesh->getTileAndPolyByRef(best.ref, &tile, &poly);
  hit.position = best.point;
  hit.normal = PolygonNormal(*best.mesh->mesh, best.ref);
  hit.distance = best.distance;
  // A single bit for the polygon's area: area 3 gives 8. poly stays null when the lookup fails,
  // and the mask is then 0.
  hit.mask = poly != nullptr ? 1 << poly->getArea() : 0;
  hit.hit = true;
  return true;
}

bool ValidInput(Vector3 source, float maxDistance) {
  // A NaN distance fails the comparison too, while an infinite one passes and is cut down by
  // Reach.
  return std::isfinite(source.x) && std::isfinite(source.y) && std::isfinite(source.z) && maxDistance > 0.0f;
}

// An infinite distance searches the whole mesh.
float Reach(float maxDistance) { return std::min(maxDistance, 1e7f); }

}  // namespace

// Searches the meshes of all agent types with one area mask; the nearest point over all of them
// wins.
bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  nav_detail::EnsureMeshes();
  Found best;
  if (ValidInput(sourcePosition, maxDistance)) {
    // Lower ids first, so that only a strictly nearer point of a later type wins.
    for (const auto* m : nav_detail::S().meshesById) SampleIn(*m, sourcePosition, Reach(maxDistance), areaMask, best);
  }
  return Finish(best, hit);
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, NavMeshQueryFilter filter) {
  nav_detail::EnsureMeshes();
  Found best;
  // Only the mesh of the filter's agent type is searched; when there is none, the result is a
  // miss.
  const nav_detail::AgentMesh* m = nav_detail::MeshFor(filter.agentTypeID);
  if (m != nullptr && ValidInput(sourcePosition, maxDistance))
    SampleIn(*m, sourcePosition, Reach(maxDistance), filter.areaMask, best);
  return Finish(best, hit);
}

int NavMesh::GetAreaFromName(std::string_view name) { return NavigationSettings::AreaFromName(name); }

float NavMesh::GetAreaCost(int area) { return NavigationSettings::AreaCost(area); }

}  // namespace engine
