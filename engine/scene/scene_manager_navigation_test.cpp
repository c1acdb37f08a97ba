// The scene manager drives the navigation meshes: a loaded scene's tiles start building before
// its objects wake, finished tiles swap in (at the frame's end while time is simulated, in the
// preloading step otherwise) and an unloaded scene's tiles go.

#include <gtest/gtest.h>

#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

// Records, as it wakes, whether the navigation of its scene was already asked for.
class NavWaker : public Behaviour {
  AERIE_COMPONENT(NavWaker, Behaviour)

 public:
  static void Describe(TypeBuilder<NavWaker>&) {}
  static inline int awakened = 0;
  static inline bool buildingAtAwake = false;
  static inline bool meshAtAwake = true;

 protected:
  void Awake() override {
    ++awakened;
    buildingAtAwake = NavMeshBuilder::IsBuilding();
    NavMeshHit hit;
    meshAtAwake = NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas);
  }
};

bool OnMesh(Vector3 p) {
  NavMeshHit hit;
  return NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas);
}

// A 10 m square floor under a surface, centred on (x, 0, 0).
std::string FloorScene(float x) {
  return fmt::format(
      "objects:\n"
      "  - {{id: 1, name: Surface, components: [{{type: NavMeshSurface}}, {{type: NavWaker}}]}}\n"
      "  - id: 2\n"
      "    name: Floor\n"
      "    transform: {{position: [{}, -0.5, 0]}}\n"
      "    components: [{{type: BoxCollider, fields: {{size: [10, 1, 10]}}}}]\n",
      x);
}

class SceneManagerNavigationTest : public SceneTestFixture {
 protected:
  void SetUp() override {
    BoxCollider::StaticType();
    NavMeshSurface::StaticType();
    NavWaker::awakened = 0;
    NavWaker::buildingAtAwake = false;
    NavWaker::meshAtAwake = true;
    AddScene("west", FloorScene(-30));
    AddScene("east", FloorScene(30));
    AddScene("origin", FloorScene(0));
  }
};

TEST_F(SceneManagerNavigationTest, ALoadedScenesMeshIsAskedForBeforeItsObjectsWakeAndIsInByTheFramesEnd) {
  Load("origin");
  EXPECT_EQ(NavWaker::awakened, 1);
  EXPECT_TRUE(NavWaker::buildingAtAwake);
  EXPECT_FALSE(NavWaker::meshAtAwake);
  // Time is simulated: the load's frame ended with its tiles in.
  EXPECT_FALSE(NavMeshBuilder::IsBuilding());
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  EXPECT_FALSE(OnMesh({30, 0, 0}));
}

TEST_F(SceneManagerNavigationTest, UnloadsAndSingleLoadsTakeTheScenesTilesAway) {
  Load("west");
  Load("east");
  ASSERT_TRUE(OnMesh({-30, 0, 0}));
  ASSERT_TRUE(OnMesh({30, 0, 0}));

  SceneManager::UnloadSceneAsync("west");
  StepFrame();
  EXPECT_FALSE(OnMesh({-30, 0, 0}));
  EXPECT_TRUE(OnMesh({30, 0, 0}));

  // A single-mode load unloads every scene first.
  Load("origin", LoadSceneMode::Single);
  EXPECT_FALSE(OnMesh({30, 0, 0}));
  EXPECT_TRUE(OnMesh({0, 0, 0}));
}

TEST_F(SceneManagerNavigationTest, InRealTimeFinishedTilesSwapInDuringPreloadingAndCountAsItsTime) {
  Time::SetMode(TimeMode::RealTime);
  JobSystem::SetWorkerCount(0);  // the builds run only when the test says so
  Load("origin");
  EXPECT_TRUE(NavMeshBuilder::IsBuilding());
  EXPECT_FALSE(OnMesh({0, 0, 0}));
  StepFrame();  // nothing finished: nothing swaps in
  EXPECT_FALSE(OnMesh({0, 0, 0}));

  JobSystem::RunScheduledJobs();
  StepFrame();
  EXPECT_FALSE(NavMeshBuilder::IsBuilding());
  EXPECT_TRUE(OnMesh({0, 0, 0}));
  EXPECT_GT(NavMeshBuilder::lastCallTicks(), 0);
  EXPECT_GE(SceneManager::lastPreloadingTicks(), NavMeshBuilder::lastCallTicks());
}

}  // namespace
}  // namespace engine
