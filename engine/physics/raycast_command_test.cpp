/*
 * Checks batched ray casts against single casts, the wait that a world change imposes on a running
 * batch, and the refusal of bad input. The fixture lays out the same scene for each test, and the
 * rays come from a formula, so a failing index can be repeated.
 */
#include "engine/physics/raycast_command.h"
#include "engine/jobs/job_system.h"
#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

// A field of boxes on two layers with a trigger among them, and a fan of rays over it.
class RaycastCommandTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The sum i + j sets both height and layer: for i = 1, j = 2 it is 3, which gives height 0 and
    // layer 8.
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        Box("box", {i * 2.0f, (i + j) % 3 * 0.5f, j * 2.0f}, Vector3::one, (i + j) % 2 ? 8 : 0);
    Box("trigger", {5, 3, 5}, {4, 1, 4})->SetIsTrigger(true);
  }
  void TearDown() override {
    JobSystem::Reset();
    PhysicsTest::TearDown();
  }
  // Every fifth ray sees only layer 8, and every fourth reaches 9 instead of 20, ending near
  // height 1. Ray 20 is both.
  static RaycastCommand Ray(int k) {
    int mask = k % 5 == 0 ? (1 << 8) : Physics::DefaultRaycastLayers;
    return RaycastCommand({k * 0.13f, 10, k * 0.11f}, {0.01f * (k % 7), -1, 0.02f * (k % 3)}, k % 4 ? 20.0f : 9.0f,
                          mask);
  }
};

TEST_F(RaycastCommandTest, BatchesGiveWhatSingleCastsGive) {
  // With no workers and with three, the results must be the same.
  for (int workers : {0, 3}) {
    SCOPED_TRACE(workers);
    JobSystem::SetWorkerCount(workers);
    const int n = 100;
    NativeArray<RaycastCommand> commands(n, Allocator::TempJob);
    NativeArray<RaycastHit> results(n, Allocator::TempJob);
    for (int k = 0; k < n; ++k) commands[k] = Ray(k);
    JobHandle h = RaycastCommand::ScheduleBatch(commands, results, 8);
    h.Complete();
    int hits = 0;
    for (int k = 0; k < n; ++k) {
      RaycastHit single;
      bool found = Physics::Raycast(commands[k].from, commands[k].direction, single, commands[k].distance,
                                    commands[k].layerMask);
      ASSERT_EQ(results[k].collider() != nullptr, found) << k;
      if (!found) continue;
      ++hits;
      EXPECT_EQ(results[k].collider(), single.collider()) << k;
      EXPECT_FLOAT_EQ(results[k].distance, single.distance) << k;
    }
    // Guards the comparison itself: were all rays to hit or nearly all to miss, agreement would
    // prove little.
    EXPECT_GT(hits, 30);
    EXPECT_LT(hits, n);
  }
}

TEST_F(RaycastCommandTest, ChangingTheWorldWaitsForRunningBatches) {
  const int n = 64;
  NativeArray<RaycastCommand> commands(n, Allocator::TempJob);
  NativeArray<RaycastHit> results(n, Allocator::TempJob);
  for (int k = 0; k < n; ++k) commands[k] = RaycastCommand({0, 10, 0}, {0, -1, 0}, 20);
  JobHandle h = RaycastCommand::ScheduleBatch(commands, results, 4);
  // Moving the box under the rays and casting again: the batch has finished first and saw
  // the box where it was.
  GameObject* first = GameObject::Find("box");
  // All the boxes share this name. The test needs the one at the origin, where the rays point.
  first->transform()->SetPosition({50, 0, 0});
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20));
  // Nothing here called Complete, so the sync must have done the waiting.
  EXPECT_TRUE(h.IsCompleted());
  for (int k = 0; k < n; ++k) ASSERT_NE(results[k].collider(), nullptr);
}

TEST_F(RaycastCommandTest, BadBatchesAreRefused) {
  LogCapture capture;
  NativeArray<RaycastCommand> commands(4, Allocator::TempJob);
  NativeArray<RaycastHit> small(2, Allocator::TempJob);
  JobHandle none;
  EXPECT_EQ(RaycastCommand::ScheduleBatch(commands, small, 1), none);
  EXPECT_TRUE(capture.Contains(LogType::Error, "2 results cannot hold 4 commands"));
  NativeArray<RaycastHit> results(4, Allocator::TempJob);
  commands[2].maxHits = 3;
  EXPECT_EQ(RaycastCommand::ScheduleBatch(commands, results, 1), none);
  EXPECT_TRUE(capture.Contains(LogType::Error, "asks for 3 hits"));
  NativeArray<RaycastCommand> gone;
  EXPECT_EQ(RaycastCommand::ScheduleBatch(gone, results, 1), none);
  // A command with bad numbers finds nothing.
  commands[2] = RaycastCommand({std::nanf(""), 0, 0}, {0, -1, 0});
  // The new command also put maxHits back to 1, so this batch is accepted and the NaN gets as far
  // as the cast.
  RaycastCommand::ScheduleBatch(commands, results, 1).Complete();
  EXPECT_EQ(results[2].collider(), nullptr);
}

}  // namespace
}  // namespace engine::physics_test
