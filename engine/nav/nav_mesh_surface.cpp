/*
 * Binds the authored field names to the members that hold a surface's settings.
 */
#include "engine/nav/nav_mesh_surface.h"

namespace engine {

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentTypeID", &NavMeshSurface::agentTypeID_);
  t.Field("layerMask", &NavMeshSurface::layerMask_);
  t.Field("defaultArea", &NavMeshSurface::defaultArea_);
}

}  // namespace engine
