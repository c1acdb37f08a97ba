/*
 * Checks a batch of ray commands on the calling thread, then casts them in jobs that read and
 * write the arrays through raw pointers. A batch that fails a check returns before the world is
 * synced or a result is written. The scheduled handle is given to the world as a pending query, so
 * that later changes to the world can wait for it.
 */
#include "engine/physics/raycast_command.h"

#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

JobHandle RaycastCommand::ScheduleBatch(const NativeArray<RaycastCommand>& commands, NativeArray<RaycastHit>& results,
                                        int minCommandsPerJob, JobHandle dependsOn) {
  if (!commands.IsCreated() || !results.IsCreated()) {
    Debug::LogError("RaycastCommand.ScheduleBatch: the command and result arrays must be created");
    return {};
  }
  if (results.Length() < commands.Length()) {
    Debug::LogErrorFormat("RaycastCommand.ScheduleBatch: {} results cannot hold {} commands", results.Length(),
                          commands.Length());
    return {};
  }
  for (size_t i = 0; i < commands.Length(); ++i)
    if (commands[i].maxHits != 1) {
      Debug::LogErrorFormat("RaycastCommand.ScheduleBatch: command {} asks for {} hits; only one is supported", i,
                            commands[i].maxHits);
      return {};
    }
  PhysicsWorld& w = PhysicsWorld::Instance();
  w.SyncTransforms();
  const RaycastCommand* in = commands.data();
  RaycastHit* out = results.data();
  const PhysicsWorld* world = &w;
  // Only the trigger setting is taken from this filter, resolved once before the jobs start; each
  // command brings its own layer mask.
  QueryFilter triggers = w.MakeFilter(~0, QueryTriggerInteraction::UseGlobal);
  bool hitTriggers = triggers.hitTriggers;
  JobHandle h = JobSystem::ScheduleBatch(
      static_cast<int>(commands.Length()), minCommandsPerJob < 1 ? 1 : minCommandsPerJob,
      [in, out, world, hitTriggers](int begin, int end) {
        for (int i = begin; i < end; ++i) {
          const RaycastCommand& c = in[i];
          RaycastHit hit;
          if (!world->RaycastClosestThreadSafe(c.from, c.direction, c.distance, {c.layerMask, hitTriggers}, hit))
            hit = RaycastHit{};
          out[i] = hit;
        }
      },
      dependsOn);
  w.AddPendingQueries(h);
  JobHandle::ScheduleBatchedJobs();
  return h;
}

}  // namespace engine
