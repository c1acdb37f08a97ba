#include "game/core/native_text/native_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fmt/format.h>

#include "game/core/native_text/native_array_string_extensions.h"
#include "game/core/native_text/spare_blocks.h"
#include "game/core/native_text/utf16_text.h"

namespace game::NativeJson {

namespace {

// Classes of the ASCII characters: whitespace is exactly tab, line feed, carriage return and
// space; a number is a run of digits, signs, points and exponent letters.
enum : uint8_t { kSpace = 1, kNumber = 2 };

constexpr std::array<uint8_t, 128> MakeClasses() {
  std::array<uint8_t, 128> c{};
  for (char x : {'\t', '\n', '\r', ' '}) c[static_cast<size_t>(x)] = kSpace;
  for (char x : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '.', 'e', 'E'})
    c[static_cast<size_t>(x)] = kNumber;
  return c;
}
constexpr std::array<uint8_t, 128> kClasses = MakeClasses();

template <typename Unit>
bool HasClass(Unit c, uint8_t cls) {
  return c < 128 && (kClasses[c] & cls) != 0;
}

int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) floor += 1.0;
  return static_cast<int32_t>(floor);
}

// A container being read: where its children start on the pending stack.
struct OpenContainer {
  bool dictionary;
  uint32_t firstPending;
};

// Working memory kept per thread between parses: the stacks of the parser and a spare
// record table. Each parse takes them out and puts them back, so a parse never shares them.
struct Scratch {
  std::vector<JsonObject> pending;
  std::vector<OpenContainer> open;
  engine::NativeList<JsonObject> table;
};

// Set once this thread's scratch is gone (data released during thread or program exit,
// after it); a plain flag, so that it outlives every destructor.
thread_local bool tScratchGone = false;

struct ScratchHolder {
  Scratch scratch;
  ~ScratchHolder() { tScratchGone = true; }
};
thread_local ScratchHolder tScratch;

Scratch* ThreadScratch() { return tScratchGone ? nullptr : &tScratch.scratch; }

// A table for about `estimate` records: the kept one when it is large enough and not much
// larger.
engine::NativeList<JsonObject> TakeTable(size_t estimate) {
  if (Scratch* s = ThreadScratch()) {
    size_t capacity = s->table.IsCreated() ? s->table.Capacity() : 0;
    if (capacity >= estimate && capacity <= 4 * estimate + 4096) {
      engine::NativeList<JsonObject> table = std::move(s->table);
      table.Clear();
      return table;
    }
  }
  return engine::NativeList<JsonObject>(estimate);
}

// Keeps a released table for the next parse on this thread (the larger of it and the one
// kept already), or frees it.
void KeepTable(engine::NativeList<JsonObject>& table) {
  if (!table.IsCreated()) return;
  size_t bytes = table.Capacity() * sizeof(JsonObject);
  Scratch* s = ThreadScratch();
  if (!s || bytes < SpareBlocks::kMinBytes || bytes > SpareBlocks::kMaxKeptBytes ||
      (s->table.IsCreated() && s->table.Capacity() > table.Capacity())) {
    table.Dispose();
    return;
  }
  s->table = std::move(table);
}

// Reads one document of UTF-16 units (Unit char16_t) or UTF-8 bytes (Unit uint8_t). The
// UTF-8 form reads the document that its UTF-16 conversion is: structure and numbers are
// ASCII, which the conversion keeps byte for unit, and string characters are decoded as
// they are copied out. Containers are tracked on an explicit stack, so nesting depth is
// limited by memory, not by the thread's stack.
template <typename Unit>
class Parser {
 public:
  Parser(const Unit* text, size_t length, char16_t* out, engine::NativeList<JsonObject>& table, Scratch& scratch)
      : begin_(text), p_(text), end_(text + length), outBase_(out), out_(out), table_(table),
        pending_(scratch.pending), open_(scratch.open) {
    pending_.clear();
    open_.clear();
  }

  // Returns the root's index.
  int32_t Run() {
    SkipWhitespace();
    ReadDocument();
    return Place(pending_[0]);
  }

  size_t written() const { return static_cast<size_t>(out_ - outBase_); }
  size_t position() const { return static_cast<size_t>(p_ - begin_); }
  int32_t nextObjectID() const { return nextId_; }

 private:
  bool Next(Unit c) const { return p_ < end_ && *p_ == c; }

  void SkipWhitespace() {
    while (p_ < end_ && HasClass(*p_, kSpace)) ++p_;
  }

  // Advances past `c` when it is next; the end of the input matches nothing.
  bool Match(Unit c) {
    if (!Next(c)) return false;
    ++p_;
    return true;
  }

  bool MatchWord(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (p_[i] != static_cast<Unit>(word[i])) return false;
    p_ += word.size();
    return true;
  }

  // The position in UTF-16 units, as error messages give it.
  size_t Offset() const {
    if constexpr (std::is_same_v<Unit, char16_t>) {
      return position();
    } else {
      return Utf16Text::CountUnits(std::string_view(reinterpret_cast<const char*>(begin_), position()));
    }
  }

  [[noreturn]] void Expected(std::string_view token) {
    throw JsonException(fmt::format("Expected {} at offset {}", token, Offset()));
  }

  void Require(Unit c, std::string_view token) {
    if (!Match(c)) Expected(token);
  }

  int32_t Place(JsonObject record) {
    record.ID = nextId_++;
    table_.Add(record);
    return record.ID;
  }

  // After the opening quote: characters up to the next unescaped quote. A backslash takes
  // the next character, except that r is dropped and n is a line feed.
  JsonObject ReadStringBody() {
    const int32_t start = static_cast<int32_t>(written());
    if constexpr (std::is_same_v<Unit, char16_t>) {
      ReadUnits();
    } else {
      ReadUtf8();
    }
    Require(u'"', "\"");
    return JsonObject(JsonObjectType::STRING, start, static_cast<int32_t>(written()) - start);
  }

  // Blocks without a quote or a backslash are copied whole: the block is stored before it is
  // tested, which the string text's room allows, since the text written never runs ahead of
  // the input read.
  void ReadUnits() {
    const char16_t* p = p_;
    char16_t* out = out_;
    for (;;) {
#if defined(__SSE2__)
      const __m128i quote = _mm_set1_epi16('"');
      const __m128i backslash = _mm_set1_epi16('\\');
      while (end_ - p >= 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), b);
        __m128i sa = _mm_or_si128(_mm_cmpeq_epi16(a, quote), _mm_cmpeq_epi16(a, backslash));
        __m128i sb = _mm_or_si128(_mm_cmpeq_epi16(b, quote), _mm_cmpeq_epi16(b, backslash));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(sa, sb)));
        if (mask) {
          unsigned k = static_cast<unsigned>(std::countr_zero(mask));
          p += k;
          out += k;
          break;
        }
        p += 16;
        out += 16;
      }
#endif
      if (p >= end_) break;
      char16_t c = *p;
      if (c == u'"') break;
      ++p;
      if (c == u'\\') {
        if (p >= end_) break;
        c = *p++;
        if (c == u'r') continue;
        if (c == u'n') c = u'\n';
      }
      *out++ = c;
    }
    p_ = p;
    out_ = out;
  }

  // The same over UTF-8 bytes, widened to units on the way; a byte outside ASCII stops the
  // block and its character is decoded on its own.
  void ReadUtf8() {
    const uint8_t* p = p_;
    char16_t* out = out_;
    for (;;) {
#if defined(__SSE2__)
      const __m128i quote = _mm_set1_epi8('"');
      const __m128i backslash = _mm_set1_epi8('\\');
      const __m128i zero = _mm_setzero_si128();
      while (end_ - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
        // A byte's top bit, which movemask reads, marks the bytes outside ASCII.
        __m128i stop = _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask) {
          unsigned k = static_cast<unsigned>(std::countr_zero(mask));
          p += k;
          out += k;
          break;
        }
        p += 16;
        out += 16;
      }
#endif
      if (p >= end_) break;
      uint8_t c = *p;
      if (c == '"') break;
      if (c == '\\') {
        if (++p >= end_) break;
        c = *p;
        if (c == 'r') {
          ++p;
          continue;
        }
        if (c == 'n') c = '\n';
      }
      if (c < 0x80) {
        ++p;
        *out++ = c;
      } else {
        char32_t cp;
        p = Utf16Text::DecodeCodePoint(p, end_, cp);
        out = Utf16Text::WriteUnits(cp, out);
      }
    }
    p_ = p;
    out_ = out;
  }

  void ReadKey() {
    Require(u'"', "\"");
    pending_.push_back(ReadStringBody());
    SkipWhitespace();
    Require(u':', ":");
    SkipWhitespace();
  }

  JsonObject ReadNumber() {
    const Unit* start = p_;
    // A run of digits, with a minus sign at most in front, is a whole number that the
    // conversion sums exactly while it has at most 15 digits: read it here directly.
    bool plain = true;
    bool isDouble = false;
    uint64_t digits = 0;
    int count = 0;
    for (; p_ < end_ && HasClass(*p_, kNumber); ++p_) {
      Unit c = *p_;
      if (c >= '0' && c <= '9') {
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        ++count;
      } else {
        isDouble = isDouble || c == '.' || c == 'e' || c == 'E';
        plain = plain && c == '-' && p_ == start;
      }
    }
    if (plain && count > 0 && count <= 15) {
      double value = static_cast<double>(digits);
      if (*start == '-') value = -value;
      if (count <= 9) {
        JsonObject record(JsonObjectType::INT);
        record.numRefs = static_cast<int32_t>(*start == '-' ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits));
        record.val = value;
        return record;
      }
      return JsonObject(JsonObjectType::INT, value);
    }
    double value = 0;
    bool parsed;
    if constexpr (std::is_same_v<Unit, char16_t>) {
      parsed = NativeArrayStringExtensions::TryParseDouble(std::u16string_view(start, static_cast<size_t>(p_ - start)), value);
    } else {
      parsed = NativeArrayStringExtensions::TryParseDouble(
          std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start)), value);
    }
    if (!parsed) throw JsonException("Failed to parse number value");
    // A whole number beyond the range of a double sums to an infinity, which is no integer:
    // it is read as a double, as the reference ink runtime reads such a literal.
    return JsonObject(isDouble || !std::isfinite(value) ? JsonObjectType::DOUBLE : JsonObjectType::INT, value);
  }

  // The message shows the next 30 UTF-16 units of the input (fewer at its end).
  [[noreturn]] void Unhandled() {
    std::u16string next;
    if constexpr (std::is_same_v<Unit, char16_t>) {
      next.assign(p_, std::min<size_t>(30, static_cast<size_t>(end_ - p_)));
    } else {
      char16_t units[2];
      for (const uint8_t* p = p_; p < end_ && next.size() < 30;) {
        char32_t cp;
        p = Utf16Text::DecodeCodePoint(p, end_, cp);
        next.append(units, Utf16Text::WriteUnits(cp, units));
      }
      next.resize(std::min<size_t>(next.size(), 30));
    }
    throw JsonException("Unhandled object type in JSON: " + Utf16Text::ToUtf8(next));
  }

  // Reads a scalar onto the pending stack, or opens a container. Returns true when a whole
  // value is complete, false when a container was opened and its first value comes next.
  bool BeginValue() {
    if (p_ >= end_) Unhandled();
    switch (*p_) {
      case '"':
        ++p_;
        pending_.push_back(ReadStringBody());
        return true;
      case '[':
      case '{': {
        const bool dictionary = *p_ == '{';
        ++p_;
        SkipWhitespace();
        if (Match(dictionary ? '}' : ']')) {
          pending_.push_back(JsonObject(dictionary ? JsonObjectType::DICTIONARY : JsonObjectType::LIST));
          return true;
        }
        open_.push_back(OpenContainer{dictionary, static_cast<uint32_t>(pending_.size())});
        if (dictionary) ReadKey();
        return false;
      }
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      case '+': case '-': case '.': case 'e': case 'E':
        pending_.push_back(ReadNumber());
        return true;
      case 't':
        if (!MatchWord("true")) break;
        pending_.push_back(JsonObject(JsonObjectType::BOOL, true));
        return true;
      case 'f':
        if (!MatchWord("false")) break;
        pending_.push_back(JsonObject(JsonObjectType::BOOL, false));
        return true;
      case 'n':
        if (!MatchWord("null")) break;
        pending_.push_back(JsonObject(JsonObjectType::NULL_));
        return true;
      default:
        break;
    }
    Unhandled();
  }

  // Appends the innermost container's children to the table and leaves the container's own
  // record on the pending stack in their place.
  void Close(bool dictionary) {
    const uint32_t first = open_.back().firstPending;
    open_.pop_back();
    const uint32_t count = static_cast<uint32_t>(pending_.size()) - first;
    const int32_t start = nextId_;
    const JsonObject* children = pending_.data() + first;
    JsonObject record;
    if (dictionary) {
      for (uint32_t i = 0; i < count; i += 2) Place(children[i]);
      for (uint32_t i = 1; i < count; i += 2) Place(children[i]);
      record = JsonObject(JsonObjectType::DICTIONARY, start, static_cast<int32_t>(count / 2));
    } else {
      for (uint32_t i = 0; i < count; ++i) Place(children[i]);
      record = JsonObject(JsonObjectType::LIST, start, static_cast<int32_t>(count));
    }
    pending_.resize(first);
    pending_.push_back(record);
  }

  void ReadDocument() {
    for (;;) {
      if (!BeginValue()) continue;
      // A value is complete: carry on in the containers around it.
      for (;;) {
        if (open_.empty()) return;
        const bool dictionary = open_.back().dictionary;
        SkipWhitespace();
        if (Match(',')) {
          SkipWhitespace();
          if (dictionary) ReadKey();
          break;
        }
        if (dictionary)
          Require('}', "}");
        else
          Require(']', "]");
        Close(dictionary);
      }
    }
  }

  const Unit* const begin_;
  const Unit* p_;
  const Unit* const end_;
  char16_t* const outBase_;
  char16_t* out_;
  int32_t nextId_ = 0;
  engine::NativeList<JsonObject>& table_;
  // Records whose container is still open, and the open containers.
  std::vector<JsonObject>& pending_;
  std::vector<OpenContainer>& open_;
};

}  // namespace

const char* TypeName(JsonObjectType type) {
  switch (type) {
    case JsonObjectType::NONE: return "NONE";
    case JsonObjectType::DOUBLE: return "DOUBLE";
    case JsonObjectType::INT: return "INT";
    case JsonObjectType::BOOL: return "BOOL";
    case JsonObjectType::STRING: return "STRING";
    case JsonObjectType::LIST: return "LIST";
    case JsonObjectType::DICTIONARY: return "DICTIONARY";
    case JsonObjectType::NULL_: return "NULL";
  }
  return nullptr;
}

JsonObject::JsonObject(JsonObjectType type, double value) : objectType(type), val(value) {
  if (type == JsonObjectType::INT) numRefs = RoundToInt32(value);
}

ArrayString::Slice JsonObject::GetString(const ArrayString& stringData) const {
  return stringData.GetSlice(startRefId, numRefs);
}
ArrayString::Slice JsonObject::GetString(const JsonData& data) const { return GetString(data.jsonStringData); }

JsonObject JsonObject::GetElement(const JsonData& data, int i) const { return data.At(startRefId + i); }
JsonObject JsonObject::GetKey(const JsonData& data, int i) const { return data.At(startRefId + i); }
JsonObject JsonObject::GetValue(const JsonData& data, int i) const { return data.At(startRefId + numRefs + i); }

namespace {

template <typename Key>
bool FindValue(const JsonObject& dict, const JsonData& data, Key key, JsonObject& value) {
  if (dict.IsDict()) {
    for (int i = 0; i < dict.numRefs; ++i) {
      if (dict.GetKey(data, i).GetString(data).Equals(key)) {
        value = dict.GetValue(data, i);
        return true;
      }
    }
  }
  value = JsonObject();
  return false;
}

}  // namespace

bool JsonObject::HasKey(const JsonData& data, std::string_view key) const {
  JsonObject v;
  return FindValue(*this, data, key, v);
}
bool JsonObject::HasKey(const JsonData& data, std::u16string_view key) const {
  JsonObject v;
  return FindValue(*this, data, key, v);
}
JsonObject JsonObject::GetValue(const JsonData& data, std::string_view key) const {
  JsonObject v;
  FindValue(*this, data, key, v);
  return v;
}
JsonObject JsonObject::GetValue(const JsonData& data, std::u16string_view key) const {
  JsonObject v;
  FindValue(*this, data, key, v);
  return v;
}
bool JsonObject::TryGetValue(const JsonData& data, std::string_view key, JsonObject& value) const {
  return FindValue(*this, data, key, value);
}
bool JsonObject::TryGetValue(const JsonData& data, std::u16string_view key, JsonObject& value) const {
  return FindValue(*this, data, key, value);
}

std::string JsonObject::ToString() const {
  const char* name = TypeName(objectType);
  if (!name) return "JsonObject_invalid";
  std::string text = fmt::format("JsonObject_{}", name);
  switch (objectType) {
    case JsonObjectType::INT: return fmt::format("{} {}", text, GetInt());
    case JsonObjectType::DOUBLE: return fmt::format("{} {}", text, val);
    case JsonObjectType::BOOL: return fmt::format("{} {}", text, GetBool() ? "True" : "False");
    case JsonObjectType::STRING:
    case JsonObjectType::LIST:
    case JsonObjectType::DICTIONARY: return text + " ";
    default: return text;
  }
}

namespace {

// Diagnostics stop descending past this depth, so a deeply nested document cannot exhaust
// the stack while it is being printed.
constexpr int kMaxPrintDepth = 32;

void Describe(const JsonObject& o, const JsonData& data, int depth, std::string& out) {
  out += o.ToString();
  if (o.IsString()) {
    out += o.GetString(data).ToString();
  } else if (o.IsList() || o.IsDict()) {
    if (depth >= kMaxPrintDepth) {
      out += "...";
      return;
    }
    for (int i = 0; i < o.numRefs; ++i) {
      out += '\n';
      if (o.IsList()) {
        Describe(o.GetElement(data, i), data, depth + 1, out);
      } else {
        out += o.GetKey(data, i).GetString(data).ToString();
        out += "->";
        Describe(o.GetValue(data, i), data, depth + 1, out);
      }
    }
  }
}

}  // namespace

std::string JsonObject::ToString(const JsonData& data) const {
  std::string out;
  Describe(*this, data, 0, out);
  return out;
}

void JsonData::Dispose() {
  if (objects.IsCreated()) {
    KeepTable(objects);
    jsonStringData.Dispose();
  }
}

void ReleaseSpareBuffers() {
  if (Scratch* s = ThreadScratch()) *s = Scratch();
  SpareBlocks::ReleaseKept();
}

template <typename Unit>
JsonData JsonReader::Read(const Unit* text, size_t length) {
  // The parser's stacks come from the thread's scratch and go back to it afterwards.
  Scratch* kept = ThreadScratch();
  Scratch stacks;
  if (kept) {
    stacks.pending = std::move(kept->pending);
    stacks.open = std::move(kept->open);
  }
  struct PutBack {
    Scratch* kept;
    Scratch& stacks;
    ~PutBack() {
      if (!kept) return;
      kept->pending = std::move(stacks.pending);
      kept->open = std::move(stacks.open);
    }
  } putBack{kept, stacks};

  RootID = -1;
  readIndex = 0;
  nextObjectID = 0;
  try {
    objects = TakeTable(length / 8 + 16);
    // Room for the parser's block stores past the last unit written.
    jsonStringOutput = ArrayString::WithCapacity(length + 16);
    Parser<Unit> parser(text, length, jsonStringOutput.data(), objects, stacks);
    RootID = parser.Run();
    readIndex = static_cast<int32_t>(parser.position());
    nextObjectID = parser.nextObjectID();
    jsonStringOutput.SetLength(parser.written());
    JsonData data;
    data.RootID = RootID;
    data.objects = std::move(objects);
    data.jsonStringData = std::move(jsonStringOutput);
    return data;
  } catch (...) {
    KeepTable(objects);
    jsonStringOutput.Dispose();
    throw;
  }
}

JsonData JsonReader::ReadJsonData(ArrayString jsonString) {
  jsonStringData = std::move(jsonString);
  try {
    JsonData data = Read(jsonStringData.data(), static_cast<size_t>(jsonStringData.Length()));
    jsonStringData.Dispose();
    return data;
  } catch (...) {
    jsonStringData.Dispose();
    throw;
  }
}

JsonData JsonReader::ReadJsonData(std::string_view utf8) {
  // Offsets are 32-bit: a text too long for them goes through its conversion, which refuses
  // one of more units than that.
  if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return ReadJsonData(ArrayString(utf8));
  return Read(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

JsonData JsonReader::ReadJsonData(std::u16string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return ReadJsonData(ArrayString(text));
  return Read(text.data(), text.size());
}

}  // namespace game::NativeJson
