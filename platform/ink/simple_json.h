#pragma once
// The runtime's own small JSON reader and writer.
//
// Used for saved story state (text to dictionary and back) and, through JsonView, to read
// compiled stories when no other parser is at hand. The reader keeps object member order
// and number spelling (Int versus Float); it refuses malformed text with a JsonParseError
// that names the offset, and never recurses deeper than kMaxDepth.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ink/json_view.h"
#include "platform/ink/number_format.h"

namespace platform::ink {

class JsonParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonValue {
 public:
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;
  static JsonValue MakeBool(bool b);
  static JsonValue MakeInt(int64_t i);
  static JsonValue MakeFloat(double d);
  static JsonValue MakeString(std::string s);
  static JsonValue MakeArray();
  static JsonValue MakeObject();

  JsonKind kind() const { return kind_; }
  bool IsNull() const { return kind_ == JsonKind::Null; }
  bool IsNumber() const { return kind_ == JsonKind::Int || kind_ == JsonKind::Float; }
  bool AsBool() const { return bool_; }
  int64_t AsInt() const { return kind_ == JsonKind::Float ? ToInt64(number_) : int_; }
  double AsNumber() const { return kind_ == JsonKind::Int ? static_cast<double>(int_) : number_; }
  const std::string& AsString() const { return string_; }

  const std::vector<JsonValue>& elements() const { return elements_; }
  std::vector<JsonValue>& elements() { return elements_; }
  const std::vector<Member>& members() const { return members_; }
  std::vector<Member>& members() { return members_; }

  // The member named `key`, or null when absent or when this is not an object.
  const JsonValue* Find(std::string_view key) const;
  void Add(std::string key, JsonValue value) { members_.emplace_back(std::move(key), std::move(value)); }
  void Push(JsonValue value) { elements_.push_back(std::move(value)); }

 private:
  JsonKind kind_ = JsonKind::Null;
  bool bool_ = false;
  int64_t int_ = 0;
  double number_ = 0;
  std::string string_;
  std::vector<JsonValue> elements_;
  std::vector<Member> members_;
};

class SimpleJson {
 public:
  static constexpr int kMaxDepth = 2000;

  // Parses a whole document (a leading byte-order mark is skipped); throws JsonParseError.
  static JsonValue Parse(std::string_view text);
  // Parses text that must hold an object: the saved-state dictionary.
  static JsonValue TextToDictionary(std::string_view text);
  static std::string ToText(const JsonValue& value);

  // Appends the JSON spelling of a string (quoted, escaped) or of a number.
  static void WriteString(std::string& out, std::string_view s);
  static void WriteInt(std::string& out, int64_t i);
  // Floats keep a decimal point ("7.0") so that reading them back gives a float again;
  // infinities are written as out-of-range literals that read back as infinities.
  static void WriteFloat(std::string& out, double d);
};

// JsonView over a parsed JsonValue tree (which must outlive the view).
class SimpleJsonView final : public JsonView {
 public:
  explicit SimpleJsonView(const JsonValue& root) : root_(&root) {}

  Node Root() const override { return reinterpret_cast<Node>(root_); }
  JsonKind Kind(Node node) const override { return At(node).kind(); }
  bool Bool(Node node) const override { return At(node).AsBool(); }
  int64_t Int(Node node) const override { return At(node).AsInt(); }
  double Number(Node node) const override { return At(node).AsNumber(); }
  std::string_view String(Node node, std::string&) const override { return At(node).AsString(); }
  size_t Count(Node node) const override;
  Node Element(Node array, size_t index) const override;
  std::string_view Key(Node object, size_t index, std::string&) const override;
  Node Member(Node object, size_t index) const override;

 private:
  static const JsonValue& At(Node node) { return *reinterpret_cast<const JsonValue*>(node); }
  const JsonValue* root_;
};

}  // namespace platform::ink
