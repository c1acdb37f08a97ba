/*
 * Checks the generator at three levels: exact outputs and replay from seeds or saved states, the
 * limits of the ranges, and the statistics of points and shuffles. The statistical tests use fixed
 * seeds, so they give the same result on each run, and their tolerances are several standard
 * deviations wide. The last test works on the engine-wide generator, which is shared state, and so
 * seeds it before reading from it.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <set>

namespace engine {
namespace {

// Exact outputs pin the shift amounts and the order in which the state words move; a change to
// either alters the sequence of every seed.
TEST(RandomGenerator, CoreIsMarsagliasXorshift128) {
  // The published first outputs for the reference state.
  RandomGenerator rng;
  rng.SetState({123456789u, 362436069u, 521288629u, 88675123u});
  EXPECT_EQ(rng.NextUInt(), 3701687786u);
  EXPECT_EQ(rng.NextUInt(), 458299110u);
  EXPECT_EQ(rng.NextUInt(), 2500872618u);
  // An all-zero state would only ever give zeros; it is refused.
  rng.SetState({0, 0, 0, 0});
  // SetState falls back to the words of seed 0, where s1 is already 1.
  EXPECT_NE(rng.NextUInt(), 0u);
}

TEST(RandomGenerator, SeedsAndStatesRepeatSequences) {
  RandomGenerator a(42), b(42), c(43);
  std::vector<uint32_t> first, second, other;
  for (int i = 0; i < 8; ++i) {
    first.push_back(a.NextUInt());
    second.push_back(b.NextUInt());
    other.push_back(c.NextUInt());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);

  // The snapshot precedes both draws, so after SetState they must be repeated in the same order.
  // The float is compared exactly because identical bits go through identical arithmetic.
  RandomGenerator::State saved = a.state();
  float x = a.value();
  int n = a.Range(0, 1000);
  a.SetState(saved);
  EXPECT_EQ(a.value(), x);
  EXPECT_EQ(a.Range(0, 1000), n);
  // Reseeding discards all progress: the next output is the first one of seed 42 again.
  a.InitState(42);
  EXPECT_EQ(a.NextUInt(), first[0]);
}

TEST(RandomGenerator, RangesHonourTheirEnds) {
  RandomGenerator rng(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = rng.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);  // max excluded
    seen.insert(v);
    float f = rng.Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    float u = rng.value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // Set equality checks both directions: nothing outside -2 to 2 came out, and each of the five
  // values did at least once.
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(4.0f, 4.0f), 4.0f);
  // Reversed: (max, min], so min itself can come out but max never.
  std::set<int> reversed;
  // The span is 3, so results are 5 minus 0, 1 or 2.
  for (int i = 0; i < 500; ++i) reversed.insert(rng.Range(5, 2));
  EXPECT_EQ(reversed, (std::set<int>{3, 4, 5}));
  for (int i = 0; i < 100; ++i) {
    float f = rng.Range(3.0f, -1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 3.0f);
  }
  // The full int range does not overflow.
  for (int i = 0; i < 100; ++i) {
    // The span is 4294967295, the largest value uint32_t holds. Only the upper end is asserted,
    // since no int lies below INT_MIN.
    int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
  // value() reaches both ends: its 23-bit grid includes 0 and 1.
  RandomGenerator top;
  top.SetState({1, 2, 3, 4});
  bool sawHigh = false, sawLow = false;
  // Each threshold is met by about one draw in 10000, so 200000 draws should give some 20 hits at
  // each end. The loop stops once both are seen.
  for (int i = 0; i < 200000 && !(sawHigh && sawLow); ++i) {
    float u = top.value();
    sawHigh |= u > 0.9999f;
    sawLow |= u < 0.0001f;
  }
  EXPECT_TRUE(sawHigh && sawLow);
}

TEST(RandomGenerator, GeometricSamplesAreUniform) {
  RandomGenerator rng(11);
  const int n = 20000;
  double sphereRadius = 0, circleRadius = 0;
  Vector3 surfaceMean;
  int upperHalf = 0;
  for (int i = 0; i < n; ++i) {
    Vector3 in = rng.insideUnitSphere();
    ASSERT_LE(in.magnitude(), 1.0f + 1e-5f);
    sphereRadius += in.magnitude();
    Vector3 on = rng.onUnitSphere();
    ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    // Dividing each sample by n as it is added leaves the mean in surfaceMean when the loop ends.
    surfaceMean += on / n;
    upperHalf += on.y > 0;
    Vector2 disc = rng.insideUnitCircle();
    ASSERT_LE(disc.magnitude(), 1.0f + 1e-5f);
    circleRadius += disc.magnitude();
    Quaternion q = rng.rotation();
    ASSERT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
  }
  // Uniform in the ball the mean radius is 3/4; in the disc 2/3.
  EXPECT_NEAR(sphereRadius / n, 0.75, 0.01);
  EXPECT_NEAR(circleRadius / n, 2.0 / 3.0, 0.01);
  // The mean of 20000 independent unit vectors has a length of about 1 / sqrt(20000), or 0.007, so
  // 0.03 leaves ample room.
  EXPECT_LT(surfaceMean.magnitude(), 0.03f);
  EXPECT_NEAR(upperHalf, n / 2, n * 0.02);
}

TEST(RandomGenerator, ShuffleGivesEveryOrderEvenly) {
  RandomGenerator rng(3);
  std::map<std::vector<int>, int> counts;
  const int n = 6000;
  for (int i = 0; i < n; ++i) {
    std::vector<int> v{1, 2, 3};
    rng.Shuffle(v);
    counts[v]++;
  }
  // The map holds only orders that occurred, so its size must be checked first: a missing order
  // would not show up in the loop below.
  ASSERT_EQ(counts.size(), 6u);
  // Each of the 3! = 6 orders is expected 1000 times, give or take 150.
  for (const auto& [order, count] : counts) EXPECT_NEAR(count, n / 6, n / 6 * 0.15) << order[0] << order[1];

  std::vector<int> big(50);
  std::iota(big.begin(), big.end(), 0);
  std::vector<int> shuffled = big;
  RandomGenerator a(9), b(9);
  a.Shuffle(shuffled);
  EXPECT_NE(shuffled, big);
  std::vector<int> again = big;
  b.Shuffle(again);
  EXPECT_EQ(shuffled, again);  // same seed, same order
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, big);  // a permutation
  // With fewer than two items the shuffle loop never runs.
  std::vector<int> empty, one{5};
  rng.Shuffle(empty);
  rng.Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
}

TEST(Random, GlobalGeneratorIsSeededByInitState) {
  Random::InitState(1234);
  float a = Random::value();
  int b = Random::Range(0, 100);
  Random::InitState(1234);
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0, 100), b);
  // An owned generator does not disturb the global sequence.
  Random::InitState(1234);
  // Same seed on purpose: if the two shared state, the global's next value would be the third of
  // the sequence, not a.
  RandomGenerator own(1234);
  own.NextUInt();
  own.NextUInt();
  EXPECT_EQ(Random::value(), a);
  RandomGenerator::State s = Random::state();
  float next = Random::Range(0.0f, 1.0f);
  Random::SetState(s);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), next);
  Random::Reset();
  // A default-constructed generator uses seed 0, the same as the start-up seed that Reset
  // restores.
  RandomGenerator startup;
  EXPECT_EQ(Random::value(), startup.value());
}

}  // namespace
}  // namespace engine
