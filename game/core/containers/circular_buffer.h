#pragma once
// A fixed-capacity ring buffer for recent histories (frame times, baton velocities, perched
// positions, flight vectors). Once it has been filled, the slot at nextIndex holds the oldest
// element and the one before it the newest. It never allocates after construction.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace game {

template <typename T>
class CircularBuffer {
 public:
  using InitializerDelegate = std::function<T(int)>;

  explicit CircularBuffer(int size) : buffer(CheckedSize(size)) {}
  CircularBuffer(int size, const T& initialValue) : buffer(CheckedSize(size), initialValue) {}
  CircularBuffer(int size, const InitializerDelegate& init) : buffer(CheckedSize(size)) {
    for (int i = 0; i < size; ++i) buffer[static_cast<size_t>(i)] = init(i);
  }

  void Insert(const T& val) {
    buffer[static_cast<size_t>(nextIndex)] = val;
    Advance();
  }

  // The oldest slot, which becomes the newest: owners of large records overwrite it in place
  // instead of building a new record per sample.
  T& Update() {
    T& slot = buffer[static_cast<size_t>(nextIndex)];
    Advance();
    return slot;
  }
  void Update(const T& newVal) { Insert(newVal); }

  // Relative to the oldest element: 0 is the oldest, -1 the newest, -2 the one before it.
  const T& Get(int offset) const { return buffer[Wrap(static_cast<int64_t>(nextIndex) + offset)]; }
  void Get(int offset, T& val) const { val = Get(offset); }

  // Counted from the start of the storage, not from nextIndex.
  void Replace(int offset, const T& val) { buffer[Wrap(offset)] = val; }

  int Length() const { return static_cast<int>(buffer.size()); }

  std::vector<T> buffer;
  int32_t nextIndex = 0;

 private:
  static size_t CheckedSize(int size) {
    // A ring without slots has no position to write; refuse it rather than divide by zero.
    if (size <= 0) throw std::invalid_argument("CircularBuffer size must be positive");
    return static_cast<size_t>(size);
  }
  void Advance() { nextIndex = (nextIndex + 1) % Length(); }
  size_t Wrap(int64_t slot) const {
    int64_t n = static_cast<int64_t>(buffer.size());
    return static_cast<size_t>(((slot % n) + n) % n);
  }
};

}  // namespace game
