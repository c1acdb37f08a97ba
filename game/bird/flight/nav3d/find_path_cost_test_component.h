#pragma once
// FindPathCostTest: a development component for looking at walking costs in a scene. It
// measures from `testStart` to `testEnd` with its own FindPathCostHelper (a 256-node query,
// 100 iterations): every frame while enabled (each frame takes the previous frame's result),
// and once on request (FindCostOnce: one-shot callbacks from the next frame on take the
// result once its job has finished, and log it). It disables itself when created, so a scene
// that carries it pays nothing until someone switches it on.
//
// Authored fields: testStart, testEnd (transforms), extents (half size of the box in which the
// points are mapped onto the mesh), agentType, areaMask (-1: every area).

#include <optional>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/bird/flight/nav3d/find_path_cost_helper.h"

namespace game {

class FindPathCostTest : public engine::Behaviour {
  AERIE_COMPONENT(FindPathCostTest, engine::Behaviour)

 public:
  static constexpr int kQueryNodes = 256;
  static constexpr int kIterations = 100;

  static void Describe(engine::TypeBuilder<FindPathCostTest>& t);

  // Starts one measurement, taken and logged by a later frame's one-shot callback.
  void FindCostOnce();

  engine::Ref<engine::Transform> testStart;
  engine::Ref<engine::Transform> testEnd;
  engine::Vector3 extents{1.0f, 2.0f, 1.0f};
  int agentType = 0;
  int areaMask = -1;

  // The last result taken (a length or a negative FindPathCost constant) and how many were.
  float lastCost = FindPathCost::PATH_NOT_FOUND;
  int measurements = 0;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Starts a computation between the two transforms; false (logged) when one is missing.
  bool StartMeasuring();
  void TakeResult();
  // Queues the one-shot that takes the result, again each frame until the job has finished.
  static void QueueCollect(engine::Ref<FindPathCostTest> self);

  std::optional<FindPathCostHelper> helper_;
};

}  // namespace game
