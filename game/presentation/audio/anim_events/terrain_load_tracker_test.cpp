// The surface kind at a splat-map position: the channel of the largest weight over every
// splat texture, the earlier channel on a tie, the default kind where nothing is painted.
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/terrain.h"
#include "engine/render/texture_2d.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Kind = TerrainLoadTracker::TerrainSoundType;

class TerrainLoadTrackerTest : public aerie::testing::WorldTest {
 protected:
  // Builds the tracker on an inactive object so that the textures and kinds are in place before
  // OnEnable runs. No terrain is set, so the lookups rest on the textures passed here.
  TerrainLoadTracker* MakeTracker(std::vector<engine::Texture2D*> textures, std::vector<Kind> kinds) {
    engine::GameObject* go = engine::GameObject::CreateInactive("terrain");
    auto* tracker = go->AddComponent<TerrainLoadTracker>();
    for (engine::Texture2D* t : textures) tracker->textures.emplace_back(t);
    tracker->soundTypesForTextures = std::move(kinds);
    // Activation runs OnEnable, which returns at once because the texture list is already filled.
    go->SetActive(true);
    return tracker;
  }
};

// One pixel painted across two textures, eight channels in all, and the kind it should give. The
// table relies on `{}` being a color of four zeros: a nonzero alpha there could win the
// comparison.
struct PixelCase {
  const char* what;
  engine::Color first;   // channels 0 to 3
  engine::Color second;  // channels 4 to 7
  Kind kind;
};

// Seven kinds stand against eight channels, so the table reaches both ways to DEFAULT, no weight
// above 0 and a winner past the end of the kinds, as well as ordinary winners and ties.
TEST_F(TerrainLoadTrackerTest, LargestWeightPicksTheChannelsKind) {
  // Channel 7 has no kind authored; channel 3's kind is NONE.
  const std::vector<Kind> kinds = {TerrainLoadTracker::GRASS, TerrainLoadTracker::DIRT, TerrainLoadTracker::ROCK,
                                   TerrainLoadTracker::NONE,  TerrainLoadTracker::SAND, TerrainLoadTracker::WATER,
                                   TerrainLoadTracker::METAL};
  // For the blue case, 0.6 in texture 1, channel 2 beats the 0.2 of channel 0, giving channel 4 *
  // 1 + 2 = 6, which is METAL.
  const PixelCase cases[] = {
      {"red 0.3 and green 0.3: red", {0.3f, 0.3f, 0.0f, 0.0f}, {}, TerrainLoadTracker::GRASS},
      {"green above red", {0.3f, 0.31f, 0.0f, 0.0f}, {}, TerrainLoadTracker::DIRT},
      {"all 0", {}, {}, TerrainLoadTracker::DEFAULT},
      {"blue of the second texture", {0.2f, 0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.6f, 0.1f}, TerrainLoadTracker::METAL},
      {"tie across textures: the first texture",
       {0.0f, 0.0f, 0.5f, 0.0f},
       {0.5f, 0.0f, 0.0f, 0.0f},
       TerrainLoadTracker::ROCK},
      {"a channel beyond the authored kinds",
       {0.1f, 0.0f, 0.0f, 0.0f},
       {0.0f, 0.0f, 0.0f, 0.9f},
       TerrainLoadTracker::DEFAULT},
      {"a channel authored as NONE", {0.0f, 0.0f, 0.0f, 0.7f}, {}, TerrainLoadTracker::NONE},
      {"negative weights are never above 0", {-0.5f, -0.1f, 0.0f, 0.0f}, {}, TerrainLoadTracker::DEFAULT},
  };
  for (const PixelCase& c : cases) {
    auto* first = new engine::Texture2D(4, 4);
    auto* second = new engine::Texture2D(4, 4);
    // The case sits at pixel (2, 1); its neighbours are painted to catch a wrong pixel.
    first->Fill({0.0f, 0.0f, 0.0f, 0.9f});
    // Away from the case pixel, channels 3 and 4 tie at 0.9 and channel 3 wins, so reading a wrong
    // pixel gives NONE, which differs from the expected kind in all cases but the one authored as
    // NONE.
    second->Fill({0.9f, 0.0f, 0.0f, 0.0f});
    first->SetPixel(2, 1, c.first);
    second->SetPixel(2, 1, c.second);
    TerrainLoadTracker* tracker = MakeTracker({first, second}, kinds);
    EXPECT_EQ(tracker->GetSoundTypeAt({2.0f, 1.0f}), c.kind) << c.what;
    // Positions within the pixel floor to it.
    EXPECT_EQ(tracker->GetSoundTypeAt({2.99f, 1.5f}), c.kind) << c.what;
  }
}

// The tracker does no clamping of its own: it hands the floored coordinates to GetPixel, and this
// test pins down that out-of-range ones land on the edge.
TEST_F(TerrainLoadTrackerTest, PositionsOutsideTheMapReadTheNearestEdgePixel) {
  auto* texture = new engine::Texture2D(3, 2);
  texture->SetPixel(0, 0, {0.0f, 1.0f, 0.0f, 0.0f});
  texture->SetPixel(2, 1, {0.0f, 0.0f, 1.0f, 0.0f});
  TerrainLoadTracker* tracker =
      MakeTracker({texture}, {TerrainLoadTracker::GRASS, TerrainLoadTracker::WOOD, TerrainLoadTracker::SAND});
  // This floors to (-5, -1), whose nearest pixel is (0, 0); green is channel 1, so WOOD.
  EXPECT_EQ(tracker->GetSoundTypeAt({-5.0f, -0.5f}), TerrainLoadTracker::WOOD);
  // On a 3 x 2 texture, (9, 7) is nearest to pixel (2, 1); blue is channel 2, so SAND.
  EXPECT_EQ(tracker->GetSoundTypeAt({9.0f, 7.0f}), TerrainLoadTracker::SAND);
}

TEST_F(TerrainLoadTrackerTest, TexturesComeFromTheTerrainDataWhenNoneAreAuthored) {
  // Six layers over a 2 x 1 grid: layer 5 (green of the second texture) wins at cell (1, 0).
  auto* data = new engine::TerrainData();
  // Weights run cell by cell, six to a cell. Layer 0 wins the first cell with 0.5, and layer 5
  // wins the second with 0.6.
  std::vector<float> weights = {0.5f, 0.1f, 0.0f, 0.0f, 0.0f, 0.2f,   // cell (0, 0)
                                0.1f, 0.0f, 0.0f, 0.2f, 0.0f, 0.6f};  // cell (1, 0)
  ASSERT_TRUE(data->SetAlphamaps(2, 1, 6, weights));
  engine::GameObject* go = engine::GameObject::CreateInactive("terrain");
  auto* terrain = go->AddComponent<engine::Terrain>();
  terrain->SetTerrainData(data);
  auto* tracker = go->AddComponent<TerrainLoadTracker>();
  // The terrain has to be assigned before activation, since OnEnable reads its data then.
  tracker->terrain = terrain;
  tracker->soundTypesForTextures = {TerrainLoadTracker::GRASS, TerrainLoadTracker::DIRT,  TerrainLoadTracker::ROCK,
                                    TerrainLoadTracker::WOOD,  TerrainLoadTracker::WATER, TerrainLoadTracker::SAND};
  go->SetActive(true);

  // Six layers at four channels to a texture need two textures; the second one carries layers 4
  // and 5.
  ASSERT_EQ(tracker->textures.size(), 2u);
  EXPECT_EQ(tracker->MyTerrain(), terrain);
  EXPECT_EQ(tracker->GetSoundTypeAt({0.0f, 0.0f}), TerrainLoadTracker::GRASS);
  EXPECT_EQ(tracker->GetSoundTypeAt({1.0f, 0.0f}), TerrainLoadTracker::SAND);

  // Enabling again does not add the textures twice.
  tracker->SetEnabled(false);
  // OnEnable runs again here and stops at the non-empty list.
  tracker->SetEnabled(true);
  EXPECT_EQ(tracker->textures.size(), 2u);
}

// The terrain's own map would give channel 0 and GRASS, while the authored texture gives channel 1
// and ROCK. The size check catches textures being appended, and the kind check catches the
// authored one being replaced.
TEST_F(TerrainLoadTrackerTest, AuthoredTexturesAreKept) {
  auto* data = new engine::TerrainData();
  ASSERT_TRUE(data->SetAlphamaps(1, 1, 1, {1.0f}));
  auto* own = new engine::Texture2D(1, 1);
  own->SetPixel(0, 0, {0.0f, 1.0f, 0.0f, 0.0f});
  engine::GameObject* go = engine::GameObject::CreateInactive("terrain");
  auto* terrain = go->AddComponent<engine::Terrain>();
  terrain->SetTerrainData(data);
  auto* tracker = go->AddComponent<TerrainLoadTracker>();
  tracker->terrain = terrain;
  tracker->textures.emplace_back(own);
  tracker->soundTypesForTextures = {TerrainLoadTracker::GRASS, TerrainLoadTracker::ROCK};
  go->SetActive(true);
  ASSERT_EQ(tracker->textures.size(), 1u);
  EXPECT_EQ(tracker->GetSoundTypeAt({0.0f, 0.0f}), TerrainLoadTracker::ROCK);
}

}  // namespace
}  // namespace game
