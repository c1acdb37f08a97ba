#include "engine/render/terrain.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(data->GetAlphamaps(0, 0, 3, 2), w);
  EXPECT_EQ(data->GetAlphamaps(1, 1, 2, 1), (std::vector<float>{11.0f, 11.1f, 12.0f, 12.1f}));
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
  for (auto [x, y, w, h] :
       {std::tuple{1, 0, 2, 1}, std::tuple{0, 1, 1, 2}, std::tuple{-1, 0, 1, 1}, std::tuple{0, 0, -1, 1}}) {
    EXPECT_TRUE(data->GetAlphamaps(x, y, w, h).empty()) << x << "," << y << " " << w << "x" << h;
  }
  EXPECT_TRUE(LoggedError("is outside its 2x2 grid"));
}

}  // namespace
}  // namespace engine
