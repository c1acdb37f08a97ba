#pragma once
// Values that ink stories compute with and hand to the game: numbers (an int/float tag
// over a double, as the reference runtime keeps them), bools, strings, lists, divert
// targets and variable pointers; plus the few markers the output stream holds.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ink/number_format.h"

namespace platform::ink {

// The longest string a story may build, in bytes, unless the story says otherwise.
inline constexpr size_t kMaxStringLength = size_t{64} * 1024 * 1024;

// Thrown for runtime errors inside the story and for misuse of the API.
class StoryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The list definitions of one story (LIST Colors = red, green, ...).
struct ListDefinition {
  std::string name;
  std::vector<std::pair<std::string, int>> items;  // in definition order
  // The first item with a value or a name, -1 when there is none.
  int IndexOfValue(int value) const;
  int IndexOfName(std::string_view item) const;
  // Hashed lookups for the two above, worth it for a long definition; built once `items`
  // is complete (the loader does it), and empty for a short one.
  void BuildIndex();

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Index {
    std::unordered_map<int, int> byValue;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName;
  };
  Index index = {};
};

class ListDefinitions {
 public:
  std::vector<ListDefinition> defs;
  int Find(std::string_view name) const;
};

struct ListItem {
  int def = -1;   // index into ListDefinitions::defs
  int item = -1;  // index into that definition's items
  int value = 0;
  bool operator==(const ListItem& o) const { return def == o.def && item == o.item; }
};

// A set of list items in insertion order. An empty list may still remember which
// definitions it came from (`emptyOrigins`), which LIST_ALL and LIST_INVERT need.
// A list refers to its story's definitions: it must not outlive the story.
struct InkList {
  const ListDefinitions* defs = nullptr;
  // Items only ever join at the end: through Add, or Append for an item known to be new.
  std::vector<ListItem> items;
  std::vector<int> emptyOrigins;

  bool Contains(const ListItem& it) const { return Find(it) >= 0; }
  // Adds the item, or updates the value of the one already there.
  void Add(const ListItem& it);
  void Append(const ListItem& it);
  // The position of the item, -1 when it is not in the list.
  int Find(const ListItem& it) const;
  // Definitions this list draws from: those of its items, or the remembered ones when empty.
  std::vector<int> Origins() const;
  std::vector<ListItem> Ordered() const;  // by value, ties by definition name
  std::string ToString() const;           // "a, b" in ascending order
  const std::string& ItemName(const ListItem& it) const { return defs->defs[it.def].items[it.item].first; }
  const std::string& OriginName(const ListItem& it) const { return defs->defs[it.def].name; }

  // Positions of the first `indexed` items by definition and item, kept once a list is
  // long enough that a scan would cost more than hashing (LIST_ALL of a long list);
  // items appended since are found by a scan of the rest.
  struct Lookup {
    std::unordered_map<uint64_t, uint32_t> positions;
    size_t indexed = 0;
  };
  Lookup lookup = {};
};

enum class ValueType : uint8_t {
  Null,  // no value
  Bool,
  Int,
  Float,
  List,
  String,
  DivertTarget,
  VariablePointer,
  Void,
  // Output-stream and evaluation-stack markers, never handed to the game.
  Glue,
  Tag,  // a tag's text (legacy tag objects, and choice tags on the evaluation stack)
  BeginString,
  BeginTag,
  EndTag,
};

class Value {
 public:
  Value() = default;
  static Value Bool(bool b);
  static Value Int(double i);
  static Value Float(double f);
  // Int when integral, Float otherwise: how the reference types arithmetic results.
  static Value Number(double d);
  static Value String(std::string s);
  static Value String(std::shared_ptr<const std::string> s);
  static Value List(InkList list);
  static Value DivertTarget(std::string path);
  static Value VariablePointer(std::string name, int contextIndex);
  static Value Void();
  static Value Marker(ValueType type);
  static Value Tag(std::string text);

  ValueType type() const { return type_; }
  bool IsNull() const { return type_ == ValueType::Null; }
  bool IsNumber() const { return type_ == ValueType::Int || type_ == ValueType::Float; }
  bool IsString() const { return type_ == ValueType::String; }
  double AsNumber() const { return type_ == ValueType::Bool ? (bool_ ? 1 : 0) : num_; }
  int64_t AsInt() const { return ToInt64(AsNumber()); }
  bool AsBool() const { return type_ == ValueType::Bool ? bool_ : num_ != 0; }
  // String text, divert-target path, variable-pointer name or tag text.
  const std::string& AsString() const { return str_ ? *str_ : EmptyString(); }
  const InkList& AsList() const;
  int contextIndex() const { return ci_; }

  bool IsTruthy() const;
  // The printed form, as the `out` command writes it.
  std::string ToString() const;
  void AppendTo(std::string& out) const;

  // Text classes of a string value, worked out once when the value is made.
  bool IsNewline() const { return type_ == ValueType::String && (textClass_ & kNewline); }
  bool IsInlineWhitespace() const { return type_ == ValueType::String && (textClass_ & kInlineWhitespace); }
  bool IsNonWhitespace() const { return type_ == ValueType::String && !(textClass_ & (kNewline | kInlineWhitespace)); }

  const std::shared_ptr<const std::string>& shared_string() const { return str_; }

 private:
  static constexpr uint8_t kNewline = 1;
  static constexpr uint8_t kInlineWhitespace = 2;
  static const std::string& EmptyString();

  ValueType type_ = ValueType::Null;
  bool bool_ = false;
  uint8_t textClass_ = 0;
  int32_t ci_ = 0;
  double num_ = 0;
  std::shared_ptr<const std::string> str_;
  std::shared_ptr<const InkList> list_;
};

const char* ValueTypeName(ValueType t);

enum class NativeOp : uint8_t {
  Add,
  Subtract,
  Divide,
  Multiply,
  Mod,
  Negate,
  Equal,
  Greater,
  Less,
  GreaterOrEqual,
  LessOrEqual,
  NotEqual,
  Not,
  And,
  Or,
  Min,
  Max,
  Pow,
  Floor,
  Ceiling,
  Int,
  Float,
  Has,
  Hasnt,
  Intersect,
  ListMin,
  ListMax,
  All,
  Count,
  ValueOfList,
  Invert,
};

// Looks up a native function by its name in compiled JSON ("+", "MIN", "L^", ...).
bool FindNativeOp(std::string_view name, NativeOp& op, int& arity);
const char* NativeOpName(NativeOp op);
// Runs a native function on its operands (left first); throws StoryException on errors,
// among them a joined string longer than `maxStringLength` bytes.
Value CallNative(NativeOp op, const Value* args, int count, const ListDefinitions& defs,
                 size_t maxStringLength = kMaxStringLength);

}  // namespace platform::ink
