#pragma once
// GC: the memory collector's counters. Collections happen here only when forced; each one
// counts in every generation up to the one collected, so the young-generation count (0)
// changes with every collection. The counts start at 0 with each World.

namespace engine {

class GC {
 public:
  static constexpr int kMaxGeneration = 2;
  // Collections of `generation` (0 to 2) so far; 0 for any other generation.
  static int CollectionCount(int generation);
  // A full collection (every generation), at once.
  static void Collect();
  // A collection of generations 0 to `generation`.
  static void Collect(int generation);
};

}  // namespace engine
