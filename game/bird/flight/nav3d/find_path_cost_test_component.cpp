/*
 * Drives a path cost helper from a scene component, either each frame or once on request. Both
 * ways start through StartMeasuring, which creates the helper on first use, and finish through
 * TakeResult, which stores the cost. A single request collects through a callback that queues
 * itself again until the job is done.
 */
#include "game/bird/flight/nav3d/find_path_cost_test_component.h"

#include "engine/log/log.h"
#include "game/core/updater/updater.h"

namespace game {

void FindPathCostTest::Describe(engine::TypeBuilder<FindPathCostTest>& t) {
  t.Field("testStart", &FindPathCostTest::testStart);
  t.Field("testEnd", &FindPathCostTest::testEnd);
  t.Field("extents", &FindPathCostTest::extents);
  t.Field("agentType", &FindPathCostTest::agentType);
  t.Field("areaMask", &FindPathCostTest::areaMask);
}

void FindPathCostTest::Awake() { SetEnabled(false); }

void FindPathCostTest::Update() {
  // The old result is taken first, because starting a new measurement discards the one in
  // progress.
  if (helper_ && helper_->InProgress()) TakeResult();
  StartMeasuring();
}

void FindPathCostTest::OnDestroy() {
  if (helper_) helper_->Dispose();
  helper_.reset();
}

bool FindPathCostTest::StartMeasuring() {
  if (!testStart || !testEnd) {
    engine::Debug::LogError("FindPathCostTest: testStart and testEnd must both be set", this);
    return false;
  }
  if (!helper_) helper_.emplace(kQueryNodes, extents, agentType, kIterations, areaMask);
  // Fields changed in the inspector count from the next measurement.
  helper_->extents = extents;
  helper_->agentType = agentType;
  helper_->areaMask = areaMask;
  helper_->StartFindCost(testStart->position(), testEnd->position(), true);
  return true;
}

void FindPathCostTest::TakeResult() {
  lastCost = helper_->EndFindCost();
  ++measurements;
}

void FindPathCostTest::FindCostOnce() {
  if (!StartMeasuring()) return;
  QueueCollect(engine::Ref<FindPathCostTest>(this));
}

void FindPathCostTest::QueueCollect(engine::Ref<FindPathCostTest> self) {
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;
  updater->AddSingleUpdate([self] {
    FindPathCostTest* t = self.Get();
    // The component may be gone by the time the callback runs, or Update may have taken the result
    // already.
    if (t == nullptr || !t->helper_ || !t->helper_->InProgress()) return;
    // Asked for early the result would be lost: wait for the frame after the job's.
    if (!t->helper_->LastHandle().IsCompleted()) {
      QueueCollect(self);
      return;
    }
    t->TakeResult();
    engine::Debug::Log(fmt::format("FindPathCostTest on '{}': cost {:.3f}", t->name(), t->lastCost), t);
  });
}

}  // namespace game
