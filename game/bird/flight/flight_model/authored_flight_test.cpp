// A bird's flight as content authors it: the flight model, its perch for falls, its trails
// and the path follower's flight-stats sets.
#include <gtest/gtest.h>

#include "engine/scene/scene_test_fixture.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/bird/flight/fly_to/fly_to.h"

namespace game {
namespace {

class AuthoredFlightTest : public engine::SceneTestFixture {};

// Loads a small scene written as text and compares the live components with it: authored fields
// must arrive, references by id must resolve to components, and links the scene leaves out must be
// found by the components themselves.
TEST_F(AuthoredFlightTest, TheBirdsFlightIsReadFromTheScene) {
  AddScene("aviary", R"(
objects:
  - id: 1
    name: Bird
    transform: {position: [0, 3, 0]}
    components:
      - type: Rigidbody
      - type: SphereCollider
        fields: {radius: 0.2}
      - type: Animator
      - type: FlyStats
        fields: {maxSpeed: 6}
      - type: PhysicsFlyManeuvers
        fields: {anim: {ref: 1, component: Animator}, fallLandingtarget: {ref: 2, component: FlyToTarget},
                 trailMinSpeed: 4, trailMaxSpeed: 14, trails: [{ref: 3, component: TrailRenderer}],
                 testLaunchVel: [0, 1, 2]}
      - type: FlyTo
        fields: {stats: [{ref: 1, component: FlyStats}]}
  - id: 2
    name: FallPerch
    parent: 1
    transform: {position: [0, -1, 0]}
    components:
      - type: FlyToTarget
  - id: 3
    name: Trail
    parent: 1
    components:
      - type: TrailRenderer
)");
  engine::Scene* scene = Load("aviary");
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""))
      << (log.Entries().empty() ? "" : log.Entries().front().message);
  engine::GameObject* bird = Find(scene, "Bird");
  auto* fly = bird->GetComponent<PhysicsFlyManeuvers>();
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->anim.Get(), bird->GetComponent<engine::Animator>());
  EXPECT_FLOAT_EQ(fly->trailMinSpeed, 4.0f);
  EXPECT_EQ(fly->testLaunchVel, engine::Vector3(0, 1, 2));
  // The scene lists one trail renderer, so the list is expected to have been emptied by the time
  // the load is done.
  EXPECT_TRUE(fly->trails.empty()) << "no trail headset";
  FlyToTarget* perch = fly->fallLandingtarget.Get();
  ASSERT_NE(perch, nullptr);
  EXPECT_EQ(perch->transform()->parent(), nullptr) << "the fall perch lives in world space";
  // Authored at local (0, -1, 0) under a bird at (0, 3, 0), so the perch must keep its world
  // position of (0, 2, 0) when it leaves its parent.
  EXPECT_EQ(perch->transform()->position(), engine::Vector3(0, 2, 0));
  // Neither body nor coll is authored; the flight model finds both on its own object.
  EXPECT_EQ(fly->body.Get(), bird->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(fly->coll.Get(), bird->GetComponent<engine::SphereCollider>());
  EXPECT_EQ(fly->state(), PhysicsFlyManeuvers::FlyManeuverStates::Wait);

  auto* flyTo = bird->GetComponent<FlyTo>();
  ASSERT_NE(flyTo, nullptr);
  // Also left out of the scene: the follower picks up the flight model beside it.
  EXPECT_EQ(flyTo->maneuvers.Get(), fly);
  ASSERT_EQ(flyTo->stats.size(), 1u);
  EXPECT_FLOAT_EQ(flyTo->Stats()->maxSpeed, 6.0f);
}

}  // namespace
}  // namespace game
