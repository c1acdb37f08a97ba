#pragma once
// NavMeshWorld: the handle of the navigation meshes that queries read. The default world is
// valid while at least one tile of any agent type's mesh is loaded; a handle from before the
// engine world's reset (or a change of the navigation settings) reads as invalid for good.
//
// Jobs that read the meshes (path searches on worker threads, say) are registered with
// AddDependency: before the meshes change (a finished tile swaps in, a tile goes) every
// registered job is completed, so no job ever reads a mesh while it changes.

#include <cstdint>

#include "engine/jobs/job_handle.h"

namespace engine {

class NavMeshWorld {
 public:
  NavMeshWorld() = default;

  static NavMeshWorld GetDefaultWorld();

  bool IsValid() const;
  // Main thread. Ignored on an invalid handle's old world.
  void AddDependency(JobHandle job);

  friend bool operator==(NavMeshWorld, NavMeshWorld) = default;

 private:
  friend class NavMeshQuery;
  explicit NavMeshWorld(uint32_t generation) : generation_(generation) {}
  uint32_t generation_ = 0;
};

}  // namespace engine
