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

// The characters of a number: digits, signs, points and exponent letters.
constexpr std::array<bool, 128> MakeNumberChars() {
  std::array<bool, 128> c{};
  for (char x : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '.', 'e', 'E'})
    c[static_cast<size_t>(x)] = true;
  return c;
}
constexpr std::array<bool, 128> kNumberChars = MakeNumberChars();

template <typename Unit>
bool IsNumberChar(Unit c) {
  return c < 128 && kNumberChars[c];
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

#if defined(__GNUC__)
#define AERIE_INLINE __attribute__((always_inline))
#else
#define AERIE_INLINE
#endif

// Reads one document of UTF-16 units (Unit char16_t) or UTF-8 bytes (Unit uint8_t). The
// UTF-8 form reads the document that its UTF-16 conversion is: structure and numbers are
// ASCII, which the conversion keeps byte for unit, and string characters are decoded as
// they are copied out.
//
// Records whose container is still open wait on the pending stack; the open containers are
// on a second stack, so nesting depth is limited by memory, not by the thread's stack. The
// whole document is read by one function whose position, output and stack tops are local
// variables, which the compiler keeps in registers; the helpers it calls inline take them
// by reference, and only the error paths leave the function.
template <typename Unit>
class Parser {
 public:
  Parser(const Unit* text, size_t length, char16_t* out, engine::NativeList<JsonObject>& table, Scratch& scratch)
      : begin_(text),
        end_(text + length),
        outBase_(out),
        table_(table),
        pending_(scratch.pending),
        open_(scratch.open) {
    if (pending_.size() < 64) pending_.resize(64);
    if (open_.size() < 16) open_.resize(16);
  }

  // Reads the document and returns the root's index.
  int32_t Run() {
    const Unit* p = begin_;
    char16_t* out = outBase_;
    JsonObject* pending = pending_.data();
    size_t pendingSize = 0;
    size_t pendingCapacity = pending_.size();
    OpenContainer* open = open_.data();
    size_t openSize = 0;
    size_t openCapacity = open_.size();
    bool inDictionary = false;

    auto push = [&](const JsonObject& record) AERIE_INLINE {
      if (pendingSize == pendingCapacity) pending = Grow(pending_, pendingCapacity);
      pending[pendingSize++] = record;
    };
    auto readKey = [&]() AERIE_INLINE {
      if (p >= end_ || *p != '"') Expected(p, "\"");
      ++p;
      push(ReadString(p, out));
      SkipWhitespace(p);
      if (p >= end_ || *p != ':') Expected(p, ":");
      ++p;
      SkipWhitespace(p);
    };

    SkipWhitespace(p);
    for (;;) {
      // A value starts at p.
      if (p >= end_) Unhandled(p);
      const Unit c = *p;
      if (c == '"') {
        ++p;
        push(ReadString(p, out));
      } else if (c == '[' || c == '{') {
        const bool dictionary = c == '{';
        ++p;
        SkipWhitespace(p);
        if (p < end_ && *p == (dictionary ? '}' : ']')) {
          ++p;
          push(JsonObject(dictionary ? JsonObjectType::DICTIONARY : JsonObjectType::LIST));
        } else {
          if (openSize == openCapacity) open = Grow(open_, openCapacity);
          open[openSize++] = OpenContainer{dictionary, static_cast<uint32_t>(pendingSize)};
          inDictionary = dictionary;
          if (dictionary) readKey();
          continue;
        }
      } else if (IsNumberChar(c)) {
        push(ReadNumber(p));
      } else if (c == 't' && MatchWord(p, "true")) {
        push(JsonObject(JsonObjectType::BOOL, true));
      } else if (c == 'f' && MatchWord(p, "false")) {
        push(JsonObject(JsonObjectType::BOOL, false));
      } else if (c == 'n' && MatchWord(p, "null")) {
        push(JsonObject(JsonObjectType::NULL_));
      } else {
        Unhandled(p);
      }

      // A value is complete: carry on in the containers around it.
      for (;;) {
        if (openSize == 0) {
          written_ = static_cast<size_t>(out - outBase_);
          position_ = static_cast<size_t>(p - begin_);
          return Place(pending[0]);
        }
        SkipWhitespace(p);
        if (p < end_ && *p == ',') {
          ++p;
          SkipWhitespace(p);
          if (inDictionary) readKey();
          break;
        }
        if (p >= end_ || *p != (inDictionary ? '}' : ']')) Expected(p, inDictionary ? "}" : "]");
        ++p;
        // The children go to the table, the container's own record takes their place.
        const size_t first = open[--openSize].firstPending;
        const JsonObject record = PlaceChildren(pending + first, pendingSize - first, inDictionary);
        pendingSize = first;
        push(record);
        inDictionary = openSize > 0 && open[openSize - 1].dictionary;
      }
    }
  }

  size_t written() const { return written_; }
  size_t position() const { return position_; }
  int32_t nextObjectID() const { return static_cast<int32_t>(table_.Length()); }

 private:
  // The storage doubled; returns its new start.
  template <typename T>
  static T* Grow(std::vector<T>& storage, size_t& capacity) {
    storage.resize(capacity * 2);
    capacity = storage.size();
    return storage.data();
  }

  // Tab, line feed, carriage return and space, as bits of a mask of the characters to 32.
  static bool IsSpace(Unit c) { return c <= ' ' && ((0x100002600ull >> c) & 1) != 0; }

  // Stories are mostly written without whitespace: one comparison tells.
  AERIE_INLINE void SkipWhitespace(const Unit*& p) const {
    if (p < end_ && *p <= ' ') {
      while (p < end_ && IsSpace(*p)) ++p;
    }
  }

  // The word's letters alone are matched, whatever follows them.
  bool MatchWord(const Unit*& p, std::string_view word) const {
    if (static_cast<size_t>(end_ - p) < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (p[i] != static_cast<Unit>(word[i])) return false;
    p += word.size();
    return true;
  }

  int32_t Place(JsonObject record) {
    record.ID = static_cast<int32_t>(table_.Length());
    table_.Add(record);
    return record.ID;
  }

  // Appends a closed container's children to the table (a dictionary's keys first, then its
  // values) and returns the container's record.
  AERIE_INLINE JsonObject PlaceChildren(const JsonObject* children, size_t count, bool dictionary) {
    const int32_t start = static_cast<int32_t>(table_.Length());
    if (dictionary) {
      for (size_t i = 0; i < count; i += 2) Place(children[i]);
      for (size_t i = 1; i < count; i += 2) Place(children[i]);
      return JsonObject(JsonObjectType::DICTIONARY, start, static_cast<int32_t>(count / 2));
    }
    for (size_t i = 0; i < count; ++i) Place(children[i]);
    return JsonObject(JsonObjectType::LIST, start, static_cast<int32_t>(count));
  }

  // The position in UTF-16 units, as error messages give it.
  size_t Offset(const Unit* at) const {
    const size_t position = static_cast<size_t>(at - begin_);
    if constexpr (std::is_same_v<Unit, char16_t>) {
      return position;
    } else {
      return Utf16Text::CountUnits(std::string_view(reinterpret_cast<const char*>(begin_), position));
    }
  }

  [[noreturn]] void Expected(const Unit* at, std::string_view token) const {
    throw JsonException(fmt::format("Expected {} at offset {}", token, Offset(at)));
  }

  // The message shows the next 30 UTF-16 units of the input (fewer at its end).
  [[noreturn]] void Unhandled(const Unit* at) const {
    std::u16string next;
    if constexpr (std::is_same_v<Unit, char16_t>) {
      next.assign(at, std::min<size_t>(30, static_cast<size_t>(end_ - at)));
    } else {
      char16_t units[2];
      for (const uint8_t* q = at; q < end_ && next.size() < 30;) {
        char32_t cp;
        q = Utf16Text::DecodeCodePoint(q, end_, cp);
        next.append(units, Utf16Text::WriteUnits(cp, units));
      }
      next.resize(std::min<size_t>(next.size(), 30));
    }
    throw JsonException("Unhandled object type in JSON: " + Utf16Text::ToUtf8(next));
  }

  // After the opening quote: characters up to the next unescaped quote, and the quote.
  AERIE_INLINE JsonObject ReadString(const Unit*& p, char16_t*& out) const {
    const int32_t start = static_cast<int32_t>(out - outBase_);
    if constexpr (std::is_same_v<Unit, char16_t>) {
      ReadUnits(p, out);
    } else {
      ReadUtf8(p, out);
    }
    if (p >= end_ || *p != '"') Expected(p, "\"");
    ++p;
    return JsonObject(JsonObjectType::STRING, start, static_cast<int32_t>(out - outBase_) - start);
  }

  // A backslash takes the next character, except that r is dropped and n is a line feed.
  // Blocks without a quote or a backslash are copied whole: each block is stored before it is
  // tested, which the string text's room allows, since the text written never runs ahead of
  // the input read.
  AERIE_INLINE void ReadUnits(const char16_t*& pRef, char16_t*& outRef) const {
    const char16_t* p = pRef;
    char16_t* out = outRef;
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
    pRef = p;
    outRef = out;
  }

  // The same over UTF-8 bytes, widened to units on the way; a byte outside ASCII stops the
  // block and its character is decoded on its own.
  AERIE_INLINE void ReadUtf8(const uint8_t*& pRef, char16_t*& outRef) const {
    const uint8_t* p = pRef;
    char16_t* out = outRef;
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
    pRef = p;
    outRef = out;
  }

  JsonObject ReadNumber(const Unit*& p) const {
    const Unit* start = p;
    // A run of digits, with a minus sign at most in front, is a whole number that the
    // conversion sums exactly while it has at most 15 digits: read it here directly.
    bool plain = true;
    bool isDouble = false;
    uint64_t digits = 0;
    int count = 0;
    for (; p < end_ && IsNumberChar(*p); ++p) {
      const Unit c = *p;
      if (c >= '0' && c <= '9') {
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        ++count;
      } else {
        isDouble = isDouble || c == '.' || c == 'e' || c == 'E';
        plain = plain && c == '-' && p == start;
      }
    }
    if (plain && count > 0 && count <= 15) {
      const bool negative = *start == '-';
      double value = static_cast<double>(digits);
      if (negative) value = -value;
      if (count > 9) return JsonObject(JsonObjectType::INT, value);
      JsonObject record(JsonObjectType::INT);
      record.numRefs = static_cast<int32_t>(negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits));
      record.val = value;
      return record;
    }
    double value = 0;
    bool parsed;
    if constexpr (std::is_same_v<Unit, char16_t>) {
      parsed = NativeArrayStringExtensions::TryParseDouble(std::u16string_view(start, static_cast<size_t>(p - start)),
                                                           value);
    } else {
      parsed = NativeArrayStringExtensions::TryParseDouble(
          std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)), value);
    }
    if (!parsed) throw JsonException("Failed to parse number value");
    // A whole number beyond the range of a double sums to an infinity, which is no integer:
    // it is read as a double, as the reference ink runtime reads such a literal.
    return JsonObject(isDouble || !std::isfinite(value) ? JsonObjectType::DOUBLE : JsonObjectType::INT, value);
  }

  const Unit* const begin_;
  const Unit* const end_;
  char16_t* const outBase_;
  engine::NativeList<JsonObject>& table_;
  std::vector<JsonObject>& pending_;
  std::vector<OpenContainer>& open_;
  size_t written_ = 0;
  size_t position_ = 0;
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
    // Compiled stories hold a record for every five or six characters: room for one per five
    // reads a story without growing the table on the way.
    objects = TakeTable(length / 5 + 16);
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
