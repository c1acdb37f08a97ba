#pragma once
// The output stream of the line being built: text, glue, tags and the string and tag
// markers, in the order the story produced them.
//
// Building a line keeps asking the same few questions of the stream (where the last glue
// or string marker is, whether it ends in a newline, what its text is so far). Scanning
// for the answers made every push cost the length of the line, so a line of n pushes cost
// n squared. The stream keeps the answers instead: the positions of the values that
// matter, and the line's text with a resumable record of how it was built, all updated
// as values come and go. Every operation then costs in proportion to the values it adds,
// removes or moves, and the text costs in proportion to what changed since it was last
// read.
//
// The stream also holds the line-completion lookahead's checkpoint: it then keeps just
// the values it removed from before the checkpoint's end, so that taking, restoring and
// dropping a lookahead costs what the lookahead changed, not a copy of the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ink/ink_value.h"

namespace platform::ink {

// Collapses runs of spaces and tabs to one space and drops them at line starts and ends.
std::string CleanOutputWhitespace(std::string_view s);

class OutputStream {
 public:
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Value& operator[](size_t i) const { return items_[i]; }
  const std::vector<Value>& items() const { return items_; }

  void PushBack(Value v);
  // Keeps the first `n` values.
  void Truncate(size_t n);
  void Clear() { Truncate(0); }
  // Removes the values from `from` on that `remove` picks; the rest keep their order.
  template <typename Pred>
  void EraseFrom(size_t from, Pred remove);
  // Replaces the whole stream (no checkpoint is kept across this).
  void Assign(std::vector<Value> items);
  // Hands the values over and leaves the stream empty (and without a checkpoint).
  std::vector<Value> Release();

  // Positions of the last value of a kind, -1 when there is none.
  int LastGlue() const { return Last(glue_); }
  int LastBeginString() const { return Last(beginStrings_); }
  // A string, tag-start or tag-end marker.
  int LastControl() const { return Last(controls_); }
  // A control marker or a string with more than spaces and tabs: trimming of trailing
  // newlines and whitespace never reaches back past it.
  int LastSolid() const { return Last(solids_); }
  // The first glue or newline string after `index`, -1 when there is none.
  int FirstGlueAfter(int index) const { return FirstAfter(glue_, index); }
  int FirstNewlineAfter(int index) const { return FirstAfter(newlines_, index); }

  size_t BeginStringCount() const { return beginStrings_.size(); }
  bool ContainsString() const { return strings_ > 0; }
  // Bytes of all the strings in the stream.
  size_t StringBytes() const { return stringBytes_; }

  // The text as the game reads it: strings outside tags, runs of spaces and tabs made one
  // space and dropped at line starts and ends.
  // The story asks for these after every step of a lookahead, mostly of a stream that has
  // not changed since: that answer is inline.
  const std::string& Text() const {
    if (marked_ != items_.size()) UpdateText();
    return text_;
  }
  // The number of tags, and the tags themselves.
  size_t TagCount() const {
    if (marked_ != items_.size()) UpdateText();
    if (items_.empty()) return 0;
    const Mark& m = marks_[items_.size() - 1];
    return m.tags + ((m.flags & kTagHasText) ? 1 : 0);
  }
  const std::vector<std::string>& Tags() const;

  // The lookahead's checkpoint: RestoreCheckpoint gives back the stream exactly as it
  // was when SetCheckpoint was called. Setting one drops any earlier one.
  void SetCheckpoint();
  void RestoreCheckpoint();
  void DropCheckpoint();
  bool HasCheckpoint() const { return checkpointSize_ >= 0; }

  // Values looked at by the bookkeeping so far (indexed, unindexed, moved, read for the
  // text or set aside for a checkpoint): the measure of the stream's work, for tests and
  // benchmarks.
  uint64_t work() const { return work_; }

 private:
  // How the text and tags stood after one value: the machine that collapses whitespace
  // and collects tags can resume from here.
  struct Mark {
    uint64_t textLength = 0;
    uint32_t tags = 0;
    uint8_t flags = 0;
  };
  static constexpr uint8_t kInTag = 1;
  static constexpr uint8_t kPendingSpace = 2;      // a run of spaces or tabs not yet written
  static constexpr uint8_t kPendingDroppable = 4;  // that run started a line
  static constexpr uint8_t kAtLineStart = 8;       // nothing written since the last newline
  static constexpr uint8_t kTagHasText = 16;       // the open tag has text so far

  static int Last(const std::vector<int>& v) { return v.empty() ? -1 : v.back(); }
  static int FirstAfter(const std::vector<int>& v, int index) {
    return v.empty() || v.back() <= index ? -1 : SearchAfter(v, index);
  }
  static int SearchAfter(const std::vector<int>& v, int index);

  // Before values from `from` on change: sets aside what a checkpoint needs, takes them
  // out of the indexes and marks the text for rebuilding from there.
  void Touch(size_t from);
  void Index(size_t from);
  // Drops the text of the values from `from` on (it is rebuilt when next read).
  void Unmark(size_t from) const;
  void UpdateText() const;

  std::vector<Value> items_;
  std::vector<int> glue_, beginStrings_, controls_, solids_, newlines_;
  size_t strings_ = 0;
  size_t stringBytes_ = 0;

  // Text and tag count of the first `marked_` values; marks_[i] holds the state after value i.
  mutable std::vector<Mark> marks_;
  mutable size_t marked_ = 0;
  mutable std::string text_;
  mutable bool tagsDirty_ = true;
  mutable std::vector<std::string> tags_;

  // The checkpoint: its size (-1 for none), the first position changed since, and the
  // checkpoint's values from there to its end, last first.
  int64_t checkpointSize_ = -1;
  size_t unchangedBelow_ = 0;
  std::vector<Value> setAside_;

  mutable uint64_t work_ = 0;
};

template <typename Pred>
void OutputStream::EraseFrom(size_t from, Pred remove) {
  if (from >= items_.size()) return;
  Touch(from);
  size_t kept = from;
  for (size_t i = from; i < items_.size(); ++i) {
    if (remove(static_cast<const Value&>(items_[i]))) continue;
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  work_ += items_.size() - from;
  items_.resize(kept);
  Index(from);
}

}  // namespace platform::ink
