/*
 * Runs ray, line and shape casts, overlaps and collider queries on small hand-placed scenes, where
 * each expected number can be worked out from the positions of box faces. Many tests share a row
 * of four boxes along +z; the others start from an empty world and build what they need. Queries
 * go through the static Physics interface, so settings such as auto sync and the global trigger
 * switch are shared state that a test sets before it casts. The last test builds its objects by
 * type and field names instead of typed setters.
 */
#include <cmath>

#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

// Boxes in a row along +z: a trigger at z 3, "near" at 5, "ignored" (Ignore Raycast layer)
// at 7 and "far" on layer 8 at 10. Each is 1 m wide, so faces are 0.5 m before the centres.
class QueryTest : public PhysicsTest {
 protected:
  // The base SetUp goes first because it resets the engine and physics worlds; the row has to be
  // built after that.
  void SetUp() override {
    PhysicsTest::SetUp();
    // Creation order matters beyond this function: overlap results are sorted by instance id, so
    // the overlap test expects trigger, near, ignored, far in that order.
    trigger = Box("trigger", {0, 0, 3});
    trigger->SetIsTrigger(true);
    near = Box("near", {0, 0, 5});
    ignored = Box("ignored", {0, 0, 7}, Vector3::one, 2);
    far = Box("far", {0, 0, 10}, Vector3::one, 8);
  }
  // Plain pointers to components in the engine world, good for one test: TearDown resets that
  // world.
  BoxCollider *trigger, *near, *ignored, *far;
};

// One row of the ray table: the global trigger switch to set, the arguments of a single cast, and
// the name and distance of the nearest hit it must give.
struct RayCase {
  const char* label;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
  int mask;
  QueryTriggerInteraction q;
  // Counts only when q is UseGlobal. The rows "ignore skips the trigger" and "collide overrides
  // global off" set it against q to show that q wins.
  bool globalHitsTriggers;
  const char* expected;  // null: no hit
  float distance;
};

// Distances follow from the near faces: from z 0 the trigger centred at 3 is met at 2.5, and from
// z 6 the far box centred at 10 is met at 3.5. The "too short" ray ends at 4.0, half a metre
// before the face at 4.5. The "passing beside" ray runs at x 2, well clear of the boxes' sides at
// x 0.5.
TEST_F(QueryTest, RaycastCases) {
  using Q = QueryTriggerInteraction;
  // The direction (0, 0, 20) still has to give 4.5: distances are measured in metres along the
  // normalised direction, not in multiples of the vector given.
  const RayCase cases[] = {
      {"global default sees triggers",
       {0, 0, 0},
       {0, 0, 1},
       Mathf::Infinity,
       Physics::DefaultRaycastLayers,
       Q::UseGlobal,
       true,
       "trigger",
       2.5f},
      {"ignore skips the trigger",
       {0, 0, 0},
       {0, 0, 1},
       Mathf::Infinity,
       Physics::DefaultRaycastLayers,
       Q::Ignore,
       true,
       "near",
       4.5f},
      {"global off skips the trigger",
       {0, 0, 0},
       {0, 0, 1},
       Mathf::Infinity,
       Physics::DefaultRaycastLayers,
       Q::UseGlobal,
       false,
       "near",
       4.5f},
      {"collide overrides global off",
       {0, 0, 0},
       {0, 0, 1},
       Mathf::Infinity,
       Physics::DefaultRaycastLayers,
       Q::Collide,
       false,
       "trigger",
       2.5f},
      {"mask of layer 8 only", {0, 0, 0}, {0, 0, 1}, Mathf::Infinity, 1 << 8, Q::UseGlobal, true, "far", 9.5f},
      {"default layers pass over Ignore Raycast",
       {0, 0, 6},
       {0, 0, 1},
       Mathf::Infinity,
       Physics::DefaultRaycastLayers,
       Q::UseGlobal,
       true,
       "far",
       3.5f},
      {"all layers see Ignore Raycast",
       {0, 0, 6},
       {0, 0, 1},
       Mathf::Infinity,
       Physics::AllLayers,
       Q::UseGlobal,
       true,
       "ignored",
       0.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, Physics::DefaultRaycastLayers, Q::Ignore, true, nullptr, 0},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, Mathf::Infinity, Physics::AllLayers, Q::Collide, true, nullptr, 0},
      {"unnormalised direction",
       {0, 0, 0},
       {0, 0, 20},
       Mathf::Infinity,
       Physics::DefaultRaycastLayers,
       Q::Ignore,
       true,
       "near",
       4.5f},
      {"passing beside", {2, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers, Q::Collide, true, nullptr, 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Set again for each row, so that a row's result does not depend on the one before it.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.q);
    // A mismatch ends the test here, because the checks below read the collider of a hit that
    // might not exist.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider()->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The face that is hit looks back along the ray, so its normal has the opposite sign. Taking
    // only the sign of z makes 1 and 20 both expect -1.
    EXPECT_NEAR(hit.normal.z, -std::copysign(1.0f, c.direction.z), 1e-4f);
    // Holds because each row with a hit runs straight along +z: from z 6 with distance 3.5 the
    // point lies at 9.5, the far box's face.
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
    EXPECT_EQ(hit.transform(), hit.collider()->transform());
  }
}

// The first cast must return all four boxes by distance: 2.5, 4.5, 6.5 and 9.5. The second has
// room for two, so the hits must be sorted before they are cut to the size of the buffer.
TEST_F(QueryTest, RaycastAllOrdersByDistanceAndBufferKeepsTheNearest) {
  auto all =
      Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Mathf::Infinity, Physics::AllLayers, QueryTriggerInteraction::Collide);
  // Asserted, since the loop below indexes four entries.
  ASSERT_EQ(all.size(), 4u);
  const char* order[] = {"trigger", "near", "ignored", "far"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all[i].collider()->gameObject()->name(), order[i]);

  RaycastHit buffer[2];
  int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, Mathf::Infinity, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore);
  // Three solid boxes lie on the ray, but the return value counts what was written to the buffer.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(buffer[0].collider(), near);
  EXPECT_EQ(buffer[1].collider(), ignored);
}

// The boxes cover x -0.2 to 0.8 and x -0.8 to 0.2, so a ray at x 0 enters both at the same
// distance. The id rule makes the answer independent of the order in which Bullet tests them.
TEST_F(PhysicsTest, EqualDistancesGoToTheSmallerInstanceId) {
  // Two boxes whose near faces are both at z 4.5, created in this order.
  BoxCollider* first = Box("first", {0.3f, 0, 5});
  BoxCollider* second = Box("second", {-0.3f, 0, 5});
  // The tie rule compares ids, so the checks below mean something only if the first box has the
  // smaller one.
  ASSERT_LT(first->GetInstanceID(), second->GetInstanceID());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider(), first);
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider(), first);
  EXPECT_EQ(all[1].collider(), second);
}

// A cast's distance is how far the shape travels until it touches, not where it touches: a sphere
// or box reaching 0.5 m ahead stops at 4.5 - 0.5 = 4.0, while the contact point stays on the face
// at 4.5.
TEST_F(QueryTest, ShapeCastsStopWhereTheShapeTouches) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), near);
  EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
  EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, hit, Quaternion::identity, 100,
                               Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), near);
  EXPECT_NEAR(hit.distance, 4.0f, 0.01f);

  // A capsule lying along x (caps of 0.5 m round centres 2 m apart) clips the 1 m box with
  // its end cap when that cap reaches past x 0.5, and passes beside it otherwise.
  ASSERT_TRUE(Physics::CapsuleCast({0.8f, 0, 0}, {2.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                   QueryTriggerInteraction::Ignore));
  // The cap centred at x 0.8 reaches back to x 0.3, past the box's side at 0.5. At 0.3 m to the
  // side, a radius of 0.5 leaves the square root of 0.25 - 0.09, which is 0.4 m, ahead of the
  // centre.
  EXPECT_EQ(hit.collider(), near);
  // The cap's centre is 0.3 m beside the box's edge, so it meets the edge 0.4 m ahead of itself.
  EXPECT_NEAR(hit.distance, 4.5f - 0.4f, 0.03f);
  // From x 1.1 the cap reaches only to x 0.6, which leaves 0.1 m between it and the box.
  EXPECT_FALSE(Physics::CapsuleCast({1.1f, 0, 0}, {3.1f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100,
                                    Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));

  // AllLayers lets the ignored box in and Ignore leaves the trigger out, so near, ignored and far
  // remain.
  auto all =
      Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider(), near);
  EXPECT_EQ(all[2].collider(), far);
}

TEST_F(QueryTest, OverlapsFindShapesInsideByLayerAndTriggerRule) {
  // The sphere covers z 3 to 5 and so reaches into both boxes. No trigger argument is given, yet
  // the trigger must be found: the defaults include it.
  auto hits = Physics::OverlapSphere({0, 0, 4}, 1.0f);
  ASSERT_EQ(hits.size(), 2u);  // the trigger (face at 3.5) and near (face at 4.5)
  EXPECT_EQ(hits[0], trigger);
  EXPECT_EQ(hits[1], near);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 4}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore).size(), 1u);
  // A radius of 0.4 covers z 3.6 to 4.4, inside the gap between the faces at 3.5 and 4.5.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 4}, 0.4f).empty());

  // A long thin box: across the row it touches nothing, turned along the row it meets two.
  Vector3 half{3.0f, 0.1f, 0.1f};
  // Unturned, the box spans only z 8.9 to 9.1, between the ignored box's back at 7.5 and the far
  // box's face at 9.5.
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 9}, half).empty());
  // A quarter turn about y lays the 3 m half length along z, covering 6 to 12. The ignored box is
  // found without a mask being given, so the default here takes its layer in, unlike the default
  // of CheckSphere below.
  auto turned = Physics::OverlapBox({0, 0, 9}, half, Quaternion::Euler(0, 90, 0));
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(turned[0], ignored);
  EXPECT_EQ(turned[1], far);
  EXPECT_EQ(Physics::OverlapBox({0, 0, 9}, half, Quaternion::Euler(0, 90, 0), 1 << 8).size(), 1u);

  Collider* buffer[1];
  // Two boxes qualify for one slot: the one with the smaller id is kept and the count is 1.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 9}, half, buffer, Quaternion::Euler(0, 90, 0)), 1);
  EXPECT_EQ(buffer[0], ignored);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 100}, 1.0f, buffer), 0);

  EXPECT_TRUE(Physics::CheckSphere({0, 0, 5}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 7}, 0.1f));  // the Ignore Raycast layer is not in the default mask
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 7}, 0.1f, Physics::AllLayers));
}

// The end point alone limits the cast: a line to z 4 stops short of the face at 4.5 and a line to
// z 6 passes it. The trigger stands in the way both times and is skipped by the last argument.
TEST_F(QueryTest, LinecastStopsAtTheEndPoint) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  ASSERT_TRUE(
      Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), near);
}

// Takes one box through a chain of changes, each stage building on the last. Rays from z 15 start
// behind the far box's back at 10.5, so only the moved box can answer them.
TEST_F(QueryTest, MovingTransformMovesTheCollider) {
  near->transform()->SetPosition({0, 0, 20});
  RaycastHit hit;
  // Queries see moved transforms after a sync (a step does one), or at once with auto sync.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  // Still found at its old place, since nothing has synced since the move.
  EXPECT_EQ(hit.collider(), near);
  // With auto sync on, the next query syncs before it casts: near now has its face at 19.5, behind
  // far's at 9.5.
  Physics::SetAutoSyncTransforms(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), far);
  // Deactivating the object and disabling the collider must each hide it from queries, and undoing
  // either must bring it back.
  near->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, 100));
  near->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, 100));
  near->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, 100));
  // Scale grows the box: 4 m deep now, its face at 18.
  near->SetEnabled(true);
  near->transform()->SetLocalScale({1, 1, 4});
  // Auto sync goes off again so that the step itself has to carry the new scale into the physics
  // world.
  Physics::SetAutoSyncTransforms(false);
  Physics::Simulate(0.02f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  // The layer is read from the object.
  near->gameObject()->SetLayer(9);
  // Filters read the layer as last synced, so without this call the cast for layer 0 could still
  // find the box.
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, 100, 1 << 0));
}

// Points outside a shape map to the nearest point of its surface, and points inside come back
// unchanged, as in the second sphere case. The box reaches from x 9 to 11; the capsule reaches
// from y -2 to 2 and x 19.5 to 20.5.
TEST_F(PhysicsTest, ColliderClosestPointBoundsAndOwnRaycast) {
  SphereCollider* sphere = Sphere("sphere", {0, 0, 0}, 1.0f);
  BoxCollider* box = Box("box", {10, 0, 0}, {2, 2, 2});
  GameObject* capObject = Make("capsule", {20, 0, 0});
  auto* capsule = capObject->AddComponent<CapsuleCollider>();
  capsule->SetHeight(4);
  capsule->SetRadius(0.5f);

  // Both vectors are world positions. For the box, (5, 5, 5) is limited on each axis to 9..11,
  // -1..1 and -1..1, which gives (9, 1, 1).
  struct Case {
    Collider* c;
    Vector3 query, expected;
  } cases[] = {
      {sphere, {3, 0, 0}, {1, 0, 0}}, {sphere, {0.2f, 0.1f, 0}, {0.2f, 0.1f, 0}}, {box, {15, 0.5f, 0}, {11, 0.5f, 0}},
      {box, {5, 5, 5}, {9, 1, 1}},    {capsule, {20, 10, 0}, {20, 2, 0}},         {capsule, {23, 0, 0}, {20.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector3 p = c.c->ClosestPoint(c.query);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  }
  box->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  Physics::SyncTransforms();
  // Turned by 45 degrees, the box points an upright edge along +x, half the diagonal of its 2 m
  // square from the centre: about 1.414 m.
  Vector3 corner = box->ClosestPoint({20, 0, 0});
  EXPECT_NEAR(corner.x, 10 + std::sqrt(2.0f), 1e-4f);

  PhysicsBounds b = capsule->bounds();
  EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);

  // The box's own ray test ignores the sphere in front of it.
  RaycastHit hit;
  ASSERT_TRUE(box->Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100));
  EXPECT_EQ(hit.collider(), box);
  // Three metres from x -5 ends at x -2, short of the sphere's surface at x -1.
  EXPECT_FALSE(sphere->Raycast({-5, 0, 0}, {1, 0, 0}, hit, 3.0f));
}

// A hit keeps a colliderRef rather than a bare pointer, so the three accessors give null once the
// object is gone, while copied numbers such as the distance stay readable.
TEST_F(PhysicsTest, AKeptHitForgetsADestroyedCollider) {
  BoxCollider* box = Box("box", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  Object::DestroyImmediate(box->gameObject());
  EXPECT_EQ(hit.collider(), nullptr);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.transform(), nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

// Each refusal must return an empty result and log an error that names the query. The wall gives
// the queries something to find, so an empty result comes from the refusal and not from an empty
// scene.
TEST_F(PhysicsTest, BadInputIsRefusedWithAnError) {
  Box("wall", {0, 0, 5});
  LogCapture capture;
  RaycastHit hit;
  float nan = std::nanf("");
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(capture.Contains(LogType::Error, "ray cast refused"));
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.0f, {0, 0, 1}, hit));
  EXPECT_TRUE(capture.Contains(LogType::Error, "SphereCast refused"));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, -1.0f).empty());
  EXPECT_TRUE(capture.Contains(LogType::Error, "OverlapSphere refused"));
  EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(capture.Contains(LogType::Error, "BoxCast refused"));
  // A zero direction finds nothing, quietly.
  capture.Clear();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, hit));
  EXPECT_EQ(capture.Count(LogType::Error), 0u);

  // A degenerate collider stays out of the world.
  SphereCollider* flat = Sphere("flat", {0, 0, 2}, 0.0f);
  EXPECT_TRUE(capture.Contains(LogType::Error, "SphereCollider on 'flat'"));
  EXPECT_FALSE(flat->inWorld());
  // The flat sphere would stand at z 2, in front of the wall, so reaching the wall shows that it
  // is absent.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider()->gameObject()->name(), "wall");
  Box("sheet", {0, 0, 8}, {1, 0, 0});
  EXPECT_TRUE(capture.Contains(LogType::Error, "BoxCollider on 'sheet'"));
}

}  // namespace
}  // namespace engine::physics_test

namespace engine::physics_test {
namespace {

// What the scene reader does: an inactive object, components by type name, authored fields
// set through the registry, then activation.
TEST_F(PhysicsTest, CollidersAndBodiesAreBuiltFromAuthoredFields) {
  GameObject* go = GameObject::CreateInactive("crate");
  go->transform()->SetPosition({0, 0, 5});
  // Writes through the field's raw address and so goes around the setters, which is why the object
  // is still inactive here. The cast uses the argument's own type, so it must match the field
  // exactly: an int passed for a float field would store the wrong bits.
  auto set = [](Component* c, const char* field, auto value) {
    const FieldInfo* f = c->GetType().FindField(field);
    // A failed ASSERT leaves only this lambda, not the test, but it does prevent the write through
    // a null field below.
    ASSERT_NE(f, nullptr) << field;
    *static_cast<decltype(value)*>(f->Address(c)) = value;
  };
  Component* box = go->AddComponent("BoxCollider");
  ASSERT_NE(box, nullptr);
  set(box, "size", Vector3(2, 2, 4));
  set(box, "center", Vector3(0, 1, 0));
  Component* body = go->AddComponent("Rigidbody");
  ASSERT_NE(body, nullptr);
  set(body, "mass", 3.0f);
  set(body, "isKinematic", true);
  set(body, "constraints", RigidbodyConstraints::FreezeRotation);
  // This object is never activated: it shows only that the remaining component types can be made
  // by name and that their fields are found.
  GameObject* trigger = GameObject::CreateInactive("zone");
  Component* sphere = trigger->AddComponent("SphereCollider");
  set(sphere, "radius", 2.0f);
  set(sphere, "isTrigger", true);
  Component* capsule = trigger->AddComponent("CapsuleCollider");
  set(capsule, "direction", 0);
  ASSERT_NE(trigger->AddComponent("CharacterController"), nullptr);
  ASSERT_NE(trigger->AddComponent("MeshCollider"), nullptr);
  ASSERT_NE(trigger->AddComponent("TerrainCollider"), nullptr);

  go->SetActive(true);
  RaycastHit hit;
  // The box spans z 3 to 7, so a ray from z -10 meets it after 13 m. It runs at y 1 because the
  // authored center lifts the box by that much.
  ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider(), box);
  EXPECT_NEAR(hit.distance, 13.0f, 1e-3f);  // 4 m deep around z 5
  auto* rb = static_cast<Rigidbody*>(body);
  EXPECT_EQ(rb->mass(), 3.0f);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_TRUE(rb->freezeRotation());
  EXPECT_EQ(hit.rigidbody(), rb);
}

}  // namespace
}  // namespace engine::physics_test
