#pragma once
// NodeIndexHeap: the open list of the flight-path search, a binary min-heap of graph node
// indices ordered by a float key per node (the search's F), with the heap position of every
// node it holds.
//
// It makes exactly the moves of PathBinaryHeapStruct with the comparer "ordinary float
// comparison of the keys": Add stores at the end and sifts up, Pop moves the last entry to the
// root and sifts down (ties keep the parent and prefer the left child), and a lowered key
// sifts up from where the node sits. PathBinaryHeapStruct finds that place with a scan for the
// first stored entry equal to the node; a node is stored at most once, so the position kept
// here is that same entry, found without the scan. Routes and their ties therefore come out
// as they would over PathBinaryHeapStruct (the tests replay both side by side).
//
// It allocates nothing: the caller lends the storage (one slot per node that may be open at
// once) and the position table (one entry per graph node; entries of nodes never added are
// not read, so it need not be cleared). Keys are read through `keys`, with `stride` bytes from
// one node's key to the next, so the key can live inside the search's per-node record.
//
//   NodeIndexHeap open(storage, positions, &data[0].F, sizeof(DynamicNodeData));
//   open.Add(start);
//   while (open.count > 0) { int n = open.Pop(); ... data[m].F = lower; open.DecreaseKey(m); }

#include <cstddef>
#include <cstdint>
#include <span>

namespace game {

class NodeIndexHeap {
 public:
  NodeIndexHeap(std::span<int32_t> storage, std::span<int32_t> positions, const float* keys, size_t stride)
      : heap_(storage.data()),
        capacity_(static_cast<int>(storage.size())),
        positions_(positions.data()),
        keys_(reinterpret_cast<const unsigned char*>(keys)),
        stride_(stride) {}

  // Entries in use, at the front of the storage.
  int count = 0;

  float Key(int32_t node) const { return *reinterpret_cast<const float*>(keys_ + static_cast<size_t>(node) * stride_); }
  int32_t Item(int index) const { return heap_[index]; }
  int Capacity() const { return capacity_; }

  // The caller never adds more nodes than the storage holds (one slot per graph node is
  // always enough, as a node is added at most once per search).
  void Add(int32_t node) {
    const int i = count++;
    SiftUp(node, i);
  }

  // The node with the smallest key; on an empty heap what position 0 holds, changing nothing.
  int32_t Pop() {
    if (capacity_ == 0) return -1;
    const int32_t root = heap_[0];
    if (count == 0) return root;
    --count;
    lastMoved = -1;
    if (count > 0) SiftDown(heap_[count], 0);
    return root;
  }

  // After `node`'s key has been lowered: moves it up from its position.
  void DecreaseKey(int32_t node) { SiftUp(node, positions_[node]); }

  // The heap order around one entry: true when the entry at `index` is not greater than its
  // children and its parent not greater than it. After each operation the search checks the
  // entry that operation moved (lastMoved), which costs nothing next to a full Verify.
  bool VerifyAt(int index) const {
    if (index < 0 || index >= count) return true;
    const float k = Key(heap_[index]);
    if (index > 0 && k < Key(heap_[(index - 1) / 2])) return false;
    const int left = 2 * index + 1;
    const int right = left + 1;
    if (left < count && Key(heap_[left]) < k) return false;
    if (right < count && Key(heap_[right]) < k) return false;
    return true;
  }
  // The order over every entry (no entry greater than either child).
  bool Verify() const {
    for (int i = 0; i < count; ++i) {
      const float k = Key(heap_[i]);
      const int left = 2 * i + 1;
      const int right = left + 1;
      if (left < count && Key(heap_[left]) < k) return false;
      if (right < count && Key(heap_[right]) < k) return false;
    }
    return true;
  }
  // Where the last Add, Pop or DecreaseKey left the entry it moved (-1 after a Pop that
  // emptied the heap).
  int lastMoved = -1;

 private:
  // Moves `node` up from the hole at i while its parent's key is strictly greater.
  void SiftUp(int32_t node, int i) {
    const float k = Key(node);
    while (i > 0) {
      const int parent = (i - 1) / 2;
      const int32_t p = heap_[parent];
      if (!(k < Key(p))) break;
      heap_[i] = p;
      positions_[p] = i;
      i = parent;
    }
    heap_[i] = node;
    positions_[node] = i;
    lastMoved = i;
  }
  // Moves `node` down from the hole at i: the left child replaces it when strictly smaller,
  // then the right child when strictly smaller than the one taken.
  void SiftDown(int32_t node, int i) {
    const float k = Key(node);
    for (;;) {
      const int left = 2 * i + 1;
      if (left >= count) break;
      int taken = -1;
      float takenKey = k;
      const float lk = Key(heap_[left]);
      if (lk < takenKey) {
        taken = left;
        takenKey = lk;
      }
      const int right = left + 1;
      if (right < count && Key(heap_[right]) < takenKey) taken = right;
      if (taken < 0) break;
      const int32_t c = heap_[taken];
      heap_[i] = c;
      positions_[c] = i;
      i = taken;
    }
    heap_[i] = node;
    positions_[node] = i;
    lastMoved = i;
  }

  int32_t* heap_;
  int capacity_;
  int32_t* positions_;
  const unsigned char* keys_;
  size_t stride_;
};

}  // namespace game
