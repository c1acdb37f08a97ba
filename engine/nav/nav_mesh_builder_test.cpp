// Building the meshes from scene geometry: which colliders count and how, the shapes, tiles
// built and dropped as scenes come and go, the frame-end swap while time is simulated, the
// integration budget, and bad geometry left out.
#include "engine/nav/nav_mesh_builder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_modifier.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/nav_state.h"
#include "engine/nav/nav_test_support.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_test_fixture.h"
#include "tests/support/test_environment.h"

namespace engine::nav_test {
namespace {

// The fixture adds nothing of its own; the name only groups these cases apart from the other users
// of NavTest.
class NavBuilderTest : public NavTest {};

// One way of setting up the platform: `arrange` runs once the platform and the surface exist but
// before the build, so it may change either. An areaMask of -1 accepts a polygon of any area; the
// area cases narrow it to one bit.
struct ColliderCase {
  const char* name;
  std::function<void(BoxCollider* platform, NavMeshSurface* surface)> arrange;
  bool meshed;
  int areaMask = -1;  // sampled with
};

// A platform 1.5 m above the floor; whether it is meshed.
TEST_F(NavBuilderTest, TheSurfaceTakesSolidCollidersOnItsLayersActiveOrNot) {
  const ColliderCase cases[] = {
      {"a plain collider", [](BoxCollider*, NavMeshSurface*) {}, true},
      {"a trigger", [](BoxCollider* p, NavMeshSurface*) { p->SetIsTrigger(true); }, false},
      {"a layer outside the mask",
       [](BoxCollider* p, NavMeshSurface* s) {
         // The object goes on layer 8 while the mask keeps all bits but bit 8, so the floor must
         // stay on some other layer to be meshed.
         p->gameObject()->SetLayer(8);
         s->SetLayerMask(~(1 << 8));
       },
       false},
      {"on a body that is not kinematic",
       [](BoxCollider* p, NavMeshSurface*) { p->gameObject()->AddComponent<Rigidbody>(); }, false},
      {"on a kinematic body",
       [](BoxCollider* p, NavMeshSurface*) { p->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true); }, true},
      {"on an inactive object", [](BoxCollider* p, NavMeshSurface*) { p->gameObject()->SetActive(false); }, true},
      {"a disabled collider", [](BoxCollider* p, NavMeshSurface*) { p->SetEnabled(false); }, true},
      {"under a modifier that leaves it out",
       [](BoxCollider* p, NavMeshSurface*) {
         // The modifier sits on a parent and the platform has none of its own, which makes this
         // case cover the lookup up the hierarchy.
         GameObject* parent = GameObject::Create("group");
         parent->AddComponent<NavMeshModifier>()->SetIgnoreFromBuild(true);
         p->transform()->SetParent(parent->transform());
       },
       false},
      {"a modifier's area",
       [](BoxCollider* p, NavMeshSurface*) {
         // Sampling with the mask 1 << 2 = 4 finds the platform only if its polygons carry area 2;
         // a platform meshed with area 0 would fail the case.
         auto* m = p->gameObject()->AddComponent<NavMeshModifier>();
         m->SetOverrideArea(true);
         m->SetArea(2);
       },
       true, 1 << 2},
      {"the surface's default area", [](BoxCollider*, NavMeshSurface* s) { s->SetDefaultArea(2); }, true, 1 << 2},
  };
  // The probe is 0.2 above this point and searches 0.4 around itself, so the floor, 1.7 below it,
  // can never answer for the platform.
  const Vector3 top{5, 1.5f, 5};
  for (const ColliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty engine; otherwise the platform of the case before would still
    // be there to be meshed.
    aerie::testing::ResetEngineState();
    Floor();
    BoxCollider* platform = Slab("platform", top, {4, 0.3f, 4});
    NavMeshSurface* surface = Surface();
    c.arrange(platform, surface);
    Build();
    EXPECT_EQ(OnMesh(top + Vector3(0, 0.2f, 0), 0.4f, c.areaMask), c.meshed);
    EXPECT_TRUE(OnMesh({-5, 0.2f, -5}, 0.4f)) << "the floor is meshed whatever happens to the platform";
  }
}

// Covers both effects of the not walkable area: it takes away a floor at the same height, and it
// still stands as an obstacle where it rises above the floor.
TEST_F(NavBuilderTest, NotWalkableGeometryBlocksAndWinsAtTheSameHeight) {
  Floor();
  // A thin slab flush with the floor's top: where the two meet the floor is not walkable.
  auto* flush = Slab("flush", {-5, 0, 0}, {3, 0.1f, 3})->gameObject()->AddComponent<NavMeshModifier>();
  flush->SetOverrideArea(true);
  flush->SetArea(NavigationSettings::kNotWalkableArea);
  // A block of it: its top is not meshed, and it blocks the floor like any block.
  auto* block = Block("block", {5, 0, 0}, {3, 1, 3})->gameObject()->AddComponent<NavMeshModifier>();
  block->SetOverrideArea(true);
  block->SetArea(NavigationSettings::kNotWalkableArea);
  // Each probe's reach stays short of the nearest walkable floor: 0.3 from the middle of a slab 3
  // wide, whose edges are 1.5 away, and 0.5 from a point 1.1 above the floor.
  Surface();
  Build();
  EXPECT_FALSE(OnMesh({-5, 0.1f, 0}, 0.3f));
  EXPECT_FALSE(OnMesh({5, 1.1f, 0}, 0.5f));
  EXPECT_FALSE(OnMesh({5, 0.1f, 0}, 0.3f));
  // The control: floor away from both shapes is still walkable, so the three misses above are not
  // just an empty mesh.
  EXPECT_TRUE(OnMesh({0, 0.1f, 5}, 0.3f));
}

// A flat square in the plane y = 0, centred on its object. The order of the indices sets the side
// that faces up: for half 3 the first triangle's edges are (6, 0, 6) and (6, 0, 0), whose cross
// product points to +y with length 36.
std::shared_ptr<CollisionMesh> Square(float half) {
  auto m = std::make_shared<CollisionMesh>();
  m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m->triangles = {0, 2, 1, 0, 3, 2};  // facing up
  return m;
}

// `top` is a point on the highest part of the shape, where the mesh has to be found.
struct ShapeCase {
  const char* name;
  std::function<void(GameObject*)> make;
  Vector3 top;
};

TEST_F(NavBuilderTest, EveryColliderShapeGivesItsTopSurface) {
  const ShapeCase cases[] = {
      {"a sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(3); }, {0, 3, 0}},
      {"a lying capsule",
       [](GameObject* go) {
         // Direction 0 lays the capsule on its side, so its top is at its radius, 2; standing
         // upright it would reach half its height, 6.
         auto* c = go->AddComponent<CapsuleCollider>();
         c->SetRadius(2);
         c->SetHeight(12);
         c->SetDirection(0);
       },
       {0, 2, 0}},
      {"a mesh",
       [](GameObject* go) {
         go->transform()->SetPosition({0, 1, 0});
         go->AddComponent<MeshCollider>()->SetSharedMesh(Square(3));
       },
       {0, 1, 0}},
      {"a mirrored mesh",
       [](GameObject* go) {
         go->transform()->SetPosition({0, 1, 0});
         // A scale of -1 on one axis reverses the winding of the triangles, so taken as they are
         // they would face down. The top must be meshed all the same.
         go->transform()->SetLocalScale({-1, 1, 1});
         go->AddComponent<MeshCollider>()->SetSharedMesh(Square(3));
       },
       {0, 1, 0}},
      {"a terrain",
       [](GameObject* go) {
         // The terrain extends from its object's position, so -5 on x and z centres its 10 by 10
         // on the origin. All nine samples are 0.5 of a height of 2, which puts the surface at y =
         // 1.
         go->transform()->SetPosition({-5, 0, -5});
         go->AddComponent<TerrainCollider>()->SetHeights(3, 3, std::vector<float>(9, 0.5f), {10, 2, 10});
       },
       {0, 1, 0}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    aerie::testing::ResetEngineState();
    c.make(MakeObject("shape"));
    Surface();
    Build();
    NavMeshHit hit;
    // ASSERT rather than EXPECT, since the height check below reads `hit`, which means something
    // only when a point was found.
    ASSERT_TRUE(NavMesh::SamplePosition(c.top + Vector3(0, 0.3f, 0), hit, 0.6f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, c.top.y, 0.2f);
    // Messages about rejected geometry contain these words, so a shape that was partly refused
    // fails here even if some mesh came out of it.
    EXPECT_FALSE(LoggedError("left out"));
  }
}

// Scenes live as long as the World that points at them.
Scene& SceneNamed(const char* name, int handle) {
  // Held through unique_ptr so that a Scene keeps its address when the vector grows; the
  // references returned by earlier calls stay valid.
  static std::vector<std::unique_ptr<Scene>> scenes;
  scenes.push_back(std::make_unique<Scene>(Scene::Kind::Regular, name, -1, handle));
  scenes.back()->SetLoaded(true);
  return *scenes.back();
}

// Follows three scenes through loading and unloading. The count of built tiles shows that only
// touched tiles are rebuilt, and the probes show that a rebuilt tile holds the geometry of every
// scene still loaded there.
TEST_F(NavBuilderTest, ALoadOrUnloadRebuildsTheTilesItTouchesFromAllGeometryThere) {
  Scene& a = SceneNamed("a", 1);
  Scene& b = SceneNamed("b", 2);
  Scene& c = SceneNamed("c", 3);
  // a: a floor within tile (0, 0); b: one within tile (3, 3); c: a platform over a's floor.
  world().SetActiveScene(&a);
  Floor(10, 10, 20, 20);
  Surface();
  world().SetActiveScene(&b);
  Floor(10, 10, 150, 150);
  Surface();
  world().SetActiveScene(&c);
  Slab("platform", {20, 3, 20}, {4, 0.3f, 4});
  Surface();
  // a's floor runs from 15 to 25 and c's platform from 18 to 22, so onA at 17 is floor that the
  // platform does not cover; it must answer with c present or gone.
  const Vector3 onA{17, 0.2f, 17}, onB{150, 0.2f, 150}, onC{20, 3.2f, 20};

  NavMeshBuilder::OnSceneLoaded(&a);
  NavMeshBuilder::CompleteBuilds();
  // The counter keeps adding up over builds, so later checks compare with this value: 1 after a, 2
  // after b, 3 after c.
  const int afterA = NavMeshBuilder::tilesBuilt();
  EXPECT_EQ(afterA, 1);
  NavMeshBuilder::OnSceneLoaded(&b);
  NavMeshBuilder::CompleteBuilds();
  EXPECT_EQ(NavMeshBuilder::tilesBuilt(), afterA + 1) << "b's tile only";
  EXPECT_TRUE(OnMesh(onA));
  EXPECT_TRUE(OnMesh(onB));

  NavMeshBuilder::OnSceneLoaded(&c);
  NavMeshBuilder::CompleteBuilds();
  EXPECT_EQ(NavMeshBuilder::tilesBuilt(), afterA + 2) << "the tile a and c share, from both";
  EXPECT_TRUE(OnMesh(onA));
  EXPECT_TRUE(OnMesh(onC, 0.4f));

  // Unloading c must rebuild the shared tile from a alone; dropping the tile would lose a's floor,
  // and leaving it would keep the platform.
  NavMeshBuilder::OnSceneUnloaded(&c);
  NavMeshBuilder::CompleteBuilds();
  EXPECT_TRUE(OnMesh(onA)) << "a's geometry is still there";
  EXPECT_FALSE(OnMesh(onC, 0.4f));
  NavMeshBuilder::OnSceneUnloaded(&b);
  NavMeshBuilder::CompleteBuilds();
  EXPECT_FALSE(OnMesh(onB));
  // a's tile still stands, so the world stays valid until the last scene goes.
  EXPECT_TRUE(NavMeshWorld::GetDefaultWorld().IsValid());
  NavMeshBuilder::OnSceneUnloaded(&a);
  NavMeshBuilder::CompleteBuilds();
  EXPECT_FALSE(NavMeshWorld::GetDefaultWorld().IsValid()) << "no tile is left";
}

// No call to Integrate or CompleteBuilds here: the step of the frame alone has to finish the build
// and swap the mesh in.
TEST_F(NavBuilderTest, WhileTimeIsSimulatedTheFramesBuildsSwapInByItsEnd) {
  Floor();
  Surface();
  // This only starts the build. Until the swap the builder reports that it is building and queries
  // find nothing.
  NavMeshBuilder::OnSceneLoaded(nullptr);
  EXPECT_TRUE(NavMeshBuilder::IsBuilding());
  EXPECT_FALSE(OnMesh({0, 0.2f, 0}));
  StepFrame();
  EXPECT_FALSE(NavMeshBuilder::IsBuilding());
  EXPECT_TRUE(OnMesh({0, 0.2f, 0}));
}

// The counterpart in real time: with the job held back, neither a frame nor a direct Integrate may
// block or swap in a mesh that is not ready.
TEST_F(NavBuilderTest, IntegrationNeverWaitsForABuild) {
  Time::SetMode(TimeMode::RealTime);
  JobSystem::SetWorkerCount(0);  // builds run only when asked to
  Floor();
  Surface();
  NavMeshBuilder::OnSceneLoaded(nullptr);
  StepFrame();
  NavMeshBuilder::Integrate();
  EXPECT_TRUE(NavMeshBuilder::IsBuilding());
  EXPECT_FALSE(OnMesh({0, 0.2f, 0}));
  // Runs the held build on request; the mesh still appears only with the Integrate that follows.
  JobSystem::RunScheduledJobs();
  NavMeshBuilder::Integrate();
  EXPECT_FALSE(NavMeshBuilder::IsBuilding());
  EXPECT_TRUE(OnMesh({0, 0.2f, 0}));
}

TEST_F(NavBuilderTest, TheBudgetSpreadsTheSwapsOverCalls) {
  Floor();  // over four tiles round the origin
  Surface();
  // With no time allowed each Integrate still swaps one tile, so a build always gets on: the four
  // tiles take exactly four calls.
  NavMeshBuilder::SetIntegrateBudget(0);
  NavMeshBuilder::OnSceneLoaded(nullptr);
  // Read before any Integrate, since each call replaces the value of the last one.
  const int64_t loadTicks = NavMeshBuilder::lastCallTicks();
  EXPECT_GT(loadTicks, 0);
  // Finishes the jobs but swaps nothing in, as the count of 1 after the first Integrate shows; the
  // loop then measures the swaps alone.
  nav_detail::CompleteAllBuilds();
  for (int i = 1; i <= 4; ++i) {
    NavMeshBuilder::Integrate();
    EXPECT_EQ(NavMeshBuilder::tilesBuilt(), i);
    EXPECT_GT(NavMeshBuilder::lastCallTicks(), 0);
  }
  EXPECT_FALSE(NavMeshBuilder::IsBuilding());
  // The main thread's total includes the load and the swaps after it, so it must exceed the load's
  // share.
  EXPECT_GT(NavMeshBuilder::mainThreadTicks(), loadTicks);
  EXPECT_GT(NavMeshBuilder::workerTicks(), 0);
}

// `make` adds the bad piece to a scene that already has a floor, and `logged` is text that the
// error must contain.
struct BadCase {
  const char* name;
  std::function<void()> make;
  const char* logged;
};

// A shape on an object of its own, asleep (so that physics never sees it).
template <typename T>
T* Asleep() {
  // The name matters: the expected messages quote the object as 'bad'.
  return GameObject::CreateInactive("bad")->AddComponent<T>();
}

TEST_F(NavBuilderTest, BadGeometryIsLeftOutAndLoggedTheRestBuilds) {
  const float nan = std::nanf("");
  const BadCase cases[] = {
      {"a box placed at no number",
       [nan] {
         Asleep<BoxCollider>()->transform()->SetPosition({nan, 0, 0});
       },
       "BoxCollider on 'bad': its size or placement is not finite; it is left out of the navigation mesh"},
      {"a box over more tiles than a mesh holds",
       [] {
         // Finite, so it passes the check on numbers, but 100 km a side; the refusal comes from
         // the count of tiles it would cover.
         Asleep<BoxCollider>()->SetSize({1e5f, 1, 1e5f});
       },
       "more than the 1024 a mesh holds"},
      {"a box far beyond the tile grid",
       [] {
         Asleep<BoxCollider>()->transform()->SetPosition({1e9f, 0, 0});
       },
       "it lies more than 100000 tiles from the origin"},
      {"a mesh with a vertex at no number",
       [nan] {
         auto m = Square(1);
         // One coordinate of one vertex is enough to refuse the mesh.
         m->vertices[2].y = nan;
         Asleep<MeshCollider>()->SetSharedMesh(m);
       },
       "a vertex or its placement is not finite"},
      {"a terrain whose samples do not fit",
       [] {
         // A resolution of 3 by 3 needs 9 samples and gets 4.
         Asleep<TerrainCollider>()->SetHeights(3, 3, std::vector<float>(4, 0), {5, 1, 5});
       },
       "its height samples do not match its resolution"},
      {"a surface of an unknown agent type", [this] { Surface(9); },
       "NavMeshSurface on 'surface': agent type 9 is not in the navigation settings"},
      {"a surface's area out of range", [this] { Surface(0, 20); }, "defaultArea 20 is outside 0 to 15"},
      {"a modifier's area out of range",
       [] {
         auto* m = Asleep<NavMeshModifier>();
         m->SetOverrideArea(true);
         m->SetArea(-2);
         // A modifier acts only through colliders, so its object needs one for the area to be
         // looked at.
         m->gameObject()->AddComponent<BoxCollider>();
       },
       "area -2 is outside 0 to 15"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    aerie::testing::ResetEngineState();
    // Without this, a message left by an earlier case could satisfy this case's check.
    log.Clear();
    Floor();
    c.make();
    // A good surface beside whatever `make` added: where the bad piece is itself a surface, this
    // one still gets the floor built.
    Surface();
    Build();
    EXPECT_TRUE(LoggedError(c.logged));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-5, 0.2f, -5}, hit, 0.3f, NavMesh::AllAreas)) << "the floor is built";
    // The floor keeps area 0, mask 1: a refused area such as 20 or -2 must not spill over to other
    // geometry.
    EXPECT_EQ(hit.mask, 1 << 0);
  }
}

// The limits of 32-bit polygon references, lowered so that small levels reach them.
class LimitsGuard {
 public:
  // The old limits are read in the initialiser, before the body replaces them, and the destructor
  // puts them back however the scope is left.
  explicit LimitsGuard(nav_detail::ReferenceLimits l) : old_(nav_detail::referenceLimits()) {
    nav_detail::SetReferenceLimits(l);
  }
  ~LimitsGuard() { nav_detail::SetReferenceLimits(old_); }

 private:
  nav_detail::ReferenceLimits old_;
};

TEST_F(NavBuilderTest, TilesPastTheReferenceLimitsAreLeftOutAndLogged) {
  {
    // The numbers are counts of bits: one bit for tiles gives 2^1 = 2 of them, and two bits for
    // polygons, further down, give 2^2 = 4.
    LimitsGuard two(nav_detail::ReferenceLimits{1, 12});  // two tiles
    Floor(10, 10, 20, 20);
    Floor(10, 10, 60, 20);
    Floor(10, 10, 100, 20);
    Surface();
    Build();
    EXPECT_TRUE(
        LoggedError("tile (2, 0) of agent type 0 ('Humanoid') is left out: the mesh holds no more than 2 tiles"));
    EXPECT_TRUE(OnMesh({20, 0.2f, 20}));
    EXPECT_TRUE(OnMesh({60, 0.2f, 20}));
    EXPECT_FALSE(OnMesh({100, 0.2f, 20}));
  }
  // Runs after the first guard has restored the limits, so the second part starts with no geometry
  // and the usual limits.
  aerie::testing::ResetEngineState();
  {
    LimitsGuard four(nav_detail::ReferenceLimits{10, 2});  // four polygons a tile
    Floor(10, 10, 20, 20);
    // Blocks at x 16, 18.5, 21 and 23.5, at z 20 and 21 by turns, cut the floor into more than
    // four polygons.
    for (int i = 0; i < 4; ++i) Block("block", {16.0f + 2.5f * i, 0, 20.0f + (i % 2)}, {1, 2, 1});
    Surface();
    Build();
    EXPECT_TRUE(LoggedError("more than the 4 a tile's polygon references can name"));
    // This point is open floor, clear of the blocks: the whole tile is missing, not just the
    // polygons past the fourth.
    EXPECT_FALSE(OnMesh({20, 0.2f, 17}));
  }
}

TEST_F(NavBuilderTest, NewSettingsRebuildTheMeshes) {
  Floor();
  Block("wall", {0, 0, 0}, {1, 2, 20});  // its face at x 0.5
  Surface();
  Build();
  // This point is 0.8 from the wall's face. With a radius of 1.2 the mesh begins near x 1.7, while
  // the probe reaches only to 1.5, so the wide agent's mesh must miss it.
  const Vector3 nearWall{1.3f, 0.05f, 0};
  EXPECT_TRUE(OnMesh(nearWall, 0.2f));
  GameObject* walker = MakeObject("walker");
  walker->transform()->SetPosition({5, 0, 5});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->isOnNavMesh());
  // Made on the old meshes on purpose, to see what becomes of it once they are replaced.
  NavMeshQuery query(NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, 0);

  // The new settings keep id 0, so the surface and the agent already in the scene still refer to a
  // known type.
  ASSERT_TRUE(NavigationSettings::Load("agentTypes:\n  - {id: 0, name: Wide, radius: 1.2}\n", "test.yaml"));
  EXPECT_FALSE(agent->isOnNavMesh()) << "its mesh is being made again";
  EXPECT_TRUE(query.MapLocation({5, 0, 5}, {1, 1, 1}, 0).polygon.IsNull()) << "a query of the old meshes";
  NavMeshBuilder::CompleteBuilds();
  EXPECT_FALSE(OnMesh(nearWall, 0.2f)) << "a wider agent keeps further from the wall";
  EXPECT_TRUE(OnMesh({5, 0.05f, 0}, 0.2f));
  EXPECT_TRUE(agent->isOnNavMesh()) << "placed again on the new mesh";
}

// Uses the scene fixture, so that the components get their values from scene text rather than from
// setters.
class NavAuthoredTest : public SceneTestFixture {};

TEST_F(NavAuthoredTest, ASceneFilesSurfaceAndCollidersBuildTheirMesh) {
  // The floor is 1 high and centred at y -0.5, so its top is at 0. The roof is on layer 3, and a
  // layerMask of 1 takes layer 0 only. The point sampled below lies right under the roof.
  AddScene("level", R"(
objects:
  - id: 1
    name: Floor
    transform: {position: [0, -0.5, 0]}
    components:
      - {type: BoxCollider, fields: {size: [20, 1, 20]}}
  - id: 2
    name: Roof
    layer: 3
    transform: {position: [0, 1.5, 0]}
    components:
      - {type: BoxCollider, fields: {size: [4, 0.2, 4]}}
  - id: 3
    name: Navigation
    components:
      - {type: NavMeshSurface, fields: {agentTypeID: 0, layerMask: 1, defaultArea: 2}}
)");
  Scene* level = Load("level");
  NavMeshBuilder::OnSceneLoaded(level);
  NavMeshBuilder::CompleteBuilds();
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0.2f, 0}, hit, 0.4f, NavMesh::AllAreas))
      << "the roof, on a layer outside the mask, does not count";
  // defaultArea 2 from the file comes back as the mask 1 << 2 = 4.
  EXPECT_EQ(hit.mask, 1 << 2);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
}

}  // namespace
}  // namespace engine::nav_test
