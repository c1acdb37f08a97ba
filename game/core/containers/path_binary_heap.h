#pragma once
// A binary min-heap over a growable list: the timer queue's storage. The element at
// position i is not greater than those at 2i+1 and 2i+2. Elements with equal keys leave the
// heap in no defined order.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/core/containers/heap_order.h"

namespace game {

template <typename T, typename Comparer = HeapOrder::DefaultComparer<T>>
class PathBinaryHeap {
 public:
  using ExistsDelegate = std::function<bool(const T&)>;

  // The capacity only presizes the list.
  explicit PathBinaryHeap(int capacity, Comparer comparer = Comparer()) : comparer(std::move(comparer)) {
    if (capacity > 0) heapData.reserve(static_cast<size_t>(capacity));
  }

  int Count() const { return static_cast<int>(heapData.size()); }
  void Clear() { heapData.clear(); }
  // Element at a storage position. Throws std::out_of_range outside the heap.
  const T& Item(int index) const { return heapData.at(static_cast<size_t>(index)); }

  void Add(const T& node) {
    heapData.push_back(node);
    HeapOrder::SiftUp(heapData.data(), heapData.size() - 1, comparer);
  }

  // The minimum. Throws std::out_of_range on an empty heap: callers check Count first.
  const T& Peek() const {
    if (heapData.empty()) throw std::out_of_range("PathBinaryHeap is empty");
    return heapData[0];
  }

  T Pop() {
    if (heapData.empty()) throw std::out_of_range("PathBinaryHeap is empty");
    T root = std::move(heapData[0]);
    if (heapData.size() > 1) heapData[0] = std::move(heapData.back());
    heapData.pop_back();
    HeapOrder::SiftDown(heapData.data(), heapData.size(), 0, comparer);
    return root;
  }

  bool Verify() const { return HeapOrder::Verify(heapData.data(), heapData.size(), comparer); }

  // Predicates are tried in storage order.
  template <typename Predicate>
  bool Exists(const Predicate& del) const {
    for (const T& e : heapData)
      if (del(e)) return true;
    return false;
  }
  template <typename Predicate>
  std::optional<T> Find(const Predicate& del) const {
    for (const T& e : heapData)
      if (del(e)) return e;
    return std::nullopt;
  }

  // Sifts up the first element equal to node after its key has been lowered. Throws
  // std::out_of_range when the node is not in the heap.
  void ReduceNodeValue(const T& node) {
    for (size_t i = 0; i < heapData.size(); ++i) {
      if (heapData[i] == node) {
        HeapOrder::SiftUp(heapData.data(), i, comparer);
        return;
      }
    }
    throw std::out_of_range("PathBinaryHeap::ReduceNodeValue: node is not in the heap");
  }

  [[noreturn]] void OnUpdateNode(const T&) {
    throw std::logic_error("PathBinaryHeap::OnUpdateNode is not implemented");
  }

  static int ParentIndex(int i) { return (i - 1) / 2; }
  static int LeftIndex(int i) { return 2 * i + 1; }
  static int RightIndex(int i) { return 2 * i + 2; }

  std::vector<T> heapData;
  Comparer comparer;
};

}  // namespace game
