#include "engine/physics/character_controller.h"
#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

// A flat floor with its top at y 0 and a controller (2 m tall, radius 0.5) standing on it.
class ControllerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* go = Make("player", {0, 1.1f, 0});
    cc = go->AddComponent<CharacterController>();
  }
  // Walks along +x, 5 cm per move with a little gravity, for `moves` moves.
  void Walk(int moves) {
    for (int i = 0; i < moves; ++i) cc->Move({0.05f, -0.05f, 0});
  }
  float Feet() const { return cc->transform()->position().y - 1.0f; }
  CharacterController* cc;
};

TEST_F(ControllerTest, FallsToTheFloorAndStaysGrounded) {
  World::Current().RunFrames(1);  // so that the frame time is set
  CollisionFlags f = cc->Move({0, -1, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Below));
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(), cc->skinWidth(), 0.01f);
  // Velocity is the distance moved over the frame time.
  EXPECT_NEAR(cc->velocity().y, -(1.1f - 1.0f - cc->skinWidth()) / Time::deltaTime(), 0.5f);
  f = cc->Move({0.5f, 0, 0});
  EXPECT_NEAR(cc->transform()->position().x, 0.5f, 1e-3f);
  EXPECT_TRUE(cc->isGrounded());  // the step-down after stepping up finds the floor
  EXPECT_FALSE(HasFlag(f, CollisionFlags::Sides));
}

TEST_F(ControllerTest, SimpleMoveWalksAtASpeedAndFalls) {
  World::Current().RunFrames(1);
  float dt = Time::deltaTime();
  cc->transform()->SetPosition({0, 3, 0});
  bool grounded = false;
  for (int i = 0; i < 100; ++i) grounded = cc->SimpleMove({2, 5, 0});  // the upward part is dropped
  EXPECT_TRUE(grounded);
  EXPECT_NEAR(Feet(), cc->skinWidth(), 0.02f);
  EXPECT_NEAR(cc->transform()->position().x, 2 * dt * 100, 0.01f);
  EXPECT_NEAR(cc->velocity().x, 2.0f, 0.01f);
}

TEST_F(ControllerTest, StepsOntoLowLedgesOnly) {
  struct Case {
    float height;
    bool climbs;
  } cases[] = {{0.2f, true}, {0.29f, true}, {0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // A ledge 1 m ahead, its top at the case's height.
    BoxCollider* ledge = Box("ledge", {2.5f, c.height * 0.5f, 0}, {2, c.height, 4});
    cc->transform()->SetPosition({0, 1.0f + cc->skinWidth(), 0});
    Walk(40);
    if (c.climbs) {
      EXPECT_NEAR(Feet(), c.height + cc->skinWidth(), 0.02f);
      EXPECT_GT(cc->transform()->position().x, 1.9f);
    } else {
      EXPECT_NEAR(Feet(), cc->skinWidth(), 0.02f);
      EXPECT_LT(cc->transform()->position().x, 1.5f - 0.5f + 0.01f);
      EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    }
    Object::DestroyImmediate(ledge->gameObject());
  }
}

TEST_F(ControllerTest, ClimbsSlopesUpToTheLimit) {
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{20, true}, {40, true}, {55, false}, {70, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A ramp rising along +x from x 1: a thin box tilted about z, its lower end under the floor.
    float len = 10.0f;
    float rad = c.degrees * Mathf::Deg2Rad;
    Vector3 mid{1.0f + 0.5f * len * std::cos(rad), 0.5f * len * std::sin(rad) - 0.05f, 0};
    BoxCollider* ramp = Box("ramp", mid, {len, 0.1f, 6});
    ramp->transform()->SetRotation(Quaternion::FromToRotation(Vector3::right, {std::cos(rad), std::sin(rad), 0}));
    cc->transform()->SetPosition({-1.0f, 1.0f + cc->skinWidth(), 0});
    Walk(80);  // 4 m of walking
    if (c.climbs) {
      EXPECT_GT(Feet(), 0.8f * std::tan(rad)) << "x " << cc->transform()->position().x;
      EXPECT_NEAR(cc->transform()->position().x, -1.0f + 4.0f, 0.01f);  // full pace up the slope
      EXPECT_FALSE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    } else {
      EXPECT_LT(Feet(), 0.35f) << "x " << cc->transform()->position().x;
    }
    Object::DestroyImmediate(ramp->gameObject());
  }
}

TEST_F(ControllerTest, WallsAndCeilingsSetTheirFlags) {
  Box("wall", {2, 1, 0}, {1, 4, 4});
  cc->transform()->SetPosition({0, 1.0f + cc->skinWidth(), 0});
  CollisionFlags f = cc->Move({3, 0, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
  EXPECT_NEAR(cc->transform()->position().x, 1.5f - 0.5f - cc->skinWidth(), 0.02f);
  // Sliding along the wall: the part of the motion along it is kept.
  cc->Move({1, 0, 1});
  EXPECT_NEAR(cc->transform()->position().z, 1.0f, 0.02f);

  Box("ceiling", {-5, 2.6f, 0}, {2, 0.2f, 2});
  cc->transform()->SetPosition({-5, 1.0f + cc->skinWidth(), 0});
  f = cc->Move({0, 1, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
  EXPECT_NEAR(cc->transform()->position().y + 1.0f, 2.5f - cc->skinWidth(), 0.02f);
}

TEST_F(ControllerTest, DisabledOrBadMovesAreRefused) {
  LogCapture capture;
  Vector3 before = cc->transform()->position();
  cc->Move({std::nanf(""), 0, 0});
  EXPECT_TRUE(capture.Contains(LogType::Error, "motion is not finite"));
  cc->SetEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_TRUE(capture.Contains(LogType::Error, "disabled or inactive controller"));
  EXPECT_EQ(cc->transform()->position(), before);
  // A disabled controller is out of the world.
  EXPECT_FALSE(Physics::CheckSphere(before, 0.1f));
  cc->SetEnabled(true);
  EXPECT_TRUE(Physics::CheckSphere(before, 0.1f));
}

}  // namespace
}  // namespace engine::physics_test
