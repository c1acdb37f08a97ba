/*
 * Counts forced collections per generation in one shared array, which a World reset hook zeroes;
 * no memory is freed here.
 */
#include "engine/scene/gc.h"

#include <algorithm>
#include <array>

#include "engine/object/world.h"

namespace engine {

namespace {
std::array<int, GC::kMaxGeneration + 1>& Counts() {
  static std::array<int, GC::kMaxGeneration + 1> counts{};
  return counts;
}
const bool kResetRegistered = (World::AddResetHook([] { Counts().fill(0); }), true);
}  // namespace

int GC::CollectionCount(int generation) {
  if (generation < 0 || generation > kMaxGeneration) return 0;
  return Counts()[static_cast<size_t>(generation)];
}

void GC::Collect() { Collect(kMaxGeneration); }

void GC::Collect(int generation) {
  // Clamping makes Collect(5) act as Collect(2), raising all three counts, while Collect(-1)
  // raises only generation 0.
  generation = std::clamp(generation, 0, kMaxGeneration);
  for (int g = 0; g <= generation; ++g) ++Counts()[static_cast<size_t>(g)];
}

}  // namespace engine
