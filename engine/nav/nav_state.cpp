/*
 * Owns the state the navigation module shares: makes a Detour mesh and query for each agent type,
 * remakes them when the settings change and drops them when the engine world resets. Both
 * teardowns keep one order: builds in flight finish, registered readers finish, and only then are
 * the meshes freed, so no job still reads them. The generation then goes up, which makes older
 * handles invalid. The file also hooks the per-frame steps into the world and clamps search boxes
 * to the loaded tiles.
 */
#include "engine/nav/nav_state.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/object/world.h"

namespace engine::nav_detail {

namespace {

ReferenceLimits g_limits;

// Reset with the engine world, after its objects (and so its agents) are gone.
const bool kResetRegistered = (World::AddResetHook([] { ResetState(); }), true);

// Keeps a search box that ends just short of the tiles from being refused.
constexpr float kBoundsMargin = 0.5f;

}  // namespace

void SetReferenceLimits(ReferenceLimits limits) { g_limits = limits; }
ReferenceLimits referenceLimits() { return g_limits; }

AgentMesh::~AgentMesh() {
  // The crowd and the query work on the mesh, so they go before it. Detour's free calls accept
  // null, which is what a failed allocation leaves.
  crowd.reset();
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

State& S() {
  // Never destroyed: agents deleted during the engine's own teardown still reach it.
  static State* s = new State();
  return *s;
}

uint32_t Generation() { return S().generation.load(std::memory_order_acquire); }

void EnsureMeshes() {
  State& s = S();
  if (s.meshesMade) return;
  // Set before the work, so an agent type whose mesh fails is logged once and not tried again on
  // every call.
  s.meshesMade = true;
  s.settingsVersion = NavigationSettings::version();
  s.meshes.clear();
  for (const NavMeshAgentType& type : NavigationSettings::agentTypes()) {
    auto m = std::make_unique<AgentMesh>();
    m->type = type;
    const TileBuildConfig config = MakeConfig(type);
    dtNavMeshParams params{};
    params.tileWidth = params.tileHeight = TileWorldSize(config);
    // With the default limits this is 1024 tiles of 4096 polygons: 10 + 12 bits, leaving 10 of the
    // 32 for the salt.
    params.maxTiles = 1 << g_limits.tileBits;
    params.maxPolys = 1 << g_limits.polyBits;
    m->mesh = dtAllocNavMesh();
    m->query = dtAllocNavMeshQuery();
    if (m->mesh == nullptr || dtStatusFailed(m->mesh->init(&params)) || m->query == nullptr ||
        dtStatusFailed(m->query->init(m->mesh, 256))) {
      Debug::LogError(
          fmt::format("Navigation: the mesh of agent type {} ('{}') could not be made", type.id, type.name));
      continue;
    }
    s.meshes.push_back(std::move(m));
  }
  s.meshesById.clear();
  for (auto& m : s.meshes) s.meshesById.push_back(m.get());
  std::sort(s.meshesById.begin(), s.meshesById.end(), [](auto* a, auto* b) { return a->type.id < b->type.id; });
}

AgentMesh* MeshFor(int agentTypeID) {
  for (auto& m : S().meshes)
    if (m->type.id == agentTypeID) return m.get();
  return nullptr;
}

void Attach() {
  State& s = S();
  World& w = World::Current();
  // Hooks each world once. ResetState clears the pointer, so a new world is hooked even if it
  // lands at the old address.
  if (s.attached == &w) return;
  s.attached = &w;
  w.AddStepHandler("AIUpdatePostScript", [] { UpdateAgents(); });
  // While time is simulated the frame's tile builds are done by now (the step completed every
  // job): they swap in before the frame ends, so a scene's mesh is in before its objects wake.
  w.AddStepHandler("CompleteScheduledJobs", [] {
    if (Time::mode() != TimeMode::Simulated) return;
    CompleteAllBuilds();
    NavMeshBuilder::Integrate(false);
  });
}

void CompleteReaders() {
  State& s = S();
  if (s.readers.empty()) return;
  JobHandle::CompleteAll(s.readers);
  s.readers.clear();
}

void OnSettingsChanged() {
  State& s = S();
  // With no meshes made yet there is nothing to replace; the first EnsureMeshes reads the new
  // settings.
  if (!s.meshesMade) return;
  CompleteAllBuilds();
  CompleteReaders();
  DetachAllAgents();
  s.meshesById.clear();
  s.meshes.clear();
  s.meshesMade = false;
  s.generation.fetch_add(1, std::memory_order_acq_rel);
  EnsureMeshes();
  // The loaded geometry is kept, unlike in ResetState, so the new meshes can be filled from it.
  RebuildAll();
  ++s.meshChanges;
}

void MeshChanged() {
  ++S().meshChanges;
  RetryAgents();
}

void ResetState() {
  State& s = S();
  CompleteAllBuilds();
  CompleteReaders();
  s.agents.clear();
  s.meshesById.clear();
  s.meshes.clear();
  s.meshesMade = false;
  s.loaded.clear();
  s.meshChanges = 0;
  s.stats = Stats{};
  s.attached = nullptr;
  s.integrateBudgetTicks = 15000;
  s.generation.fetch_add(1, std::memory_order_acq_rel);
}

void RecomputeBounds(AgentMesh& m) {
  const dtNavMesh* mesh = m.mesh;
  bool any = false;
  Vector3 lo, hi;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile == nullptr || tile->header == nullptr) continue;
    const Vector3 a(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
    const Vector3 b(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
    // The first tile sets the box outright; otherwise the origin would be drawn into it.
    lo = any ? Vector3::Min(lo, a) : a;
    hi = any ? Vector3::Max(hi, b) : b;
    any = true;
  }
  const Vector3 margin(kBoundsMargin, kBoundsMargin, kBoundsMargin);
  m.boundsMin = lo - margin;
  m.boundsMax = hi + margin;
}

bool ClampToMesh(const AgentMesh& m, const float* center, const float* halfExtents, float* outCenter,
                 float* outHalfExtents) {
  if (m.loadedTiles == 0) return false;
  const float lo[3] = {m.boundsMin.x, m.boundsMin.y, m.boundsMin.z};
  const float hi[3] = {m.boundsMax.x, m.boundsMax.y, m.boundsMax.z};
  for (int i = 0; i < 3; ++i) {
    // A box of half extent 1e9 round 0 against bounds of -10.5 to 10.5 becomes centre 0, half
    // extent 10.5.
    const float a = std::max(center[i] - halfExtents[i], lo[i]);
    const float b = std::min(center[i] + halfExtents[i], hi[i]);
    // Written as a negation so that NaN is refused too. Axes already done stay written, so the
    // outputs count only when the result is true.
    if (!(a <= b)) return false;
    outCenter[i] = (a + b) * 0.5f;
    outHalfExtents[i] = (b - a) * 0.5f;
  }
  return true;
}

}  // namespace engine::nav_detail
