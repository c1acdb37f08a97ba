#pragma once
// Internal to the navigation module: building one tile of one agent type's mesh from the
// geometry of the loaded scenes, with Recast. Runs on a worker thread: it reads only its input
// and writes only its result.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_state.h"
#include "engine/nav/navigation_settings.h"

namespace engine::nav_detail {

struct TileBuildConfig {
  NavMeshAgentType agent;
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
  int tileSize = 256;
  int maxPolys = 4096;  // what a tile may hold within the polygon references
};

struct TileBuildInput {
  TileBuildConfig config;
  TileKey key;
  std::vector<std::shared_ptr<const SceneSources>> scenes;
};

struct TileBuildResult {
  TileBuildResult() = default;
  ~TileBuildResult();
  TileBuildResult(const TileBuildResult&) = delete;
  TileBuildResult& operator=(const TileBuildResult&) = delete;

  // The Detour tile (allocated with dtAlloc), or null for a tile with no walkable surface or
  // one that failed (see errors).
  unsigned char* data = nullptr;
  int size = 0;
  int polyCount = 0;
  int triangleCount = 0;  // triangles of the input within the tile
  std::vector<std::string> errors;
  int64_t workerTicks = 0;

  // Hands the data over (to the mesh).
  unsigned char* Release();
};

TileBuildConfig MakeConfig(const NavMeshAgentType& agent);
// The edge of a tile in metres, and the border of cells built around it (the agent radius and
// a little more, so that tiles join without seams).
float TileWorldSize(const TileBuildConfig& c);
int BorderCells(const TileBuildConfig& c);

void BuildTile(const TileBuildInput& in, TileBuildResult& out);

// The triangles of a source within an xz box, appended: three vertex indices per triangle
// into `verts` (x, y, z each) with the outward faces winding as the engine's meshes do
// (cross(b - a, c - a) points out).
void AppendTriangles(const NavSource& s, const float* bmin, const float* bmax, std::vector<float>& verts,
                     std::vector<int>& tris);

}  // namespace engine::nav_detail
