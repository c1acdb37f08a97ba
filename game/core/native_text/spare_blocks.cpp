#include "game/core/native_text/spare_blocks.h"

#include <cstdlib>
#include <new>

namespace game::SpareBlocks {

namespace {

// Large blocks come in whole steps of this size, so that requests that differ a little (a
// story's text and the string text read from it) fit each other's blocks.
constexpr size_t kStep = 64 * 1024;

struct Block {
  void* memory;
  size_t capacity;
};

// The blocks one thread keeps, oldest first.
struct Kept {
  Block blocks[kMaxKept] = {};
  size_t count = 0;
  size_t bytes = 0;

  constexpr Kept() = default;
  Kept(const Kept&) = delete;
  ~Kept();

  void Drop(size_t i) {
    std::free(blocks[i].memory);
    bytes -= blocks[i].capacity;
    for (size_t k = i + 1; k < count; ++k) blocks[k - 1] = blocks[k];
    --count;
  }
  void DropAll() {
    while (count) Drop(count - 1);
  }
};

// Set once this thread's store is gone (blocks freed during thread or program exit, after
// it); a plain flag, so that it outlives every destructor.
thread_local bool tGone = false;
thread_local Kept tKept;

Kept::~Kept() {
  DropAll();
  tGone = true;
}

}  // namespace

void* Allocate(size_t bytes, size_t& capacity) {
  if (bytes < kMinBytes) {
    capacity = bytes;
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) throw std::bad_alloc();
    return block;
  }
  capacity = (bytes + kStep - 1) / kStep * kStep;
  if (!tGone) {
    Kept& kept = tKept;
    // The smallest kept block that fits and wastes at most as much as the request itself.
    size_t best = kept.count;
    for (size_t i = 0; i < kept.count; ++i) {
      size_t c = kept.blocks[i].capacity;
      if (c >= bytes && c <= 2 * capacity && (best == kept.count || c < kept.blocks[best].capacity)) best = i;
    }
    if (best < kept.count) {
      Block b = kept.blocks[best];
      kept.bytes -= b.capacity;
      for (size_t k = best + 1; k < kept.count; ++k) kept.blocks[k - 1] = kept.blocks[k];
      --kept.count;
      capacity = b.capacity;
      return b.memory;
    }
  }
  void* block = std::malloc(capacity);
  if (!block) throw std::bad_alloc();
  return block;
}

void Free(void* block, size_t capacity) {
  if (!block) return;
  if (capacity < kMinBytes || capacity > kMaxKeptBytes || tGone) {
    std::free(block);
    return;
  }
  Kept& kept = tKept;
  while (kept.count && (kept.count == kMaxKept || kept.bytes + capacity > kMaxKeptBytes)) kept.Drop(0);
  kept.blocks[kept.count++] = Block{block, capacity};
  kept.bytes += capacity;
}

void ReleaseKept() {
  if (!tGone) tKept.DropAll();
}

size_t KeptBytes() { return tGone ? 0 : tKept.bytes; }

}  // namespace game::SpareBlocks
