/*
 * Checks the slot format byte for byte, the encoder that works in steps, and the refusal of
 * damaged input. Tables are built through GetOrAdd or Set, encoded whole or a few records at a
 * time, and compared with known bytes, sizes and digests or with what decoding gives back. Damaged
 * files are put together by hand from small byte helpers, so those tests do not depend on the
 * encoder. Tests that change tables halfway first step the encoder until size() has a value: then
 * all records are measured and none is written.
 */
#include "game/core/save/slot_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "game/core/save/save_test_support.h"

namespace game::GameSave {
namespace {

// In the file the first three groups of this text are stored with their bytes reversed, so it
// begins 7c 16 cf 02, as in kClockExample; the last two groups keep their order.
const Guid kClock = GuidText::FromText("02cf167c-63dd-467d-8bf5-6aa30b0db6ab");
const Guid kOther = GuidText::FromText("0b6f7797-20af-4066-8b41-758674efff3b");

// The size adds up as 12 bytes of counts, 20 for the record's key and entry count, and two entries
// of 14: one length byte, nine letters and a four-byte value.
TEST(SlotFileTest, TheClockExampleIsSixtyBytesExactly) {
  SlotTables t;
  auto& record = t.intFields.GetOrAdd(kClock);
  record.GetOrAdd(std::string("baseTime0")) = 5000;
  record.GetOrAdd(std::string("baseTime1")) = 0;
  std::vector<uint8_t> bytes = SlotFile::Encode(t);
  EXPECT_EQ(bytes.size(), 60u);
  EXPECT_EQ(bytes, kClockExample);

  SlotTables back;
  // Decode returns a reason on damage, so an empty optional means that the file was read.
  ASSERT_FALSE(SlotFile::Decode(kClockExample, back).has_value());
  ASSERT_NE(back.intFields.Find(kClock), nullptr);
  EXPECT_EQ(*back.intFields.Find(kClock)->Find("baseTime0"), 5000);
  EXPECT_EQ(SlotFile::Encode(back), kClockExample);
}

TEST(SlotFileTest, RoundTripKeepsEveryKindNullsAndOrder) {
  SlotTables t;
  // kOther goes in before kClock although it sorts after it both as text and as bytes, so finding
  // it first after decoding shows that insertion order is kept rather than a sorted one.
  t.intFields.GetOrAdd(kOther).GetOrAdd(std::string("b")) = -7;
  t.intFields.GetOrAdd(kClock).GetOrAdd(std::string("a")) = INT32_MIN;
  t.floatFields.GetOrAdd(kClock).GetOrAdd(std::string("f")) = 1.5f;
  auto& strings = t.stringFields.GetOrAdd(kClock);
  // Null and the empty string must stay apart: null is the marker 0 alone, while an empty text is
  // the marker 1 followed by a zero length.
  strings.GetOrAdd(std::string("null")) = std::nullopt;
  strings.GetOrAdd(std::string("empty")) = std::string();
  strings.GetOrAdd(std::string("long")) = std::string(200, 'x');
  strings.GetOrAdd(std::string("\xc3\xa9t\xc3\xa9")) = std::string("\xe2\x82\xac");

  std::vector<uint8_t> bytes = SlotFile::Encode(t);
  SlotTables back;
  ASSERT_FALSE(SlotFile::Decode(bytes, back).has_value());
  EXPECT_EQ(SlotFile::Encode(back), bytes);
  EXPECT_EQ(back.intFields.begin()->first, kOther);
  const auto& s = *back.stringFields.Find(kClock);
  EXPECT_FALSE(s.Find("null")->has_value());
  EXPECT_EQ(s.Find("empty")->value(), "");
  EXPECT_EQ(s.Find("long")->value().size(), 200u);
  EXPECT_EQ(s.Find("\xc3\xa9t\xc3\xa9")->value(), "\xe2\x82\xac");
  // A 200-byte text is prefixed C8 01.
  std::string needle = "\xc8\x01xxxx";
  // 200 is 1 * 128 + 72. The low group 72 (0x48) comes first with its top bit set, giving C8, and
  // the remaining 1 follows as 01.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(needle), std::string::npos);
}

// Records of every kind, long texts (two-byte lengths), nulls, empty records and more records
// than a table scans without its index.
SlotTables Varied() {
  // Gives 40 int records, 14 float records (i divisible by 3) and 10 string records (i divisible
  // by 4). The tests below rely on these numbers and on which fields each record has.
  SlotTables t;
  for (int i = 0; i < 40; ++i) {
    Guid g = kOther;
    // Only the first key byte differs between records, so a test can reach record i by setting
    // that byte in a copy of kOther.
    g[0] = static_cast<uint8_t>(i);
    auto& ints = t.intFields.GetOrAdd(g);
    // Records with i divisible by 5 get no field and stay empty; the others get n0 up to n3, each
    // taking 1 + 2 + 4 = 7 bytes.
    for (int f = 0; f < i % 5; ++f) ints.GetOrAdd(std::string("n") + std::to_string(f)) = i * f - 3;
    if (i % 3 == 0) t.floatFields.GetOrAdd(g).GetOrAdd(std::string("x")) = static_cast<float>(i) / 4;
    if (i % 4 == 0) {
      auto& strings = t.stringFields.GetOrAdd(g);
      // The names have 150 letters or more and so need a two-byte length. The texts run from 0 to
      // 324 bytes and cross from one length byte to two between i = 12 (108) and i = 16 (144).
      strings.GetOrAdd(std::string(150 + i, 'k')) = std::string(i * 9, 'v');
      strings.GetOrAdd(std::string("null")) = std::nullopt;
    }
  }
  return t;
}

TEST(SlotFileTest, TheEncoderInStepsWritesTheSameBytes) {
  const SlotTables t = Varied();
  const std::vector<uint8_t> whole = SlotFile::Encode(t);
  for (size_t step : {size_t{1}, size_t{3}, size_t{64}, SIZE_MAX}) {
    SlotEncoder encoder(t);
    // Take throws until the last byte is written, and the refused call leaves the encoder fit to
    // go on.
    EXPECT_THROW(encoder.Take(), std::logic_error);
    int steps = 0;
    while (!encoder.Step(step)) {
      ++steps;
      // size() has no value while records are still being measured; from then on it must be the
      // final size, before a byte is written.
      if (encoder.size()) {
        EXPECT_EQ(*encoder.size(), whole.size());
      }
    }
    SlotBytes bytes = encoder.Take();
    EXPECT_EQ(std::vector<uint8_t>(bytes.data.get(), bytes.data.get() + bytes.size), whole) << step;
    // Each record is measured and then written; the tables hold 40 + 14 + 10 records.
    if (step == 1) {
      // With one record a step, measuring takes 64 steps and writing another 64. The step that
      // writes the last record returns true and is not counted, which leaves 127.
      EXPECT_EQ(steps, 2 * (40 + 14 + 10) - 1);
    }
  }
  // The larger buffer of an earlier encoding is filled as far as these bytes go.
  SlotBytes spare{std::make_unique<uint8_t[]>(whole.size() * 2), 0, whole.size() * 2};
  // The filler makes leftovers visible: a byte the encoder failed to write would show up as 0xee
  // in the comparison.
  std::memset(spare.data.get(), 0xee, spare.capacity);
  // Noted before the buffer is moved away, so that the check below can tell reuse from a new
  // allocation.
  const uint8_t* kept = spare.data.get();
  SlotEncoder again(t, std::move(spare));
  while (!again.Step(5)) {
  }
  SlotBytes bytes = again.Take();
  EXPECT_EQ(bytes.data.get(), kept);
  EXPECT_EQ(std::vector<uint8_t>(bytes.span().begin(), bytes.span().end()), whole);
}

TEST(SlotFileTest, TheEncoderRefusesTablesThatChangedWhileItWorked) {
  // A record grew after it was measured: nothing is written past the buffer.
  SlotTables grown = Varied();
  SlotEncoder encoder(grown);
  while (!encoder.size()) encoder.Step(1);
  // Varied has no record under kClock, so this adds a 41st int record. The forty measured ones
  // fill the int part exactly, and the encoder throws when it finds no room for another header.
  grown.intFields.GetOrAdd(kClock).GetOrAdd(std::string(500, 'z')) = 1;
  EXPECT_THROW(while (!encoder.Step(1)){}, std::logic_error);

  // A record went away: the bytes would come up short.
  SlotTables shrunk = Varied();
  SlotEncoder other(shrunk);
  while (!other.size()) other.Step(1);
  Guid last = kOther;
  last[0] = 39;
  // Record 39 has four int fields, so the int part ends 20 + 4 * 7 = 48 bytes short. Each write
  // still fits; it is the comparison of each part's position with its end, after the last record,
  // that throws.
  shrunk.intFields.Erase(last);
  EXPECT_THROW(while (!other.Step(1)){}, std::logic_error);
}

// Builds a slot's tables by the calls the game makes (Set) or by changing fields in place
// (GetOrAdd): the same content either way.
struct Writer {
  // Held by reference: the tables must outlive the Writer, and a build function fills the caller's
  // own tables.
  SlotTables& t;
  bool inPlace;
  static Guid Key(int i) {
    Guid g{};
    for (size_t b = 0; b < 16; ++b) g[b] = static_cast<uint8_t>(i * 37 + static_cast<int>(b) * 11);
    // The last two bytes hold i itself, which keeps keys distinct up to 65535. The pattern alone
    // repeats every 256, so records 45 and 301, both used in one float table below, would
    // otherwise share a key.
    g[15] = static_cast<uint8_t>(i >> 8);
    g[14] = static_cast<uint8_t>(i);
    return g;
  }
  template <typename V, typename T>
  void Put(FieldTable<V>& table, int record, const std::string& key, T value) {
    // Adds the record on first use, so records are laid out in the order in which a build function
    // first names them.
    auto& r = table.GetOrAdd(Key(record));
    if (inPlace) {
      r.GetOrAdd(key) = V(value);
    } else {
      r.Set(key, V(value));
    }
  }
  void Int(int record, const std::string& key, int32_t v) { Put(t.intFields, record, key, v); }
  void Float(int record, const std::string& key, float v) { Put(t.floatFields, record, key, v); }
  void Text(int record, const std::string& key, std::optional<std::string> v) { Put(t.stringFields, record, key, v); }
  void EmptyInt(int record) { t.intFields.GetOrAdd(Key(record)); }
  void EmptyFloat(int record) { t.floatFields.GetOrAdd(Key(record)); }
  void EmptyText(int record) { t.stringFields.GetOrAdd(Key(record)); }
  // The record stays when its last field goes, and one that did not exist is created empty.
  void EraseInt(int record, const std::string& key) { t.intFields.GetOrAdd(Key(record)).Erase(key); }
  void EraseText(int record, const std::string& key) { t.stringFields.GetOrAdd(Key(record)).Erase(key); }
};

float FloatFromBits(uint32_t u) {
  float f = 0;
  // Copying the bits gives the exact pattern asked for, including a NaN's payload, which a numeric
  // conversion could not express.
  std::memcpy(&f, &u, 4);
  return f;
}

// Slots and the size and digest of their bytes, as the slot file has always had them.
struct SlotCase {
  const char* name;
  void (*build)(Writer&);
  // The whole file, with the 12 bytes of counts; three empty records therefore give 12 + 3 * 20 =
  // 72.
  size_t bytes;
  uint64_t digest;  // FNV-1a, 64 bits
};

const SlotCase kSlotCases[] = {
    {"nothing saved", [](Writer&) {}, 12, 0x5467b0da1d106495ull},
    {"an empty record in each table",
     [](Writer& w) {
       w.EmptyInt(0);
       w.EmptyFloat(1);
       w.EmptyText(2);
     },
     72, 0x38c52595afe09cb6ull},
    {"every kind of value",
     [](Writer& w) {
       w.Int(1, "min", INT32_MIN);
       w.Int(1, "minusOne", -1);
       w.Int(1, "zero", 0);
       w.Int(1, "max", INT32_MAX);
       w.Float(1, "zero", 0.0f);
       w.Float(1, "negativeZero", -0.0f);
       w.Float(1, "half", 1.5f);
       w.Float(1, "infinity", FloatFromBits(0x7f800000u));
       w.Float(1, "quietNaN", FloatFromBits(0x7fc00001u));
       w.Text(1, "null", std::nullopt);
       w.Text(1, "empty", std::string());
       w.Text(1, "accents", std::string("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xa6"));
       // Texts of 127, 128 and 16384 bytes sit at the edges of the length prefix: seven bits fit
       // in one byte, fourteen in two, and 16384 is the first length to need three.
       w.Text(1, "oneByteLength", std::string(127, 'x'));
       w.Text(1, "twoByteLength", std::string(128, 'y'));
       w.Text(1, "threeByteLength", std::string(16384, 'z'));
     },
     16901, 0xbc41394b682434a7ull},
    {"long and non-ASCII field names",
     [](Writer& w) {
       w.Int(2, std::string(15, 'a'), 1);
       w.Int(2, std::string(16, 'b'), 2);
       // Names carry the same length prefix as texts: 127 letters take one length byte, 128 take
       // two.
       w.Int(2, std::string(127, 'c'), 3);
       w.Int(2, std::string(128, 'd'), 4);
       w.Float(2, std::string(300, 'e'), 5.0f);
       w.Text(2, "\xc3\xa9t\xc3\xa9", std::string("summer"));
       w.Text(2, "scheduledRespawnTime*highInt", std::nullopt);
     },
     729, 0x5ca35e475c38db99ull},
    {"tables of different lengths",
     [](Writer& w) {
       // Makes 100 int, 74 float and 5 string records, so the walk must balance uneven tables.
       // Given a large step it takes 16 ints, 16 floats and all five texts, then returns to the
       // ints, as 16 of 100 is a smaller share than 16 of 74.
       for (int i = 0; i < 100; ++i) {
         for (int f = 0; f < i % 7; ++f) w.Int(i, "field" + std::to_string(f), i * 1000 + f);
         // For these i the loop above adds no field and so no record; this call keeps the int
         // table at 100 records.
         if (i % 7 == 0) w.EmptyInt(i);
         if (i % 3 == 0) w.Float(i, "progress", static_cast<float>(i) * 0.25f);
         if (i % 20 == 5) w.Text(i, "plantedPrefab", "plant_" + std::to_string(i));
       }
       for (int i = 300; i < 340; ++i) w.Float(i, "late", static_cast<float>(-i));
     },
     7758, 0x2a46bb64fb7e2355ull},
    {"a record with more fields than it scans",
     [](Writer& w) {
       for (int f = 0; f < 40; ++f) w.Int(7, "items" + std::to_string(f), f * f);
       for (int f = 0; f < 20; ++f)
         w.Text(7, "names" + std::to_string(f), std::string(static_cast<size_t>(f) * 9, 'n'));
     },
     2427, 0xe64b889ac80fb183ull},
    {"fields set again and erased",
     [](Writer& w) {
       // What remains is a and c in record 3 (32 bytes), the empty record 4 (20) and four texts in
       // record 3 (266), which with the counts makes 330.
       w.Int(3, "a", 1);
       w.Int(3, "b", 2);
       w.Int(3, "c", 3);
       w.Int(3, "a", 4);  // keeps its first place
       w.EraseInt(3, "b");
       w.EraseInt(3, "missing");
       w.Text(3, "grows", std::string("short"));
       w.Text(3, "grows", std::string(200, 'g'));
       w.Text(3, "shrinks", std::string(200, 's'));
       w.Text(3, "shrinks", std::string("s"));
       w.Text(3, "goesNull", std::string("was here"));
       w.Text(3, "goesNull", std::nullopt);
       w.Text(3, "comesBack", std::nullopt);
       w.Text(3, "comesBack", std::string("back"));
       w.Text(3, "gone", std::string("soon"));
       w.EraseText(3, "gone");
       w.Int(4, "only", 9);
       w.EraseInt(4, "only");  // an empty record stays
     },
     330, 0xa57b79701dfa2e1dull},
};

// Each byte is mixed in before the multiplication, so the digest depends on the order of the bytes
// as well as on their values.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The spare buffer passes through the encoder and comes back in the result if it was large enough;
// otherwise the result holds a new one.
SlotBytes EncodeInSteps(const SlotTables& t, size_t step, SlotBytes spare = {}) {
  SlotEncoder encoder(t, std::move(spare));
  while (!encoder.Step(step)) {
  }
  return encoder.Take();
}

TEST(SlotFileTest, EveryWayOfBuildingAndEncodingASlotGivesTheSameBytes) {
  for (const SlotCase& c : kSlotCases) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? ", fields changed in place" : ", fields set"));
      SlotTables t;
      Writer w{t, inPlace};
      c.build(w);
      // Set, Insert and Erase keep each record's size; a field changed in place leaves it to
      // be counted.
      size_t kept = 12;
      bool allKept = true;
      auto add = [&](const auto& table) {
        for (const auto& [guid, record] : table) {
          // Adding the records' own sizes to the 12 bytes of counts must give the file size,
          // whether a size was kept or has to be counted now.
          kept += record.EncodedBytes();
          allKept = allKept && record.SizeKept();
        }
      };
      add(t.intFields);
      add(t.floatFields);
      add(t.stringFields);
      EXPECT_EQ(kept, c.bytes);
      if (!inPlace) {
        // Nothing is asked of the fields changed in place: a slot with no records at all leaves
        // allKept true there too.
        EXPECT_TRUE(allKept);
      }
      // Steps around the records one table takes at a time, with and without an earlier buffer.
      for (size_t step : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{64}, SIZE_MAX}) {
        SlotBytes bytes = EncodeInSteps(t, step);
        ASSERT_EQ(bytes.size, c.bytes) << step;
        EXPECT_EQ(Fnv1a(bytes.span()), c.digest) << step;
        // The buffer just filled has exactly the capacity needed, so this second encoding
        // overwrites it and must yield the same digest.
        bytes = EncodeInSteps(t, step, std::move(bytes));
        EXPECT_EQ(Fnv1a(bytes.span()), c.digest) << step << ", into the earlier buffer";
      }
      // Read back, the records keep their size and write the same bytes but for the empty
      // records, which reading drops.
      SlotTables back;
      ASSERT_FALSE(SlotFile::Decode(SlotFile::Encode(t), back).has_value());
      allKept = true;
      kept = 12;
      add(back.intFields);
      add(back.floatFields);
      add(back.stringFields);
      EXPECT_TRUE(allKept);
      // A copy, so that t itself still holds its empty records.
      SlotTables withoutEmpty = t;
      auto dropEmpty = [](auto& table) {
        // Keys are gathered first and erased afterwards, because erasing inside the loop would
        // change the table being walked.
        std::vector<Guid> empty;
        for (const auto& [guid, record] : table) {
          if (record.empty()) empty.push_back(guid);
        }
        for (const Guid& g : empty) table.Erase(g);
      };
      dropEmpty(withoutEmpty.intFields);
      dropEmpty(withoutEmpty.floatFields);
      dropEmpty(withoutEmpty.stringFields);
      const std::vector<uint8_t> again = SlotFile::Encode(back);
      EXPECT_EQ(again, SlotFile::Encode(withoutEmpty));
      EXPECT_EQ(kept, again.size());
    }
  }
}

TEST(SlotFileTest, TheEncoderRefusesAChangeThatKeepsTheTotalSize) {
  // One table's part comes up short by as much as another's grows: the file would still be of
  // the measured size, with a gap in one part and the next part cut.
  SlotTables t = Varied();
  SlotEncoder encoder(t);
  while (!encoder.size()) encoder.Step(1);
  Guid first = kOther;
  first[0] = 1;
  // Record 1 has n0 as its single field, so it becomes an empty record and the int part falls 7
  // bytes short.
  ASSERT_TRUE(t.intFields.GetOrAdd(first).Erase("n0"));  // 7 bytes
  Guid third = kOther;
  third[0] = 3;
  // One length byte, two letters and a four-byte value. The float part is now 7 bytes too small,
  // so its last record, which needs 26 bytes, finds 19 and the encoder throws.
  t.floatFields.GetOrAdd(third).Set("yy", 2.0f);  // 7 bytes
  EXPECT_THROW(while (!encoder.Step(1)){}, std::logic_error);
}

TEST(SlotFileTest, EmptyRecordsAreWrittenAndDroppedOnReading) {
  SlotTables t;
  t.intFields.GetOrAdd(kClock);
  std::vector<uint8_t> bytes = SlotFile::Encode(t);
  // The empty record still counts in the header and takes its key and a zero entry count; decoding
  // skips it on seeing that zero.
  EXPECT_EQ(bytes.size(), 12u + 20u);
  SlotTables back;
  ASSERT_FALSE(SlotFile::Decode(bytes, back).has_value());
  EXPECT_TRUE(back.Empty());
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Copies kClock while the program starts up, so it must stay below kClock's definition: within one
// source file such objects are initialised in order.
const std::vector<uint8_t> kKey(kClock.begin(), kClock.end());
// Spells out the little-endian layout separately from the encoder's own routine; I32(-1) is four
// bytes of ff.
std::vector<uint8_t> I32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

TEST(SlotFileTest, DamagedFilesAreRefusedWholeWithAReason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Each case has to pass the checks ahead of the one it aims at. An int entry needs at least 5
  // bytes, so the long length prefixes are padded with zeros to get past the entry count. The
  // prefix ff ff ff ff 1f carries 33 set bits, one more than is accepted.
  const std::vector<Case> cases = {
      {"empty file", {}, "ends inside"},
      {"counts cut short", {1, 0, 0, 0, 0, 0}, "ends inside"},
      {"negative count", Cat({I32(-1), I32(0), I32(0)}), "negative"},
      {"more records than bytes", Cat({I32(1000000), I32(0), I32(0), kKey, I32(0)}), "more than"},
      {"more entries than bytes", Cat({I32(1), I32(0), I32(0), kKey, I32(0x7fffffff)}), "more than"},
      {"cut in a key", Cat({I32(1), I32(0), I32(0), kKey, I32(1), {9, 'b', 'a', 's', 'e', 0, 0, 0, 0}}), "longer than"},
      {"cut in a value", Cat({I32(1), I32(0), I32(0), kKey, I32(1), {1, 'a', 0, 0, 0}}), "ends inside"},
      {"length prefix of six bytes",
       Cat({I32(1), I32(0), I32(0), kKey, I32(1), {0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0, 0, 0, 0}}), "longer than 5"},
      {"length beyond 32 bits", Cat({I32(1), I32(0), I32(0), kKey, I32(1), {0xff, 0xff, 0xff, 0xff, 0x1f, 0, 0}}),
       "beyond 32 bits"},
      {"key twice", Cat({I32(1), I32(0), I32(0), kKey, I32(2), {1, 'a'}, I32(1), {1, 'a'}, I32(2)}),
       "twice in one record"},
      {"record twice", Cat({I32(2), I32(0), I32(0), kKey, I32(1), {1, 'a'}, I32(1), kKey, I32(1), {1, 'b'}, I32(2)}),
       "twice in one table"},
      {"record twice in a table that is looked up by its index",
       [] {
         std::vector<uint8_t> bytes = Cat({I32(20), I32(0), I32(0)});
         for (int i = 0; i < 20; ++i) {
           std::vector<uint8_t> key = kKey;
           // Nineteen different keys for twenty records, so the double appears in the last record
           // and is found once the whole table has been read.
           key[0] = static_cast<uint8_t>(i % 19);  // the last is the first again
           bytes = Cat({bytes, key, I32(1), {1, 'a'}, I32(i)});
         }
         return bytes;
       }(),
       "twice in one table"},
      {"string record cut after the marker", Cat({I32(0), I32(0), I32(1), kKey, I32(1), {1, 's', 1}}), "ends inside"},
  };
  for (const Case& c : cases) {
    SlotTables out;
    // Starts with a record in place, so the check for emptiness below shows that a refused file
    // also clears what was there.
    out.intFields.GetOrAdd(kOther);
    auto error = SlotFile::Decode(c.bytes, out);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_NE(error->find(c.reason), std::string::npos) << c.name << ": " << *error;
    EXPECT_TRUE(out.Empty()) << c.name;
  }
}

TEST(SlotFileTest, TrailingBytesAreIgnoredAndBadUtf8IsReplacedNotRefused) {
  // The name's length 2 and the text's length 3 count the raw bytes. Each bad byte turns into a
  // three-byte U+FFFD after reading, so the decoded strings are longer than their prefixes say.
  // The last two bytes lie beyond the counted records.
  std::vector<uint8_t> bytes =
      Cat({I32(0), I32(0), I32(1), kKey, I32(1), {2, 0xff, 'k', 1, 3, 'a', 0xc3, 'b'}, {9, 9}});
  SlotTables out;
  ASSERT_FALSE(SlotFile::Decode(bytes, out).has_value());
  const auto& record = *out.stringFields.Find(kClock);
  // The expected text is split in two because b is a hex digit and would otherwise be read as part
  // of the escape before it.
  EXPECT_EQ(record.Find("\xEF\xBF\xBDk")->value(),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(SlotFileTest, Utf8Sanitizing) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // Replacement goes byte by byte, so a three-byte surrogate gives three marks and a character cut
  // after two bytes gives two. The last two inputs put the first non-ASCII byte after 8 and 16
  // plain ones, where the scan by eights has ended and the rest is checked singly.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\xf0\x9f\x90\xa6", "\xf0\x9f\x90\xa6"},  // a four-byte character
      {"\xc0\xaf", r + r},                       // overlong
      {"\xed\xa0\x80", r + r + r},               // a surrogate
      {"\xe2\x82", r + r},                       // cut short
      {"\x80x", r + "x"},
      {"eight ch\x80", "eight ch" + r},  // found past the first eight bytes
      {"sixteen bytes ok\xc3\xa9", "sixteen bytes ok\xc3\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(SlotFile::SanitizeUtf8(c.in), c.out);
}

}  // namespace
}  // namespace game::GameSave
