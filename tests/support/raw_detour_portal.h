#pragma once
// The edge between two linked polygons of a Detour mesh, read straight from the first
// polygon's links the way a plain Detour user reads it (the packaged Detour keeps its own
// portal function private). Benchmarks and tests compare the engine's navigation with it.

#include <DetourCommon.h>
#include <DetourNavMesh.h>

namespace aerie::testing {

// False when `from` is not a polygon of the mesh or has no link to `to`.
inline bool RawDetourPortal(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* left, float* right) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &tile, &poly))) return false;
  for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
    const dtLink& link = tile->links[i];
    if (link.ref != to) continue;
    const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
    const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
      dtVlerp(left, v0, v1, link.bmin / 255.0f);
      dtVlerp(right, v0, v1, link.bmax / 255.0f);
    } else {
      dtVcopy(left, v0);
      dtVcopy(right, v1);
    }
    return true;
  }
  return false;
}

}  // namespace aerie::testing
