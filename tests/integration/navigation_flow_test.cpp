// Navigation in the boot flow on the bundled content: the meadow's mesh is built as it loads and
// is in before its content wakes; walking costs on it match Detour's own corridor; an
// unreachable end costs -1; quitting to the main menu takes the tiles away, after the jobs that
// still read them.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/jobs/job_system.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/nav_state.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"
#include "game/bird/flight/nav3d/find_path_cost_helper.h"
#include "game/bird/flight/nav3d/global_nav_queries.h"
#include "game/core/startup/boot_session.h"
#include "game/player/player_state/player_spawning.h"
#include "game/top/main_job.h"
#include "tests/support/raw_detour_portal.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Action = BootSession::Action;
using Kind = BootSession::ActionKind;
using engine::Vector3;

constexpr Vector3 kExtents{1, 2, 1};  // the Humanoid's query extents

engine::Scene* Meadow() { return engine::SceneManager::GetSceneByName("meadow"); }

Vector3 PositionOf(const char* name) {
  for (engine::GameObject* root : Meadow()->GetRootGameObjects())
    if (root->name() == name) return root->transform()->position();
  ADD_FAILURE() << name << " is not in the meadow";
  return {};
}

// The corridor walk straight from Detour on the same mesh: the nearest polygons, Detour's own
// search, its portals, and the walk through their nearest points.
float DetourCorridorWalk(Vector3 from, Vector3 to) {
  const engine::nav_detail::AgentMesh* m = engine::nav_detail::MeshFor(0);
  if (m == nullptr) return -100;
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  q->init(m->mesh, 2048);
  dtQueryFilter filter;
  filter.setIncludeFlags(0xffff);
  const float ext[3] = {kExtents.x, kExtents.y, kExtents.z};
  const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  float sa[3], sb[3];
  dtPolyRef ra = 0, rb = 0;
  q->findNearestPoly(a, ext, &filter, &ra, sa);
  q->findNearestPoly(b, ext, &filter, &rb, sb);
  std::vector<dtPolyRef> path(256);
  int n = 0;
  const dtStatus st = q->findPath(ra, rb, sa, sb, &filter, path.data(), &n, static_cast<int>(path.size()));
  float sum = -100;
  if (ra != 0 && rb != 0 && dtStatusSucceed(st) && !dtStatusDetail(st, DT_PARTIAL_RESULT) && path[n - 1] == rb) {
    Vector3 p(sa[0], sa[1], sa[2]);
    sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
      float l[3], r[3];
      if (!aerie::testing::RawDetourPortal(*m->mesh, path[i], path[i + 1], l, r)) return -100;
      const Vector3 left(l[0], l[1], l[2]), right(r[0], r[1], r[2]);
      const Vector3 d = right - left;
      const float t = std::clamp(Vector3::Dot(p - left, d) / d.sqrMagnitude(), 0.0f, 1.0f);
      const Vector3 nearest = left + d * t;
      sum += Vector3::Distance(p, nearest);
      p = nearest;
    }
    sum += Vector3::Distance(p, Vector3(sb[0], sb[1], sb[2]));
  }
  dtFreeNavMeshQuery(q);
  return sum;
}

bool OnMesh(Vector3 p) {
  engine::NavMeshHit hit;
  return engine::NavMesh::SamplePosition(p, hit, 0.5f, engine::NavMesh::AllAreas);
}

class NavigationFlowTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::DataFolders::SetPersistentDataPath(folder.Path()); }
  void TearDown() override {
    PlayerSpawning::SetSpawnSucceededForTests(false);
    engine::DataFolders::Reset();
  }

  // Steps the session until `done` holds after a frame; false when it did not within `maxFrames`.
  template <typename F>
  bool StepUntil(BootSession& session, F done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      StepFrame();
      const bool more = session.Advance();
      AfterFrame();
      if (done()) return true;
      if (!more) break;
    }
    ADD_FAILURE() << "still waiting for " << session.waitingFor();
    return false;
  }

  // The frames at which the meadow's mesh was first in and its content first awake.
  void AfterFrame() {
    engine::Scene* meadow = Meadow();
    if (!meadow->isLoaded()) return;
    if (meshInFrame < 0 && engine::NavMeshBuilder::ForScene(meadow).polygons > 0)
      meshInFrame = engine::Time::frameCount();
    if (wokenFrame < 0) {
      for (engine::GameObject* root : meadow->GetRootGameObjects())
        if (root->name() != "Meadow" && root->activeSelf()) wokenFrame = engine::Time::frameCount();
    }
  }

  engine::TempFolder folder{"aerie-navigation-flow"};
  int meshInFrame = -1;
  int wokenFrame = -1;
};

TEST_F(NavigationFlowTest, TheMeadowsMeshCostsAndTheirEndAtTheQuitToTheMenu) {
  bool buildingAtLoad = false;
  bool asleepAtLoad = true;
  int loadedFrame = -1;
  auto onLoaded = [&](engine::Scene* scene, engine::LoadSceneMode) {
    if (scene->name() != "meadow") return;
    loadedFrame = engine::Time::frameCount();
    buildingAtLoad = engine::NavMeshBuilder::IsBuilding();
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if (root->name() != "Meadow" && root->activeSelf()) asleepAtLoad = false;
  };
  engine::SceneManager::sceneLoaded().Add(engine::Delegate<void(engine::Scene*, engine::LoadSceneMode)>(onLoaded));

  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 1.0f}, {Kind::QuitToMenu}});
  session.Begin();
  ASSERT_TRUE(StepUntil(session, [&] { return session.Happened("world ready"); }));

  // The mesh was asked for as the meadow loaded, was in by the end of that frame, and its
  // content woke in later frames.
  EXPECT_TRUE(buildingAtLoad);
  EXPECT_TRUE(asleepAtLoad);
  EXPECT_EQ(meshInFrame, loadedFrame);
  ASSERT_GT(wokenFrame, 0);
  EXPECT_LT(meshInFrame, wokenFrame);

  // The main job's walk from the centre to the perch goes round Rock (1), as Detour's corridor
  // on the same mesh does.
  ASSERT_TRUE(StepUntil(
      session, [] { return MainJob::instance().navigation().costTaken; }, 10));
  const MainJob::Navigation& nav = MainJob::instance().navigation();
  const Vector3 centre = PositionOf("Meadow"), perch = PositionOf("Perch");
  const float raw = DetourCorridorWalk(centre, perch);
  EXPECT_NEAR(nav.cost, raw, 1e-4f);
  EXPECT_GT(nav.cost, Vector3::Distance(centre, perch) + 0.5f) << "round the rock";
  ASSERT_TRUE(nav.lookoutValid);
  EXPECT_NEAR(nav.lookout.position.x, PositionOf("Lookout").x, 1e-3f);
  EXPECT_NEAR(nav.lookout.position.z, PositionOf("Lookout").z, 1e-3f);
  ASSERT_EQ(nav.scenes.size(), 1u);
  EXPECT_EQ(nav.scenes[0].scene, "meadow");

  // The top of Rock (2) is meshed but nothing climbs it: no path.
  const Vector3 rockTop = PositionOf("Rock (2)") + Vector3(0, 1.5f, 0);
  ASSERT_NEAR(GlobalNavQueries::MapLocation(rockTop, kExtents, 0, -1).position.y, 1.5f, 0.2f);
  FindPathCostHelper helper(256, kExtents, 0, 256, -1);
  helper.StartFindCost(centre, rockTop, true);
  helper.LastHandle().Complete();
  EXPECT_FLOAT_EQ(helper.EndFindCost(), FindPathCost::PATH_NOT_FOUND);

  // At the unload a computation is started whose jobs wait (no workers); the tiles go only
  // after it has run, on the mesh as it was.
  float acrossUnload = 0;
  bool pendingAtSwap = false;
  auto onUnloaded = [&](engine::Scene* scene) {
    if (scene->name() != "meadow") return;
    engine::JobSystem::SetWorkerCount(0);
    helper.StartFindCost(centre, perch, false);
    pendingAtSwap = !helper.LastHandle().IsCompleted();
    engine::nav_detail::CompleteAllBuilds();   // only the builds run
    engine::NavMeshBuilder::Integrate(false);  // the meadow's tiles go
    acrossUnload = helper.EndFindCost();
    engine::JobSystem::SetWorkerCount(engine::JobSystem::DefaultWorkerCount());
  };
  engine::SceneManager::sceneUnloaded().Add(engine::Delegate<void(engine::Scene*)>(onUnloaded));
  engine::Scene* meadow = Meadow();
  ASSERT_TRUE(StepUntil(session, [&] { return session.done(); }));
  EXPECT_TRUE(pendingAtSwap);
  EXPECT_NEAR(acrossUnload, nav.cost, 1e-4f) << "the job read the mesh before its tiles went";

  // In the main menu: no tiles, the old location is gone.
  EXPECT_EQ(engine::NavMeshBuilder::ForScene(meadow).tiles, 0);
  EXPECT_FALSE(engine::NavMeshWorld::GetDefaultWorld().IsValid());
  EXPECT_FALSE(OnMesh({0, 0, 0}));
  EXPECT_FALSE(GlobalNavQueries::IsValid(nav.lookout));
  for (const auto& e : log.Entries()) {
    EXPECT_TRUE(e.type != engine::LogType::Error && e.type != engine::LogType::Exception) << e.message;
  }
  helper.Dispose();
}

}  // namespace
}  // namespace game
