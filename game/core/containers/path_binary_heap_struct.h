#pragma once
// A binary min-heap over a caller-supplied native array whose length is its fixed capacity:
// the open list of the flight-path search. It allocates nothing and locks nothing, so a
// search job on a worker thread can own one. The caller keeps the array alive and sizes it to
// the most elements the heap will ever hold.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/jobs/native_array.h"
#include "game/core/containers/heap_order.h"

namespace game {

template <typename T, typename Comparer = HeapOrder::DefaultComparer<T>>
class PathBinaryHeapStruct {
 public:
  using ExistsDelegate = std::function<bool(const T&)>;

  explicit PathBinaryHeapStruct(engine::NativeArray<T>& array, Comparer comparer = Comparer())
      : heapData(array.AsSpan()), comparer(std::move(comparer)) {}

  int Count() const { return count; }
  void Clear() { count = 0; }
  // Element at a storage position. Throws std::out_of_range outside the array.
  const T& Item(int index) const { return heapData[Checked(index)]; }

  // Throws std::out_of_range when the array is full.
  void Add(const T& node) {
    if (static_cast<size_t>(count) >= heapData.size()) throw std::out_of_range("PathBinaryHeapStruct is full");
    heapData[static_cast<size_t>(count)] = node;
    ++count;
    HeapOrder::SiftUp(heapData.data(), static_cast<size_t>(count - 1), comparer);
  }

  // Storage position 0, also when the heap is empty.
  const T& Peek() const { return heapData[Checked(0)]; }

  // On an empty heap: what position 0 holds, and nothing changes.
  T Pop() {
    T root = heapData[Checked(0)];
    if (count == 0) return root;
    --count;
    heapData[0] = heapData[static_cast<size_t>(count)];
    HeapOrder::SiftDown(heapData.data(), static_cast<size_t>(count), 0, comparer);
    return root;
  }

  bool Verify() const { return HeapOrder::Verify(heapData.data(), static_cast<size_t>(count), comparer); }

  template <typename Predicate>
  bool Exists(const Predicate& del) const {
    for (int i = 0; i < count; ++i)
      if (del(heapData[static_cast<size_t>(i)])) return true;
    return false;
  }
  // The first accepted element in storage order, or the default value.
  template <typename Predicate>
  T Find(const Predicate& del) const {
    for (int i = 0; i < count; ++i)
      if (del(heapData[static_cast<size_t>(i)])) return heapData[static_cast<size_t>(i)];
    return T{};
  }

  // Sifts up the first element the predicate accepts, after its key has been lowered.
  template <typename Predicate>
  void ReduceNodeValue(const Predicate& del) {
    for (int i = 0; i < count; ++i) {
      if (del(heapData[static_cast<size_t>(i)])) {
        HeapOrder::SiftUp(heapData.data(), static_cast<size_t>(i), comparer);
        return;
      }
    }
  }

  [[noreturn]] void OnUpdateNode(const T&) {
    throw std::logic_error("PathBinaryHeapStruct::OnUpdateNode is not implemented");
  }

  static int ParentIndex(int i) { return (i - 1) / 2; }
  static int LeftIndex(int i) { return 2 * i + 1; }
  static int RightIndex(int i) { return 2 * i + 2; }

  std::span<T> heapData;
  int32_t count = 0;
  Comparer comparer;

 private:
  size_t Checked(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= heapData.size())
      throw std::out_of_range("PathBinaryHeapStruct index out of range");
    return static_cast<size_t>(index);
  }
};

}  // namespace game
