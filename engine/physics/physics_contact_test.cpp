#include "engine/physics/character_controller.h"
#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

using Log = std::vector<std::string>;

// A kinematic ball driven across a static trigger box 2 m wide, one metre per step.
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    trigger = Box("trigger", {0, 0, 0}, {2, 2, 2});
    trigger->SetIsTrigger(true);
    Record(trigger);
    ball = Sphere("ball", {-5, 0, 0});
    body = ball->gameObject()->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Record(ball);
  }
  void MoveTo(float x) {
    body->MovePosition({x, 0, 0});
    Physics::Simulate(0.02f);
  }
  SphereCollider* ball;
  BoxCollider* trigger;
  Rigidbody* body;
};

TEST_F(TriggerTest, EnterStayExitReachBothSides) {
  const std::pair<float, Log> steps[] = {
      {-2, {}},
      {-1, {"trigger TriggerEnter ball", "ball TriggerEnter trigger"}},
      {0, {"trigger TriggerStay ball", "ball TriggerStay trigger"}},
      {1, {"trigger TriggerStay ball", "ball TriggerStay trigger"}},
      {2, {"trigger TriggerExit ball", "ball TriggerExit trigger"}},
      {3, {}},
  };
  for (const auto& [x, expected] : steps) {
    SCOPED_TRACE(x);
    log_.clear();
    MoveTo(x);
    EXPECT_EQ(log_, expected);
    EXPECT_NEAR(ball->transform()->position().x, x, 1e-5f);
  }
}

TEST_F(TriggerTest, ALeavingColliderEndsItsContactsAtOnce) {
  MoveTo(0);
  ASSERT_EQ(log_.size(), 2u);

  // Disabling the collider alone: both objects are still active, both hear the exit.
  log_.clear();
  ball->SetEnabled(false);
  EXPECT_EQ(log_, (Log{"trigger TriggerExit ball", "ball TriggerExit trigger"}));
  log_.clear();
  Physics::Simulate(0.02f);
  EXPECT_TRUE(log_.empty());
  ball->SetEnabled(true);
  Physics::Simulate(0.02f);
  EXPECT_EQ(log_, (Log{"trigger TriggerEnter ball", "ball TriggerEnter trigger"}));

  // Deactivating the ball's object: only the trigger, whose object is active, hears it.
  log_.clear();
  ball->gameObject()->SetActive(false);
  EXPECT_EQ(log_, (Log{"trigger TriggerExit ball"}));

  // Destroying the trigger while the ball touches it (at the end of the frame, as usual).
  ball->gameObject()->SetActive(true);
  Physics::Simulate(0.02f);
  log_.clear();
  Object::Destroy(trigger->gameObject());
  EXPECT_TRUE(log_.empty());
  World::Current().DestroyPending();
  EXPECT_EQ(log_, (Log{"ball TriggerExit trigger"}));
  log_.clear();
  Physics::Simulate(0.02f);
  EXPECT_TRUE(log_.empty());
}

// A volume with the two states of the game's activation triggers: inside after an enter while
// outside, outside after an exit while inside, no count of visitors.
class TwoStateVolume : public Behaviour {
  AERIE_COMPONENT(TwoStateVolume, Behaviour)

 public:
  bool inside = false;
  int switches = 0;

 protected:
  void OnTriggerEnter(Collider*) override {
    if (!inside) inside = true, ++switches;
  }
  void OnTriggerExit(Collider*) override {
    if (inside) inside = false, ++switches;
  }
};

TEST_F(TriggerTest, ATwoStateVolumeGoesOutsideWhenItsVisitorIsDeactivated) {
  auto* volume = trigger->gameObject()->AddComponent<TwoStateVolume>();
  MoveTo(0);
  ASSERT_TRUE(volume->inside);
  // A pooled object switched off inside the volume: were no exit reported, the volume would
  // stay inside (its targets on) until something else happened to enter and leave.
  ball->gameObject()->SetActive(false);
  EXPECT_FALSE(volume->inside);
  ball->gameObject()->SetActive(true);
  Physics::Simulate(0.02f);
  EXPECT_TRUE(volume->inside);
  EXPECT_EQ(volume->switches, 3);
}

TEST_F(TriggerTest, ContactsOfAChildColliderAlsoReachItsBodysObject) {
  // A hand: a kinematic body with its trigger on a child object.
  GameObject* hand = Make("hand", {-5, 5, 0});
  Rigidbody* handBody = hand->AddComponent<Rigidbody>();
  handBody->SetIsKinematic(true);
  Record(handBody);
  GameObject* palm = Make("palm", {-5, 5, 0});
  palm->transform()->SetParent(hand->transform());
  auto* palmTrigger = palm->AddComponent<SphereCollider>();
  palmTrigger->SetIsTrigger(true);
  Record(palmTrigger);
  Box("button", {0, 5, 0});
  handBody->MovePosition({0, 5, 0});
  Physics::Simulate(0.02f);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "palm TriggerEnter button"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "hand TriggerEnter button"), 1);
}

TEST_F(PhysicsTest, PairsWithoutABodyOrControllerNeverReport) {
  BoxCollider* volume = Box("volume", {0, 0, 0}, {4, 4, 4});
  volume->SetIsTrigger(true);
  Record(volume);
  Record(Box("level", {0, 0, 0}));
  BoxCollider* other = Box("other volume", {1, 0, 0});
  other->SetIsTrigger(true);
  Record(other);
  Steps(3);
  EXPECT_TRUE(log_.empty());

  // A character controller is enough.
  GameObject* player = Make("player", {0, 0, 0});
  player->AddComponent<CharacterController>();
  Record(player->GetComponent<CharacterController>());
  Physics::Simulate(0.02f);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "volume TriggerEnter player"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "player TriggerEnter volume"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "player CollisionEnter level"), 0);
}

class FallTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Record(ground);
    ball = Sphere("ball", {0, 2, 0});
    body = ball->gameObject()->AddComponent<Rigidbody>();
    recorder = Record(ball);
  }
  // Steps until the ball first touches; the number of steps, or -1.
  int FallUntilContact(int max = 200) {
    for (int i = 0; i < max; ++i) {
      Physics::Simulate(0.02f);
      if (!recorder->collisions.empty()) return i;
    }
    return -1;
  }
  BoxCollider* ground;
  SphereCollider* ball;
  Rigidbody* body;
  ContactRecorder* recorder;
};

TEST_F(FallTest, ABodyLandsWithContactsVelocityAndImpulse) {
  ASSERT_GE(FallUntilContact(), 0);
  EXPECT_EQ(log_, (Log{"ground CollisionEnter ball", "ball CollisionEnter ground"}));
  const Collision& c = recorder->collisions[0];
  EXPECT_EQ(c.collider, ground);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.gameObject(), ground->gameObject());
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_EQ(c.GetContact(0).thisCollider, ball);
  EXPECT_LT(c.relativeVelocity.y, -5.0f);  // it came down at about 6 m/s
  EXPECT_GT(c.impulse.y, 0.0f);

  log_.clear();
  Physics::Simulate(0.02f);
  EXPECT_EQ(log_, (Log{"ground CollisionStay ball", "ball CollisionStay ground"}));
  Steps(50);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);

  // Asleep on the ground it stays in contact without a report every step.
  body->Sleep();
  log_.clear();
  Steps(3);
  EXPECT_TRUE(log_.empty());
  body->WakeUp();
  Physics::Simulate(0.02f);
  EXPECT_EQ(log_, (Log{"ground CollisionStay ball", "ball CollisionStay ground"}));

  log_.clear();
  body->SetPosition({0, 5, 0});
  body->SetVelocity(Vector3::zero);
  Physics::Simulate(0.02f);
  EXPECT_EQ(log_, (Log{"ground CollisionExit ball", "ball CollisionExit ground"}));
}

TEST_F(FallTest, IgnoredPairsAndLayersFallThrough) {
  Physics::IgnoreCollision(ball, ground);
  EXPECT_TRUE(Physics::GetIgnoreCollision(ground, ball));
  EXPECT_EQ(FallUntilContact(60), -1);
  EXPECT_LT(ball->transform()->position().y, -1.0f);

  Physics::IgnoreCollision(ball, ground, false);
  body->SetPosition({0, 2, 0});
  body->SetVelocity(Vector3::zero);
  EXPECT_GE(FallUntilContact(), 0);

  ball->gameObject()->SetLayer(8);
  recorder->collisions.clear();
  body->SetPosition({0, 2, 0});
  body->SetVelocity(Vector3::zero);
  Physics::IgnoreLayerCollision(8, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
  EXPECT_EQ(FallUntilContact(60), -1);

  // Content gives the whole matrix: row 8 lets layer 8 meet layer 0 again.
  std::vector<uint32_t> rows(32, ~0u);
  Physics::SetLayerCollisionMatrix(rows);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
  rows[8] &= ~1u;  // one side saying no is enough
  Physics::SetLayerCollisionMatrix(rows);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
}

// A pile of balls dropped on the ground, stepped a while; returns every ball's final pose.
std::vector<float> RunPile(PhysicsTest& t, std::function<SphereCollider*(int)> makeBall) {
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 12; ++i) {
    SphereCollider* s = makeBall(i);
    bodies.push_back(s->gameObject()->AddComponent<Rigidbody>());
  }
  for (int i = 0; i < 150; ++i) Physics::Simulate(0.02f);
  std::vector<float> out;
  for (Rigidbody* b : bodies) {
    Vector3 p = b->position();
    Quaternion q = b->rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST_F(PhysicsTest, TheSameSceneSteppedTwiceEndsTheSame) {
  auto build = [this](int i) {
    return Sphere("ball" + std::to_string(i), {0.1f * (i % 3), 1.0f + i * 1.1f, 0.07f * (i % 2)}, 0.5f);
  };
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<float> first = RunPile(*this, build);
  World::Reset();
  Physics::Reset();
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<float> second = RunPile(*this, build);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
  // And the pile did something: the balls spread out over the ground.
  EXPECT_LT(first[1], 12.0f);
}

TEST_F(PhysicsTest, TheFrameLoopStepsTheWorldAtTheFixedDelta) {
  Sphere("ball", {0, 10, 0})->gameObject()->AddComponent<Rigidbody>();
  Rigidbody* body = GameObject::Find("ball")->GetComponent<Rigidbody>();
  Time::SetFixedDeltaTime(0.02f);
  World::Current().RunFrames(36);  // half a second at 72 frames per second
  // 25 steps of 0.02 s under gravity.
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.25f);
}

TEST_F(PhysicsTest, InterpolatedBodiesShowThePoseBetweenSteps) {
  Time::SetFixedDeltaTime(0.02f);
  Rigidbody* plain = Sphere("plain", {0, 10, 0})->gameObject()->AddComponent<Rigidbody>();
  Rigidbody* smooth = Sphere("smooth", {5, 10, 0})->gameObject()->AddComponent<Rigidbody>();
  smooth->SetInterpolation(RigidbodyInterpolation::Interpolate);
  Rigidbody* ahead = Sphere("ahead", {10, 10, 0})->gameObject()->AddComponent<Rigidbody>();
  ahead->SetInterpolation(RigidbodyInterpolation::Extrapolate);
  int between = 0;
  for (int frame = 0; frame < 20; ++frame) {
    World::Current().RunFrames(1);
    SCOPED_TRACE(frame);
    if (smooth->transform()->position().y > smooth->position().y + 1e-4f) ++between;
    EXPECT_EQ(plain->transform()->position().y, plain->position().y);
    // Falling: the smooth one shows a point at or above its simulated pose, the extrapolated
    // one at or below.
    EXPECT_GE(smooth->transform()->position().y, smooth->position().y);
    EXPECT_LE(ahead->transform()->position().y, ahead->position().y);
  }
  // All three fall the same: the display does not feed back into the simulation.
  EXPECT_EQ(plain->position().y, smooth->position().y);
  EXPECT_EQ(plain->position().y, ahead->position().y);
  EXPECT_LT(plain->position().y, 9.8f);
  EXPECT_GT(between, 10);

  // Moved by the game between steps, an interpolated body keeps the new place and goes on
  // from there (a long fixed step makes sure that the next frame has no step).
  Time::SetFixedDeltaTime(1.0f);
  smooth->transform()->SetPosition({5, 50, 0});
  World::Current().RunFrames(1);
  EXPECT_EQ(smooth->transform()->position().y, 50.0f);
  EXPECT_GT(smooth->transform()->position().y, 49.0f);
  EXPECT_GT(smooth->position().y, 49.0f);
}

}  // namespace
}  // namespace engine::physics_test

namespace engine::physics_test {
namespace {

// Drops a ball from 2 m (its centre at 2.5) onto the floor and returns the highest it gets after first landing.
float BounceHeight(PhysicMaterialPtr ballMaterial, PhysicMaterialPtr floorMaterial, BoxCollider* floor,
                   SphereCollider* ball) {
  ball->SetSharedMaterial(ballMaterial);
  floor->SetSharedMaterial(floorMaterial);
  Rigidbody* b = ball->gameObject()->AddComponent<Rigidbody>();
  bool landed = false;
  float top = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Physics::Simulate(0.01f);
    if (b->velocity().y > 0.0f) landed = true;
    if (landed) top = std::max(top, ball->transform()->position().y);
  }
  return top;
}

TEST_F(PhysicsTest, MaterialsCombineBouncinessByTheStrongerRule) {
  auto bouncy = std::make_shared<PhysicMaterial>("bouncy");
  bouncy->bounciness = 1.0f;
  auto bouncyMax = std::make_shared<PhysicMaterial>(*bouncy);
  bouncyMax->bounceCombine = PhysicMaterialCombine::Maximum;
  auto dead = std::make_shared<PhysicMaterial>("dead");
  struct Case {
    const char* label;
    PhysicMaterialPtr ball, floor;
    float low, high;
  } cases[] = {
      {"no bounce", dead, dead, 0.0f, 0.55f},
      {"average of 1 and 0 is half", bouncy, dead, 0.8f, 1.2f},
      {"maximum wins over average", bouncyMax, dead, 2.2f, 2.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    World::Reset();
    Physics::Reset();
    BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SphereCollider* ball = Sphere("ball", {0, 2.5f, 0});
    float top = BounceHeight(c.ball, c.floor, floor, ball);
    EXPECT_GE(top, c.low);
    EXPECT_LE(top, c.high);
  }
}

}  // namespace
}  // namespace engine::physics_test
