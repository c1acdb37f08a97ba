// Line renderers: points set one by one or from a buffer within the point count, widths and
// colours.
#include "engine/render/line_renderer.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// The world fixture supplies MakeComponent and LoggedError, which the tests below use to build a
// line and to read back its errors.
class LineRendererTest : public aerie::testing::WorldTest {};

TEST_F(LineRendererTest, PositionsStayWithinTheCount) {
  auto* line = MakeComponent<LineRenderer>("rope");
  const std::array<Vector3, 4> points{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)};
  // With a count of 6 and four source points, four are copied and the count stays 6, so points 4
  // and 5 hold no copied value.
  const struct {
    int count;
    int copied;  // by SetPositions of the four points
  } cases[] = {{0, 0}, {2, 2}, {4, 4}, {6, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    line->SetPositionCount(c.count);
    EXPECT_EQ(line->SetPositions(points), c.copied);
    EXPECT_EQ(line->positionCount(), c.count) << "SetPositions keeps the count";
    // Eight places exceed the largest count tried, so the returned number is limited by the line
    // and not by this buffer.
    std::array<Vector3, 8> out{};
    EXPECT_EQ(line->GetPositions(out), c.count);
    for (int i = 0; i < c.copied; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], points[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(line->GetPosition(5), Vector3::zero) << "points past the copied ones are at the origin";

  // Shrinking to 2 makes index 1 the last valid point and index 2 the first refused one.
  line->SetPositionCount(2);
  line->SetPosition(1, Vector3(0, 0, 5));
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 5));
  line->SetPosition(2, Vector3(1, 1, 1));
  EXPECT_TRUE(LoggedError("SetPosition of point 2, but it has 2 points"));
  EXPECT_EQ(line->GetPosition(-1), Vector3::zero);
  EXPECT_TRUE(LoggedError("GetPosition of point -1"));
  // A negative count is refused whole: the error is logged and the 2 points from before remain.
  line->SetPositionCount(-3);
  EXPECT_TRUE(LoggedError("-3 points cannot be set"));
  EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(LineRendererTest, ColoursAndWidthsAlongTheLine) {
  auto* line = MakeComponent<LineRenderer>("pointer");
  EXPECT_EQ(line->startColor(), Color::white);
  line->SetStartColor(Color(1, 0, 0, 0.5f));
  line->SetEndColor(Color(0, 0, 1, 0));
  EXPECT_EQ(line->startColor(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(line->endColor(), Color(0, 0, 1, 0)) << "setting the end keeps the start";
  // Halfway, red is (1 + 0) / 2 = 0.5, blue (0 + 1) / 2 = 0.5 and alpha (0.5 + 0) / 2 = 0.25.
  EXPECT_EQ(line->colorGradient().Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.25f));

  line->SetStartWidth(0.2f);
  line->SetEndWidth(0.0f);
  line->SetWidthMultiplier(0.5f);
  EXPECT_FLOAT_EQ(line->WidthAt(0.0f), 0.1f);
  // The middle width is (0.2 + 0) / 2 = 0.1, times the multiplier 0.5, which gives 0.05.
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.05f);
  EXPECT_TRUE(line->useWorldSpace());
}

}  // namespace
}  // namespace engine
