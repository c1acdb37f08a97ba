/*
 * Gathers the colliders of a scene as plain shape records, works out which grid tiles they touch,
 * builds each of those tiles in a worker job and later swaps the results into Detour meshes on the
 * main thread. The shared state behind nav_detail::S() ties the steps together: its loaded list
 * says what geometry exists now, and each agent mesh tracks its tiles and the keys still waiting.
 * A build request copies its scene list from the loaded list at that moment, so the list must be
 * brought up to date before tiles are requested. Loading and unloading only schedule work;
 * Integrate alone changes a mesh's tiles.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/nav/nav_mesh_modifier.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_state.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

using nav_detail::AgentMesh;
using nav_detail::NavSource;
using nav_detail::SceneSources;
using nav_detail::TileKey;
using nav_detail::TileState;

namespace {

bool Finite(float f) { return std::isfinite(f); }
bool Finite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const Matrix4x4& m) {
  for (int i = 0; i < 16; ++i)
    if (!Finite(m[i])) return false;
  return true;
}

void LeftOut(const Collider* c, std::string_view why) {
  Debug::LogError(
      fmt::format("{} on '{}': {}; it is left out of the navigation mesh", c->GetType().name(), c->name(), why), c);
}

// The nearest component of type T on the object or above it.
template <typename T>
T* NearestUp(const Component* c) {
  // The walk starts at the component's own object, so a match there wins over one on a parent.
  for (const Transform* t = c->transform(); t != nullptr; t = t->parent())
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  return nullptr;
}

// The first point overwrites whatever bounds the source held, so no starting value has to be set
// up. An empty list leaves the bounds as they were.
void BoundsOf(NavSource& s, std::initializer_list<Vector3> points) {
  bool first = true;
  for (Vector3 p : points) {
    s.boundsMin = first ? p : Vector3::Min(s.boundsMin, p);
    s.boundsMax = first ? p : Vector3::Max(s.boundsMax, p);
    first = false;
  }
}

// Widens bounds that BoundsOf has already seeded; without that seed the point would be merged with
// whatever the fields held.
void Grow(NavSource& s, Vector3 p) {
  s.boundsMin = Vector3::Min(s.boundsMin, p);
  s.boundsMax = Vector3::Max(s.boundsMax, p);
}

// The box is stored as a unit cube with corners at plus and minus 0.5, and the matrix carries
// centre, size and placement together. A size of (4, 1, 2) thus puts the local corners at x = -2
// and 2 around the centre, before the object's own transform.
bool BoxSource(const BoxCollider* c, NavSource& s) {
  s.shape = NavSource::Shape::Box;
  s.matrix = c->transform()->localToWorldMatrix() * Matrix4x4::TRS(c->center(), Quaternion::identity, c->size());
  if (!Finite(s.matrix)) {
    LeftOut(c, "its size or placement is not finite");
    return false;
  }
  const Vector3 o = s.matrix.MultiplyPoint3x4(Vector3(-0.5f, -0.5f, -0.5f));
  BoundsOf(s, {o});
  // Corner 0 seeded the bounds above. The three low bits of i pick the sign on x, y and z: i = 5
  // (binary 101) gives (0.5, -0.5, 0.5). All eight corners are needed because a rotated box can
  // reach its extremes at any of them.
  for (int i = 1; i < 8; ++i)
    Grow(s, s.matrix.MultiplyPoint3x4({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f}));
  return true;
}

bool SphereSource(const SphereCollider* c, NavSource& s) {
  const Transform* t = c->transform();
  const Vector3 scale = t->lossyScale();
  s.shape = NavSource::Shape::Sphere;
  // A sphere stays a sphere under uneven scale by taking the largest absolute axis: radius 0.5
  // under scale (1, -3, 2) becomes 1.5. The matrix below therefore uses scale one, or the scale
  // would count twice.
  s.radius = c->radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const Vector3 centre = t->TransformPoint(c->center());
  s.matrix = Matrix4x4::TRS(centre, t->rotation(), Vector3::one);
  if (!Finite(s.radius) || !Finite(s.matrix)) {
    LeftOut(c, "its size or placement is not finite");
    return false;
  }
  if (!(s.radius > 0.0f)) return false;  // nothing to stand on or to block
  const Vector3 r(s.radius, s.radius, s.radius);
  BoundsOf(s, {centre - r, centre + r});
  return true;
}

bool CapsuleSource(const CapsuleCollider* c, NavSource& s) {
  const Transform* t = c->transform();
  s.shape = NavSource::Shape::Capsule;
  // Fills in the scaled radius and half segment, which the bounds below rely on, so it has to
  // succeed first.
  if (!CapsuleCollider::Scaled(c->radius(), c->height(), c->direction(), t->lossyScale(), s.radius, s.halfSegment)) {
    LeftOut(c, "its radius, height or direction make no capsule");
    return false;
  }
  const Vector3 centre = t->TransformPoint(c->center());
  // The capsule's axis is taken as local Y. Direction 0 turns it onto X and 2 onto Z, while any
  // other value leaves it upright.
  const Quaternion axis = c->direction() == 0   ? Quaternion::FromToRotation(Vector3::up, Vector3::right)
                          : c->direction() == 2 ? Quaternion::FromToRotation(Vector3::up, Vector3::forward)
                                                : Quaternion::identity;
  // The axis turn is applied first and the object's rotation after it, so the direction is meant
  // in the object's own space.
  s.matrix = Matrix4x4::TRS(centre, t->rotation() * axis, Vector3::one);
  if (!Finite(s.matrix)) {
    LeftOut(c, "its placement is not finite");
    return false;
  }
  // The vector from the centre to the centre of one end cap. The bounds join a cube of the radius
  // around each cap centre: half segment 1 and radius 0.5, upright at the origin, give y from -1.5
  // to 1.5.
  const Vector3 up = s.matrix.MultiplyVector(Vector3::up) * s.halfSegment;
  const Vector3 r(s.radius, s.radius, s.radius);
  BoundsOf(s, {centre + up - r, centre + up + r});
  Grow(s, centre - up - r);
  Grow(s, centre - up + r);
  return true;
}

bool MeshSource(const MeshCollider* c, NavSource& s) {
  s.shape = NavSource::Shape::Mesh;
  const CollisionMeshPtr& mesh = c->sharedMesh();
  if (!mesh || mesh->vertices.empty() || mesh->triangles.empty()) {
    LeftOut(c, "it has no mesh");
    return false;
  }
  if (mesh->triangles.size() % 3 != 0) {
    LeftOut(c, "its triangle list is not a multiple of three");
    return false;
  }
  // Checks every index up front, so a source that is accepted holds only triangles whose corners
  // exist.
  for (int i : mesh->triangles) {
    if (i < 0 || i >= static_cast<int>(mesh->vertices.size())) {
      LeftOut(c, "a triangle names a vertex that does not exist");
      return false;
    }
  }
  s.matrix = c->transform()->localToWorldMatrix();
  s.mesh = mesh;
  bool first = true;
  // Vertices are moved to world space only to find the bounds; the source keeps the mesh and the
  // matrix apart. A single non-finite vertex rejects the whole mesh, even if no triangle uses it.
  for (const Vector3& v : mesh->vertices) {
    const Vector3 p = s.matrix.MultiplyPoint3x4(v);
    if (!Finite(p)) {
      LeftOut(c, "a vertex or its placement is not finite");
      return false;
    }
    if (first)
      BoundsOf(s, {p});
    else
      Grow(s, p);
    first = false;
  }
  return true;
}

// The terrain's samples are authored fields; they are read through the type registry.
template <typename T>
const T* TerrainField(const TerrainCollider* c, const char* name) {
  // Gives null when the type has no field of that name. The cast does not check the type, so T
  // must match the field's declared one. The const_cast only serves the call to Address; the
  // caller gets a pointer to const.
  const FieldInfo* f = c->GetType().FindField(name);
  return f ? static_cast<const T*>(f->Address(const_cast<TerrainCollider*>(c))) : nullptr;
}

bool TerrainSource(const TerrainCollider* c, NavSource& s) {
  s.shape = NavSource::Shape::Terrain;
  const int* rx = TerrainField<int>(c, "resolutionX");
  const int* rz = TerrainField<int>(c, "resolutionZ");
  const auto* heights = TerrainField<std::vector<float>>(c, "heights");
  if (rx == nullptr || rz == nullptr || heights == nullptr) return false;
  const Vector3 size = c->size();
  // The test for less than 2 comes first, so a negative resolution never reaches the conversion to
  // size_t. Multiplying as size_t keeps large resolutions from overflowing int.
  if (*rx < 2 || *rz < 2 || heights->size() != static_cast<size_t>(*rx) * static_cast<size_t>(*rz)) {
    LeftOut(c, "its height samples do not match its resolution (at least 2 by 2)");
    return false;
  }
  // A height of zero is allowed and gives flat ground; width and length must be above zero.
  if (!Finite(size) || !(size.x > 0.0f) || !(size.z > 0.0f) || size.y < 0.0f) {
    LeftOut(c, "its size must be finite, with a positive width and length");
    return false;
  }
  // The samples are copied into an object of their own, so that worker jobs read this copy and not
  // the collider's vector.
  auto samples = std::make_shared<nav_detail::TerrainSamples>();
  samples->resolutionX = *rx;
  samples->resolutionZ = *rz;
  samples->size = size;
  samples->heights.resize(heights->size());
  float lo = 0.0f, hi = 0.0f;
  for (size_t i = 0; i < heights->size(); ++i) {
    const float h = (*heights)[i];
    if (!Finite(h)) {
      LeftOut(c, "a height sample is not finite");
      return false;
    }
    // Samples are fractions of the terrain's height, stored here as world units: 0.25 with size.y
    // 40 becomes 10, and 1.2 is clamped to give 40. The vertical bounds follow the lowest and
    // highest sample rather than the full size.y.
    samples->heights[i] = std::clamp(h, 0.0f, 1.0f) * size.y;
    lo = i == 0 ? samples->heights[i] : std::min(lo, samples->heights[i]);
    hi = i == 0 ? samples->heights[i] : std::max(hi, samples->heights[i]);
  }
  // Only the position is used; the object's rotation and scale have no effect on the terrain. The
  // position is the corner with the lowest x and z, not the centre.
  const Vector3 origin = c->transform()->position();
  if (!Finite(origin)) {
    LeftOut(c, "its placement is not finite");
    return false;
  }
  s.matrix = Matrix4x4::Translate(origin);
  s.terrain = std::move(samples);
  BoundsOf(s, {origin + Vector3(0, lo, 0), origin + Vector3(size.x, hi, size.z)});
  return true;
}

// Returns nothing for a collider of another kind or one its shape function turned down. The area
// is narrowed to eight bits, so the caller must have checked its range.
std::optional<NavSource> MakeSource(const Collider* c, int area) {
  NavSource s;
  s.area = static_cast<uint8_t>(area);
  bool ok = false;
  if (auto* box = dynamic_cast<const BoxCollider*>(c))
    ok = BoxSource(box, s);
  else if (auto* sphere = dynamic_cast<const SphereCollider*>(c))
    ok = SphereSource(sphere, s);
  else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c))
    ok = CapsuleSource(capsule, s);
  else if (auto* mesh = dynamic_cast<const MeshCollider*>(c))
    ok = MeshSource(mesh, s);
  else if (auto* terrain = dynamic_cast<const TerrainCollider*>(c))
    ok = TerrainSource(terrain, s);
  if (!ok) return std::nullopt;
  return s;
}

// Tile coordinates beyond this are far past where floats place geometry to a voxel.
constexpr double kMaxTileIndex = 1e5;

// The tiles a scene's geometry touches (with the border every tile is built with). A shape
// over more tiles than the mesh can hold is left out.
void ComputeTiles(SceneSources& scene, const AgentMesh& m, const std::vector<const Collider*>* owners) {
  const nav_detail::TileBuildConfig config = nav_detail::MakeConfig(m.type);
  const float tile = nav_detail::TileWorldSize(config);
  const float border = static_cast<float>(nav_detail::BorderCells(config)) * config.cellSize;
  const double maxTiles = m.mesh->getParams()->maxTiles;
  std::vector<TileKey> tiles;
  std::vector<NavSource> kept;
  for (size_t i = 0; i < scene.sources.size(); ++i) {
    const NavSource& s = scene.sources[i];
    // Widening by the border brings in tiles whose build reaches over the shape. With a tile size
    // of 10 and a border of 1, a shape from x = 10.5 to 12 gives floor(0.95) = 0 and floor(1.3) =
    // 1, so tile 0 is built too. The results stay in double so that huge values can be tested
    // before any cast to int.
    const double x0 = std::floor((s.boundsMin.x - border) / tile), x1 = std::floor((s.boundsMax.x + border) / tile);
    const double z0 = std::floor((s.boundsMin.z - border) / tile), z1 = std::floor((s.boundsMax.z + border) / tile);
    const double count = (x1 - x0 + 1) * (z1 - z0 + 1);
    const bool far = !(std::max({std::fabs(x0), std::fabs(x1), std::fabs(z0), std::fabs(z1)}) <= kMaxTileIndex);
    // Both limits are written as negated comparisons so that a NaN, which makes the count NaN as
    // well, is rejected. This has to happen before the loops below, as casting an out-of-range
    // value to int is undefined.
    if (far || !(count <= maxTiles)) {
      const std::string why = far ? fmt::format("it lies more than {} tiles from the origin", kMaxTileIndex)
                                  : fmt::format("it spans {} tiles, more than the {} a mesh holds", count, maxTiles);
      // The owners run parallel to scene.sources, so index i names the collider to blame. That
      // holds until the kept list replaces the sources at the end; after a shape is dropped, the
      // two no longer line up.
      if (owners != nullptr)
        LeftOut((*owners)[i], why);
      else
        Debug::LogError(
            fmt::format("Navigation: a shape is left out of the mesh of agent type {}: {}", m.type.id, why));
      continue;
    }
    for (int z = static_cast<int>(z0); z <= static_cast<int>(z1); ++z)
      for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) tiles.push_back({x, z});
    kept.push_back(s);
  }
  // RequestBuild searches this list with binary_search, so it must be sorted. Removing duplicates
  // keeps a tile under several shapes from being requested once for each.
  std::sort(tiles.begin(), tiles.end());
  tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
  scene.tiles = std::move(tiles);
  scene.sources = std::move(kept);
}

// Schedules one build of a tile from a snapshot of the loaded scenes. A tile that no scene touches
// any more is still requested, with an empty scene list, because swapping in that result is what
// takes the old tile out.
void RequestBuild(AgentMesh& m, TileKey key) {
  nav_detail::State& s = nav_detail::S();
  TileState& t = m.tiles[key];
  auto input = std::make_shared<nav_detail::TileBuildInput>();
  input->config = nav_detail::MakeConfig(m.type);
  input->config.maxPolys = m.mesh->getParams()->maxPolys;
  input->key = key;
  // The input shares ownership of the scene records, so a scene unloaded while the job runs keeps
  // its geometry alive until the job is done with it.
  for (const auto& scene : s.loaded)
    if (scene->agentTypeID == m.type.id && std::binary_search(scene->tiles.begin(), scene->tiles.end(), key))
      input->scenes.push_back(scene);
  auto result = std::make_shared<nav_detail::TileBuildResult>();
  JobHandle h = JobSystem::Schedule([input, result] { nav_detail::BuildTile(*input, *result); });
  // Requests for the same tile stack up with the newest at the back, the only one Integrate swaps
  // in. The key is entered in the building list just once, however many builds are stacked.
  t.builds.push_back({++t.requested, h, std::move(result)});
  if (std::find(m.building.begin(), m.building.end(), key) == m.building.end()) m.building.push_back(key);
}

void RequestBuilds(AgentMesh& m, const std::vector<TileKey>& tiles) {
  for (TileKey k : tiles) RequestBuild(m, k);
}

// Puts a finished build into the mesh in place of the tile's old one.
void Apply(AgentMesh& m, TileKey key, TileState& t, nav_detail::TileBuildResult& r) {
  nav_detail::State& s = nav_detail::S();
  // The old tile has to go first, since Detour refuses a second tile at the same grid position. It
  // goes even if the new build yields no data, which leaves the position empty.
  if (t.ref != 0) {
    m.mesh->removeTile(t.ref, nullptr, nullptr);
    t.ref = 0;
    --m.loadedTiles;
  }
  const auto leftOut = [&](std::string_view why) {
    Debug::LogError(fmt::format("Navigation: tile ({}, {}) of agent type {} ('{}') is left out: {}", key.x, key.z,
                                m.type.id, m.type.name, why));
  };
  for (const std::string& e : r.errors) leftOut(e);
  if (r.data != nullptr) {
    dtTileRef ref = 0;
    // With DT_TILE_FREE_DATA the mesh owns the buffer once the call succeeds, so the result must
    // give it up below or it would be freed twice. If the call fails, the buffer still belongs to
    // the result.
    const dtStatus st = m.mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, &ref);
    if (dtStatusFailed(st)) {
      if (st & DT_OUT_OF_MEMORY)
        leftOut(fmt::format("the mesh holds no more than {} tiles", m.mesh->getMaxTiles()));
      else
        leftOut(fmt::format("Detour refused it (status {:#x})", st));
    } else {
      r.Release();
      t.ref = ref;
      ++m.loadedTiles;
    }
  }
  // Counts every result handled here, including one that left the tile empty or was refused.
  ++s.stats.tilesBuilt;
  s.stats.workerTicks += r.workerTicks;
}

void Account(Stopwatch& watch) {
  nav_detail::State& s = nav_detail::S();
  s.stats.lastCallTicks = watch.ElapsedTicks();
  s.stats.mainThreadTicks += s.stats.lastCallTicks;
}

// Builds every tile the scene's geometry of the agent type touched, with what is loaded now.
void RebuildTouched(const std::vector<std::shared_ptr<const SceneSources>>& gone) {
  for (const auto& scene : gone)
    if (AgentMesh* m = nav_detail::MeshFor(scene->agentTypeID)) RequestBuilds(*m, scene->tiles);
}

void Unload(const Scene* scene) {
  nav_detail::State& s = nav_detail::S();
  std::vector<std::shared_ptr<const SceneSources>> gone;
  // A scene has one entry for each agent type its surfaces use. They are all taken off the loaded
  // list before any rebuild is requested, or the new builds would include the geometry that is
  // leaving; the gone list keeps their tile lists alive meanwhile.
  for (auto it = s.loaded.begin(); it != s.loaded.end();) {
    if ((*it)->scene == scene) {
      gone.push_back(*it);
      it = s.loaded.erase(it);
    } else {
      ++it;
    }
  }
  RebuildTouched(gone);
}

}  // namespace

void NavMeshBuilder::OnSceneLoaded(Scene* scene) {
  Stopwatch watch = Stopwatch::StartNew();
  nav_detail::EnsureMeshes();
  nav_detail::Attach();
  nav_detail::State& s = nav_detail::S();
  Unload(scene);  // a scene loaded again replaces its geometry

  std::vector<NavMeshSurface*> surfaces;
  std::vector<const Collider*> colliders;
  // Colliders are collected in full before any surface is handled, as the walk may meet a surface
  // before the colliders it takes in.
  World::Current().ForEachObject([&](Object* o) {
    if (auto* c = dynamic_cast<Collider*>(o)) {
      if (c->gameObject() != nullptr && c->gameObject()->scene() == scene && !c->IsController()) colliders.push_back(c);
    } else if (auto* surface = dynamic_cast<NavMeshSurface*>(o)) {
      if (surface->gameObject() != nullptr && surface->gameObject()->scene() == scene) surfaces.push_back(surface);
    }
  });

  // One record per agent type, shared by the scene's surfaces of that type. owners[i] is the
  // collider behind sources->sources[i], so the two must be appended together.
  struct Gathered {
    std::shared_ptr<SceneSources> sources;
    std::vector<const Collider*> owners;
    AgentMesh* mesh;
  };
  std::vector<Gathered> perType;
  for (NavMeshSurface* surface : surfaces) {
    AgentMesh* mesh = nav_detail::MeshFor(surface->agentTypeID());
    if (mesh == nullptr) {
      Debug::LogError(fmt::format("NavMeshSurface on '{}': agent type {} is not in the navigation settings; the "
                                  "surface is left out",
                                  surface->name(), surface->agentTypeID()),
                      surface);
      continue;
    }
    int defaultArea = surface->defaultArea();
    if (defaultArea < 0 || defaultArea >= NavigationSettings::kAreaCount) {
      Debug::LogError(fmt::format("NavMeshSurface on '{}': defaultArea {} is outside 0 to {}; using 0", surface->name(),
                                  defaultArea, NavigationSettings::kAreaCount - 1),
                      surface);
      defaultArea = 0;
    }
    auto g = std::find_if(perType.begin(), perType.end(), [&](const Gathered& x) { return x.mesh == mesh; });
    if (g == perType.end()) {
      auto fresh = std::make_shared<SceneSources>();
      fresh->scene = scene;
      fresh->agentTypeID = mesh->type.id;
      perType.push_back({std::move(fresh), {}, mesh});
      // Adding to the vector may have moved its elements, so the iterator is taken anew.
      g = perType.end() - 1;
    }
    for (const Collider* c : colliders) {
      if (c->isTrigger()) continue;
      // Bit n of the mask stands for layer n: a mask of 5 (binary 101) takes layers 0 and 2 and
      // skips layer 1.
      if (((static_cast<uint32_t>(surface->layerMask()) >> c->gameObject()->layer()) & 1u) == 0) continue;
      // A collider carried by a non-kinematic body can move under physics, so it does not become
      // part of the mesh. Only the nearest body counts: a kinematic one hides a non-kinematic one
      // further up.
      if (const Rigidbody* rb = NearestUp<Rigidbody>(c); rb != nullptr && !rb->isKinematic()) continue;
      // Another surface of this agent type took it already.
      if (std::find(g->owners.begin(), g->owners.end(), c) != g->owners.end()) continue;
      int area = defaultArea;
      // Only the nearest modifier is consulted. If it neither ignores nor overrides, the surface's
      // area stands, whatever a modifier higher up says.
      if (const NavMeshModifier* mod = NearestUp<NavMeshModifier>(c)) {
        if (mod->ignoreFromBuild()) continue;
        if (mod->overrideArea()) {
          if (mod->area() < 0 || mod->area() >= NavigationSettings::kAreaCount)
            Debug::LogError(fmt::format("NavMeshModifier on '{}': area {} is outside 0 to {}; the surface's area is "
                                        "used",
                                        mod->name(), mod->area(), NavigationSettings::kAreaCount - 1),
                            mod);
          else
            area = mod->area();
        }
      }
      if (std::optional<NavSource> src = MakeSource(c, area)) {
        g->sources->sources.push_back(std::move(*src));
        g->owners.push_back(c);
      }
    }
  }
  // The order matters: the tile list must exist and the record must be on the loaded list before
  // the request, because RequestBuild finds a tile's geometry by searching the loaded records.
  for (Gathered& g : perType) {
    ComputeTiles(*g.sources, *g.mesh, &g.owners);
    s.loaded.push_back(g.sources);
    RequestBuilds(*g.mesh, g.sources->tiles);
  }
  JobHandle::ScheduleBatchedJobs();
  Account(watch);
}

void NavMeshBuilder::OnSceneUnloaded(Scene* scene) {
  Stopwatch watch = Stopwatch::StartNew();
  nav_detail::EnsureMeshes();
  Unload(scene);
  JobHandle::ScheduleBatchedJobs();
  Account(watch);
}

void NavMeshBuilder::Integrate(bool budgeted) {
  nav_detail::State& s = nav_detail::S();
  if (!IsBuilding()) {
    // Clears the last call's time on an idle frame, so that a caller adding it up does not count
    // an earlier call again.
    s.stats.lastCallTicks = 0;
    return;
  }
  Stopwatch watch = Stopwatch::StartNew();
  bool readersDone = false, outOfTime = false;
  int applied = 0;
  for (auto& mp : s.meshes) {
    AgentMesh& m = *mp;
    bool changed = false;
    // The index moves on only past a tile still being built; erasing a swapped one brings the next
    // key to the same index. Once time is up, the flag also keeps the remaining meshes from being
    // worked on.
    for (size_t i = 0; i < m.building.size() && !outOfTime;) {
      const TileKey key = m.building[i];
      auto it = m.tiles.find(key);
      TileState& t = it->second;
      // The latest build asked for is the last; an older one that finished is superseded.
      nav_detail::InFlightBuild& latest = t.builds.back();
      if (!latest.handle.IsCompleted()) {
        ++i;
        continue;
      }
      // Requiring one applied tile first ensures progress whatever the budget: with a budget of 0
      // the first finished tile is swapped in and the next one stops the loop. Time is checked
      // between swaps, so the last swap may run past the budget.
      if (budgeted && applied > 0 && watch.ElapsedTicks() >= s.integrateBudgetTicks) {
        outOfTime = true;
        break;
      }
      // Jobs may be reading the meshes, so they are completed before the first swap. This is done
      // once per call, and not at all when no tile is ready.
      if (!readersDone) {
        nav_detail::CompleteReaders();
        readersDone = true;
      }
      Apply(m, key, t, *latest.result);
      ++applied;
      changed = true;
      // Must follow Apply, as the latest build lives in this list. An older job may still be
      // running, but it shares ownership of its input and result, so dropping the entry does not
      // pull them away.
      t.builds.clear();
      // A tile left without mesh data needs no state. The reference t is dead after this erase, so
      // nothing below may use it.
      if (t.ref == 0) m.tiles.erase(it);
      m.building.erase(m.building.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Bounds and the change notice are handled once per mesh after its swaps, not once per tile.
    if (changed) {
      nav_detail::RecomputeBounds(m);
      nav_detail::MeshChanged();
    }
  }
  Account(watch);
}

// A key stays in the building list until its tile is swapped in, so a finished build that is still
// waiting counts too.
bool NavMeshBuilder::IsBuilding() {
  for (const auto& m : nav_detail::S().meshes)
    if (!m->building.empty()) return true;
  return false;
}

void NavMeshBuilder::CompleteBuilds() {
  // With every handle completed first, the unbudgeted pass finds each latest build ready and
  // empties the building lists.
  nav_detail::CompleteAllBuilds();
  Integrate(false);
}

NavMeshBuilder::SceneMeshes NavMeshBuilder::ForScene(const Scene* scene) {
  SceneMeshes out;
  for (const auto& sources : nav_detail::S().loaded) {
    if (sources->scene != scene) continue;
    const AgentMesh* m = nav_detail::MeshFor(sources->agentTypeID);
    if (m == nullptr) continue;
    for (TileKey key : sources->tiles) {
      // Counted before the lookup, so a tile that is still building or came out empty adds to the
      // tiles but not to the polygons.
      ++out.tiles;
      auto it = m->tiles.find(key);
      if (it == m->tiles.end() || it->second.ref == 0) continue;
      if (const dtMeshTile* tile = m->mesh->getTileByRef(it->second.ref); tile != nullptr && tile->header != nullptr)
        out.polygons += tile->header->polyCount;
    }
  }
  return out;
}

int64_t NavMeshBuilder::lastCallTicks() { return nav_detail::S().stats.lastCallTicks; }
int64_t NavMeshBuilder::mainThreadTicks() { return nav_detail::S().stats.mainThreadTicks; }
int NavMeshBuilder::tilesBuilt() { return nav_detail::S().stats.tilesBuilt; }
int64_t NavMeshBuilder::workerTicks() { return nav_detail::S().stats.workerTicks; }
void NavMeshBuilder::SetIntegrateBudget(int64_t ticks) { nav_detail::S().integrateBudgetTicks = ticks; }

namespace nav_detail {

// Waits for superseded builds as well as the latest of each tile.
void CompleteAllBuilds() {
  for (auto& m : S().meshes)
    for (TileKey k : m->building)
      for (InFlightBuild& b : m->tiles[k].builds) b.handle.Complete();
}

void RebuildAll() {
  State& s = S();
  for (auto& scene : s.loaded) {
    AgentMesh* m = MeshFor(scene->agentTypeID);
    if (m == nullptr) continue;
    // Running jobs may still share the old record, so it is copied and replaced rather than
    // changed in place. The colliders are not kept with it, hence no owners are passed for the
    // log.
    auto fresh = std::make_shared<SceneSources>(*scene);
    ComputeTiles(*fresh, *m, nullptr);
    scene = fresh;
  }
  // Starts only after every scene's tile list is renewed, since each request searches the lists of
  // all loaded scenes. Merging the lists builds a tile shared by several scenes once.
  for (auto& m : s.meshes) {
    std::vector<TileKey> all;
    for (const auto& scene : s.loaded)
      if (scene->agentTypeID == m->type.id) all.insert(all.end(), scene->tiles.begin(), scene->tiles.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    RequestBuilds(*m, all);
  }
  JobHandle::ScheduleBatchedJobs();
}

}  // namespace nav_detail

}  // namespace engine
