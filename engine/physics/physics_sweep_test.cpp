// Sweeps that start inside a collider, and the nearest point of convex meshes.
#include <cmath>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

// A 2 m cube as a mesh (twelve triangles), convex or not.
CollisionMeshPtr Cube() {
  auto m = std::make_shared<CollisionMesh>();
  m->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  m->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                  3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
  return m;
}
// A pyramid of base 2 m (y -1) and apex (0, 1, 0).
CollisionMeshPtr Pyramid() {
  auto m = std::make_shared<CollisionMesh>();
  m->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0}};
  m->triangles = {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
  return m;
}

MeshCollider* Mesh(GameObject* go, CollisionMeshPtr mesh, bool convex) {
  auto* c = go->AddComponent<MeshCollider>();
  c->SetConvex(convex);
  c->SetSharedMesh(std::move(mesh));
  return c;
}

class SweepTest : public PhysicsTest {
 public:
  GameObject* At(const std::string& name, Vector3 p) { return Make(name, p); }
};

// Each case puts the collider under test at the origin and a wall box at z 6; every sweep
// starts at the origin, inside or touching the collider under test, and runs along +z. The
// collider it starts in is never reported: the wall is what it finds.
TEST_F(SweepTest, ASweepDoesNotReportTheColliderItStartsIn) {
  enum class Shape { Box, Sphere, Capsule, ConvexMesh, ConcaveMesh, Trigger };
  const struct {
    const char* label;
    Shape shape;
  } cases[] = {
      {"box", Shape::Box},
      {"sphere", Shape::Sphere},
      {"capsule", Shape::Capsule},
      {"convex mesh", Shape::ConvexMesh},
      {"concave mesh", Shape::ConcaveMesh},
      {"trigger box", Shape::Trigger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    World::Reset();
    Physics::Reset();
    GameObject* go = At("start", {0, 0, 0});
    Collider* start = nullptr;
    switch (c.shape) {
      case Shape::Box:
      case Shape::Trigger: {
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize({2, 2, 2});
        b->SetIsTrigger(c.shape == Shape::Trigger);
        start = b;
        break;
      }
      case Shape::Sphere: {
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(1.0f);
        start = s;
        break;
      }
      case Shape::Capsule: {
        auto* k = go->AddComponent<CapsuleCollider>();
        k->SetRadius(1.0f);
        k->SetHeight(3.0f);
        start = k;
        break;
      }
      case Shape::ConvexMesh: start = Mesh(go, Cube(), true); break;
      case Shape::ConcaveMesh: start = Mesh(go, Cube(), false); break;
    }
    ASSERT_TRUE(start->inWorld());
    BoxCollider* wall = Box("wall", {0, 0, 6}, {4, 4, 1});
    Physics::SyncTransforms();

    const bool concave = c.shape == Shape::ConcaveMesh;
    // A sphere inside the collider, and one across its surface. A concave mesh is only its
    // surface: the small sphere inside it touches nothing and meets the mesh from within.
    for (float radius : {0.25f, 1.5f}) {
      SCOPED_TRACE(radius);
      RaycastHit hit;
      ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, radius, {0, 0, 1}, hit, 20.0f, Physics::AllLayers,
                                      QueryTriggerInteraction::Collide));
      if (concave && radius < 1.0f) {
        EXPECT_EQ(hit.collider(), start);
        EXPECT_NEAR(hit.distance, 1.0f - radius, 1e-3f);
        continue;
      }
      EXPECT_EQ(hit.collider(), wall);
      EXPECT_NEAR(hit.distance, 5.5f - radius, 1e-3f);
      for (const RaycastHit& h : Physics::SphereCastAll({0, 0, 0}, radius, {0, 0, 1}, 20.0f, Physics::AllLayers,
                                                        QueryTriggerInteraction::Collide))
        EXPECT_NE(h.collider(), start);
    }
    RaycastHit hit;
    const float half = concave ? 1.2f : 0.5f;
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {half, half, half}, {0, 0, 1}, hit, Quaternion::identity, 20.0f,
                                 Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider(), wall);
    ASSERT_TRUE(Physics::CapsuleCast({0, -0.5f, 0}, {0, 0.5f, 0}, half, {0, 0, 1}, hit, 20.0f, Physics::AllLayers,
                                     QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider(), wall);
    // The same sweep from outside does report it.
    ASSERT_TRUE(Physics::SphereCast({0, 0, -5}, 0.25f, {0, 0, 1}, hit, 20.0f, Physics::AllLayers,
                                    QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider(), start);
  }
}

TEST_F(SweepTest, ConvexMeshesAnswerTheirExactNearestPoint) {
  GameObject* rock = At("rock", {10, 0, 0});
  MeshCollider* hull = Mesh(rock, Pyramid(), true);
  GameObject* flat = At("flat", {-10, 0, 0});
  MeshCollider* concave = Mesh(flat, Pyramid(), false);
  Physics::SyncTransforms();
  const struct {
    const char* label;
    Collider* c;
    Vector3 query, expected;
  } cases[] = {
      {"below the base", hull, {10, -3, 0}, {10, -1, 0}},
      // The +x face lies in the plane 2x + y = 1 (local): straight in along its normal.
      {"beside a side face", hull, {12, 1, 0}, {10.4f, 0.2f, 0}},
      {"above the apex", hull, {10, 4, 0}, {10, 1, 0}},
      {"past a base corner", hull, {12, -2, 2}, {11, -1, 1}},
      {"inside", hull, {10, -0.5f, 0.2f}, {10, -0.5f, 0.2f}},
      // Concave meshes have no inside: their answer is the nearest point of their bounds.
      {"concave, above the apex's side", concave, {-9, 4, 0}, {-9, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Vector3 p = c.c->ClosestPoint(c.query);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
  }
  // Rotation and scale of the object carry the hull.
  rock->transform()->SetRotation(Quaternion::Euler(0, 0, 180));
  rock->transform()->SetLocalScale({1, 2, 1});
  Physics::SyncTransforms();
  Vector3 apex = hull->ClosestPoint({10, -5, 0});
  EXPECT_NEAR(apex.y, -2.0f, 1e-3f) << "upside down and twice as tall, the apex points down to -2";
  EXPECT_NEAR(apex.x, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::physics_test
