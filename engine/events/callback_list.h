#pragma once
// CallbackList: an ordered list of delegates called together, the engine's event.
//
// - `Remove` takes out the first delegate equal to the one given (see Delegate).
// - Safe during a call: a delegate added while the list is being called is not called in
//   that call; one removed is not called from then on, and the removal is seen at once.
// - Delegates whose owner object has been destroyed are skipped (and dropped).
// - An exception thrown by a delegate ends the call and reaches the caller, as a multicast
//   call would; the frame loop catches it there.
// A steady call (nothing added or removed) allocates nothing.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/events/delegate.h"

namespace engine {

template <typename... Args>
class CallbackList {
 public:
  using Callback = Delegate<void(Args...)>;

  void Add(Callback cb) {
    if (cb) entries_.push_back(Entry{std::move(cb), false});
  }
  // Removes the first equal delegate still in the list; false when there is none.
  bool Remove(const Callback& cb) {
    for (auto& e : entries_) {
      if (!e.removed && e.cb == cb) {
        MarkRemoved(e);
        return true;
      }
    }
    return false;
  }
  bool Contains(const Callback& cb) const {
    for (auto& e : entries_) {
      if (!e.removed && e.cb == cb) return true;
    }
    return false;
  }
  void Clear() {
    for (auto& e : entries_) e.removed = true;
    dirty_ = true;
    if (depth_ == 0) Compact();
  }
  // Live delegates (not removed, owner not destroyed).
  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += (!e.removed && !e.cb.IsOwnerGone()) ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    ++depth_;
    struct Guard {
      CallbackList* list;
      ~Guard() {
        if (--list->depth_ == 0 && list->dirty_) list->Compact();
      }
    } guard{this};
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      // Index access: a delegate may add to the list while we run.
      if (entries_[i].removed) continue;
      if (entries_[i].cb.IsOwnerGone()) {
        MarkRemoved(entries_[i]);
        continue;
      }
      Callback cb = entries_[i].cb;  // stays valid if the entry goes during the call
      cb(args...);
    }
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  CallbackList& operator+=(Callback cb) {
    Add(std::move(cb));
    return *this;
  }
  CallbackList& operator-=(const Callback& cb) {
    Remove(cb);
    return *this;
  }

 private:
  struct Entry {
    Callback cb;
    bool removed;
  };
  void MarkRemoved(Entry& e) {
    e.removed = true;
    dirty_ = true;
    if (depth_ == 0) Compact();
  }
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    dirty_ = false;
  }

  std::vector<Entry> entries_;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
