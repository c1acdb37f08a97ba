#include "game/core/containers/vector_utility.h"

#include <gtest/gtest.h>

namespace game::ExtensionMethods {
namespace {

using engine::Vector3;

TEST(VectorUtility, ComponentReplacement) {
  Vector3 v(1, 2, 3);
  auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  EXPECT_TRUE(same(VectorUtility::Flatten(v, 0), Vector3(1, 0, 3)));
  EXPECT_TRUE(same(VectorUtility::x_z(v, 9), Vector3(1, 9, 3)));
  EXPECT_TRUE(same(VectorUtility::_yz(v, 9), Vector3(9, 2, 3)));
  EXPECT_TRUE(same(VectorUtility::xy_(v, 9), Vector3(1, 2, 9)));
}

TEST(VectorUtility, SignedAngleIsNeverNegative) {
  struct Case {
    Vector3 from, to;
    float degrees;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},      {{0, 1, 0}, {1, 0, 0}, 90},  // the other way round is not -90
      {{1, 0, 0}, {-1, 0, 0}, 0},                                   // opposite directions read as 0
      {{1, 0, 0}, {1, 0, 0}, 0},       {{1, 0, 0}, {1, 1, 0}, 45},    {{1, 0, 0}, {-1, 1, 0}, 135},
      {{0, 0, 1}, {-1, 0, -1}, 135},   {{5, 0, 0}, {0, 0, 0.1f}, 90},  // lengths do not matter
      {{1, 0, 0}, {-1, 0.005f, 0}, 0},  // nearly opposite: below the cross-product threshold
      {{1, 0, 0}, {1, 0.005f, 0}, 0},   // nearly equal
      {{0, 0, 0}, {1, 0, 0}, 0},        // a zero vector has no direction
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " -> " << c.to.x << ","
                                    << c.to.y << "," << c.to.z);
    EXPECT_NEAR(VectorUtility::SignedAngle(c.from, c.to), c.degrees, 1e-3f);
  }
}

}  // namespace
}  // namespace game::ExtensionMethods
