// The buffer forms of the queries allocate nothing once the world's scratch space has grown:
// counted over many casts, as a frame of hand, pointer and obstacle checks would make them.
#include "engine/physics/physics_test_support.h"
#include "tests/support/allocation_counter.h"

namespace engine::physics_test {
namespace {

TEST_F(PhysicsTest, BufferQueriesAllocateNothing) {
  for (int i = 0; i < 40; ++i) Box("box", {static_cast<float>(i % 8), 0, static_cast<float>(i / 8) * 2.0f});
  Box("volume", {3, 0, 3}, {6, 2, 6})->SetIsTrigger(true);
  RaycastHit hits[16];
  Collider* colliders[16];
  auto pass = [&](int k) {
    Vector3 from{k * 0.07f, 0, -5};
    int n = Physics::RaycastNonAlloc(from, {0, 0, 1}, hits, 50);
    n += Physics::SphereCastNonAlloc(from, 0.3f, {0.1f, 0, 1}, hits, 50);
    n += Physics::OverlapSphereNonAlloc({k * 0.07f, 0, 3}, 1.5f, colliders);
    n += Physics::OverlapBoxNonAlloc({3, 0, 3}, {1, 1, 1}, colliders, Quaternion::Euler(0, k, 0));
    RaycastHit one;
    n += Physics::Raycast(from, {0, 0, 1}, one, 50);
    n += Physics::CheckSphere({3, 0, 3}, 0.5f);
    return n;
  };
  for (int k = 0; k < 100; ++k) pass(k);  // the scratch space grows here
  aerie::testing::AllocationCounter steady;
  int found = 0;
  for (int k = 0; k < 100; ++k) found += pass(k);
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_GT(found, 100);
}

}  // namespace
}  // namespace engine::physics_test
