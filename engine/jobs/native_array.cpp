/*
 * Keeps returned buffers in one process-wide store, grouped by exact byte size, so that a later
 * request for the same size reuses one instead of allocating. Arrays take from it and give back
 * from any thread, so the lists and both totals change together under one mutex.
 */
#include "engine/jobs/native_array.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

struct Bucket {
  size_t bytes = 0;
  std::vector<void*> free;
};

struct Store {
  std::mutex mutex;
  std::vector<Bucket> buckets;  // ordered by size
  size_t freeBytes = 0;
  size_t freeCount = 0;

  // Gives the first bucket that is not smaller, so callers must still compare sizes: with buckets
  // of 64 and 256, asking for 128 finds 256.
  std::vector<Bucket>::iterator Find(size_t bytes) {
    return std::lower_bound(buckets.begin(), buckets.end(), bytes,
                            [](const Bucket& b, size_t n) { return b.bytes < n; });
  }
};

// Never destroyed: arrays released during shutdown still find it.
Store& TheStore() {
  static Store* store = new Store();
  return *store;
}

void* NewBuffer(size_t bytes) { return ::operator new (bytes, std::align_val_t{NativeBufferRecycler::kAlignment}); }
void FreeBuffer(void* p) { ::operator delete (p, std::align_val_t{NativeBufferRecycler::kAlignment}); }

}  // namespace

void* NativeBufferRecycler::Take(size_t bytes) {
  void* p = nullptr;
  {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.Find(bytes);
    if (it != s.buckets.end() && it->bytes == bytes && !it->free.empty()) {
      p = it->free.back();
      it->free.pop_back();
      s.freeBytes -= bytes;
      --s.freeCount;
    }
  }
  // Allocating and clearing happen after the lock is released, so other threads do not wait for
  // them.
  if (p == nullptr) p = NewBuffer(bytes);
  std::memset(p, 0, bytes);
  return p;
}

void NativeBufferRecycler::Give(void* buffer, size_t bytes) {
  if (buffer == nullptr) return;
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  try {
    auto it = s.Find(bytes);
    if (it == s.buckets.end() || it->bytes != bytes) {
      // Inserting at the found position keeps the buckets sorted, which the binary search relies
      // on.
      it = s.buckets.insert(it, Bucket{bytes, {}});
      it->free.reserve(4);
    }
    it->free.push_back(buffer);
    // Counted only after the push has succeeded, so a failed one leaves the totals right.
    s.freeBytes += bytes;
    ++s.freeCount;
  } catch (const std::bad_alloc&) {
    FreeBuffer(buffer);  // no room to keep it: it is simply freed
  }
}

size_t NativeBufferRecycler::FreeBufferCount() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.freeCount;
}

size_t NativeBufferRecycler::FreeBytes() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.freeBytes;
}

void NativeBufferRecycler::ReleaseFree() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  for (Bucket& b : s.buckets) {
    for (void* p : b.free) FreeBuffer(p);
  }
  s.buckets.clear();
  s.freeBytes = 0;
  s.freeCount = 0;
}

}  // namespace engine
