#pragma once
// Internal to the navigation module: the state its pieces share. One tiled Detour mesh per
// agent type of the settings, the geometry of every loaded scene, the tile builds in flight,
// the jobs that read the meshes, and the enabled agents. All of it belongs to the engine world
// and goes with its reset.
//
// Threads: everything here is changed on the main thread only. Worker jobs read the meshes
// through queries; a mesh changes (tiles swap in or out, meshes are remade) only after every
// registered reader has completed (CompleteReaders).

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/job_handle.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/nav/navigation_settings.h"

namespace engine {

class NavMeshAgent;
class Scene;
struct CollisionMesh;
class World;

namespace nav_detail {

class Crowd;

// The split of a 32-bit polygon reference: tile bits + polygon bits, the rest (at least 10
// bits) is the salt that tells a rebuilt tile's polygons from the old ones.
struct ReferenceLimits {
  int tileBits = 10;  // at most 1024 tiles per mesh
  int polyBits = 12;  // at most 4096 polygons per tile
};
// Meshes made after this call use these limits (tests lower them to reach them quickly).
void SetReferenceLimits(ReferenceLimits limits);
ReferenceLimits referenceLimits();

struct TileKey {
  int x = 0;
  int z = 0;
  friend auto operator<=>(const TileKey&, const TileKey&) = default;
};

// Height samples of a terrain, in metres.
struct TerrainSamples {
  int resolutionX = 0;
  int resolutionZ = 0;
  std::vector<float> heights;
  Vector3 size;
};

// One collider's shape as it was when its scene loaded, in world space.
struct NavSource {
  enum class Shape : uint8_t { Box, Sphere, Capsule, Mesh, Terrain };
  Shape shape = Shape::Box;
  uint8_t area = 0;
  // Box: the unit cube (corners at +-0.5) to world. Sphere and capsule: the shape's frame
  // (centre, rotation; the capsule's axis along local y). Mesh: the collider's object to world.
  // Terrain: the translation to the terrain's corner.
  Matrix4x4 matrix;
  float radius = 0.0f;       // sphere, capsule
  float halfSegment = 0.0f;  // capsule: half the distance between the centres of its caps
  std::shared_ptr<const CollisionMesh> mesh;
  std::shared_ptr<const TerrainSamples> terrain;
  Vector3 boundsMin, boundsMax;
};

// The geometry one loaded scene gives one agent type's mesh; never changed once made, so tile
// jobs read it freely.
struct SceneSources {
  const Scene* scene = nullptr;
  int agentTypeID = 0;
  std::vector<NavSource> sources;
  std::vector<TileKey> tiles;  // the tiles it touches, sorted
};

struct TileBuildResult;

struct InFlightBuild {
  uint64_t generation = 0;
  JobHandle handle;
  std::shared_ptr<TileBuildResult> result;
};

struct TileState {
  dtTileRef ref = 0;       // the tile in the mesh, 0 when none
  uint64_t requested = 0;  // generation of the latest build asked for
  std::vector<InFlightBuild> builds;
};

struct AgentMesh {
  AgentMesh() = default;
  ~AgentMesh();
  AgentMesh(const AgentMesh&) = delete;
  AgentMesh& operator=(const AgentMesh&) = delete;

  NavMeshAgentType type;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;  // main thread only: placement, sampling, path lengths
  std::map<TileKey, TileState> tiles;
  std::vector<TileKey> building;  // tiles with builds in flight
  int loadedTiles = 0;
  Vector3 boundsMin, boundsMax;  // of the loaded tiles (a little wider)
  std::unique_ptr<Crowd> crowd;
};

struct Stats {
  int tilesBuilt = 0;           // builds finished and swapped in (or found empty)
  int64_t workerTicks = 0;      // summed over those builds
  int64_t mainThreadTicks = 0;  // scene loads, unloads and integration, since the reset
  int64_t lastCallTicks = 0;    // of the last of those calls
};

struct State {
  std::atomic<uint32_t> generation{1};  // bumped when the meshes are remade or dropped
  int settingsVersion = 0;              // of the meshes made
  bool meshesMade = false;
  std::vector<std::unique_ptr<AgentMesh>> meshes;           // in the order of the settings' agent types
  std::vector<AgentMesh*> meshesById;                       // the same, by ascending agent type id
  std::vector<std::shared_ptr<const SceneSources>> loaded;  // in load order
  std::vector<JobHandle> readers;
  std::vector<NavMeshAgent*> agents;  // enabled agents, in creation order
  uint64_t meshChanges = 0;
  Stats stats;
  World* attached = nullptr;
  int64_t integrateBudgetTicks = 15000;  // 1.5 ms
};

State& S();
uint32_t Generation();
// Makes the meshes for the current settings (main thread). A query, a sampling, a build or an
// agent calls it first.
void EnsureMeshes();
// Null for an agent type the settings do not have.
AgentMesh* MeshFor(int agentTypeID);
// Hooks the per-frame steps into the current engine world.
void Attach();
// Completes every registered reader of the meshes.
void CompleteReaders();
// The settings changed: the meshes are remade and built again from the loaded geometry.
void OnSettingsChanged();
// The mesh of an agent type changed: agents waiting for it try again.
void MeshChanged();
// Everything is dropped (the engine world's reset).
void ResetState();

// Kept in nav_mesh_builder.cpp: every tile built again from the loaded geometry (after a
// settings change); every build in flight waited for.
void RebuildAll();
void CompleteAllBuilds();
// Kept in nav_mesh_agent.cpp: the agents' frame, placing agents that wait for the mesh, and
// letting go of the crowds (before the meshes go).
void UpdateAgents();
void RetryAgents();
void DetachAllAgents();
// Recomputes the box of the mesh's tiles.
void RecomputeBounds(AgentMesh& m);

// The search box clamped to the mesh's box; false when they do not meet (or the mesh holds no
// tile). Queries clamp their search boxes, so that a huge box never walks millions of empty
// tile cells.
bool ClampToMesh(const AgentMesh& m, const float* center, const float* halfExtents, float* outCenter,
                 float* outHalfExtents);

// Detour's nearest polygon (as findNearestPoly measures it: a point over a polygon is as near
// as its height above it less the step height) within the box, the box clamped to the mesh
// first. Safe on worker threads with the query's own dtNavMeshQuery.
dtPolyRef FindNearestPoly(const AgentMesh& m, const dtNavMeshQuery& q, const float* center, const float* halfExtents,
                          const dtQueryFilter& filter, float* nearest);
// The end points of the edge between two linked polygons of a mesh (clamped to the part the
// link covers at a tile's edge); false when they are not linked.
bool PortalPoints(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* left, float* right);

}  // namespace nav_detail
}  // namespace engine
