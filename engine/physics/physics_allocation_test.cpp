// The buffer forms of the queries allocate nothing once the world's scratch space has grown:
// counted over many casts, as a frame of hand, pointer and obstacle checks would make them.
// Nor does reporting contacts that come, stay and go, once the world has met as many at once.
#include "engine/physics/physics_test_support.h"
#include "engine/physics/rigidbody.h"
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

// Counts the contact messages it receives, keeping nothing.
class ContactCounter : public Behaviour {
  AERIE_COMPONENT(ContactCounter, Behaviour)

 public:
  int enters = 0, stays = 0, exits = 0, points = 0;

 protected:
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    points += c.contactCount();
  }
  void OnCollisionStay(const Collision& c) override {
    ++stays;
    points += c.contactCount();
  }
  void OnCollisionExit(const Collision&) override { ++exits; }
};

// Balls resting on the ground (contacts that stay) and one dropped on it again and again
// (contacts that come and go), all with a receiver: steady steps allocate nothing.
TEST_F(PhysicsTest, ReportingContactsThatComeStayAndGoAllocatesNothing) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20})->gameObject()->AddComponent<ContactCounter>();
  std::vector<ContactCounter*> counters;
  for (int i = 0; i < 6; ++i) {
    SphereCollider* ball = Sphere("ball", {i * 1.5f - 4.0f, 0.5f, 0}, 0.5f);
    ball->gameObject()->AddComponent<Rigidbody>();
    counters.push_back(ball->gameObject()->AddComponent<ContactCounter>());
  }
  SphereCollider* dropped = Sphere("dropped", {5, 1.5f, 3}, 0.5f);
  auto* body = dropped->gameObject()->AddComponent<Rigidbody>();
  ContactCounter* droppedCounter = dropped->gameObject()->AddComponent<ContactCounter>();
  auto cycle = [&] {
    body->SetPosition({5, 1.5f, 3});
    body->SetVelocity(Vector3::zero);
    Steps(40);
  };
  for (int k = 0; k < 5; ++k) cycle();  // the world meets its largest set of contacts here
  const int entersBefore = droppedCounter->enters;
  aerie::testing::AllocationCounter steady;
  for (int k = 0; k < 10; ++k) cycle();
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_EQ(droppedCounter->enters - entersBefore, 10) << "the dropped ball touched down each time";
  EXPECT_GE(droppedCounter->exits, 10);
  EXPECT_GT(counters[0]->stays, 50) << "the resting balls reported staying (until they slept)";
  EXPECT_GT(counters[0]->points, 0);
}

}  // namespace
}  // namespace engine::physics_test
