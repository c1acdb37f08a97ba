/*
 * Turns JSON text into a tree of JsonValue nodes and back, and lets such a tree be read through
 * JsonView. SimpleJson::Parse hands the text to a Parser whose methods call one another
 * recursively over one shared cursor; a failure at whatever depth throws JsonParseError and drops
 * the partial tree. ToText walks a tree the other way through WriteValue, which leaves strings and
 * numbers to the SimpleJson Write functions. Both directions agree that a dot or an exponent marks
 * a Float, so the writer puts one on floats. SimpleJsonView uses node addresses as handles, so the
 * tree has to stay unchanged while handles are in use.
 */
#include "platform/ink/simple_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/ink/number_format.h"

namespace platform::ink {

JsonValue JsonValue::MakeBool(bool b) {
  JsonValue v;
  v.kind_ = JsonKind::Bool;
  v.bool_ = b;
  return v;
}
JsonValue JsonValue::MakeInt(int64_t i) {
  JsonValue v;
  v.kind_ = JsonKind::Int;
  v.int_ = i;
  return v;
}
JsonValue JsonValue::MakeFloat(double d) {
  JsonValue v;
  v.kind_ = JsonKind::Float;
  v.number_ = d;
  return v;
}
JsonValue JsonValue::MakeString(std::string s) {
  JsonValue v;
  v.kind_ = JsonKind::String;
  v.string_ = std::move(s);
  return v;
}
JsonValue JsonValue::MakeArray() {
  JsonValue v;
  v.kind_ = JsonKind::Array;
  return v;
}
JsonValue JsonValue::MakeObject() {
  JsonValue v;
  v.kind_ = JsonKind::Object;
  return v;
}

// Linear search in member order, so with duplicate names the first one wins. The pointer leads
// into members_ and dies when a member is added.
const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind_ != JsonKind::Object) return nullptr;
  for (const auto& m : members_)
    if (m.first == key) return &m.second;
  return nullptr;
}

namespace {

// Whether a number literal that a double cannot hold is too large for it (an infinity, as
// the reference reads it) rather than too small (zero): the decimal exponent of its first
// significant digit, shifted by its own exponent, tells which.
bool BeyondLargestDouble(std::string_view literal) {
  // Works on the spelling, as the value itself cannot be held: magnitude becomes the power of ten
  // of the first non-zero digit.
  size_t i = 0;
  auto digit = [&] { return i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; };
  if (i < literal.size() && literal[i] == '-') ++i;
  bool significant = false;
  int64_t magnitude = 0;
  // "00123" skips two zeros, then counts the two digits after the 1, giving magnitude 2.
  for (; digit(); ++i)
    if (significant)
      ++magnitude;
    else if (literal[i] != '0')
      significant = true;
  if (i < literal.size() && literal[i] == '.') {
    ++i;
    // Without a significant digit before the dot, the zeros after it give a negative power:
    // "0.001" has two, so magnitude is -3. Fraction digits after a significant digit change
    // nothing.
    int64_t zeros = 0;
    for (; digit(); ++i)
      if (!significant) {
        if (literal[i] == '0') {
          ++zeros;
        } else {
          significant = true;
          magnitude = -(zeros + 1);
        }
      }
  }
  int64_t exponent = 0;
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    ++i;
    bool negative = i < literal.size() && literal[i] == '-';
    if (i < literal.size() && (literal[i] == '-' || literal[i] == '+')) ++i;
    // The cap keeps a very long exponent from overflowing int64_t while leaving it far outside a
    // double's range.
    for (; digit(); ++i) exponent = std::min<int64_t>(exponent * 10 + (literal[i] - '0'), 1'000'000'000'000);
    if (negative) exponent = -exponent;
  }
  // Zero is a sufficient dividing line because the caller asks only about literals already found
  // out of range. A 1 with 400 zeros and "e-5" gives 400 - 5 = 395, too large; "1e-400" gives
  // -400, too small.
  return significant && magnitude + exponent > 0;
}

// Each Parse method starts with pos_ on the first character of its construct and leaves it just
// past the last one. The text is viewed, not copied, so it must outlive the parser.
class Parser {
 public:
  // The mark is skipped by moving pos_, so reported offsets still count its three bytes.
  explicit Parser(std::string_view text) : s_(text) {
    if (s_.size() >= 3 && static_cast<unsigned char>(s_[0]) == 0xEF && static_cast<unsigned char>(s_[1]) == 0xBB &&
        static_cast<unsigned char>(s_[2]) == 0xBF)
      pos_ = 3;
  }

  JsonValue Document() {
    SkipSpace();
    JsonValue v = ParseValue(0);
    SkipSpace();
    if (pos_ != s_.size()) Fail("unexpected text after the JSON value");
    return v;
  }

 private:
  // The offset is wherever the cursor stands: methods that advance while reading a character
  // report the position just after it.
  [[noreturn]] void Fail(const std::string& what) const {
    throw JsonParseError("JSON parse error at offset " + std::to_string(pos_) + ": " + what);
  }

  void SkipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        ++pos_;
      else
        break;
    }
  }

  // Near the end of the text substr returns a shorter piece, which compares unequal. What follows
  // the word is left to the caller: "truex" yields true, then fails on the x.
  bool Literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      return true;
    }
    return false;
  }

  JsonValue ParseValue(int depth) {
    // Depth is 0 at the top and grows by one per array or object, so the check bounds the
    // recursion and with it the native stack.
    if (depth > SimpleJson::kMaxDepth) Fail("nesting too deep");
    if (pos_ >= s_.size()) Fail("unexpected end of text");
    char c = s_[pos_];
    switch (c) {
      case '{': return ParseObject(depth);
      case '[': return ParseArray(depth);
      case '"': return JsonValue::MakeString(ParseString());
      case 't':
        if (Literal("true")) return JsonValue::MakeBool(true);
        break;
      case 'f':
        if (Literal("false")) return JsonValue::MakeBool(false);
        break;
      case 'n':
        if (Literal("null")) return JsonValue();
        break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
    }
    // A failed Literal leaves the cursor alone, so the offset points at the start of the misspelt
    // word.
    Fail(std::string("unexpected character '") + c + "'");
  }

  JsonValue ParseObject(int depth) {
    ++pos_;
    JsonValue obj = JsonValue::MakeObject();
    SkipSpace();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return obj;
    }
    for (;;) {
      SkipSpace();
      // Also reached after a comma, which is why {"a":1,} is refused.
      if (pos_ >= s_.size() || s_[pos_] != '"') Fail("expected a member name");
      std::string key = ParseString();
      SkipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') Fail("expected ':'");
      ++pos_;
      SkipSpace();
      obj.Add(std::move(key), ParseValue(depth + 1));
      SkipSpace();
      if (pos_ >= s_.size()) Fail("unexpected end of text in an object");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        return obj;
      }
      Fail("expected ',' or '}'");
    }
  }

  JsonValue ParseArray(int depth) {
    ++pos_;
    JsonValue arr = JsonValue::MakeArray();
    SkipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return arr;
    }
    // Elements gather on a stack shared by all arrays being read, then move into an
    // array of exactly their number: no regrowing of large element vectors.
    size_t base = stack_.size();
    for (;;) {
      SkipSpace();
      // A nested array trims stack_ back to its own base before it returns, so the push lands
      // right behind this array's earlier elements. For [1,[2,3],4] the inner base is 1; 2 and 3
      // sit at indices 1 and 2, are moved out, and the finished inner array takes index 1.
      stack_.push_back(ParseValue(depth + 1));
      SkipSpace();
      if (pos_ >= s_.size()) Fail("unexpected end of text in an array");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        auto& elements = arr.elements();
        elements.reserve(stack_.size() - base);
        for (size_t i = base; i < stack_.size(); ++i) elements.push_back(std::move(stack_[i]));
        // Drops the moved-from slots but keeps the capacity for later arrays.
        stack_.resize(base);
        return arr;
      }
      Fail("expected ',' or ']'");
    }
  }

  // The lead byte carries the top bits, the following bytes six bits each: U+00E9 gives 0xC0 | 3
  // and 0x80 | 0x29, the bytes C3 A9.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  uint32_t Hex4() {
    if (pos_ + 4 > s_.size()) Fail("truncated \\u escape");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<uint32_t>(c - 'A' + 10);
      else
        Fail("bad \\u escape");
    }
    return v;
  }

  std::string ParseString() {
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) Fail("unterminated string");
      char c = s_[pos_++];
      if (c == '"') return out;
      // Without the cast, a UTF-8 byte could be negative where char is signed and would be taken
      // for a control character.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) Fail("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = Hex4();
          // A high surrogate is joined with a low one right behind it: D83D and DE00 give 0x10000
          // + (0x3D << 10) + 0x200 = 0x1F600. The length test makes sure a whole six-character
          // escape is there.
          if (cp >= 0xD800 && cp <= 0xDBFF && pos_ + 6 <= s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
            // If the second escape is no low surrogate, the cursor goes back so that the main loop
            // decodes it by itself.
            size_t save = pos_;
            pos_ += 2;
            uint32_t lo = Hex4();
            if (lo >= 0xDC00 && lo <= 0xDFFF)
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            else
              pos_ = save;
          }
          AppendUtf8(out, cp);  // a lone surrogate is kept as its own three-byte form
          break;
        }
        default: Fail("bad escape");
      }
    }
  }

  JsonValue ParseNumber() {
    size_t start = pos_;
    bool isFloat = false;
    if (s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size() || !(s_[pos_] >= '0' && s_[pos_] <= '9')) Fail("bad number");
    // A leading zero stands alone: "01" ends here after the 0, and the caller then refuses the 1.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      isFloat = true;
      ++pos_;
      if (pos_ >= s_.size() || !(s_[pos_] >= '0' && s_[pos_] <= '9')) Fail("bad number");
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      isFloat = true;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (pos_ >= s_.size() || !(s_[pos_] >= '0' && s_[pos_] <= '9')) Fail("bad number");
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    const char* b = s_.data() + start;
    const char* e = s_.data() + pos_;
    if (!isFloat) {
      int64_t i = 0;
      // Plain integers that fit 64 bits return here; 123456789012345678901234 does not fit and
      // falls through to be read as a double.
      auto r = std::from_chars(b, e, i);
      if (r.ec == std::errc() && r.ptr == e) return JsonValue::MakeInt(i);
      // Too large for 64 bits: keep it as a number all the same.
    }
    double d = 0;
    auto r = std::from_chars(b, e, d);
    // from_chars reports overflow and underflow with the same code and leaves d untouched, so the
    // spelling has to decide between them.
    if (r.ec == std::errc::result_out_of_range) {
      // Out-of-range literals stand for infinities, or vanish to zero.
      bool neg = *b == '-';
      d = BeyondLargestDouble(std::string_view(b, static_cast<size_t>(e - b))) ? (neg ? -HUGE_VAL : HUGE_VAL) : 0.0;
    } else if (r.ec != std::errc()) {
      Fail("bad number");
    }
    return JsonValue::MakeFloat(d);
  }

  std::string_view s_;
  size_t pos_ = 0;
  // Finished elements of the arrays still open, outermost first; each ParseArray call owns the
  // part from its base upwards.
  std::vector<JsonValue> stack_;
};

// Appends compact text, without blanks, in stored member order. The recursion is as deep as the
// tree.
void WriteValue(std::string& out, const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null: out += "null"; break;
    case JsonKind::Bool: out += v.AsBool() ? "true" : "false"; break;
    case JsonKind::Int: SimpleJson::WriteInt(out, v.AsInt()); break;
    case JsonKind::Float: SimpleJson::WriteFloat(out, v.AsNumber()); break;
    case JsonKind::String: SimpleJson::WriteString(out, v.AsString()); break;
    case JsonKind::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : v.elements()) {
        if (!first) out += ',';
        first = false;
        WriteValue(out, e);
      }
      out += ']';
      break;
    }
    case JsonKind::Object: {
      out += '{';
      bool first = true;
      for (const auto& m : v.members()) {
        if (!first) out += ',';
        first = false;
        SimpleJson::WriteString(out, m.first);
        out += ':';
        WriteValue(out, m.second);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

JsonValue SimpleJson::Parse(std::string_view text) { return Parser(text).Document(); }

JsonValue SimpleJson::TextToDictionary(std::string_view text) {
  // The whole text is parsed before the kind is looked at, so malformed text is reported as such
  // first.
  JsonValue v = Parse(text);
  if (v.kind() != JsonKind::Object) throw JsonParseError("JSON parse error: expected an object at the top level");
  return v;
}

std::string SimpleJson::ToText(const JsonValue& value) {
  std::string out;
  WriteValue(out, value);
  return out;
}

void SimpleJson::WriteString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void SimpleJson::WriteInt(std::string& out, int64_t i) {
  // The longest value, -9223372036854775808, takes 20 characters; to_chars adds no terminator,
  // hence the append up to r.ptr.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, r.ptr);
}

void SimpleJson::WriteFloat(std::string& out, double d) {
  // JSON has no spelling for NaN, so it is written as zero and reads back as 0.0.
  if (std::isnan(d)) {
    out += "0.0";
    return;
  }
  if (std::isinf(d)) {
    out += d < 0 ? "-1e+999" : "1e+999";
    return;
  }
  // The search begins where this number does, because a dot or an e in text already in out would
  // hide a missing one: 7 is spelled "7" and becomes "7.0".
  size_t start = out.size();
  AppendNumber(out, d);
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

size_t SimpleJsonView::Count(Node node) const {
  const JsonValue& v = At(node);
  return v.kind() == JsonKind::Array ? v.elements().size() : v.kind() == JsonKind::Object ? v.members().size() : 0;
}
JsonView::Node SimpleJsonView::Element(Node array, size_t index) const {
  // The index is not checked: it must be below Count, and the node must be an array.
  return reinterpret_cast<Node>(&At(array).elements()[index]);
}
std::string_view SimpleJsonView::Key(Node object, size_t index, std::string&) const {
  // The view points into the tree itself, so the scratch string stays unused.
  return At(object).members()[index].first;
}
JsonView::Node SimpleJsonView::Member(Node object, size_t index) const {
  return reinterpret_cast<Node>(&At(object).members()[index].second);
}

}  // namespace platform::ink
