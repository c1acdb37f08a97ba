#pragma once
// AStar3D::PathDataInternal: the pooled route object behind every PathData an AStar3D hands
// out. It carries its search job: the job's route array (50 entries) and result array (1) are
// made per request and released when the route is returned; the job reads the graph through
// read-only views.
//
// States: pooled (isPooled); searching (hasBeenStarted, job not complete, result NONE); done
// (job complete; result becomes the job's result at the first CheckResult); pooled again.

#include "engine/jobs/job_handle.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/bird/flight/nav3d/find_path_async_job.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {

class AStar3D::PathDataInternal final : public AStar3D::PathData {
 public:
  explicit PathDataInternal(const AStar3D* owner) : owner_(owner) {}

  bool isPooled = false;
  engine::JobHandle jobHandle;
  FindPathAsyncJob job;
  bool hasBeenStarted = false;

  void CheckResult() override;
  bool IsDone() const override { return jobHandle.IsCompleted(); }
  int count() const override { return static_cast<int>(job.returnPathNodes.Length()); }
  engine::Vector3 Item(int index) const override;
  bool IsPortal(int index) const override;
  float GetPortalHalfSize(int index) const override;

  void Reset() { result = PathResult::NONE; }

  const AStar3D* owner() const { return owner_; }

 private:
  friend class AStar3D;
  const AStar3D* owner_;
  // While a route returned mid-search drains: the last job that still uses its data.
  engine::JobHandle drainHandle_;
};

}  // namespace game
