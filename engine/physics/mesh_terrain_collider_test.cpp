/*
 * Checks mesh and terrain colliders through rays, overlaps and falling bodies, against heights
 * worked out by hand from the geometry. Refused input is judged twice, by whether the collider is
 * in the world and by the text in the captured log. The terrain tests share a fixture whose slope
 * is placed away from the origin, so a result that ignored the transform would not match.
 */
#include <cmath>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_test_support.h"
#include "engine/physics/terrain_collider.h"

namespace engine::physics_test {
namespace {

// A 4 m square floor at y 0 made of two triangles, and a pyramid (a convex hull).
CollisionMeshPtr Quad() {
  auto m = std::make_shared<CollisionMesh>();
  m->vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
  // Both triangles share the diagonal from corner 0 to corner 2 and are wound so that their
  // normals point to +y.
  m->triangles = {0, 2, 1, 0, 3, 2};
  return m;
}
CollisionMeshPtr Pyramid() {
  auto m = std::make_shared<CollisionMesh>();
  // The base lies 0.5 below the origin and the tip 0.5 above, so standing on a floor at 0 puts the
  // origin at 0.5.
  m->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0, 0.5f, 0}};
  m->triangles = {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
  return m;
}

TEST_F(PhysicsTest, MeshCollidersAnswerQueriesAndCarryBodies) {
  GameObject* floor = Make("floor", {0, 0, 0});
  auto* mesh = floor->AddComponent<MeshCollider>();
  // The collider had no mesh when it was added; this call rebuilds it and brings it into the
  // world.
  mesh->SetSharedMesh(Quad());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider(), mesh);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  // The absolute value accepts a normal on either side of the floor.
  EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-4f);
  EXPECT_GE(hit.triangleIndex, 0);
  // The floor ends at x 2, so a ray at x 3 misses. Doubling the scale below moves the edge to 4
  // and the same ray hits.
  EXPECT_FALSE(Physics::Raycast({3, 5, 0}, {0, -1, 0}));
  // The transform's scale stretches the mesh.
  floor->transform()->SetLocalScale({2, 1, 2});
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}));
  // The sphere reaches from y -0.3 to 0.7 and so crosses the floor, the one collider there.
  EXPECT_EQ(Physics::OverlapSphere({3, 0.2f, 0}, 0.5f).size(), 1u);

  GameObject* rock = Make("rock", {0, 2, 0});
  auto* hull = rock->AddComponent<MeshCollider>();
  // Set before the mesh, so that the first shape built is already the hull.
  hull->SetConvex(true);
  hull->SetSharedMesh(Pyramid());
  rock->AddComponent<Rigidbody>();
  Steps(150);
  EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, BadMeshesStayOutOfTheWorld) {
  LogCapture capture;
  struct Case {
    const char* label;
    CollisionMeshPtr mesh;
    const char* error;
  } cases[] = {
      {"no mesh", nullptr, "has no mesh"},
      {"empty", std::make_shared<CollisionMesh>(), "the mesh is empty"},
      {"bad index", std::make_shared<CollisionMesh>(CollisionMesh{"m", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}}),
       "names a vertex that does not exist"},
      {"ragged", std::make_shared<CollisionMesh>(CollisionMesh{"m", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}}),
       "not a multiple of three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto* m = Make(c.label, {0, 0, 0})->AddComponent<MeshCollider>();
    // Index 7 exceeds the three vertices, and two indices do not make a whole triangle.
    m->SetSharedMesh(c.mesh);
    EXPECT_FALSE(m->inWorld());
    EXPECT_TRUE(capture.Contains(LogType::Error, c.error));
  }
  // A concave mesh on a body that the solver moves is refused; on a kinematic one it is fine.
  GameObject* go = Make("crate", {0, 5, 0});
  go->AddComponent<Rigidbody>();
  auto* concave = go->AddComponent<MeshCollider>();
  concave->SetSharedMesh(Quad());
  EXPECT_FALSE(concave->inWorld());
  EXPECT_TRUE(capture.Contains(LogType::Error, "concave mesh cannot ride"));
  go->GetComponent<Rigidbody>()->SetIsKinematic(true);
  // Assigning the same mesh again forces a new build, which looks at the body afresh now that it
  // is kinematic.
  concave->SetSharedMesh(Quad());
  EXPECT_TRUE(concave->inWorld());
}

// A 10 m by 10 m terrain rising from 0 at x 0 to 4 m at x 10, sampled 3 by 3.
class TerrainTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    GameObject* go = Make("terrain", {100, -1, 100});
    terrain = go->AddComponent<TerrainCollider>();
    // Samples are fractions of the 4 m height and lie 5 m apart, so 0.5 at the middle column means
    // 2 m.
    terrain->SetHeights(3, 3, {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1}, {10, 4, 10});
  }
  TerrainCollider* terrain;
};

TEST_F(TerrainTest, RaysLandOnTheHeightField) {
  ASSERT_TRUE(terrain->inWorld());
  struct Case {
    // The expected height is -1 + 0.4 * x whatever z is: x 7.5 gives 3 m above the base, so 2 in
    // the world.
    float x, z, y;
  } cases[] = {{0.5f, 5, -1 + 0.2f}, {5, 5, -1 + 2}, {7.5f, 2, -1 + 3}, {9.9f, 9.9f, -1 + 3.96f}};
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({100 + c.x, 20, 100 + c.z}, {0, -1, 0}, hit)) << c.x;
    EXPECT_NEAR(hit.point.y, c.y, 1e-3f) << c.x;
    EXPECT_NEAR(terrain->SampleHeight(hit.point), c.y, 1e-3f);
    // The slope rises along x: the normal leans back towards -x.
    EXPECT_LT(hit.normal.x, -0.1f);
    // A slope of 0.4 has the unit normal (-0.37, 0.93, 0), well inside both limits.
    EXPECT_GT(hit.normal.y, 0.8f);
  }
  // The terrain starts at x 100, so this ray passes 1 m outside it.
  EXPECT_FALSE(Physics::Raycast({99, 20, 105}, {0, -1, 0}));
}

TEST_F(TerrainTest, BodiesRestOnItAndBadSamplesAreRefused) {
  SphereCollider* ball = Sphere("ball", {105, 5, 105});
  Rigidbody* body = ball->gameObject()->AddComponent<Rigidbody>();
  // Without the frozen axes the ball would roll down the slope and its height would not settle at
  // a known value.
  body->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
  Steps(100);
  // The surface at x 105 is at y 1. A ball on a slope has its center radius / cos(angle) above the
  // surface, measured vertically: 0.5 / 0.928 is about 0.54, so y is near 1.54.
  EXPECT_NEAR(ball->transform()->position().y, 1.0f + 0.5f / std::cos(std::atan(0.4f)), 0.05f);

  LogCapture capture;
  // Two samples cannot fill a 3 by 3 grid, and the refusal also takes out the terrain that was in
  // the world.
  terrain->SetHeights(3, 3, {0, 1}, {10, 4, 10});
  EXPECT_FALSE(terrain->inWorld());
  EXPECT_TRUE(capture.Contains(LogType::Error, "does not match the resolution"));
  terrain->SetHeights(1, 1, {0}, {10, 4, 10});
  EXPECT_TRUE(capture.Contains(LogType::Error, "at least 2 by 2"));
  terrain->SetHeights(2, 2, {0, 0, std::nanf(""), 0}, {10, 4, 10});
  EXPECT_TRUE(capture.Contains(LogType::Error, "not finite"));
  // Valid samples after the refusals bring the same collider back in.
  terrain->SetHeights(2, 2, {0, 0, 0, 0}, {10, 4, 10});
  EXPECT_TRUE(terrain->inWorld());
}

}  // namespace
}  // namespace engine::physics_test
