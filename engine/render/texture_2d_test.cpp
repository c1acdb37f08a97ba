/*
 * Checks pixel addressing, the length rule for pixel lists, upload counting and textures built
 * from authored content. Direct tests construct textures in code, where the list fits from the
 * start. The content test goes through ContentLibrary instead, so the first pixel access has to
 * reconcile the authored size, list and fill colour. Errors are read from the fixture's log, both
 * by text and by count.
 */
#include "engine/render/texture_2d.h"

#include <gtest/gtest.h>

#include "engine/scene/content_library.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class Texture2DTest : public aerie::testing::WorldTest {};

// A 3 x 2 texture whose pixel (x, y) has red x and green y.
Texture2D* Gradient3x2() {
  auto* t = new Texture2D(3, 2);
  // Each pixel stores its own coordinates, so the colour read back tells which pixel a clamped
  // access reached.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t->SetPixel(x, y, Color(static_cast<float>(x), static_cast<float>(y), 0, 1));
  return t;
}

TEST_F(Texture2DTest, CoordinatesOutsideTheTextureClampToItsEdge) {
  Texture2D* t = Gradient3x2();
  struct Case {
    int x, y;
    float red, green;
  };
  // Each case gives the requested x and y, then the pixel expected after clamping. The axes clamp
  // independently: (-7, 9) becomes (0, 1), and (3, 0) becomes (2, 0).
  for (const Case& c : {Case{0, 0, 0, 0}, Case{2, 1, 2, 1}, Case{1, 0, 1, 0}, Case{-1, 0, 0, 0}, Case{3, 0, 2, 0},
                        Case{1, -5, 1, 0}, Case{1, 2, 1, 1}, Case{-7, 9, 0, 1}, Case{100, 100, 2, 1}}) {
    const Color p = t->GetPixel(c.x, c.y);
    EXPECT_EQ(p, Color(c.red, c.green, 0, 1)) << c.x << "," << c.y;
  }
  // A write outside lands on the edge pixel too.
  t->SetPixel(5, -1, Color(9, 9, 9, 9));
  // The write at (5, -1) clamps to (2, 0), and the neighbour checked next must keep its gradient
  // colour.
  EXPECT_EQ(t->GetPixel(2, 0), Color(9, 9, 9, 9));
  EXPECT_EQ(t->GetPixel(1, 0), Color(1, 0, 0, 1));

  // One zero side is enough to leave no pixels, so clamping to an edge has no pixel to find.
  auto* empty = new Texture2D(0, 4);
  EXPECT_EQ(empty->GetPixel(0, 0), Color(0, 0, 0, 0));
  empty->SetPixel(0, 0, Color(1, 1, 1, 1));  // nothing to write into
  EXPECT_TRUE(empty->GetPixels().empty());
}

TEST_F(Texture2DTest, PixelListsMustFillTheTexture) {
  auto& t = *new Texture2D(2, 2);
  EXPECT_EQ(t.GetPixels(), std::vector<Color>(4, Color(0, 0, 0, 0))) << "a new texture is clear";
  EXPECT_FALSE(t.SetPixels(std::vector<Color>(3, Color(1, 1, 1, 1))));
  EXPECT_TRUE(LoggedError("3 pixels do not fill 2x2"));
  EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 0, 0)) << "a refused list changes nothing";
  // The index is y * 2 + x, so the second colour is pixel (1, 0) and the third is pixel (0, 1).
  ASSERT_TRUE(t.SetPixels({Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)}));
  EXPECT_EQ(t.GetPixel(1, 0), Color(0, 1, 0, 1)) << "rows from the bottom";
  EXPECT_EQ(t.GetPixel(0, 1), Color(0, 0, 1, 1));
  t.Fill(Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(t.GetPixel(1, 1), Color(0.5f, 0.5f, 0.5f, 1));
  t.Apply();
  // No pixel changed between the two calls: calls are counted, not changes.
  t.Apply();
  EXPECT_EQ(t.applyCount(), 2);
}

TEST_F(Texture2DTest, ContentAuthorsPixelsOrAFill) {
  struct Case {
    const char* name;
    const char* fields;
    int width, height;
    Color at10;  // pixel (1, 0)
    const char* error;
  };
  // Listed mixes a number list and a hex string as colours. Short has one pixel where four are
  // needed, so even its authored red pixel gives way to the white fill. Negative ends up 0 wide,
  // so its expected colour is the clear one an empty texture returns.
  const Case cases[] = {
      {"Listed", "{width: 2, height: 1, pixels: [[1, 0, 0, 1], \"#0000FF\"]}", 2, 1, Color(0, 0, 1, 1), nullptr},
      {"Filled", "{width: 3, height: 2, fill: [0.25, 0.5, 0.75, 1]}", 3, 2, Color(0.25f, 0.5f, 0.75f, 1), nullptr},
      {"Short", "{width: 2, height: 2, fill: [1, 1, 1, 1], pixels: [[1, 0, 0, 1]]}", 2, 2, Color(1, 1, 1, 1),
       "Texture 'Short': 1 pixels do not fill 2x2; every pixel takes the fill colour"},
      {"Negative", "{width: -4, height: 2}", 0, 2, Color(0, 0, 0, 0), nullptr},
  };
  for (const Case& c : cases) {
    ContentLibrary::SetSource(fmt::format("assets/{}.yaml", c.name),
                              fmt::format("type: Texture2D\nfields: {}\n", c.fields));
    auto* t = dynamic_cast<Texture2D*>(ContentLibrary::GetAsset(c.name));
    ASSERT_NE(t, nullptr) << c.name;
    // This read comes before the size checks on purpose of order: width() returns the stored
    // field, and the first pixel access is what turns the authored -4 into 0.
    EXPECT_EQ(t->GetPixel(1, 0), c.at10) << c.name;
    EXPECT_EQ(t->width(), c.width) << c.name;
    EXPECT_EQ(t->height(), c.height) << c.name;
    EXPECT_EQ(t->GetPixels().size(), static_cast<size_t>(c.width * c.height)) << c.name;
    if (c.error != nullptr) {
      EXPECT_TRUE(LoggedError(c.error)) << c.name;
    }
  }
  // Counted over all the cases together, so the single error belongs to Short and the cases with a
  // null error text are shown to log none.
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

}  // namespace
}  // namespace engine
