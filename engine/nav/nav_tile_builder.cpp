/*
 * Turns the collision geometry of the loaded scenes into one Detour tile for one agent type.
 * BuildTile drives the whole path: it gathers world-space triangles and an area for each,
 * voxelises and filters them, shrinks the walkable surface by the agent radius, outlines regions
 * as polygons and packs these into a block that the result owns. Vertices and indices pile up in
 * two shared flat arrays, so each shape offsets its indices by the vertices already there. Every
 * stage needs the one before it, and a failed one ends the build with an error and no data.
 */
#include "engine/nav/nav_tile_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include <fmt/format.h>

#include "engine/loop/stopwatch.h"
#include "engine/math/mathf.h"
#include "engine/physics/mesh_collider.h"

namespace engine::nav_detail {

namespace {

// Recast areas: our walkable area a is a + 1 (1 to 16); area 1 ("Not Walkable") is rasterised
// as the highest area, so that where it meets walkable geometry at one height it wins, and then
// cleared: it blocks, and is never meshed.
constexpr unsigned char kNotWalkableMark = RC_WALKABLE_AREA;

// Collects Recast's error messages into the result.
class ErrorContext : public rcContext {
 public:
  explicit ErrorContext(std::vector<std::string>& errors) : rcContext(true), errors_(errors) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) errors_.emplace_back(msg, static_cast<size_t>(std::max(0, len)));
  }

 private:
  std::vector<std::string>& errors_;
};

// Owners of Recast's intermediate results.
struct RecastData {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Runs on every way out of BuildTile, so a stage may return early with some pointers still null;
  // Recast's free functions accept null.
  ~RecastData() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

bool Overlaps(const NavSource& s, const float* bmin, const float* bmax) {
  return s.boundsMin.x <= bmax[0] && s.boundsMax.x >= bmin[0] && s.boundsMin.z <= bmax[2] && s.boundsMax.z >= bmin[2];
}

void Push(std::vector<float>& verts, Vector3 v) {
  verts.push_back(v.x);
  verts.push_back(v.y);
  verts.push_back(v.z);
}

Vector3 At(const std::vector<float>& verts, int i) { return {verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]}; }

bool TriangleInBox(Vector3 a, Vector3 b, Vector3 c, const float* bmin, const float* bmax) {
  return std::max({a.x, b.x, c.x}) >= bmin[0] && std::min({a.x, b.x, c.x}) <= bmax[0] &&
         std::max({a.z, b.z, c.z}) >= bmin[2] && std::min({a.z, b.z, c.z}) <= bmax[2];
}

// A triangle of a convex shape, turned so that it faces away from the shape's centre.
void PushConvexTriangle(std::vector<float>& verts, std::vector<int>& tris, int a, int b, int c, Vector3 centre) {
  Vector3 va = At(verts, a), vb = At(verts, b), vc = At(verts, c);
  Vector3 n = Vector3::Cross(vb - va, vc - va);
  // Drops triangles without a usable normal, such as those at a sphere's poles, where a whole ring
  // falls on one point.
  if (n.sqrMagnitude() <= 1e-12f) return;
  Vector3 mid = (va + vb + vc) / 3.0f;
  // The centre lies inside a convex shape, so a normal pointing towards it means the winding is
  // inward. Swapping two corners reverses it, which also covers mirroring transforms.
  if (Vector3::Dot(n, mid - centre) < 0.0f) std::swap(b, c);
  tris.push_back(a);
  tris.push_back(b);
  tris.push_back(c);
}

void AppendBox(const NavSource& s, std::vector<float>& verts, std::vector<int>& tris) {
  const int base = static_cast<int>(verts.size() / 3);
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the signs of x, y and z: corner 5 (binary 101) is (0.5, -0.5, 0.5).
    Vector3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    Push(verts, s.matrix.MultiplyPoint3x4(local));
  }
  const Vector3 centre = s.matrix.MultiplyPoint3x4(Vector3::zero);
  // Each face as two triangles of its four corners (corner bits: 1 x, 2 y, 4 z).
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    PushConvexTriangle(verts, tris, base + f[0], base + f[1], base + f[2], centre);
    PushConvexTriangle(verts, tris, base + f[0], base + f[2], base + f[3], centre);
  }
}

// A sphere or a capsule as rings around its local y axis: the upper half moved up and the
// lower half down by the half segment.
void AppendRound(const NavSource& s, std::vector<float>& verts, std::vector<int>& tris) {
  // An even count puts ring 4 exactly at theta = pi / 2, the equator, where the caps part. With
  // that ring doubled there are 10 rings of 12 vertices.
  constexpr int kStacks = 8;  // even: no ring on the equator
  constexpr int kSlices = 12;
  const int base = static_cast<int>(verts.size() / 3);
  const Vector3 centre = s.matrix.MultiplyPoint3x4(Vector3::zero);
  int rings = 0;
  for (int i = 0; i <= kStacks; ++i) {
    const float theta = Mathf::PI * static_cast<float>(i) / kStacks;
    float y = s.radius * std::cos(theta);
    const float r = s.radius * std::sin(theta);
    // The equator's ring twice: once for each cap, joined by the cylinder.
    for (int copy = 0; copy < (i == kStacks / 2 ? 2 : 1); ++copy) {
      // With a half segment of 1 the two equator rings lie at y = 1 and y = -1. With 0 they
      // coincide, and the band between them is dropped as having no area.
      const float offset = (i < kStacks / 2 || (i == kStacks / 2 && copy == 0)) ? s.halfSegment : -s.halfSegment;
      for (int j = 0; j < kSlices; ++j) {
        const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSlices;
        Push(verts, s.matrix.MultiplyPoint3x4({r * std::cos(phi), y + offset, r * std::sin(phi)}));
      }
      ++rings;
    }
  }
  for (int ring = 0; ring + 1 < rings; ++ring) {
    for (int j = 0; j < kSlices; ++j) {
      const int a = base + ring * kSlices + j, b = base + ring * kSlices + (j + 1) % kSlices;
      const int c = a + kSlices, d = b + kSlices;
      PushConvexTriangle(verts, tris, a, b, d, centre);
      PushConvexTriangle(verts, tris, a, d, c, centre);
    }
  }
}

void AppendMesh(const NavSource& s, const float* bmin, const float* bmax, std::vector<float>& verts,
                std::vector<int>& tris) {
  const CollisionMesh& m = *s.mesh;
  const int base = static_cast<int>(verts.size() / 3);
  // All vertices go in, even those of triangles left out below, so that the mesh's own indices
  // stay right once `base` is added.
  for (const Vector3& v : m.vertices) Push(verts, s.matrix.MultiplyPoint3x4(v));
  // A mirroring transform turns the faces inside out; turn them back.
  const Vector3 x = s.matrix.MultiplyVector(Vector3::right), y = s.matrix.MultiplyVector(Vector3::up),
                z = s.matrix.MultiplyVector(Vector3::forward);
  // The triple product has the sign of the determinant: a scale of (-1, 1, 1) gives -1.
  const bool mirrored = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f;
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    int a = base + m.triangles[t], b = base + m.triangles[t + 1], c = base + m.triangles[t + 2];
    if (!TriangleInBox(At(verts, a), At(verts, b), At(verts, c), bmin, bmax)) continue;
    if (mirrored) std::swap(b, c);
    tris.push_back(a);
    tris.push_back(b);
    tris.push_back(c);
  }
}

void AppendTerrain(const NavSource& s, const float* bmin, const float* bmax, std::vector<float>& verts,
                   std::vector<int>& tris) {
  const TerrainSamples& t = *s.terrain;
  // Only the position of the matrix is used: its rotation and scale have no effect on a terrain.
  const Vector3 origin = s.matrix.GetPosition();
  const float dx = t.size.x / static_cast<float>(t.resolutionX - 1);
  const float dz = t.size.z / static_cast<float>(t.resolutionZ - 1);
  // Only the cells over the box.
  const int x0 = std::clamp(static_cast<int>(std::floor((bmin[0] - origin.x) / dx)), 0, t.resolutionX - 1);
  // Rounding down at the low end and up at the high end takes in partly covered cells: with
  // samples 2 apart, origin 0 and a box from 3 to 5, x0 is 1 and x1 is 3.
  const int x1 = std::clamp(static_cast<int>(std::ceil((bmax[0] - origin.x) / dx)), 0, t.resolutionX - 1);
  const int z0 = std::clamp(static_cast<int>(std::floor((bmin[2] - origin.z) / dz)), 0, t.resolutionZ - 1);
  const int z1 = std::clamp(static_cast<int>(std::ceil((bmax[2] - origin.z) / dz)), 0, t.resolutionZ - 1);
  // A box wholly beside the terrain clamps both ends to the same edge sample, which leaves no
  // cell.
  if (x1 <= x0 || z1 <= z0) return;
  const int base = static_cast<int>(verts.size() / 3);
  const int w = x1 - x0 + 1;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      Push(verts, origin + Vector3(static_cast<float>(x) * dx, t.heights[static_cast<size_t>(z) * t.resolutionX + x],
                                   static_cast<float>(z) * dz));
  for (int z = 0; z + 1 < z1 - z0 + 1; ++z) {
    for (int x = 0; x + 1 < w; ++x) {
      const int a = base + z * w + x, b = a + 1, c = a + w, d = c + 1;
      // Facing up: cross(c - a, d - a) and cross(d - a, b - a) point to +y.
      tris.insert(tris.end(), {a, c, d, a, d, b});
    }
  }
}

}  // namespace

TileBuildResult::~TileBuildResult() {
  if (data != nullptr) dtFree(data);
}

// From here on the caller owns the block and has to give it to Detour or free it with dtFree. A
// second call returns null.
unsigned char* TileBuildResult::Release() {
  unsigned char* d = data;
  data = nullptr;
  size = 0;
  return d;
}

// Copies the global settings, so that BuildTile works from fixed values. The polygon limit follows
// from the bits a reference keeps for the polygon: 12 bits give 4096.
TileBuildConfig MakeConfig(const NavMeshAgentType& agent) {
  TileBuildConfig c;
  c.agent = agent;
  c.cellSize = NavigationSettings::cellSize();
  c.cellHeight = NavigationSettings::cellHeight();
  c.tileSize = NavigationSettings::tileSize();
  c.maxPolys = 1 << referenceLimits().polyBits;
  return c;
}

float TileWorldSize(const TileBuildConfig& c) { return static_cast<float>(c.tileSize) * c.cellSize; }

// Erosion by the radius also eats inwards from the outer edge of the grid, so the border must be
// wider than the radius to keep that loss out of the tile. Radius 0.5 with cells of 0.2 gives
// ceil(2.5) + 3 = 6 cells.
int BorderCells(const TileBuildConfig& c) { return static_cast<int>(std::ceil(c.agent.radius / c.cellSize)) + 3; }

void AppendTriangles(const NavSource& s, const float* bmin, const float* bmax, std::vector<float>& verts,
                     std::vector<int>& tris) {
  switch (s.shape) {
    case NavSource::Shape::Box: AppendBox(s, verts, tris); break;
    case NavSource::Shape::Sphere:
    case NavSource::Shape::Capsule: AppendRound(s, verts, tris); break;
    case NavSource::Shape::Mesh: AppendMesh(s, bmin, bmax, verts, tris); break;
    case NavSource::Shape::Terrain: AppendTerrain(s, bmin, bmax, verts, tris); break;
  }
}

void BuildTile(const TileBuildInput& in, TileBuildResult& out) {
  Stopwatch watch = Stopwatch::StartNew();
  const TileBuildConfig& c = in.config;
  const float tileWorld = TileWorldSize(c);
  const int border = BorderCells(c);

  rcConfig cfg{};
  cfg.cs = c.cellSize;
  cfg.ch = c.cellHeight;
  cfg.walkableSlopeAngle = c.agent.maxSlope;
  // Rounding favours clearance: height and radius go up, the step goes down. With cells 0.1 high,
  // a height of 1.85 becomes 19 cells and a step of 0.45 becomes 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(c.agent.height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(c.agent.stepHeight / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(c.agent.radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = c.tileSize;
  cfg.borderSize = border;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // Keys count tiles from the world origin: with 40 m tiles, key -1 spans -40 to 0 before the
  // border is added. The y bounds follow once the triangles are known.
  cfg.bmin[0] = static_cast<float>(in.key.x) * tileWorld - static_cast<float>(border) * cfg.cs;
  cfg.bmin[2] = static_cast<float>(in.key.z) * tileWorld - static_cast<float>(border) * cfg.cs;
  cfg.bmax[0] = static_cast<float>(in.key.x + 1) * tileWorld + static_cast<float>(border) * cfg.cs;
  cfg.bmax[2] = static_cast<float>(in.key.z + 1) * tileWorld + static_cast<float>(border) * cfg.cs;

  // The triangles over the tile and its border, with their areas.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  const float walkableY = std::cos(c.agent.maxSlope * Mathf::Deg2Rad);
  for (const auto& scene : in.scenes) {
    for (const NavSource& s : scene->sources) {
      if (!Overlaps(s, cfg.bmin, cfg.bmax)) continue;
      // Remembers where this source's triangles start, since `areas` must gain exactly one entry
      // per triangle: Recast reads the two arrays in parallel.
      const size_t first = tris.size() / 3;
      AppendTriangles(s, cfg.bmin, cfg.bmax, verts, tris);
      for (size_t t = first; t < tris.size() / 3; ++t) {
        const Vector3 a = At(verts, tris[3 * t]), b = At(verts, tris[3 * t + 1]), d = At(verts, tris[3 * t + 2]);
        const Vector3 n = Vector3::Cross(b - a, d - a);
        const float len = n.magnitude();
        // Steep faces and undersides (negative n.y) keep the null area but are still rasterised,
        // so they act as obstacles. Telling a floor from a ceiling here relies on the outward
        // winding.
        unsigned char area = RC_NULL_AREA;
        // Tested before the slope, so the walls of such a shape carry the mark as well as its top.
        if (s.area == NavigationSettings::kNotWalkableArea)
          area = kNotWalkableMark;
        else if (len > 0.0f && n.y / len > walkableY)
          area = static_cast<unsigned char>(s.area + 1);
        areas.push_back(area);
      }
    }
  }
  out.triangleCount = static_cast<int>(tris.size() / 3);
  if (tris.empty()) {
    out.workerTicks = watch.ElapsedTicks();
    return;
  }
  // The range spans all vertices, whether or not a triangle uses them. The padding gives a flat
  // floor at y = 2 a grid from 1.9 to 2.1 (cells of 0.1) instead of one without height.
  float ymin = verts[1], ymax = verts[1];
  for (size_t i = 1; i < verts.size(); i += 3) {
    ymin = std::min(ymin, verts[i]);
    ymax = std::max(ymax, verts[i]);
  }
  cfg.bmin[1] = ymin - cfg.ch;
  cfg.bmax[1] = ymax + cfg.ch;

  ErrorContext ctx(out.errors);
  RecastData r;
  auto fail = [&](const char* what) {
    out.errors.push_back(what);
    out.workerTicks = watch.ElapsedTicks();
  };
  r.solid = rcAllocHeightfield();
  if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the voxel field could not be made");
  if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                            static_cast<int>(tris.size() / 3), *r.solid, cfg.walkableClimb))
    return fail("the geometry could not be voxelised");
  // The spans are merged by now, so the mark has already won where it had to. It must be gone
  // before the compact field is built, where any area but the null one counts as walkable.
  for (int i = 0; i < r.solid->width * r.solid->height; ++i)
    for (rcSpan* s = r.solid->spans[i]; s != nullptr; s = s->next)
      if (s->area == kNotWalkableMark) s->area = RC_NULL_AREA;
  // The first filter can make a span walkable while the next two only take that away, so they come
  // after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
    return fail("the compact voxel field could not be made");
  // Nothing below reads the voxel field, so its memory goes back early; the null keeps the
  // destructor from freeing it twice.
  rcFreeHeightField(r.solid);
  r.solid = nullptr;
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail("the agent radius could not be applied");
  // rcBuildRegions divides the surface by these distances, so they come first. It also sets the
  // border cells apart, and they yield no polygons.
  if (!rcBuildDistanceField(&ctx, *r.chf)) return fail("the distance field could not be made");
  if (!rcBuildRegions(&ctx, *r.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("the regions could not be made");
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return fail("the outlines could not be made");
  if (r.cset->nconts == 0) {
    out.workerTicks = watch.ElapsedTicks();
    return;  // nothing walkable here
  }
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
    return fail("the polygons could not be made");
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return fail("the detail surface could not be made");

  rcPolyMesh& pm = *r.pmesh;
  out.polyCount = pm.npolys;
  if (pm.npolys == 0) {
    out.workerTicks = watch.ElapsedTicks();
    return;
  }
  if (pm.npolys > c.maxPolys) {
    out.errors.push_back(fmt::format("it has {} polygons, more than the {} a tile's polygon references can name",
                                     pm.npolys, c.maxPolys));
    out.workerTicks = watch.ElapsedTicks();
    return;
  }
  // Polygons name their vertices with 16 bits, and 0xffff is reserved for "no vertex".
  if (pm.nverts >= 0xffff) {
    out.errors.push_back(fmt::format("it has {} vertices, more than a tile can hold", pm.nverts));
    out.workerTicks = watch.ElapsedTicks();
    return;
  }
  // Takes back the + 1 given before rasterising: area 2 went in as 3, becomes 2 again and gets the
  // flag 4. Areas up to 15 keep the flag within its 16 bits.
  for (int i = 0; i < pm.npolys; ++i) {
    const int area = pm.areas[i] == RC_NULL_AREA ? 0 : pm.areas[i] - 1;
    pm.areas[i] = static_cast<unsigned char>(area);
    pm.flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = r.dmesh->meshes;
  params.detailVerts = r.dmesh->verts;
  params.detailVertsCount = r.dmesh->nverts;
  params.detailTris = r.dmesh->tris;
  params.detailTriCount = r.dmesh->ntris;
  // These three are in metres, unlike the voxel counts in `cfg`.
  params.walkableHeight = c.agent.height;
  params.walkableRadius = c.agent.radius;
  params.walkableClimb = c.agent.stepHeight;
  params.tileX = in.key.x;
  // Detour's tile y runs along the world's z axis.
  params.tileY = in.key.z;
  params.tileLayer = 0;
  // This box is the tile without its border, which rcBuildContours has taken off. The vertices are
  // cell counts from its lower corner, turned into metres by cs and ch.
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the Detour tile could not be made");
  out.data = data;
  out.size = size;
  out.workerTicks = watch.ElapsedTicks();
}

}  // namespace engine::nav_detail
