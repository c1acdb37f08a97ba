#pragma once
// Ray casts in batches on the job system. The main thread fills commands, schedules them,
// and reads the results after completing the handle; worker threads cast meanwhile.
//
//   NativeArray<RaycastCommand> commands(n, Allocator::TempJob);
//   NativeArray<RaycastHit> results(n, Allocator::TempJob);
//   ... fill commands ...
//   JobHandle h = RaycastCommand::ScheduleBatch(commands, results, 8);
//   h.Complete();   // results[i].collider() is null where command i hit nothing
//
// The world is brought to the transforms when the batch is scheduled. Anything that changes
// the world (a step, a collider entering or leaving, a moved transform being synced) first
// completes the batches still running, so the casts never see the world change under them.

#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

struct RaycastCommand {
  Vector3 from;
  Vector3 direction;
  float distance = Mathf::Infinity;
  int layerMask = Physics::DefaultRaycastLayers;
  // Only one hit per command is supported (the nearest).
  int maxHits = 1;

  RaycastCommand() = default;
  RaycastCommand(Vector3 f, Vector3 d, float dist = Mathf::Infinity, int mask = Physics::DefaultRaycastLayers,
                 int hits = 1)
      : from(f), direction(d), distance(dist), layerMask(mask), maxHits(hits) {}

  // Casts commands[i] into results[i], at least `minCommandsPerJob` commands per job. The
  // arrays must stay alive until the handle is complete. Refused (an empty handle, nothing
  // written, an error logged) when the results are fewer than the commands or a command asks
  // for more than one hit.
  static JobHandle ScheduleBatch(const NativeArray<RaycastCommand>& commands, NativeArray<RaycastHit>& results,
                                 int minCommandsPerJob, JobHandle dependsOn = {});
};

}  // namespace engine
