/*
 * Stores the values of a line and keeps position indexes, string counters and the cleaned text in
 * step with them. A change in the middle goes through Touch, which takes the tail out of the
 * bookkeeping, then alters the values, then calls Index to enter what is left. Text and tags are
 * brought up to date on reading: UpdateText resumes from the last valid mark, and Tags rebuilds
 * its list if it was marked dirty. A checkpoint relies on Touch as well, since that is where old
 * values are saved.
 */
#include "platform/ink/output_stream.h"

#include <algorithm>

namespace platform::ink {

namespace {

bool IsControl(ValueType t) {
  return t == ValueType::BeginString || t == ValueType::BeginTag || t == ValueType::EndTag;
}

// Positions are stored in ascending order, so cutting a tail means popping from the back.
void CutFrom(std::vector<int>& positions, size_t from) {
  while (!positions.empty() && static_cast<size_t>(positions.back()) >= from) positions.pop_back();
}

}  // namespace

std::string CleanOutputWhitespace(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  size_t currentWhitespaceStart = std::string_view::npos;
  size_t startOfLine = 0;
  for (size_t i = 0; i < str.size(); ++i) {
    char c = str[i];
    if (c == ' ' || c == '\t') {
      if (currentWhitespaceStart == std::string_view::npos) currentWhitespaceStart = i;
      continue;
    }
    // A run is written as one space when the next visible character arrives, so runs at a line
    // start, before a newline or at the end vanish. " a  b \n c" becomes "a b\nc".
    if (c != '\n' && currentWhitespaceStart != std::string_view::npos && currentWhitespaceStart > 0 &&
        currentWhitespaceStart != startOfLine)
      out += ' ';
    currentWhitespaceStart = std::string_view::npos;
    if (c == '\n') startOfLine = i + 1;
    out += c;
  }
  return out;
}

int OutputStream::SearchAfter(const std::vector<int>& v, int index) {
  auto it = std::upper_bound(v.begin(), v.end(), index);
  return it == v.end() ? -1 : *it;
}

void OutputStream::PushBack(Value v) {
  // Read before the move, which may leave v without its contents.
  ValueType t = v.type();
  items_.push_back(std::move(v));
  Index(items_.size() - 1);
  // Glue and string markers change neither the text nor the tags.
  if (t != ValueType::Glue && t != ValueType::BeginString) tagsDirty_ = true;
}

void OutputStream::Truncate(size_t n) {
  if (n >= items_.size()) return;
  // Must come before the resize, because Touch reads the values that are about to go.
  Touch(n);
  items_.resize(n);
}

void OutputStream::Assign(std::vector<Value> items) {
  // Called for its reset: it clears indexes, text and checkpoint before the new values are indexed
  // from 0.
  Release();
  items_ = std::move(items);
  Index(0);
}

std::vector<Value> OutputStream::Release() {
  std::vector<Value> out = std::move(items_);
  // The work counter outlives the reset, so measurements can span it.
  uint64_t work = work_;
  *this = OutputStream();
  work_ = work;
  return out;
}

void OutputStream::Touch(size_t from) {
  if (from >= items_.size()) return;
  if (checkpointSize_ >= 0 && from < unchangedBelow_) {
    // Saves values from the checkpoint that were still intact, going backwards. With a checkpoint
    // of 10 values, Touch(7) saves 9, 8, 7 and a later Touch(4) adds 6, 5, 4, so the order stays
    // last first and nothing is saved twice.
    for (size_t i = unchangedBelow_; i-- > from;) setAside_.push_back(items_[i]);
    work_ += unchangedBelow_ - from;
    unchangedBelow_ = from;
  }
  // From here on the tail is in no index. A caller that keeps some of it must call Index(from)
  // afterwards.
  for (auto* positions : {&glue_, &beginStrings_, &controls_, &solids_, &newlines_}) CutFrom(*positions, from);
  for (size_t i = from; i < items_.size(); ++i)
    if (items_[i].type() == ValueType::String) {
      --strings_;
      stringBytes_ -= items_[i].AsString().size();
    }
  work_ += items_.size() - from;
  Unmark(from);
}

void OutputStream::Unmark(size_t from) const {
  if (marked_ > from) {
    // Marks past marked_ stay in the vector but are stale; UpdateText overwrites them before they
    // count again.
    marked_ = from;
    text_.resize(from > 0 ? marks_[from - 1].textLength : 0);
  }
  tagsDirty_ = true;
}

// Appends positions in ascending order, so the indexes must not hold any position at or past from
// yet.
void OutputStream::Index(size_t from) {
  for (size_t i = from; i < items_.size(); ++i) {
    const Value& v = items_[i];
    int at = static_cast<int>(i);
    ValueType t = v.type();
    if (t == ValueType::Glue) glue_.push_back(at);
    if (t == ValueType::BeginString) beginStrings_.push_back(at);
    if (IsControl(t)) controls_.push_back(at);
    if (IsControl(t) || v.IsNonWhitespace()) solids_.push_back(at);
    if (v.IsNewline()) newlines_.push_back(at);
    if (t == ValueType::String) {
      ++strings_;
      stringBytes_ += v.AsString().size();
    }
  }
  work_ += items_.size() - from;
}

void OutputStream::UpdateText() const {
  if (marked_ == items_.size()) return;
  Mark m = marked_ > 0 ? marks_[marked_ - 1] : Mark{0, 0, kAtLineStart};
  marks_.resize(items_.size());
  for (size_t i = marked_; i < items_.size(); ++i) {
    const Value& v = items_[i];
    switch (v.type()) {
      case ValueType::BeginTag:
        // A tag that starts inside an open one closes it, and it counts if it had text. A tag
        // still open at the end is not counted here; TagCount adds it from the flags.
        if ((m.flags & kInTag) && (m.flags & kTagHasText)) ++m.tags;
        m.flags = static_cast<uint8_t>((m.flags & ~kTagHasText) | kInTag);
        break;
      case ValueType::EndTag:
        if (m.flags & kTagHasText) ++m.tags;
        m.flags = static_cast<uint8_t>(m.flags & ~(kTagHasText | kInTag));
        break;
      case ValueType::Tag:
        if (!(m.flags & kInTag) && !v.AsString().empty()) ++m.tags;
        break;
      case ValueType::String:
        if (m.flags & kInTag) {
          if (!v.AsString().empty()) m.flags |= kTagHasText;
          break;
        }
        // Whitespace collapsing, one character at a time, as CleanOutputWhitespace does it
        // over the whole text.
        for (char c : v.AsString()) {
          // Whether a run is dropped is settled at its first character. The flags carry over
          // between values, so "a " followed by " b" gives "a b".
          if (c == ' ' || c == '\t') {
            if (!(m.flags & kPendingSpace))
              m.flags = static_cast<uint8_t>((m.flags & kAtLineStart) ? m.flags | kPendingSpace | kPendingDroppable
                                                                      : (m.flags | kPendingSpace) & ~kPendingDroppable);
            continue;
          }
          if (c != '\n' && (m.flags & kPendingSpace) && !(m.flags & kPendingDroppable)) text_ += ' ';
          text_ += c;
          m.flags = static_cast<uint8_t>(m.flags & ~(kPendingSpace | kPendingDroppable));
          m.flags = static_cast<uint8_t>(c == '\n' ? m.flags | kAtLineStart : m.flags & ~kAtLineStart);
        }
        m.textLength = text_.size();
        break;
      default: break;
    }
    marks_[i] = m;
  }
  work_ += items_.size() - marked_;
  marked_ = items_.size();
}

const std::vector<std::string>& OutputStream::Tags() const {
  if (!tagsDirty_) return tags_;
  tagsDirty_ = false;
  tags_.clear();
  if (TagCount() == 0) return tags_;
  bool inTag = false;
  std::string sb;
  for (const Value& o : items_) {
    ValueType t = o.type();
    if (t == ValueType::BeginTag) {
      if (inTag && !sb.empty()) {
        tags_.push_back(CleanOutputWhitespace(sb));
        sb.clear();
      }
      inTag = true;
    } else if (t == ValueType::EndTag) {
      if (!sb.empty()) {
        tags_.push_back(CleanOutputWhitespace(sb));
        sb.clear();
      }
      inTag = false;
    } else if (t == ValueType::BeginString) {
      // other control markers are neither text nor tags
    } else if (inTag) {
      if (t == ValueType::String) sb += o.AsString();
    } else if (t == ValueType::Tag && !o.AsString().empty()) {
      tags_.push_back(o.AsString());
    }
  }
  // An open tag at the end counts too, as in TagCount. The test is on the raw text, so a tag of
  // spaces alone yields an empty entry and both still agree.
  if (!sb.empty()) tags_.push_back(CleanOutputWhitespace(sb));
  work_ += items_.size();
  return tags_;
}

void OutputStream::SetCheckpoint() {
  checkpointSize_ = static_cast<int64_t>(items_.size());
  unchangedBelow_ = items_.size();
  setAside_.clear();
}

void OutputStream::RestoreCheckpoint() {
  if (checkpointSize_ < 0) return;
  size_t from = unchangedBelow_;
  checkpointSize_ = -1;
  Touch(from);
  items_.resize(from);
  // Reversed, since the set-aside values are stored last first.
  for (auto it = setAside_.rbegin(); it != setAside_.rend(); ++it) items_.push_back(std::move(*it));
  work_ += setAside_.size();
  setAside_.clear();
  // Touch returns early if the stream ends exactly at from, and the values just put back bypass
  // PushBack, so the tags have to be marked dirty here.
  Unmark(from);
  Index(from);
}

void OutputStream::DropCheckpoint() {
  checkpointSize_ = -1;
  setAside_.clear();
}

}  // namespace platform::ink
