#include "game/core/save/slot_file.h"

#include <cstring>

#include "fmt/format.h"

namespace game::GameSave {

namespace {

class Writer {
 public:
  void Int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Float(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    Int32(static_cast<int32_t>(u));
  }
  void Byte(uint8_t b) { out.push_back(b); }
  void Bytes(const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
  void String(const std::string& s) {
    auto n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
      out.push_back(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    out.push_back(static_cast<uint8_t>(n));
    Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  std::vector<uint8_t> out;
};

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

template <typename V, typename WriteValue>
void EncodeTable(Writer& w, const FieldTable<V>& table, WriteValue writeValue) {
  for (const auto& [guid, record] : table) {
    w.Bytes(guid.data(), guid.size());
    w.Int32(static_cast<int32_t>(record.size()));
    for (const auto& [key, value] : record) {
      w.String(key);
      writeValue(w, value);
    }
  }
}

template <typename V, typename ReadValue>
void DecodeTable(Reader& r, int32_t records, FieldTable<V>& table, size_t minEntry, ReadValue readValue) {
  for (int32_t i = 0; i < records; ++i) {
    Guid guid = r.ReadGuid();
    int32_t n = r.Count("an entry count", minEntry);
    if (n == 0) continue;
    if (table.Find(guid) != nullptr) throw Damage{"a record key appears twice in one table"};
    FieldRecord<V> record;
    record.Reserve(static_cast<size_t>(n));
    for (int32_t e = 0; e < n; ++e) {
      std::string key = r.String("a field name");
      V value = readValue(r);
      if (!record.Insert(std::move(key), std::move(value))) throw Damage{"a field name appears twice in one record"};
    }
    table.Insert(guid, std::move(record));
  }
}

}  // namespace

std::vector<uint8_t> SlotFile::Encode(const SlotTables& t) {
  Writer w;
  w.Int32(static_cast<int32_t>(t.intFields.size()));
  w.Int32(static_cast<int32_t>(t.floatFields.size()));
  w.Int32(static_cast<int32_t>(t.stringFields.size()));
  EncodeTable(w, t.intFields, [](Writer& x, int32_t v) { x.Int32(v); });
  EncodeTable(w, t.floatFields, [](Writer& x, float v) { x.Float(v); });
  EncodeTable(w, t.stringFields, [](Writer& x, const std::optional<std::string>& v) {
    if (v) {
      x.Byte(1);
      x.String(*v);
    } else {
      x.Byte(0);
    }
  });
  return std::move(w.out);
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
  bool ascii = true;
  for (char c : s) {
    if (static_cast<uint8_t>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<uint8_t>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    }
    bool ok = len != 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are invalid too.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
      ok = false;
    }
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

}  // namespace game::GameSave
