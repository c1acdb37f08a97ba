// The terrain manager: pieces start drawn on the default layer and are hidden on the third
// pass unless switched present; the lookup finds the present piece under a point and its
// splat-map position; the footstep surface reads that piece's splat maps.
#include "game/presentation/environment/always_on_terrain.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/transform.h"
#include "game/core/timers/timer_manager.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/environment/swap_layer.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// The authored hidden layer differs from the named one, so a test can tell which of the two
// sources the manager used.
constexpr int kGround = 8;
constexpr int kInvisible = 9;
constexpr int kAuthoredHidden = 14;

// Objects are built inactive and activated only when complete, because the manager's Awake reads
// its layer, terrains and trackers once.
class AlwaysOnTerrainTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::LayerMask::SetLayerName(kGround, "Ground");
    engine::LayerMask::SetLayerName(kInvisible, "Invisible");
  }
  // Layer names are set through static calls and would otherwise carry over into other tests.
  void TearDown() override { engine::LayerMask::ResetLayerNames(); }

  // A 4 × 2 splat map over a terrain of size `size` at `origin`: grass (red) everywhere but the
  // last column, which is dirt (green).
  engine::Terrain* MakeTerrain(engine::Vector3 origin, engine::Vector3 size, bool withTracker = true) {
    engine::GameObject* go = MakeInactiveObject("terrain");
    go->SetLayer(kAuthoredHidden);
    go->transform()->SetPosition(origin);
    auto* data = new engine::TerrainData();
    data->SetSize(size);
    std::vector<float> weights;
    // Weights run row by row with two values per pixel, grass then dirt: 4 * 2 * 2 = 16 floats.
    // The order matches soundTypesForTextures below.
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        weights.push_back(x == 3 ? 0.0f : 1.0f);
        weights.push_back(x == 3 ? 1.0f : 0.0f);
      }
    }
    EXPECT_TRUE(data->SetAlphamaps(4, 2, 2, weights));
    auto* terrain = go->AddComponent<engine::Terrain>();
    terrain->SetTerrainData(data);
    if (withTracker) {
      auto* tracker = go->AddComponent<TerrainLoadTracker>();
      tracker->terrain = terrain;
      tracker->soundTypesForTextures = {TerrainLoadTracker::GRASS, TerrainLoadTracker::DIRT};
    }
    go->SetActive(true);
    return terrain;
  }

  // Terrains have to be complete before this call, since activating the manager reads the first
  // one's layer and collects the trackers.
  AlwaysOnTerrain* MakeManager(std::vector<engine::Terrain*> terrains) {
    engine::GameObject* go = MakeInactiveObject("terrain manager");
    // The manager takes its ground layer from its own object, so this decides where present pieces
    // go.
    go->SetLayer(kGround);
    auto* manager = go->AddComponent<AlwaysOnTerrain>();
    for (engine::Terrain* t : terrains) manager->terrains.emplace_back(t);
    go->SetActive(true);
    return manager;
  }
};

// Follows two pieces through the countdown, with one switched present between the second and third
// pass.
TEST_F(AlwaysOnTerrainTest, PiecesAreDrawnForTwoPassesThenHiddenUnlessSwitchedPresent) {
  engine::Terrain* shown = MakeTerrain({0, 0, 0}, {40, 10, 20});
  engine::Terrain* left = MakeTerrain({100, 0, 0}, {40, 10, 20});
  AlwaysOnTerrain* manager = MakeManager({shown, left});
  EXPECT_EQ(AlwaysOnTerrain::instance(), manager);
  EXPECT_EQ(manager->groundLayer, kGround);
  // 14 rather than 9: the first terrain's authored layer wins over the layer named "Invisible".
  EXPECT_EQ(manager->invisibleLayer, kAuthoredHidden);
  EXPECT_EQ(shown->gameObject()->layer(), 0);
  EXPECT_EQ(manager->loadTrackers.size(), 2u);

  StepFrames(2);
  EXPECT_EQ(left->gameObject()->layer(), 0);
  // This takes the piece off the default layer just before the third pass, which therefore hides
  // only the other one.
  manager->ActivateTerrain(shown->terrainData());
  StepFrame();
  EXPECT_EQ(shown->gameObject()->layer(), kGround);
  EXPECT_EQ(left->gameObject()->layer(), kAuthoredHidden);

  // The callback is gone: a piece put back on the default layer stays there.
  left->gameObject()->SetLayer(0);
  // Three more frames would be enough for a second countdown, had the callback stayed registered.
  StepFrames(3);
  EXPECT_EQ(left->gameObject()->layer(), 0);

  manager->DeactivateAllExcept(left->terrainData());
  EXPECT_EQ(shown->gameObject()->layer(), kAuthoredHidden);
  EXPECT_EQ(left->gameObject()->layer(), 0) << "the excepted piece keeps its layer";
  // Data is matched by pointer, so a fresh object matches no piece even though its contents could
  // be equal.
  manager->ActivateTerrain(new engine::TerrainData());  // no piece uses it
  EXPECT_EQ(shown->gameObject()->layer(), kAuthoredHidden);
  EXPECT_EQ(left->gameObject()->layer(), 0);
}

// With no terrain to copy a layer from, the manager looks the name up and gets 9. Four frames also
// run the countdown to its end over an empty list.
TEST_F(AlwaysOnTerrainTest, WithoutTerrainsTheInvisibleLayerIsTheNamedOne) {
  AlwaysOnTerrain* manager = MakeManager({});
  EXPECT_EQ(manager->invisibleLayer, kInvisible);
  StepFrames(4);
  TerrainLoadTracker* tracker = nullptr;
  const engine::Vector2 at = AlwaysOnTerrain::FindTerrainForPoint({1, 0, 1}, tracker);
  EXPECT_EQ(tracker, nullptr);
  EXPECT_EQ(at, engine::Vector2(0, 0));
}

// The splat position is in pixels of the 4 × 2 map, not a fraction of the terrain.
struct LookupCase {
  const char* what;
  engine::Vector3 point;
  int terrain;  // index of the piece found, -1 for none
  engine::Vector2 splat;
};

// A position is the offset from the piece's origin times the map size over the terrain size. For x
// = 20, z = 10 on piece 1 that is 10 * 4 / 40 = 1 and 10 * 2 / 20 = 1; at x = 40 the offset of 30
// gives 3.
TEST_F(AlwaysOnTerrainTest, LookupFindsTheFirstPresentPieceWithATrackerUnderThePoint) {
  // 0: hidden; 1: present, overlapping 2; 2: present; 3: present without a tracker;
  // 4: present, of size 0.
  std::vector<engine::Terrain*> pieces = {
      MakeTerrain({0, 0, 0}, {40, 10, 20}),  MakeTerrain({10, 0, 0}, {40, 10, 20}),
      MakeTerrain({30, 5, 0}, {40, 10, 20}), MakeTerrain({200, 0, 0}, {40, 10, 20}, false),
      MakeTerrain({300, 0, 0}, {0, 10, 0}),
  };
  AlwaysOnTerrain* manager = MakeManager(pieces);
  // The piece of size 0 is reported while the manager wakes, before any lookup.
  EXPECT_TRUE(LoggedError("size of 0"));
  // Starts at 1 so that piece 0 remains on the default layer and is hidden by the third pass.
  for (size_t i = 1; i < pieces.size(); ++i) manager->ActivateTerrain(pieces[i]->terrainData());
  StepFrames(3);

  const LookupCase cases[] = {
      {"over the hidden piece only", {5, 0, 5}, -1, {0, 0}},
      {"near corner, edge included", {10, 0, 0}, 1, {0, 0}},
      {"inside, height ignored", {20, -50, 10}, 1, {1, 1}},
      {"far corner, edge included", {50, 0, 20}, 1, {4, 2}},
      {"the overlap: the earlier piece", {40, 0, 5}, 1, {3, 0.5f}},
      {"past the first piece: the next", {60, 0, 5}, 2, {3, 0.5f}},
      {"just past the far edge", {70.01f, 0, 5}, -1, {0, 0}},
      {"before the near edge in z", {20, 0, -0.01f}, -1, {0, 0}},
      {"over a piece without a tracker", {210, 0, 5}, -1, {0, 0}},
      {"over a piece of size 0", {300, 0, 0}, -1, {0, 0}},
  };
  // Cases that find nothing also check for (0, 0), which is the same position as a hit on the near
  // corner; only the tracker tells them apart.
  for (const LookupCase& c : cases) {
    TerrainLoadTracker* tracker = nullptr;
    const engine::Vector2 at = AlwaysOnTerrain::FindTerrainForPoint(c.point, tracker);
    TerrainLoadTracker* expected = c.terrain < 0 ? nullptr : manager->loadTrackers[c.terrain].Get();
    EXPECT_EQ(tracker, expected) << c.what;
    EXPECT_NEAR(at.x, c.splat.x, 1e-4f) << c.what;
    EXPECT_NEAR(at.y, c.splat.y, 1e-4f) << c.what;
  }
}

// Pairs a world point with the sound type expected from the splat map below it.
struct SurfaceCase {
  const char* what;
  engine::Vector3 point;
  TerrainLoadTracker::TerrainSoundType kind;
};

// The terrain spans x from -20 to 20, so dirt starts where (x + 20) * 4 / 40 reaches 3, at x = 10.
// The far edge maps to 4, one past the last column, and must still read as dirt.
TEST_F(AlwaysOnTerrainTest, FootstepSurfaceReadsThePresentTerrainsSplatMap) {
  engine::Terrain* terrain = MakeTerrain({-20, 0, -10}, {40, 10, 20});
  // Created inactive so that it can be given its terrain data before it is switched on.
  auto* swap = MakeInactiveObject("switch")->AddComponent<SwapLayer>();
  swap->terrainData = terrain->terrainData();
  MakeManager({terrain});
  StepFrames(3);
  // The third pass has hidden the terrain, so a point over its middle finds no tracker and yields
  // the default type.
  EXPECT_EQ(AnimEventAudio::GetSoundType({0, 0, 0}), TerrainLoadTracker::DEFAULT) << "hidden: nothing found";

  // Switching the object on makes the terrain present, which the cases below depend on.
  swap->gameObject()->SetActive(true);
  const SurfaceCase cases[] = {
      {"the near corner", {-20, 0, -10}, TerrainLoadTracker::GRASS},
      {"the middle", {0, 3, 0}, TerrainLoadTracker::GRASS},
      {"just inside the dirt column", {10.01f, 0, 0}, TerrainLoadTracker::DIRT},
      {"the far corner reads the last pixel", {20, 0, 10}, TerrainLoadTracker::DIRT},
      {"the far x edge on the near z edge", {20, 0, -10}, TerrainLoadTracker::DIRT},
      {"beyond the terrain", {20.5f, 0, 0}, TerrainLoadTracker::DEFAULT},
  };
  for (const SurfaceCase& c : cases) EXPECT_EQ(AnimEventAudio::GetSoundType(c.point), c.kind) << c.what;

  swap->gameObject()->SetActive(false);
  EXPECT_EQ(AnimEventAudio::GetSoundType({0, 0, 0}), TerrainLoadTracker::DEFAULT) << "switched off";
  // The switch's object is inactive at this point, so Execute has to work without it being active.
  swap->Execute(1);
  EXPECT_EQ(AnimEventAudio::GetSoundType({0, 0, 0}), TerrainLoadTracker::GRASS) << "executed on";
  swap->Execute(0);
  EXPECT_EQ(AnimEventAudio::GetSoundType({0, 0, 0}), TerrainLoadTracker::DEFAULT) << "executed off";
}

// No manager and no terrain data are set up here, so the swaps act on the switch's own object.
TEST_F(AlwaysOnTerrainTest, SwapsMoveTheSwitchesOwnObjectNowOrASecondLater) {
  auto* swap = MakeComponent<SwapLayer>("switch");
  // Gives the object a known starting layer, so the delayed swap has a visible change to make.
  swap->SwapToGround();
  EXPECT_EQ(swap->gameObject()->layer(), kGround);
  swap->SwapToInvisible1Sec();
  // The checks at 0.9 s and 1.1 s enclose the one-second delay without depending on the exact
  // frame.
  StepSeconds(0.9f);
  EXPECT_EQ(swap->gameObject()->layer(), kGround);
  StepSeconds(0.2f);
  EXPECT_EQ(swap->gameObject()->layer(), kInvisible);
  swap->SwapToGround1Sec();
  StepSeconds(1.1f);
  EXPECT_EQ(swap->gameObject()->layer(), kGround);
  // The last swap takes effect within the call; no time is stepped before the check.
  swap->SwapToInvisible();
  EXPECT_EQ(swap->gameObject()->layer(), kInvisible);
}

}  // namespace
}  // namespace game
