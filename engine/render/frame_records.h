#pragma once
// FrameRecords: the records of one kind that rendering keeps for the current frame (blits,
// texture copies, immediate draws). A record made in a later frame than the ones held first
// drops those, so the list always holds the current frame's records and never grows past
// one frame's worth. Slots are reused: a record's own storage (its property snapshot) keeps
// its capacity, so a frame that records what earlier frames did allocates nothing.

#include <span>
#include <vector>

#include "engine/loop/time.h"

namespace engine {

template <typename T>
class FrameRecords {
 public:
  // A slot for a new record of this frame; the caller sets every field it records.
  T& Next() {
    Roll();
    if (count_ == slots_.size()) slots_.emplace_back();
    return slots_[count_++];
  }
  // The records of the current frame, in order.
  std::span<const T> current() const {
    if (frame_ != Time::frameCount()) return {};
    return std::span<const T>(slots_.data(), count_);
  }
  // Drops the last record made (a draw that was not finished).
  void DropLast() {
    if (count_ > 0) --count_;
  }
  T* Last() { return frame_ == Time::frameCount() && count_ > 0 ? &slots_[count_ - 1] : nullptr; }
  void Reset() {
    slots_.clear();
    count_ = 0;
    frame_ = -1;
  }

 private:
  void Roll() {
    const int now = Time::frameCount();
    if (frame_ != now) {
      frame_ = now;
      count_ = 0;
    }
  }

  std::vector<T> slots_;
  size_t count_ = 0;
  int frame_ = -1;
};

}  // namespace engine
