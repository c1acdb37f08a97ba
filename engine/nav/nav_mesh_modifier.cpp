/*
 * Ties the modifier's settings to the field names under which its type description exposes them.
 */
#include "engine/nav/nav_mesh_modifier.h"

namespace engine {

void NavMeshModifier::Describe(TypeBuilder<NavMeshModifier>& t) {
  t.Field("overrideArea", &NavMeshModifier::overrideArea_);
  t.Field("area", &NavMeshModifier::area_);
  t.Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild_);
}

}  // namespace engine
