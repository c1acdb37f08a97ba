/*
 * Checks the stream's incremental bookkeeping against a plain vector of the same values. Scan
 * works out positions, counts, text and tags from that vector in one pass, and ExpectMatches
 * compares them with what the stream reports. The first test applies random changes to both sides
 * and compares at intervals. The second measures the stream's own work counter, so it doesn't
 * depend on timing.
 */
#include "platform/ink/output_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace platform::ink {
namespace {

// What the stream keeps at hand, worked out the slow way from its values.
struct Scanned {
  int lastGlue = -1, lastBeginString = -1, lastControl = -1, lastSolid = -1;
  size_t beginStrings = 0, strings = 0, stringBytes = 0;
  std::string text;
  std::vector<std::string> tags;
};

bool IsControl(ValueType t) {
  return t == ValueType::BeginString || t == ValueType::BeginTag || t == ValueType::EndTag;
}

// Joins the strings outside tags first and cleans the result once at the end, where the stream
// collapses whitespace value by value. Agreement between the two shows that whitespace runs
// crossing value borders are handled alike.
Scanned Scan(const std::vector<Value>& items) {
  Scanned s;
  std::string raw;
  bool inTag = false;
  std::string sb;
  for (size_t i = 0; i < items.size(); ++i) {
    const Value& v = items[i];
    ValueType t = v.type();
    int at = static_cast<int>(i);
    if (t == ValueType::Glue) s.lastGlue = at;
    if (t == ValueType::BeginString) {
      s.lastBeginString = at;
      ++s.beginStrings;
    }
    if (IsControl(t)) s.lastControl = at;
    if (IsControl(t) || v.IsNonWhitespace()) s.lastSolid = at;
    if (t == ValueType::String) {
      ++s.strings;
      s.stringBytes += v.AsString().size();
    }
    if (!inTag && t == ValueType::String) raw += v.AsString();
    if (t == ValueType::BeginTag) {
      // The raw text decides whether a tag exists, so a tag holding just spaces is recorded as an
      // empty string.
      if (inTag && !sb.empty()) s.tags.push_back(CleanOutputWhitespace(sb));
      sb.clear();
      inTag = true;
    } else if (t == ValueType::EndTag) {
      if (!sb.empty()) s.tags.push_back(CleanOutputWhitespace(sb));
      sb.clear();
      inTag = false;
    } else if (inTag && t == ValueType::String) {
      sb += v.AsString();
    } else if (!inTag && t == ValueType::Tag && !v.AsString().empty()) {
      s.tags.push_back(v.AsString());
    }
  }
  if (!sb.empty()) s.tags.push_back(CleanOutputWhitespace(sb));
  s.text = CleanOutputWhitespace(raw);
  return s;
}

// Looks strictly after index; -1 starts the search at the first value.
int FirstAfter(const std::vector<Value>& items, int index, bool (*match)(const Value&)) {
  for (size_t i = static_cast<size_t>(index + 1); i < items.size(); ++i)
    if (match(items[i])) return static_cast<int>(i);
  return -1;
}

bool IsGlue(const Value& v) { return v.type() == ValueType::Glue; }
bool IsNewline(const Value& v) { return v.IsNewline(); }

// The ASSERT checks leave this function at the first difference in the values, since comparing
// derived answers would tell nothing then. The step text names the run and operation in a failure
// message.
void ExpectMatches(const OutputStream& stream, const std::vector<Value>& items, const std::string& step) {
  SCOPED_TRACE(step);
  ASSERT_EQ(stream.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    ASSERT_EQ(stream[i].type(), items[i].type()) << i;
    ASSERT_EQ(stream[i].AsString(), items[i].AsString()) << i;
  }
  Scanned s = Scan(items);
  EXPECT_EQ(stream.Text(), s.text);
  EXPECT_EQ(stream.TagCount(), s.tags.size());
  EXPECT_EQ(stream.Tags(), s.tags);
  EXPECT_EQ(stream.LastGlue(), s.lastGlue);
  EXPECT_EQ(stream.LastBeginString(), s.lastBeginString);
  EXPECT_EQ(stream.LastControl(), s.lastControl);
  EXPECT_EQ(stream.LastSolid(), s.lastSolid);
  EXPECT_EQ(stream.BeginStringCount(), s.beginStrings);
  EXPECT_EQ(stream.ContainsString(), s.strings > 0);
  EXPECT_EQ(stream.StringBytes(), s.stringBytes);
  // Starts before the first value, at the last solid and control positions, and in the middle. The
  // two positions are -1 if there is no such value, which repeats the first probe.
  for (int at : {-1, s.lastSolid, s.lastControl, static_cast<int>(items.size()) / 2}) {
    EXPECT_EQ(stream.FirstGlueAfter(at), FirstAfter(items, at, IsGlue)) << at;
    EXPECT_EQ(stream.FirstNewlineAfter(at), FirstAfter(items, at, IsNewline)) << at;
  }
}

Value RandomValue(std::mt19937& rng) {
  // The texts mix words, blanks, an empty string and a newline, so runs can begin, continue and
  // end in different values.
  static const char* const kTexts[] = {"a", "word", " ", "  ", "\t", "", "\n", " b ", "c\t d", " \t"};
  // Seven of the twelve outcomes are strings; glue, each marker and a finished tag get one each.
  // Tags may start or end without a partner.
  switch (rng() % 12) {
    case 0: return Value::Marker(ValueType::Glue);
    case 1: return Value::Marker(ValueType::BeginString);
    case 2: return Value::Marker(ValueType::BeginTag);
    case 3: return Value::Marker(ValueType::EndTag);
    case 4: return Value::Tag(rng() % 2 ? "t" : "");
    default: return Value::String(kTexts[rng() % std::size(kTexts)]);
  }
}

TEST(OutputStream, KeepsPositionsTextAndTagsAsAScanWouldFindThem) {
  // Random pushes, truncations, erasures and checkpoints, each checked against a plain
  // vector and a scan over it; text and tags are read at random moments, so that they are
  // brought up to date from every kind of change.
  std::mt19937 rng(7);
  for (int run = 0; run < 40; ++run) {
    OutputStream stream;
    std::vector<Value> items;
    std::vector<Value> atCheckpoint;
    bool checkpoint = false;
    for (int op = 0; op < 300; ++op) {
      std::string step = "run " + std::to_string(run) + " op " + std::to_string(op);
      unsigned what = rng() % 20;
      // Of 20 outcomes, 11 push, 2 truncate and 3 erase, so streams tend to grow between cuts.
      // Setting, restoring and dropping a checkpoint have one each, and a clear happens once in
      // about 160 operations.
      if (what < 11) {
        Value v = RandomValue(rng);
        items.push_back(v);
        stream.PushBack(v);
      } else if (what < 13) {
        // n may equal the size, which must leave the stream as it is.
        size_t n = items.empty() ? 0 : rng() % (items.size() + 1);
        if (n < items.size()) items.resize(n);
        stream.Truncate(n);
      } else if (what < 16) {
        size_t from = items.empty() ? 0 : rng() % items.size();
        // 13 removes strings, 14 glue, and 15 newlines and blank strings.
        bool (*remove)(const Value&) = what == 13 ? [](const Value& v) { return v.type() == ValueType::String; }
                                       : what == 14
                                           ? IsGlue
                                           : [](const Value& v) { return v.IsNewline() || v.IsInlineWhitespace(); };
        std::vector<Value> kept(items.begin(),
                                items.begin() + static_cast<std::ptrdiff_t>(std::min(from, items.size())));
        for (size_t i = from; i < items.size(); ++i)
          if (!remove(items[i])) kept.push_back(items[i]);
        items = kept;
        stream.EraseFrom(from, remove);
      } else if (what == 16) {
        stream.SetCheckpoint();
        // A full copy, against which the stream's partial record is judged after a restore.
        atCheckpoint = items;
        checkpoint = true;
      } else if (what == 17 && checkpoint) {
        // Called just while a checkpoint exists; an outcome of 17 without one changes nothing.
        stream.RestoreCheckpoint();
        items = atCheckpoint;
        checkpoint = false;
      } else if (what == 18) {
        stream.DropCheckpoint();
        checkpoint = false;
      } else if (what == 19 && rng() % 8 == 0) {
        // Clearing does not end the checkpoint, so a later restore has to bring back the whole
        // line from set-aside values.
        stream.Clear();
        items.clear();
      }
      EXPECT_EQ(stream.HasCheckpoint(), checkpoint) << step;
      // Skipping the comparison after most operations lets several changes pile up before text and
      // tags are read. The last operation of a run is always compared.
      if (rng() % 3 == 0 || op == 299) ExpectMatches(stream, items, step);
    }
  }
}

TEST(OutputStream, ALookaheadCostsWhatItChangesNotTheLine) {
  // A long line, then many lookaheads that each trim its end and put something back: the
  // work of each is a handful of values, not the length of the line.
  OutputStream stream;
  for (int i = 0; i < 100000; ++i) stream.PushBack(Value::String("w"));
  stream.PushBack(Value::String("\n"));
  ASSERT_EQ(stream.Text().size(), 100001u);
  // Taken after the text was read once, so building the long line is not counted.
  uint64_t before = stream.work();
  for (int i = 0; i < 1000; ++i) {
    stream.SetCheckpoint();
    // Removes the final newline, which lies before the checkpoint's end and so has to be set
    // aside.
    stream.EraseFrom(stream.size() - 1, [](const Value& v) { return v.IsNewline(); });
    stream.PushBack(Value::Marker(ValueType::Glue));
    stream.PushBack(Value::String("x"));
    // The x takes the place of the newline and glue adds no text, so the length is the same as
    // before.
    EXPECT_EQ(stream.Text().size(), 100001u);
    stream.RestoreCheckpoint();
    EXPECT_EQ(stream.Text().back(), '\n');
  }
  // A round comes to 12 units: 3 for the erase, 2 for the pushes, 2 for reading the text, 4 for
  // the restore and 1 for reading again. The bound of 20000 for the whole loop is below the line's
  // 100001 values, so even a single full scan would fail.
  EXPECT_LT(stream.work() - before, 1000u * 20);
  EXPECT_EQ(stream.Text().size(), 100001u);
}

}  // namespace
}  // namespace platform::ink
