#include "game/core/save/slot_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "engine/io/utf8.h"
#include "fmt/format.h"

namespace game::GameSave {

namespace {

// Writing: every record is measured, then written into a buffer of exactly the measured size.

uint8_t* PutInt32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
  return p + 4;
}
uint8_t* PutString(uint8_t* p, const std::string& s) {
  size_t n = s.size();
  while (n >= 0x80) {
    *p++ = static_cast<uint8_t>(n | 0x80);
    n >>= 7;
  }
  *p++ = static_cast<uint8_t>(n);
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  return p + s.size();
}
uint8_t* PutValue(uint8_t* p, int32_t v) { return PutInt32(p, v); }
uint8_t* PutValue(uint8_t* p, float v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, 4);
  return PutInt32(p, static_cast<int32_t>(u));
}
uint8_t* PutValue(uint8_t* p, const std::optional<std::string>& v) {
  if (!v) {
    *p = 0;
    return p + 1;
  }
  *p = 1;
  return PutString(p + 1, *v);
}

uint8_t* PutCounts(uint8_t* p, const SlotTables& t) {
  p = PutInt32(p, static_cast<int32_t>(t.intFields.size()));
  p = PutInt32(p, static_cast<int32_t>(t.floatFields.size()));
  return PutInt32(p, static_cast<int32_t>(t.stringFields.size()));
}

[[noreturn]] void ThrowChanged() { throw std::logic_error("the save slot changed while it was being encoded"); }

// Records are read ahead of their turn. A table's records lie in order, but the fields of each
// lie elsewhere on the heap (and long texts further away), and in a large slot most of them
// are no longer in any cache: without this, every record waits for memory in turn.
// The prefetches are inlined where they are used: a function that does nothing else counts as
// free of effects to the compiler, which then drops its calls.
constexpr size_t kReadAhead = 16;
// Measuring reads the fields only of records that do not keep their size, and reads further
// ahead, as it takes a fraction of the time of writing.
constexpr size_t kMeasureAhead = 64;
// Records of one table encoded before the walk looks at the next table.
constexpr size_t kRecordsInTurn = 16;

template <typename V>
[[gnu::always_inline]] inline void PrefetchFields(const FieldTable<V>& table, size_t i) {
  if (i >= table.size()) return;
  const FieldRecord<V>& record = table[i].second;
  const char* p = reinterpret_cast<const char*>(record.data());
  const size_t bytes = record.size() * sizeof(*record.data());
  __builtin_prefetch(p);
  if (bytes > 64) __builtin_prefetch(p + 64);
  if (bytes > 128) __builtin_prefetch(p + 128);
  if (bytes > 192) __builtin_prefetch(p + 192);
}

// The bytes of a text held outside the string itself (a short one is kept inside).
[[gnu::always_inline]] inline void PrefetchText(const std::string& s) {
  const char* inside = reinterpret_cast<const char*>(&s);
  if (s.data() < inside || s.data() >= inside + sizeof(s)) __builtin_prefetch(s.data());
}

template <typename V>
[[gnu::always_inline]] inline void PrefetchTexts(const FieldTable<V>& table, size_t i) {
  if (i >= table.size()) return;
  for (const auto& [key, value] : table[i].second) {
    PrefetchText(key);
    if constexpr (std::is_same_v<V, std::optional<std::string>>) {
      if (value) PrefetchText(*value);
    }
  }
}

template <typename V>
[[gnu::always_inline]] inline size_t MeasureRecord(const FieldTable<V>& table, size_t i) {
  const size_t ahead = i + kMeasureAhead;
  if (ahead < table.size() && !table[ahead].second.SizeKept()) PrefetchFields(table, ahead);
  return table[i].second.EncodedBytes();
}

// Writes record i at p, never past end; returns where the next one goes.
template <typename V>
[[gnu::always_inline]] inline uint8_t* PutRecord(uint8_t* p, const uint8_t* end, const FieldTable<V>& table, size_t i) {
  PrefetchFields(table, i + 2 * kReadAhead);
  PrefetchTexts(table, i + kReadAhead);
  const auto& [guid, record] = table[i];
  // Should the tables have changed since they were measured, nothing is written past the end.
  if (static_cast<size_t>(end - p) < FieldRecord<V>::kHeaderBytes) ThrowChanged();
  std::memcpy(p, guid.data(), guid.size());
  p = PutInt32(p + guid.size(), static_cast<int32_t>(record.size()));
  for (const auto& [key, value] : record) {
    if (TextBytes(key) + ValueBytes(value) > static_cast<size_t>(end - p)) ThrowChanged();
    p = PutValue(PutString(p, key), value);
  }
  return p;
}

// Of tables with `counts` records, `done` of them encoded, the one whose next record comes
// next: the one with the smallest share done (the first of equals); -1 when all are done.
[[gnu::always_inline]] inline int NextTable(const size_t (&done)[3], const size_t (&counts)[3]) {
  int next = -1;
  for (int t = 0; t < 3; ++t) {
    if (done[t] >= counts[t]) continue;
    if (next < 0 || static_cast<uint64_t>(done[t]) * counts[next] < static_cast<uint64_t>(done[next]) * counts[t]) {
      next = t;
    }
  }
  return next;
}

struct Damage {
  std::string reason;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
  size_t remaining() const { return bytes_.size() - pos_; }
  void Need(size_t n, const char* what) {
    if (remaining() < n) throw Damage{fmt::format("the file ends inside {} at byte {}", what, pos_)};
  }
  int32_t Int32(const char* what) {
    Need(4, what);
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }
  float Float(const char* what) {
    auto u = static_cast<uint32_t>(Int32(what));
    float f = 0;
    std::memcpy(&f, &u, 4);
    return f;
  }
  uint8_t Byte(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
  }
  Guid ReadGuid() {
    Need(16, "a record key");
    Guid g{};
    std::memcpy(g.data(), bytes_.data() + pos_, 16);
    pos_ += 16;
    return g;
  }
  std::string String(const char* what) {
    size_t start = pos_;
    uint64_t length = 0;
    for (int i = 0;; ++i) {
      if (i == 5) throw Damage{fmt::format("the length of {} at byte {} is longer than 5 bytes", what, start)};
      uint8_t b = Byte(what);
      length |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > UINT32_MAX) throw Damage{fmt::format("the length of {} at byte {} is beyond 32 bits", what, start)};
    if (length > remaining()) {
      throw Damage{fmt::format("{} at byte {} is longer than the rest of the file", what, start)};
    }
    std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return SlotFile::SanitizeUtf8(raw);
  }
  // A count that the remaining bytes can hold, each item taking at least `minBytes`.
  int32_t Count(const char* what, size_t minBytes) {
    size_t at = pos_;
    int32_t n = Int32(what);
    if (n < 0) throw Damage{fmt::format("{} at byte {} is negative ({})", what, at, n)};
    if (static_cast<uint64_t>(n) * minBytes > remaining()) {
      throw Damage{fmt::format("{} at byte {} ({}) is more than the rest of the file can hold", what, at, n)};
    }
    return n;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

constexpr size_t kMinRecord = 16 + 4;

template <typename V, typename ReadValue>
void DecodeTable(Reader& r, int32_t records, FieldTable<V>& table, size_t minEntry, ReadValue readValue) {
  // The counts were checked against the bytes the file has, so they bound what is reserved.
  table.Reserve(static_cast<size_t>(records));
  for (int32_t i = 0; i < records; ++i) {
    Guid guid = r.ReadGuid();
    int32_t n = r.Count("an entry count", minEntry);
    if (n == 0) continue;
    // Read in place; the keys are checked for doubles once the table is whole.
    FieldRecord<V>& record = table.AppendUnindexed(guid);
    record.Reserve(static_cast<size_t>(n));
    for (int32_t e = 0; e < n; ++e) {
      std::string key = r.String("a field name");
      V value = readValue(r);
      if (!record.Insert(std::move(key), std::move(value))) throw Damage{"a field name appears twice in one record"};
    }
  }
  if (!table.IndexAppended()) throw Damage{"a record key appears twice in one table"};
}

}  // namespace

bool SlotEncoder::Step(size_t records) {
  records = std::max<size_t>(records, 1);
  if (phase_ == Phase::Write && !writing_) StartWriting();
  // Nothing changes the tables within a step.
  const size_t counts[3] = {tables_->intFields.size(), tables_->floatFields.size(), tables_->stringFields.size()};
  while (phase_ != Phase::Done) {
    const int t = NextTable(record_, counts);
    if (t < 0) {
      if (phase_ == Phase::Measure) {
        phase_ = Phase::Write;  // the buffer comes with the next step
        break;
      }
      for (int k = 0; k < 3; ++k) {
        if (at_[k] != end_[k]) ThrowChanged();
      }
      phase_ = Phase::Done;
      break;
    }
    if (records == 0) break;
    // A few records of the table at a time: their memory stays in the cache until the other
    // tables' records beside them have been done too.
    const size_t begin = record_[t];
    const size_t end = begin + std::min({kRecordsInTurn, records, counts[t] - begin});
    auto work = [&](const auto& table) {
      if (phase_ == Phase::Measure) {
        size_t bytes = 0;
        for (size_t i = begin; i < end; ++i) bytes += MeasureRecord(table, i);
        measured_[t] += bytes;
      } else {
        uint8_t* p = at_[t];
        for (size_t i = begin; i < end; ++i) p = PutRecord(p, end_[t], table, i);
        at_[t] = p;
      }
    };
    if (t == 0) {
      work(tables_->intFields);
    } else if (t == 1) {
      work(tables_->floatFields);
    } else {
      work(tables_->stringFields);
    }
    record_[t] = end;
    records -= end - begin;
  }
  return done();
}

void SlotEncoder::StartWriting() {
  const size_t total = *size();
  if (!out_.data || out_.capacity < total) {
    out_.data.reset(new uint8_t[total]);
    out_.capacity = total;
  }
  out_.size = total;
  uint8_t* p = PutCounts(out_.data.get(), *tables_);
  for (int t = 0; t < 3; ++t) {
    at_[t] = p;
    p += measured_[t];
    end_[t] = p;
    record_[t] = 0;
  }
  writing_ = true;
}

std::optional<size_t> SlotEncoder::size() const {
  if (phase_ == Phase::Measure) return std::nullopt;
  return kCountBytes + measured_[0] + measured_[1] + measured_[2];
}

SlotBytes SlotEncoder::Take() {
  if (phase_ != Phase::Done) throw std::logic_error("the save slot's encoding is not finished");
  writing_ = false;
  return std::move(out_);
}

std::vector<uint8_t> SlotFile::Encode(const SlotTables& t) {
  SlotEncoder encoder(t);
  while (!encoder.Step(SIZE_MAX)) {
  }
  SlotBytes bytes = encoder.Take();
  return std::vector<uint8_t>(bytes.data.get(), bytes.data.get() + bytes.size);
}

std::optional<std::string> SlotFile::Decode(std::span<const uint8_t> bytes, SlotTables& out) {
  out.Clear();
  SlotTables read;
  try {
    Reader r(bytes);
    int32_t ints = r.Count("the int record count", 0);
    int32_t floats = r.Count("the float record count", 0);
    int32_t strings = r.Count("the string record count", 0);
    // Every record takes at least its key and entry count.
    if ((static_cast<uint64_t>(ints) + static_cast<uint64_t>(floats) + static_cast<uint64_t>(strings)) * kMinRecord >
        r.remaining()) {
      throw Damage{"the record counts are more than the file can hold"};
    }
    DecodeTable(r, ints, read.intFields, 5, [](Reader& x) { return x.Int32("an int value"); });
    DecodeTable(r, floats, read.floatFields, 5, [](Reader& x) { return x.Float("a float value"); });
    DecodeTable(r, strings, read.stringFields, 2, [](Reader& x) -> std::optional<std::string> {
      if (x.Byte("a string marker") == 0) return std::nullopt;
      return x.String("a string value");
    });
  } catch (const Damage& d) {
    return d.reason;
  }
  out = std::move(read);
  return std::nullopt;
}

std::string SlotFile::SanitizeUtf8(std::string_view s) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  // ASCII, the common case, is taken as it is; it is found eight bytes at a time.
  size_t k = 0;
  uint64_t high = 0;
  for (; k + 8 <= s.size(); k += 8) {
    uint64_t word = 0;
    std::memcpy(&word, s.data() + k, 8);
    high |= word;
  }
  for (; k < s.size(); ++k) high |= static_cast<uint8_t>(s[k]);
  if ((high & 0x8080808080808080ull) == 0) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t length = engine::ReadUtf8Char(s, i).length;
    if (length != 0) {
      out.append(s.substr(i, length));
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

}  // namespace game::GameSave
