#include "game/core/native_text/native_json.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "game/core/native_text/native_array_string_extensions.h"
#include "game/core/native_text/utf16_text.h"

namespace game::NativeJson {

namespace {

bool IsWhitespace(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }

bool IsNumberChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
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

// Reads one document. Containers are tracked on an explicit stack, so nesting depth is
// limited by memory, not by the thread's stack.
class Parser {
 public:
  explicit Parser(JsonReader& r)
      : r_(r), text_(r.jsonStringData.data()), length_(r.jsonStringData.Length()), out_(r.jsonStringOutput.data()) {
    pending_.reserve(64);
    open_.reserve(16);
  }

  void Run() {
    SkipWhitespace();
    ReadDocument();
    JsonObject root = pending_[0];
    r_.RootID = Place(root);
  }

  int32_t written() const { return written_; }

 private:
  bool AtEnd() const { return r_.readIndex >= length_; }
  char16_t Peek() const { return text_[r_.readIndex]; }

  void SkipWhitespace() {
    while (!AtEnd() && IsWhitespace(Peek())) ++r_.readIndex;
  }

  // Advances past `c` when it is next; the end of the input matches nothing.
  bool Match(char16_t c) {
    if (AtEnd() || Peek() != c) return false;
    ++r_.readIndex;
    return true;
  }

  bool MatchWord(std::u16string_view word) {
    if (length_ - r_.readIndex < static_cast<int32_t>(word.size())) return false;
    if (std::memcmp(text_ + r_.readIndex, word.data(), word.size() * sizeof(char16_t)) != 0) return false;
    r_.readIndex += static_cast<int32_t>(word.size());
    return true;
  }

  [[noreturn]] void Expected(std::string_view token) {
    throw JsonException(fmt::format("Expected {} at offset {}", token, r_.readIndex));
  }

  void Require(char16_t c, std::string_view token) {
    if (!Match(c)) Expected(token);
  }

  int32_t Place(JsonObject record) {
    record.ID = r_.nextObjectID++;
    r_.objects.Add(record);
    return record.ID;
  }

  // After the opening quote: characters up to the next unescaped quote.
  JsonObject ReadStringBody() {
    int32_t start = written_;
    int32_t i = r_.readIndex;
    char16_t* out = out_ + written_;
    while (i < length_) {
      char16_t c = text_[i];
      if (c == u'"') break;
      ++i;
      if (c == u'\\') {
        if (i >= length_) break;
        c = text_[i++];
        if (c == u'r') continue;
        if (c == u'n') c = u'\n';
      }
      *out++ = c;
    }
    r_.readIndex = i;
    written_ = static_cast<int32_t>(out - out_);
    Require(u'"', "\"");
    return JsonObject(JsonObjectType::STRING, start, written_ - start);
  }

  void ReadKey() {
    Require(u'"', "\"");
    pending_.push_back(ReadStringBody());
    SkipWhitespace();
    Require(u':', ":");
    SkipWhitespace();
  }

  JsonObject ReadNumber() {
    int32_t start = r_.readIndex;
    bool isDouble = false;
    while (!AtEnd() && IsNumberChar(Peek())) {
      char16_t c = Peek();
      isDouble = isDouble || c == u'.' || c == u'e' || c == u'E';
      ++r_.readIndex;
    }
    double value = 0;
    if (!NativeArrayStringExtensions::TryParseDouble(
            std::u16string_view(text_ + start, static_cast<size_t>(r_.readIndex - start)), value))
      throw JsonException("Failed to parse number value");
    // A whole number beyond the range of a double sums to an infinity, which is no integer:
    // it is read as a double, as the reference ink runtime reads such a literal.
    return JsonObject(isDouble || !std::isfinite(value) ? JsonObjectType::DOUBLE : JsonObjectType::INT, value);
  }

  [[noreturn]] void Unhandled() {
    int32_t n = std::min<int32_t>(30, length_ - r_.readIndex);
    std::u16string_view next(text_ + r_.readIndex, static_cast<size_t>(std::max<int32_t>(n, 0)));
    throw JsonException("Unhandled object type in JSON: " + Utf16Text::ToUtf8(next));
  }

  // Reads a scalar onto the pending stack, or opens a container. Returns true when a whole
  // value is complete, false when a container was opened and its first value comes next.
  bool BeginValue() {
    if (AtEnd()) Unhandled();
    char16_t c = Peek();
    if (c == u'"') {
      ++r_.readIndex;
      pending_.push_back(ReadStringBody());
      return true;
    }
    if (c == u'[' || c == u'{') {
      bool dictionary = c == u'{';
      ++r_.readIndex;
      SkipWhitespace();
      if (Match(dictionary ? u'}' : u']')) {
        pending_.push_back(JsonObject(dictionary ? JsonObjectType::DICTIONARY : JsonObjectType::LIST));
        return true;
      }
      open_.push_back(OpenContainer{dictionary, static_cast<uint32_t>(pending_.size())});
      SkipWhitespace();
      if (dictionary) ReadKey();
      return false;
    }
    if (IsNumberChar(c)) {
      pending_.push_back(ReadNumber());
      return true;
    }
    if (MatchWord(u"true")) {
      pending_.push_back(JsonObject(JsonObjectType::BOOL, true));
      return true;
    }
    if (MatchWord(u"false")) {
      pending_.push_back(JsonObject(JsonObjectType::BOOL, false));
      return true;
    }
    if (MatchWord(u"null")) {
      pending_.push_back(JsonObject(JsonObjectType::NULL_));
      return true;
    }
    Unhandled();
  }

  // Appends the innermost container's children to the table and leaves the container's own
  // record on the pending stack in their place.
  void Close() {
    OpenContainer c = open_.back();
    open_.pop_back();
    uint32_t first = c.firstPending;
    uint32_t count = static_cast<uint32_t>(pending_.size()) - first;
    int32_t start = r_.nextObjectID;
    JsonObject record;
    if (c.dictionary) {
      for (uint32_t i = 0; i < count; i += 2) Place(pending_[first + i]);
      for (uint32_t i = 1; i < count; i += 2) Place(pending_[first + i]);
      record = JsonObject(JsonObjectType::DICTIONARY, start, static_cast<int32_t>(count / 2));
    } else {
      for (uint32_t i = 0; i < count; ++i) Place(pending_[first + i]);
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
        bool dictionary = open_.back().dictionary;
        SkipWhitespace();
        if (Match(u',')) {
          SkipWhitespace();
          if (dictionary) ReadKey();
          break;
        }
        if (dictionary)
          Require(u'}', "}");
        else
          Require(u']', "]");
        Close();
      }
    }
  }

  JsonReader& r_;
  const char16_t* text_;
  int32_t length_;
  char16_t* out_;
  int32_t written_ = 0;
  // Records whose container is still open, and the open containers: working state only.
  std::vector<JsonObject> pending_;
  std::vector<OpenContainer> open_;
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
    objects.Dispose();
    jsonStringData.Dispose();
  }
}

JsonData JsonReader::ReadJsonData(ArrayString jsonString) {
  jsonStringData = std::move(jsonString);
  objects = engine::NativeList<JsonObject>(static_cast<size_t>(jsonStringData.Length() / 8 + 16));
  jsonStringOutput = engine::NativeList<char16_t>(static_cast<size_t>(jsonStringData.Length()) + 1);
  RootID = -1;
  readIndex = 0;
  nextObjectID = 0;
  try {
    Parser parser(*this);
    parser.Run();
    jsonStringData.Dispose();
    JsonData data;
    data.RootID = RootID;
    data.jsonStringData = ArrayString(std::u16string_view(jsonStringOutput.data(), static_cast<size_t>(parser.written())));
    jsonStringOutput.Dispose();
    data.objects = std::move(objects);
    return data;
  } catch (...) {
    jsonStringData.Dispose();
    if (jsonStringOutput.IsCreated()) jsonStringOutput.Dispose();
    if (objects.IsCreated()) objects.Dispose();
    throw;
  }
}

JsonData JsonReader::ReadJsonData(std::string_view utf8) { return ReadJsonData(ArrayString(utf8)); }
JsonData JsonReader::ReadJsonData(std::u16string_view text) { return ReadJsonData(ArrayString(text)); }

}  // namespace game::NativeJson
