// The bird's flight on the bundled content: booted to the meadow, the route test searches the
// baked flight graph from one side of the lookout's deck to the other and its complete routes go
// round the deck; the bird, landed on the glove at start, is still perched there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/pathfinding_test_component.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using engine::Vector3;
using Kind = BootSession::ActionKind;

// The lookout's deck as the meadow places it: 4 x 0.5 x 4 m, 3 m above the ground at (0, 0, 12).
bool InsideDeck(Vector3 p) { return std::fabs(p.x) < 2 && p.y > 3 && p.y < 3.5f && std::fabs(p.z - 12) < 2; }

class BirdFlightFlowTest : public aerie::testing::BootFlowTest {
 protected:
  BirdFlightFlowTest() : BootFlowTest("aerie-bird-flight-flow") {}

  // An object under the meadow's root.
  engine::Transform* InMeadow(const char* name) {
    engine::Scene* meadow = engine::SceneManager::GetSceneByName(MainJob::kWorldScene);
    if (meadow == nullptr || !meadow->isLoaded()) return nullptr;
    for (engine::GameObject* root : meadow->GetRootGameObjects())
      if (root->name() == MainJob::kCentre) return root->transform()->Find(name);
    return nullptr;
  }
};

TEST_F(BirdFlightFlowTest, RoutesGoRoundTheLookoutAndTheBirdPerchesOnTheGlove) {
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 2.0f}});
  std::vector<Vector3> route;
  Vector3 start, end;
  int complete = 0, searches = 0, graphNodes = 0;
  PhysicsFlyManeuvers::FlyManeuverStates state = PhysicsFlyManeuvers::FlyManeuverStates::Wait;
  std::string perch = "none";
  ASSERT_TRUE(Run(session, [&] {
    if (engine::Transform* r = InMeadow(MainJob::kLookoutRoute)) {
      const PathfindingTest* test = r->GetComponent<PathfindingTest>();
      ASSERT_NE(test, nullptr);
      if (test->lastResult == AStar3D::PathResult::COMPLETE) route = test->lastRoute;
      complete = test->searchesByResult[static_cast<size_t>(AStar3D::PathResult::COMPLETE)];
      searches = test->Searches();
      start = test->start->position();
      end = test->end->position();
    }
    if (engine::Transform* g = InMeadow(MainJob::kFlightGraph)) graphNodes = g->GetComponent<NavGraph3D>()->NumNodes();
    if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) {
      const auto* fly = bird->GetComponent<PhysicsFlyManeuvers>();
      ASSERT_NE(fly, nullptr);
      state = fly->state();
      perch = fly->isLanded() && fly->landTarget ? fly->landTarget->gameObject()->name() : "none";
    }
  }));
  ExpectNoErrors();

  // Every 0.5 s over two seconds of play, and each one complete.
  EXPECT_GE(complete, 3);
  EXPECT_EQ(searches, complete);
  ASSERT_GT(graphNodes, 0);
  ASSERT_GE(route.size(), 3u);
  EXPECT_LT((route.front() - start).magnitude(), 2.0f);
  EXPECT_LT((route.back() - end).magnitude(), 2.0f);
  // The straight line crosses the deck; the route passes its span without entering it.
  bool overDeckSpan = false;
  for (size_t i = 0; i < route.size(); ++i) {
    EXPECT_FALSE(InsideDeck(route[i])) << "stop " << i << " at " << route[i].x << ", " << route[i].y << ", "
                                       << route[i].z;
    if (std::fabs(route[i].x) < 1) overDeckSpan = true;
  }
  EXPECT_TRUE(overDeckSpan);

  EXPECT_EQ(state, PhysicsFlyManeuvers::FlyManeuverStates::Landed);
  EXPECT_EQ(perch, "Left Landing Target");

  const MainJob::BirdFlight& report = MainJob::instance().birdFlight();
  EXPECT_EQ(report.nodes, graphNodes);
  EXPECT_GT(report.connections, 0);
  EXPECT_EQ(report.searches[static_cast<size_t>(AStar3D::PathResult::COMPLETE)], complete);
  EXPECT_GE(report.longestRoute, static_cast<int>(route.size()));
  EXPECT_EQ(report.state, "Landed");
  EXPECT_EQ(report.perch, "Left Landing Target");
}

}  // namespace
}  // namespace game
