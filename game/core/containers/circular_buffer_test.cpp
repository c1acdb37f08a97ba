/*
 * Checks CircularBuffer's slot arithmetic on rings small enough to work out by hand. Inserting
 * past the capacity overwrites the oldest slot and moves nextIndex. Get is then checked relative
 * to that index, and Replace against raw storage positions. The remaining cases cover unwritten
 * slots, reuse in place and refused sizes.
 */
#include "game/core/containers/circular_buffer.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CircularBuffer, GetCountsFromTheOldestElement) {
  CircularBuffer<int> ring(3);
  for (int v : {1, 2, 3, 4}) ring.Insert(v);
  EXPECT_EQ(ring.nextIndex, 1);
  // Storage is 4 2 3 with nextIndex 1, so offset -4 means slot -3, which wraps to 0 and reads 4.
  // The offsets in the millions need a full modulus; adding the length once would not bring them
  // into range.
  struct Case {
    int offset;
    int expected;
  } cases[] = {{0, 2}, {1, 3}, {2, 4}, {3, 2}, {-1, 4}, {-2, 3}, {-3, 2}, {-4, 4}, {-3000001, 4}, {3000000, 2}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(ring.Get(c.offset), c.expected);
    int out = 0;
    ring.Get(c.offset, out);
    EXPECT_EQ(out, c.expected);
  }
  EXPECT_EQ(ring.Length(), 3);
}

TEST(CircularBuffer, UnwrittenSlotsKeepTheirInitialValues) {
  CircularBuffer<float> frames(82, -1.0f);
  for (int i = 0; i < 10; ++i) frames.Insert(static_cast<float>(i));
  EXPECT_EQ(frames.Get(0), -1.0f);  // the oldest slot has never been written
  EXPECT_EQ(frames.Get(-1), 9.0f);
  EXPECT_EQ(frames.Get(-10), 0.0f);
  EXPECT_EQ(frames.Get(-11), -1.0f);

  CircularBuffer<int> indexed(4, CircularBuffer<int>::InitializerDelegate([](int i) { return i * 10; }));
  EXPECT_EQ(indexed.buffer, (std::vector<int>{0, 10, 20, 30}));
  CircularBuffer<int> plain(2);
  EXPECT_EQ(plain.buffer, (std::vector<int>{0, 0}));
}

TEST(CircularBuffer, ReplaceCountsFromTheStartOfTheStorage) {
  CircularBuffer<int> ring(3);
  for (int v : {1, 2, 3, 4}) ring.Insert(v);  // storage 4 2 3, next at 1
  ring.Replace(0, 40);
  ring.Replace(-1, 30);
  ring.Replace(4, 20);
  EXPECT_EQ(ring.buffer, (std::vector<int>{40, 20, 30}));
  EXPECT_EQ(ring.nextIndex, 1);
}

TEST(CircularBuffer, UpdateHandsBackTheOldestSlotAsTheNewest) {
  struct Sample {
    float t = 0;
    std::vector<float> values;
  };
  CircularBuffer<Sample> ring(2);
  ring.Insert({1, {1}});
  ring.Insert({2, {2}});
  // Update moves nextIndex from 0 to 1 before the caller writes, so the reference already counts
  // as the newest slot.
  Sample& reused = ring.Update();
  EXPECT_EQ(reused.t, 1);  // the oldest
  reused.t = 3;
  EXPECT_EQ(ring.Get(-1).t, 3);
  EXPECT_EQ(ring.Get(0).t, 2);

  ring.Update(Sample{4, {}});
  EXPECT_EQ(ring.Get(-1).t, 4);
  EXPECT_EQ(ring.Get(0).t, 3);
}

TEST(CircularBuffer, ARingWithoutSlotsIsRefused) {
  EXPECT_THROW(CircularBuffer<int>(0), std::invalid_argument);
  EXPECT_THROW(CircularBuffer<int>(-2, 7), std::invalid_argument);
}

}  // namespace
}  // namespace game
