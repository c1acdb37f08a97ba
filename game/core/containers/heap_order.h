#pragma once
// The sift operations shared by the two binary min-heaps. A comparer returns a negative
// number, zero or a positive number as its first argument orders before, with or after its
// second. Ties keep the parent in place and prefer the left child to the right.

#include <cstddef>
#include <utility>

namespace game::HeapOrder {

inline size_t ParentIndex(size_t i) { return (i - 1) / 2; }
inline size_t LeftIndex(size_t i) { return 2 * i + 1; }
inline size_t RightIndex(size_t i) { return 2 * i + 2; }

template <typename T, typename Comparer>
void SiftUp(T* heap, size_t i, const Comparer& comparer) {
  while (i > 0) {
    size_t parent = ParentIndex(i);
    if (!(comparer(heap[parent], heap[i]) > 0)) return;
    std::swap(heap[parent], heap[i]);
    i = parent;
  }
}

template <typename T, typename Comparer>
void SiftDown(T* heap, size_t count, size_t i, const Comparer& comparer) {
  for (;;) {
    size_t taken = i;
    size_t left = LeftIndex(i);
    size_t right = RightIndex(i);
    if (left < count && comparer(heap[left], heap[taken]) < 0) taken = left;
    if (right < count && comparer(heap[right], heap[taken]) < 0) taken = right;
    if (taken == i) return;
    std::swap(heap[i], heap[taken]);
    i = taken;
  }
}

template <typename T, typename Comparer>
bool Verify(const T* heap, size_t count, const Comparer& comparer) {
  for (size_t i = 0; i < count; ++i) {
    size_t left = LeftIndex(i);
    size_t right = RightIndex(i);
    if (left < count && comparer(heap[i], heap[left]) > 0) return false;
    if (right < count && comparer(heap[i], heap[right]) > 0) return false;
  }
  return true;
}

// The default ordering of T, through its operator<.
template <typename T>
struct DefaultComparer {
  int operator()(const T& a, const T& b) const { return a < b ? -1 : (b < a ? 1 : 0); }
};

}  // namespace game::HeapOrder
