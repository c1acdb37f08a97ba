/*
 * Checks box, ray and plane geometry against values worked out by hand. The box growth test
 * applies its steps to one box in order, so each expected corner depends on the calls before it.
 * The other tests mostly run tables of points or rays through a shape built at their start.
 * Because rays normalise their direction, every expected ray distance is a true length, whatever
 * the length of the vector in the table.
 */
#include "engine/math/bounds.h"

#include <gtest/gtest.h>

#include "engine/math/math_expect.h"
#include "engine/math/plane.h"

namespace engine {
namespace {

constexpr float kTol = 1e-5f;

TEST(Bounds, CentreExtentsAndGrowth) {
  Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_EQ(b.size(), Vector3(2, 4, 6));
  EXPECT_EQ(b.min(), Vector3(0, 0, 0));
  EXPECT_EQ(b.max(), Vector3(2, 4, 6));
  // The new point stretches x to the range -2 to 2, so the centre moves as well as the extents.
  b.Encapsulate(Vector3(-2, 1, 1));
  EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
  EXPECT_EQ(b.max(), Vector3(2, 4, 6));
  // This box spans (-1, 9, -1) to (1, 11, 1), so only the upper y and the lower z move.
  b.Encapsulate(Bounds(Vector3(0, 10, 0), Vector3(2, 2, 2)));
  EXPECT_EQ(b.max(), Vector3(2, 11, 6));
  EXPECT_EQ(b.min(), Vector3(-2, 0, -1));
  b.Encapsulate(Vector3(0, 1, 1));  // already inside: unchanged
  EXPECT_EQ(b.min(), Vector3(-2, 0, -1));
  EXPECT_EQ(b.max(), Vector3(2, 11, 6));
  b.SetMinMax(Vector3::zero, Vector3(2, 2, 2));
  // A growth of 2 adds 1 on each side, so the range 0 to 2 becomes -1 to 3.
  b.Expand(2);
  EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
  b.Expand(Vector3(0, 2, 0));
  EXPECT_EQ(b.size(), Vector3(4, 6, 4));
  // A default box is a single point at the origin. SetMin keeps the old maximum of 0, so the
  // extents become -0.5 and the centre 1 - 0.5 = 0.5.
  Bounds c;
  c.SetMin(Vector3(1, 1, 1));
  EXPECT_EQ(c.center, Vector3(0.5f, 0.5f, 0.5f));
}

TEST(Bounds, ContainsIntersectsAndClosestPoint) {
  Bounds b(Vector3::zero, Vector3(2, 2, 2));
  struct Case {
    Vector3 point;
    bool inside;
    Vector3 closest;
  };
  // Clamping works on each axis alone: in the last case x and y are pulled to the surface while z,
  // already within range, is kept.
  const Case cases[] = {
      {Vector3::zero, true, Vector3::zero},
      {Vector3(1, 1, 1), true, Vector3(1, 1, 1)},  // the surface counts
      {Vector3(1.001f, 0, 0), false, Vector3(1, 0, 0)},
      {Vector3(5, -7, 0.5f), false, Vector3(1, -1, 0.5f)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(b.Contains(c.point), c.inside);
    EXPECT_NEAR_V(b.ClosestPoint(c.point), c.closest, kTol);
  }
  // The nearest point is (1, 1, 0), which leaves an offset of (3, 4, 0) and 9 + 16 = 25.
  EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(4, 5, 0)), 25);
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(1.5f, 0, 0), Vector3::one)));
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching
  // A gap on one axis is enough to separate boxes: z starts at 1.1 here, although x and y still
  // touch at 1.
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(2, 2, 2.1f), Vector3(2, 2, 2))));
  // The long thin box pierces the cube with no corner of either inside the other, so a test of
  // corners alone would miss it.
  EXPECT_TRUE(b.Intersects(Bounds(Vector3::zero, Vector3(10, 0.1f, 0.1f))));
}

TEST(Bounds, IntersectRay) {
  Bounds b(Vector3::zero, Vector3(2, 2, 2));
  struct Case {
    Vector3 origin, direction;
    bool hit;
    float distance;
  };
  // The diagonal ray covers 4 on each axis, hence 4 * sqrt(3). The last ray covers 4 in x and 0.4
  // in y, hence 4 * sqrt(1.01), and enters within the face because 0.4 is below 1.
  const Case cases[] = {
      {Vector3(0, 0, -5), Vector3::forward, true, 4},
      {Vector3(0, 0, -5), Vector3::back, false, 0},     // pointing away
      {Vector3(0, 3, -5), Vector3::forward, false, 0},  // passes above
      {Vector3(0, 0, 0), Vector3::right, true, -1},     // starts inside
      {Vector3(-5, -5, -5), Vector3(1, 1, 1), true, 4 * std::sqrt(3.0f)},
      {Vector3(0, 1, -5), Vector3::forward, true, 4},  // grazes the top face
      {Vector3(5, 0, 0), Vector3(-1, 0.1f, 0), true, 4 * std::sqrt(1.01f)},
  };
  for (const auto& c : cases) {
    // The odd start value shows that distance is written on a miss too, where 0 is expected.
    float distance = -99;
    EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction), distance), c.hit);
    EXPECT_NEAR(distance, c.distance, 1e-4f);
    EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction)), c.hit);
  }
}

TEST(Ray, NormalizesItsDirection) {
  Ray r(Vector3(1, 0, 0), Vector3(0, 0, 10));
  EXPECT_EQ(r.direction(), Vector3::forward);
  // Without normalising, this point would lie 30 units away instead of 3.
  EXPECT_EQ(r.GetPoint(3), Vector3(1, 0, 3));
  r.SetDirection(Vector3(0, -2, 0));
  EXPECT_EQ(r.direction(), Vector3::down);
  // A zero direction stays zero, so the ray never leaves its origin.
  EXPECT_EQ(Ray(Vector3::one, Vector3::zero).GetPoint(5), Vector3::one);
}

TEST(Plane, DistancesSidesAndProjection) {
  Plane ground(Vector3(0, 5, 0), Vector3(0, 2, 0));  // y = 2, facing up
  EXPECT_EQ(ground.normal(), Vector3::up);
  // The stored distance is minus the plane's height along its normal, so a point's signed distance
  // is its own height plus this: 5 - 2 = 3 in the first case.
  EXPECT_FLOAT_EQ(ground.distance(), -2);
  struct Case {
    Vector3 point;
    float distance;
    bool side;
  };
  // A point on the plane itself does not count as being on the positive side.
  const Case cases[] = {{Vector3(3, 5, 1), 3, true}, {Vector3(0, -1, 0), -3, false}, {Vector3(7, 2, 7), 0, false}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(c.point), c.distance);
    EXPECT_EQ(ground.GetSide(c.point), c.side);
    EXPECT_NEAR_V(ground.ClosestPointOnPlane(c.point), Vector3(c.point.x, 2, c.point.z), kTol);
  }
  EXPECT_TRUE(ground.SameSide(Vector3(0, 3, 0), Vector3(9, 9, 9)));
  EXPECT_FALSE(ground.SameSide(Vector3(0, 3, 0), Vector3(0, 1, 0)));
  // Flipping returns a new plane with every signed distance negated, and leaves ground as it was
  // for the steps below.
  Plane down = ground.flipped();
  EXPECT_FLOAT_EQ(down.GetDistanceToPoint(Vector3(0, 5, 0)), -3);
  ground.Translate(Vector3(0, 1, 0));  // moves the plane to y = 1
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3::zero), -1);
  // Three points clockwise seen from above give an upward normal (left-handed).
  Plane p3(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
  // The edges from the first point are (0, 0, 1) and (1, 0, 0), and their cross product in that
  // order is (0, 1, 0). Swapping the last two points would turn the normal down.
  EXPECT_NEAR_V(p3.normal(), Vector3::up, kTol);
  EXPECT_FLOAT_EQ(p3.GetDistanceToPoint(Vector3::zero), -1);
}

TEST(Plane, Raycast) {
  Plane ground(Vector3::up, Vector3::zero);
  struct Case {
    Vector3 origin, direction;
    bool hit;
    float enter;
  };
  // Unlike the box test, a miss behind the ray still reports its negative distance; only the
  // parallel ray gives 0. A plane is hit from either side.
  const Case cases[] = {
      {Vector3(0, 4, 0), Vector3::down, true, 4},   {Vector3(0, 4, 0), Vector3(1, -1, 0), true, 4 * std::sqrt(2.0f)},
      {Vector3(0, 4, 0), Vector3::up, false, -4},    // behind the ray
      {Vector3(0, 4, 0), Vector3::right, false, 0},  // parallel
      {Vector3(0, -2, 0), Vector3::up, true, 2},     // from the back side
  };
  for (const auto& c : cases) {
    float enter = -99;
    EXPECT_EQ(ground.Raycast(Ray(c.origin, c.direction), enter), c.hit);
    EXPECT_NEAR(enter, c.enter, 1e-4f);
  }
}

}  // namespace
}  // namespace engine
