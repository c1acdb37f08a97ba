/*
 * Ties a handle to the meshes by a generation number: when the meshes are remade or dropped the
 * number goes up, and older handles stop matching.
 */
#include "engine/nav/nav_mesh_world.h"

#include <algorithm>

#include "engine/nav/nav_state.h"

namespace engine {

NavMeshWorld NavMeshWorld::GetDefaultWorld() {
  nav_detail::EnsureMeshes();
  nav_detail::Attach();
  return NavMeshWorld(nav_detail::Generation());
}

bool NavMeshWorld::IsValid() const {
  // The counter starts at 1, so 0 marks a handle made without a world.
  if (generation_ == 0 || generation_ != nav_detail::Generation()) return false;
  const auto& meshes = nav_detail::S().meshes;
  return std::any_of(meshes.begin(), meshes.end(), [](const auto& m) { return m->loadedTiles > 0; });
}

void NavMeshWorld::AddDependency(JobHandle job) {
  if (generation_ != nav_detail::Generation() || job.IsCompleted()) return;
  auto& readers = nav_detail::S().readers;
  // Jobs done by now need no waiting; dropping them keeps the list short.
  std::erase_if(readers, [](JobHandle h) { return h.IsCompleted(); });
  readers.push_back(job);
}

}  // namespace engine
