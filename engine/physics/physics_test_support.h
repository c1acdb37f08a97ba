/*
 * A test places objects with the helpers, attaches recorders to those it watches, advances time
 * with Steps and then reads the log. All recorders made by Record write to one vector, so lines
 * from several objects stand in the order in which the messages arrived. The objects live in the
 * engine world that is reset around each test, so pointers from the helpers must not be kept
 * beyond it.
 */
#pragma once
// Shared fixture of the physics tests: a fresh engine world and physics world per test,
// helpers that build objects with colliders, and a component that records contact messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::physics_test {

// Writes "<object> <message> <other object>" for every contact message it receives.
class ContactRecorder : public Behaviour {
  AERIE_COMPONENT(ContactRecorder, Behaviour)

 public:
  // Borrowed, and may stay null: no lines are written then, but collisions still fills up.
  std::vector<std::string>* log = nullptr;
  std::vector<Collision> collisions;

 protected:
  void OnTriggerEnter(Collider* other) override { Add("TriggerEnter", other); }
  void OnTriggerStay(Collider* other) override { Add("TriggerStay", other); }
  void OnTriggerExit(Collider* other) override { Add("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override {
    // Copied, because the physics world reuses the Collision it passes for later messages.
    collisions.push_back(c);
    Add("CollisionEnter", c.collider);
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

 private:
  void Add(const char* what, Collider* other) {
    if (log) log->push_back(gameObject()->name() + " " + what + " " + (other ? other->gameObject()->name() : "none"));
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Physics::Reset();
  }
  void TearDown() override {
    World::Reset();
    Physics::Reset();
  }

  GameObject* Make(const std::string& name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    return go;
  }
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one, int layer = 0) {
    GameObject* go = Make(name, position);
    go->SetLayer(layer);
    // The object is placed and given its layer first, so both are there when the collider is
    // added.
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  SphereCollider* Sphere(const std::string& name, Vector3 position, float radius = 0.5f, int layer = 0) {
    GameObject* go = Make(name, position);
    go->SetLayer(layer);
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    return s;
  }
  ContactRecorder* Record(Component* c) {
    auto* r = c->gameObject()->AddComponent<ContactRecorder>();
    r->log = &log_;
    return r;
  }
  // Steps the physics directly, without the engine loop: 50 steps of 0.02 s make one simulated
  // second.
  void Steps(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) Physics::Simulate(dt);
  }

  // Recorders point here, so the world is reset in TearDown while this still exists.
  std::vector<std::string> log_;
};

}  // namespace engine::physics_test
