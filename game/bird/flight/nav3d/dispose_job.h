#pragma once
// AStar3D::DisposeJob: a job that holds one route array and does nothing else; scheduled after
// the search that writes the array, it releases the array once that search has run (see
// DisposeJobGeneric, which it is made of).

#include <utility>

#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/bird/flight/nav3d/dispose_job_generic.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {

struct AStar3D::DisposeJob {
  engine::NativeArray<PathData::PathNodeData> array;

  void Execute() {}

  engine::JobHandle Schedule(engine::JobHandle dependsOn = {}) && {
    return std::move(DisposeJobGeneric<PathData::PathNodeData>{std::move(array)}).Schedule(dependsOn);
  }
};

}  // namespace game
