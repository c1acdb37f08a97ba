/*
 * Checks rigid bodies end to end: a test gives a sphere a body, applies forces, velocities or
 * poses, advances the world and compares the result with values worked out by hand. Velocity
 * changes show at once, so several tests read the velocity without a step; poses change when the
 * world steps. A step follows transforms that were moved, simulates, and writes the simulated
 * poses back. Tests that loop over cases destroy the object at the end of each pass, so that
 * bodies placed at the same spot do not meet.
 */
#include <cmath>

#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // The sphere is made first, so the body finds its collider already on the object. Gravity is off
  // unless asked for, and the default angular drag of 0.05 is cleared, so a velocity read later
  // shows what the test applied and nothing else.
  Rigidbody* Body(Vector3 position, float mass = 1.0f, bool gravity = false) {
    SphereCollider* s = Sphere("body", position);
    auto* b = s->gameObject()->AddComponent<Rigidbody>();
    b->SetMass(mass);
    b->SetUseGravity(gravity);
    b->SetAngularDrag(0.0f);
    return b;
  }
};

// Force and Impulse are divided by the mass; Force and Acceleration are multiplied by the step.
// For this body that gives 0.1, 0.2, 5 and 10 m/s in the order of the table.
TEST_F(BodyTest, ForceModesChangeVelocityByTheirOwnRule) {
  // A 2 kg body at rest, pushed with 10 along x, then one 0.02 s step.
  struct Case {
    ForceMode mode;
    float expected;
  } cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody* b = Body({0, 0, 0}, 2.0f);
    b->AddForce({10, 0, 0}, c.mode);
    Physics::Simulate(0.02f);
    EXPECT_NEAR(b->velocity().x, c.expected, 1e-4f);
    // The position moves by the new velocity over the whole step, not by the average of old and
    // new: an impulse giving 5 m/s moves the body 0.1 m.
    EXPECT_NEAR(b->transform()->position().x, c.expected * 0.02f, 1e-5f);
    Object::DestroyImmediate(b->gameObject());
  }
}

TEST_F(BodyTest, ABodySwitchedOffAndOnAgainKeepsItsMassAndMoves) {
  // A pooled object is switched off when it goes back to its pool and on when it is handed out
  // again: the body leaves the world with its collider and must come back whole.
  Rigidbody* b = Body({0, 0, 0}, 2.0f);
  // The second round catches state that survives leaving the world once but is lost or doubled
  // when it happens again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    // Velocity is kept while the body is out of the world, so the 5 m/s of the first round has to
    // be cleared before the next impulse is measured.
    b->SetVelocity({0, 0, 0});
    b->AddForce({10, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(b->velocity().x, 5.0f, 1e-4f) << "its 2 kg still count";
    // The second round starts where the first one ended, so the distance is measured from here: 5
    // m/s for 0.02 s is 0.1 m.
    const float before = b->transform()->position().x;
    Physics::Simulate(0.02f);
    EXPECT_NEAR(b->transform()->position().x - before, 0.1f, 1e-4f);
  }
}

TEST_F(BodyTest, RelativeForcesAndTorques) {
  Rigidbody* b = Body({0, 0, 0});
  b->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // local forward is world +x
  // No step runs between the turn and this push, so the body has to use the transform's new
  // rotation and not the pose of its last step.
  b->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(b->velocity().x, 3.0f, 1e-4f);
  EXPECT_NEAR(b->velocity().z, 0.0f, 1e-4f);

  b->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(b->angularVelocity().y, 2.0f, 1e-4f);
  // A push off-centre both moves and spins the body.
  Rigidbody* c = Body({10, 0, 0});
  // The lever arm (1, 0, 0) crossed with the impulse (0, 0, 1) gives (0, -1, 0), a spin about y.
  // Its exact rate depends on the sphere's inertia, so the test asks only for a clear spin, while
  // the linear part is exactly 1 m/s for 1 kg.
  c->AddForceAtPosition({0, 0, 1}, {11, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(c->velocity().z, 1.0f, 1e-4f);
  EXPECT_GT(std::fabs(c->angularVelocity().y), 0.1f);
}

TEST_F(BodyTest, ExplosionsFallOffLinearlyAndLiftByTheUpwardsModifier) {
  // Each component of a unit vector at 45 degrees. In the upwards case the push comes from (0, -5,
  // 0), so its direction to (5, 0, 0) is (s, s, 0); the strength still uses the true distance, 100
  // * (1 - 5 / 10) = 50.
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* label;
    Vector3 body;
    float mass;
    float radius, upwards;
    ForceMode mode;
    Vector3 expected;
  } cases[] = {
      {"half way out", {0, 0, 5}, 1, 10, 0, ForceMode::Impulse, {0, 0, 50}},
      {"heavier body, same impulse", {0, 0, 5}, 2, 10, 0, ForceMode::Impulse, {0, 0, 25}},
      {"velocity change ignores mass", {0, 0, 5}, 2, 10, 0, ForceMode::VelocityChange, {0, 0, 50}},
      {"at the rim", {10, 0, 0}, 1, 10, 0, ForceMode::Impulse, {0, 0, 0}},
      {"beyond the radius", {0, 0, 12}, 1, 10, 0, ForceMode::Impulse, {0, 0, 0}},
      {"radius 0 is full strength anywhere", {0, 0, 40}, 1, 0, 0, ForceMode::Impulse, {0, 0, 100}},
      {"upwards modifier tilts, falloff by the true distance",
       {5, 0, 0},
       1,
       10,
       5,
       ForceMode::Impulse,
       {50 * s, 50 * s, 0}},
      {"at the centre it pushes up", {0, 0, 0}, 1, 10, 0, ForceMode::Impulse, {0, 100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rigidbody* b = Body(c.body, c.mass);
    // At the very centre there is no direction to push along, and the expected result is the full
    // strength straight up.
    b->AddExplosionForce(100.0f, {0, 0, 0}, c.radius, c.upwards, c.mode);
    Vector3 v = b->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
    Object::DestroyImmediate(b->gameObject());
  }
}

TEST_F(BodyTest, GravityDragConstraintsAndKinematicBodies) {
  Rigidbody* falling = Body({0, 0, 0}, 1, true);
  Rigidbody* floating = Body({5, 0, 0}, 1, false);
  Rigidbody* pinned = Body({10, 0, 0}, 1, true);
  pinned->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  Rigidbody* dragged = Body({15, 0, 0});
  dragged->SetDrag(1.0f);
  dragged->SetVelocity({10, 0, 0});
  Physics::Simulate(0.02f);
  EXPECT_NEAR(falling->velocity().y, -9.81f * 0.02f, 1e-4f);
  EXPECT_EQ(floating->velocity().y, 0.0f);
  EXPECT_EQ(pinned->transform()->position().y, 0.0f);
  // Drag divides the velocity by 1 + drag * dt, giving 10 / 1.02 = 9.804. Multiplying by 1 - drag
  // * dt would give 9.8, which the tolerance rejects.
  EXPECT_NEAR(dragged->velocity().x, 10.0f / (1.0f + 0.02f), 1e-3f);

  // Gravity changes while the bodies are already in the world, so they must pick up the new value
  // rather than keep the one they entered with.
  Physics::SetGravity({0, 0, -2});
  Physics::Simulate(0.02f);
  EXPECT_NEAR(falling->velocity().z, -2.0f * 0.02f, 1e-4f);
  EXPECT_NEAR(Physics::gravity().z, -2.0f, 0.0f);
  falling->SetUseGravity(false);
  Vector3 before = falling->velocity();
  Physics::Simulate(0.02f);
  EXPECT_NEAR(falling->velocity().z, before.z, 1e-5f);

  // A kinematic body goes where it is sent, ignores forces and reports no gravity.
  Rigidbody* k = Body({20, 0, 0}, 1, true);
  // The body turns kinematic before the push, so the velocity change of 100 must have no effect on
  // where it goes.
  k->SetIsKinematic(true);
  k->AddForce({100, 0, 0}, ForceMode::VelocityChange);
  k->MovePosition({21, 0, 0});
  k->MoveRotation(Quaternion::Euler(0, 90, 0));
  Physics::Simulate(0.02f);
  EXPECT_NEAR(k->transform()->position().x, 21.0f, 1e-5f);
  EXPECT_NEAR(k->transform()->position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(k->transform()->eulerAngles().y, 90.0f, 1e-2f);
  // A move target is good for one step. Without a new one the body must rest at 21, not carry on
  // at the 50 m/s it needed to get there.
  Physics::Simulate(0.02f);
  EXPECT_NEAR(k->transform()->position().x, 21.0f, 1e-5f);
}

TEST_F(BodyTest, AKinematicBodyPushesADynamicOne) {
  Rigidbody* pusher = Body({0, 0, 0});
  pusher->SetIsKinematic(true);
  Rigidbody* pushed = Body({1.2f, 0, 0});
  for (int i = 1; i <= 20; ++i) {
    // The pusher advances 0.05 m per step and ends at x = 1. The other body has no gravity or
    // force of its own, so contact has to carry it from 1.2 past 1.5.
    pusher->MovePosition({0.05f * i, 0, 0});
    Physics::Simulate(0.02f);
  }
  EXPECT_GT(pushed->transform()->position().x, 1.5f);
}

TEST_F(BodyTest, ContinuousDetectionStopsFastBodiesAtThinWalls) {
  Box("wall", {0, 0, 5}, {4, 4, 0.1f});
  for (CollisionDetectionMode mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
    SCOPED_TRACE(static_cast<int>(mode));
    SphereCollider* s = Sphere("bolt", {0, 0, 0}, 0.1f);
    auto* b = s->gameObject()->AddComponent<Rigidbody>();
    b->SetUseGravity(false);
    b->SetCollisionDetectionMode(mode);
    b->SetVelocity({0, 0, 200});  // 4 m per step
    Steps(3);
    // Discrete poses fall at z = 4, 8 and 12, so a bolt of radius 0.1 is never found touching the
    // wall at 5. Continuous detection has to catch it on the way.
    if (mode == CollisionDetectionMode::Discrete)
      EXPECT_GT(b->position().z, 6.0f);
    else
      EXPECT_LT(b->position().z, 5.0f);
    Object::DestroyImmediate(s->gameObject());
  }
}

TEST_F(BodyTest, SleepWakeAndMovingTheTransform) {
  Rigidbody* b = Body({0, 0, 0}, 1, true);
  b->Sleep();
  EXPECT_TRUE(b->IsSleeping());
  Physics::Simulate(0.02f);
  EXPECT_EQ(b->transform()->position().y, 0.0f);
  b->WakeUp();
  EXPECT_FALSE(b->IsSleeping());
  Physics::Simulate(0.02f);
  EXPECT_LT(b->transform()->position().y, 0.0f);
  // Placing the transform teleports the body.
  b->transform()->SetPosition({3, 3, 3});
  Physics::Simulate(0.02f);
  EXPECT_NEAR(b->position().x, 3.0f, 1e-5f);
  // The step first takes the body to the new place and then lets it fall, so y ends a little under
  // 3; at these speeds one step is less than 0.01 m.
  EXPECT_LT(b->position().y, 3.0f);
  EXPECT_GT(b->position().y, 2.9f);
}

TEST_F(BodyTest, NonFiniteInputNeverReachesTheSolver) {
  Rigidbody* b = Body({0, 0, 0});
  LogCapture capture;
  float nan = std::nanf("");
  b->AddForce({nan, 0, 0});
  // A valid push among the refused calls: the velocity of 1 m/s checked after the step shows that
  // they neither cancelled it nor spoiled it.
  b->AddForce({0, 0, 1}, ForceMode::Impulse);
  b->SetVelocity({0, nan, 0});
  b->MovePosition({0, 0, std::numeric_limits<float>::infinity()});
  b->AddExplosionForce(nan, {0, 0, 0}, 10);
  b->SetMass(0.0f);
  // NaN makes every ordered comparison false, so a plain test for a mass at or below zero would
  // let it through.
  b->SetMass(nan);
  EXPECT_GE(capture.Count(LogType::Error), 5u);
  EXPECT_TRUE(capture.Contains(LogType::Error, "is not finite; refused"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "mass 0 must be above zero"));
  EXPECT_EQ(b->mass(), 1.0f);
  Physics::Simulate(0.02f);
  Vector3 p = b->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(b->velocity().z, 1.0f, 1e-4f);

  // A transform moved to a non-finite place is not followed.
  b->transform()->SetPosition({nan, 0, 0});
  Physics::Simulate(0.02f);
  // The transform itself still holds NaN here; it is the body that must have kept its last finite
  // pose.
  EXPECT_TRUE(std::isfinite(b->position().x));
  EXPECT_TRUE(capture.Contains(LogType::Error, "its transform is not finite"));
}

TEST_F(BodyTest, CollidersOfTheBodyAndItsChildrenMoveWithIt) {
  Rigidbody* b = Body({0, 5, 0}, 1, true);
  GameObject* child = Make("child", {0, 5, 2});
  // The ray at z = 2 below relies on the child keeping its world position when it gets its parent.
  child->transform()->SetParent(b->transform());
  auto* childBox = child->AddComponent<BoxCollider>();
  GameObject* hand = Make("hand trigger", {0, 5, -2});
  hand->transform()->SetParent(b->transform());
  auto* trigger = hand->AddComponent<SphereCollider>();
  trigger->SetIsTrigger(true);
  EXPECT_EQ(childBox->attachedRigidbody(), b);
  EXPECT_EQ(trigger->attachedRigidbody(), b);
  Steps(10);
  float y = b->transform()->position().y;
  EXPECT_LT(y, 5.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, -10, 2}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider(), childBox);
  EXPECT_EQ(hit.rigidbody(), b);
  EXPECT_EQ(hit.transform(), b->transform());
  // The children are offset only along z, so they share the body's y, and the ray from below meets
  // each shape half a metre under it.
  EXPECT_NEAR(hit.point.y, y - 0.5f, 1e-3f);
  ASSERT_TRUE(
      Physics::Raycast({0, -10, -2}, {0, 1, 0}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider(), trigger);
  EXPECT_NEAR(hit.point.y, y - 0.5f, 1e-3f);

  // A child moved on its body: the body's shape follows at the next sync.
  child->transform()->SetLocalPosition({3, 0, 0});
  // Only the poses are synced and no time passes, so the body's height stays the same while the
  // box moves from z = 2 to x = 3.
  Physics::SyncTransforms();
  y = b->transform()->position().y;
  ASSERT_TRUE(Physics::Raycast({3, -10, 0}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider(), childBox);
  EXPECT_FALSE(Physics::Raycast({0, -10, 2}, {0, 1, 0}, 100));

  // Without the body the colliders stay where they are, as static ones.
  Object::DestroyImmediate(b);
  // Only the component was destroyed, so its object, the child and their colliders live on, but b
  // must not be used from here.
  EXPECT_EQ(childBox->attachedRigidbody(), nullptr);
  EXPECT_TRUE(childBox->inWorld());
  ASSERT_TRUE(Physics::Raycast({3, -10, 0}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider(), childBox);
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

}  // namespace
}  // namespace engine::physics_test
