/*
 * Checks the weight layout, the refusals and the link between weights and splat textures on grids
 * small enough to work out by hand. The weights encode their own position and layer, so a wrong
 * stride or channel shows up as a recognisably wrong number. Refusals are checked twice: by the
 * return value and by the error text found through LoggedError.
 */
#include "engine/render/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class TerrainTest : public aerie::testing::WorldTest {};

TEST_F(TerrainTest, SplatBlocksComeOutRowByRow) {
  auto* data = new TerrainData();
  // 3 x 2 grid of 2 layers: the weight of layer l at (x, y) is y*10 + x + l/10.
  std::vector<float> w;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int l = 0; l < 2; ++l) w.push_back(y * 10.0f + x + l / 10.0f);
  ASSERT_TRUE(data->SetAlphamaps(3, 2, 2, w));
  // Reading the whole grid must give back the input list in the same order.
  EXPECT_EQ(data->GetAlphamaps(0, 0, 3, 2), w);
  EXPECT_EQ(data->GetAlphamaps(1, 1, 2, 1), (std::vector<float>{11.0f, 11.1f, 12.0f, 12.1f}));
  // A block one cell wide and two high has to jump a full grid row between its copies: cell (2, 0)
  // holds 2 and 2.1, cell (2, 1) holds 12 and 12.1.
  EXPECT_EQ(data->GetAlphamaps(2, 0, 1, 2), (std::vector<float>{2.0f, 2.1f, 12.0f, 12.1f}));

  auto* terrain = MakeComponent<Terrain>();
  terrain->SetTerrainData(data);
  EXPECT_EQ(terrain->terrainData()->size(), Vector3(1000.0f, 600.0f, 1000.0f));
}

TEST_F(TerrainTest, BlocksOutsideTheGridAndShortWeightListsAreRefused) {
  auto* data = new TerrainData();
  EXPECT_FALSE(data->SetAlphamaps(2, 2, 1, {1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(LoggedError("3 splat weights do not fill a 2x2 grid of 1 layers"));
  ASSERT_TRUE(data->SetAlphamaps(2, 2, 1, {1.0f, 2.0f, 3.0f, 4.0f}));
  // In order: x + w = 3 passes the width of 2, y + h = 3 passes the height of 2, x is negative,
  // the block width is negative.
  for (auto [x, y, w, h] :
       {std::tuple{1, 0, 2, 1}, std::tuple{0, 1, 1, 2}, std::tuple{-1, 0, 1, 1}, std::tuple{0, 0, -1, 1}}) {
    EXPECT_TRUE(data->GetAlphamaps(x, y, w, h).empty()) << x << "," << y << " " << w << "x" << h;
  }
  EXPECT_TRUE(LoggedError("is outside its 2x2 grid"));
}

// 2 x 1 grid of `layers` layers: the weight of layer l at (x, 0) is (l + 1) / 10 + x.
std::vector<float> NumberedWeights(int layers) {
  std::vector<float> w;
  for (int x = 0; x < 2; ++x)
    for (int l = 0; l < layers; ++l) w.push_back((l + 1) / 10.0f + x);
  return w;
}

TEST_F(TerrainTest, LayerFourTPlusCIsChannelCOfSplatTextureT) {
  auto* data = new TerrainData();
  ASSERT_TRUE(data->SetAlphamaps(2, 1, 6, NumberedWeights(6)));
  // Six layers need (6 + 3) / 4 = 2 textures, the second only half used.
  ASSERT_EQ(data->alphamapTextureCount(), 2);
  const auto& textures = data->alphamapTextures();
  ASSERT_EQ(textures.size(), 2u);
  struct Case {
    int texture, x;
    Color pixel;
  };
  // Texture 1 at x = 1 reads weights 10 and 11 of the list, since cell 1 starts at 6 and the
  // texture's first layer is 4. They hold 1.5 and 1.6.
  for (const Case& c : {Case{0, 0, Color(0.1f, 0.2f, 0.3f, 0.4f)}, Case{1, 0, Color(0.5f, 0.6f, 0, 0)},
                        Case{0, 1, Color(1.1f, 1.2f, 1.3f, 1.4f)}, Case{1, 1, Color(1.5f, 1.6f, 0, 0)}}) {
    Texture2D* t = data->GetAlphamapTexture(c.texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 1);
    const Color p = t->GetPixel(c.x, 0);
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_NEAR(p[ch], c.pixel[ch], 1e-6f) << "texture " << c.texture << " x " << c.x << " channel " << ch;
  }
  // Index 2 is the first one past the end.
  EXPECT_EQ(data->GetAlphamapTexture(2), nullptr);
  EXPECT_TRUE(LoggedError("no splat texture 2 (it has 2)"));
}

TEST_F(TerrainTest, SplatTexturesFollowTheWeightsWhenTheyAreSetAgain) {
  auto* data = new TerrainData();
  // This read marks the empty list as current, so the next SetAlphamaps must mark it out of date
  // before texture 0 can appear.
  EXPECT_TRUE(data->alphamapTextures().empty()) << "no layers, no textures";
  ASSERT_TRUE(data->SetAlphamaps(2, 1, 4, NumberedWeights(4)));
  // Held across the next set to show that the object itself is reused, not replaced by an equal
  // one.
  Ref<Texture2D> held = data->GetAlphamapTexture(0);
  ASSERT_TRUE(held);

  std::vector<float> swapped = NumberedWeights(4);
  std::reverse(swapped.begin(), swapped.end());
  ASSERT_TRUE(data->SetAlphamaps(2, 1, 4, swapped));
  EXPECT_EQ(data->GetAlphamapTexture(0), held.Get()) << "the same texture, kept in step";
  // The reversed list is 1.4, 1.3, 1.2, 1.1, 0.4, 0.3, 0.2, 0.1: its first weight is red at x = 0
  // and its last is alpha at x = 1.
  EXPECT_NEAR(held->GetPixel(0, 0).r, 1.4f, 1e-6f);
  EXPECT_NEAR(held->GetPixel(1, 0).a, 0.1f, 1e-6f);

  // Both the grid and the texture count change here, from one texture to two. The only nonzero
  // weight is layer 4, which is red in texture 1.
  ASSERT_TRUE(data->SetAlphamaps(1, 1, 5, {0, 0, 0, 0, 1}));
  EXPECT_EQ(data->alphamapTextureCount(), 2);
  EXPECT_EQ(data->GetAlphamapTexture(1)->GetPixel(0, 0), Color(1, 0, 0, 0));
  EXPECT_EQ(data->GetAlphamapTexture(0)->width(), 1);

  // A refused set leaves the textures as they were.
  EXPECT_FALSE(data->SetAlphamaps(1, 1, 5, {1}));
  EXPECT_EQ(data->GetAlphamapTexture(1)->GetPixel(0, 0), Color(1, 0, 0, 0));
}

}  // namespace
}  // namespace engine
