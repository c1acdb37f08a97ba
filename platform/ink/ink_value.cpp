/*
 * Implements the story's values, its list type and the dispatch that runs a native operator on
 * them. A caller resolves an operator name with FindNativeOp, then hands the operands to
 * CallNative, which rejects missing values, settles the list combinations, raises the other
 * operands to one common type and passes the work to the number, string or list code. Results come
 * back as new Value objects, and strings and lists sit behind shared pointers to const data, so
 * copying a value does not copy its contents. Errors leave as StoryException. Long lists and long
 * definitions carry a hash index that has to give the same answers as a front-to-back scan.
 */
#include "platform/ink/ink_value.h"

#include <algorithm>
#include <cmath>

#include "platform/ink/number_format.h"

namespace platform::ink {

namespace {

// Below this many entries a scan is as quick as a hashed lookup.
constexpr size_t kScanLimit = 16;

// Packs the two indices that ListItem equality compares into one number, so equal items share a
// key: def 1, item 2 gives 4294967298. Going through uint32_t first keeps a negative item index
// from spreading its sign bits over the definition half.
uint64_t ItemKey(const ListItem& it) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(it.def)) << 32) | static_cast<uint32_t>(it.item);
}

}  // namespace

// Starts from an empty index, so calling it again after `items` has changed leaves no stale
// entries. With 16 items or fewer the maps stay empty, which is what tells the lookups to scan.
void ListDefinition::BuildIndex() {
  index = {};
  if (items.size() <= kScanLimit) return;
  for (size_t i = 0; i < items.size(); ++i) {
    // emplace keeps the entry already there, so when two items share a value the earlier one wins,
    // just as in the scan.
    index.byValue.emplace(items[i].second, static_cast<int>(i));
    index.byName.emplace(items[i].first, static_cast<int>(i));
  }
}

int ListDefinition::IndexOfValue(int value) const {
  // A filled map is trusted completely: a miss returns -1 without scanning. Items added after
  // BuildIndex would therefore not be found until it runs again.
  if (!index.byValue.empty()) {
    auto it = index.byValue.find(value);
    return it == index.byValue.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].second == value) return static_cast<int>(i);
  return -1;
}

int ListDefinition::IndexOfName(std::string_view item) const {
  if (!index.byName.empty()) {
    auto it = index.byName.find(item);
    return it == index.byName.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].first == item) return static_cast<int>(i);
  return -1;
}

int ListDefinitions::Find(std::string_view name) const {
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].name == name) return static_cast<int>(i);
  return -1;
}

// Looks in the hashed prefix first, then scans the items behind it. The size check ignores an
// index that covers more items than the list now holds, in which case the whole list is scanned.
int InkList::Find(const ListItem& it) const {
  size_t from = 0;
  if (lookup.indexed > 0 && lookup.indexed <= items.size()) {
    auto found = lookup.positions.find(ItemKey(it));
    if (found != lookup.positions.end()) return static_cast<int>(found->second);
    from = lookup.indexed;
  }
  for (size_t i = from; i < items.size(); ++i)
    if (items[i] == it) return static_cast<int>(i);
  return -1;
}

// Changing the value in place leaves the lookup valid, because neither the key nor equality takes
// the value into account.
void InkList::Add(const ListItem& it) {
  int at = Find(it);
  if (at >= 0)
    items[static_cast<size_t>(at)].value = it.value;
  else
    Append(it);
}

// Does no duplicate check, so the caller must know the item is new. The 17th item triggers the
// index: that call enters all 17 positions, and later calls enter just the one they add.
void InkList::Append(const ListItem& it) {
  items.push_back(it);
  if (items.size() <= kScanLimit) return;
  // An index longer than the list describes items that are gone, so it is dropped and rebuilt from
  // position 0.
  if (lookup.indexed > items.size()) lookup = {};
  // First positions win, as a scan from the front would find them.
  for (; lookup.indexed < items.size(); ++lookup.indexed)
    lookup.positions.emplace(ItemKey(items[lookup.indexed]), static_cast<uint32_t>(lookup.indexed));
}

// Gives each definition once, in the order in which the items first mention it. The remembered
// origins count only while the list is empty; otherwise they are ignored.
std::vector<int> InkList::Origins() const {
  if (items.empty()) return emptyOrigins;
  std::vector<int> out;
  for (const auto& i : items)
    if (std::find(out.begin(), out.end(), i.def) == out.end()) out.push_back(i.def);
  return out;
}

// Sorts a copy, so the list keeps its insertion order and the positions in its lookup stay right.
// Items tied on both value and definition name keep their insertion order. A tie reads the
// definition name, so `defs` must be set by then.
std::vector<ListItem> InkList::Ordered() const {
  std::vector<ListItem> out = items;
  std::stable_sort(out.begin(), out.end(), [this](const ListItem& a, const ListItem& b) {
    if (a.value != b.value) return a.value < b.value;
    return OriginName(a) < OriginName(b);
  });
  return out;
}

std::string InkList::ToString() const {
  std::string out;
  bool first = true;
  for (const auto& it : Ordered()) {
    if (!first) out += ", ";
    first = false;
    out += ItemName(it);
  }
  return out;
}

Value Value::Bool(bool b) {
  Value v;
  v.type_ = ValueType::Bool;
  v.bool_ = b;
  v.num_ = b ? 1 : 0;
  return v;
}
// Stores the double as given, without rounding; a caller that wants a whole number has to supply
// one.
Value Value::Int(double i) {
  Value v;
  v.type_ = ValueType::Int;
  v.num_ = i;
  return v;
}
Value Value::Float(double f) {
  Value v;
  v.type_ = ValueType::Float;
  v.num_ = f;
  return v;
}
// An arithmetic result can change type here: 1.5 + 1.5 becomes the Int 3, while 3.5 stays Float.
// Infinity and NaN fail the finite test and become Float.
Value Value::Number(double d) {
  bool integral = std::isfinite(d) && d == std::floor(d);
  return integral ? Int(d) : Float(d);
}
Value Value::String(std::string s) { return String(std::make_shared<const std::string>(std::move(s))); }
// The pointer must not be null, as the text is read at once. Exactly one "\n" is a newline; text
// made up of spaces and tabs is inline whitespace, and so is the empty string, since the loop
// finds nothing against it. Text such as "\n\n" gets neither class and so counts as
// non-whitespace.
Value Value::String(std::shared_ptr<const std::string> s) {
  Value v;
  v.type_ = ValueType::String;
  if (s->size() == 1 && (*s)[0] == '\n') {
    v.textClass_ = kNewline;
  } else {
    bool inlineWhitespace = true;
    for (char c : *s)
      if (c != ' ' && c != '\t') {
        inlineWhitespace = false;
        break;
      }
    if (inlineWhitespace) v.textClass_ = kInlineWhitespace;
  }
  // The move comes last because the classification above still reads through `s`.
  v.str_ = std::move(s);
  return v;
}
Value Value::List(InkList list) {
  Value v;
  v.type_ = ValueType::List;
  v.list_ = std::make_shared<const InkList>(std::move(list));
  return v;
}
Value Value::DivertTarget(std::string path) {
  Value v;
  v.type_ = ValueType::DivertTarget;
  v.str_ = std::make_shared<const std::string>(std::move(path));
  return v;
}
Value Value::VariablePointer(std::string name, int contextIndex) {
  Value v;
  v.type_ = ValueType::VariablePointer;
  v.ci_ = contextIndex;
  v.str_ = std::make_shared<const std::string>(std::move(name));
  return v;
}
Value Value::Void() { return Marker(ValueType::Void); }
Value Value::Marker(ValueType type) {
  Value v;
  v.type_ = type;
  return v;
}
Value Value::Tag(std::string text) {
  Value v;
  v.type_ = ValueType::Tag;
  v.str_ = std::make_shared<const std::string>(std::move(text));
  return v;
}

const std::string& Value::EmptyString() {
  static const std::string empty;
  return empty;
}

// A value that holds no list yields one shared empty list whose `defs` is null, so callers can
// read its items but must check before using its definitions.
const InkList& Value::AsList() const {
  static const InkList empty;
  return list_ ? *list_ : empty;
}

// Types outside the cases, such as divert targets, variable pointers and null, count as false.
bool Value::IsTruthy() const {
  switch (type_) {
    case ValueType::Bool: return bool_;
    case ValueType::Int:
    case ValueType::Float: return num_ != 0;
    case ValueType::String: return !AsString().empty();
    case ValueType::List: return !AsList().items.empty();
    default: return false;
  }
}

// Writes onto the caller's string, so pieces can be joined without a temporary for each. Null,
// void and the markers other than Tag add nothing.
void Value::AppendTo(std::string& out) const {
  switch (type_) {
    case ValueType::Bool: out += bool_ ? "true" : "false"; break;
    case ValueType::Int:
    case ValueType::Float: AppendNumber(out, num_); break;
    case ValueType::String:
    case ValueType::Tag: out += AsString(); break;
    case ValueType::List: out += AsList().ToString(); break;
    case ValueType::DivertTarget:
      out += "DivertTargetValue(";
      out += AsString();
      out += ')';
      break;
    case ValueType::VariablePointer:
      out += "VariablePointerValue(";
      out += AsString();
      out += ')';
      break;
    default: break;
  }
}

std::string Value::ToString() const {
  std::string s;
  AppendTo(s);
  return s;
}

const char* ValueTypeName(ValueType t) {
  switch (t) {
    case ValueType::Bool: return "Bool";
    case ValueType::Int: return "Int";
    case ValueType::Float: return "Float";
    case ValueType::List: return "List";
    case ValueType::String: return "String";
    case ValueType::DivertTarget: return "DivertTarget";
    case ValueType::VariablePointer: return "VariablePointer";
    default: return "Object";
  }
}

namespace {

// `json` is the spelling looked up in a compiled story and `name` the one shown in error messages;
// they differ for the intersection operator, "L^" against "^".
struct OpInfo {
  std::string_view json;
  const char* name;
  NativeOp op;
  int arity;
};

// The rows must stay in the order of the NativeOp enum, because NativeOpName uses the enum value
// as an index. A new operator needs its row at the matching place.
constexpr OpInfo kOps[] = {
    {"+", "+", NativeOp::Add, 2},
    {"-", "-", NativeOp::Subtract, 2},
    {"/", "/", NativeOp::Divide, 2},
    {"*", "*", NativeOp::Multiply, 2},
    {"%", "%", NativeOp::Mod, 2},
    {"_", "_", NativeOp::Negate, 1},
    {"==", "==", NativeOp::Equal, 2},
    {">", ">", NativeOp::Greater, 2},
    {"<", "<", NativeOp::Less, 2},
    {">=", ">=", NativeOp::GreaterOrEqual, 2},
    {"<=", "<=", NativeOp::LessOrEqual, 2},
    {"!=", "!=", NativeOp::NotEqual, 2},
    {"!", "!", NativeOp::Not, 1},
    {"&&", "&&", NativeOp::And, 2},
    {"||", "||", NativeOp::Or, 2},
    {"MIN", "MIN", NativeOp::Min, 2},
    {"MAX", "MAX", NativeOp::Max, 2},
    {"POW", "POW", NativeOp::Pow, 2},
    {"FLOOR", "FLOOR", NativeOp::Floor, 1},
    {"CEILING", "CEILING", NativeOp::Ceiling, 1},
    {"INT", "INT", NativeOp::Int, 1},
    {"FLOAT", "FLOAT", NativeOp::Float, 1},
    {"?", "?", NativeOp::Has, 2},
    {"!?", "!?", NativeOp::Hasnt, 2},
    {"L^", "^", NativeOp::Intersect, 2},
    {"LIST_MIN", "LIST_MIN", NativeOp::ListMin, 1},
    {"LIST_MAX", "LIST_MAX", NativeOp::ListMax, 1},
    {"LIST_ALL", "LIST_ALL", NativeOp::All, 1},
    {"LIST_COUNT", "LIST_COUNT", NativeOp::Count, 1},
    {"LIST_VALUE", "LIST_VALUE", NativeOp::ValueOfList, 1},
    {"LIST_INVERT", "LIST_INVERT", NativeOp::Invert, 1},
};

[[noreturn]] void Fail(const std::string& msg) { throw StoryException(msg); }

[[noreturn]] void Unsupported(NativeOp op, ValueType t) {
  Fail(std::string("Cannot perform operation ") + NativeOpName(op) + " on " + ValueTypeName(t));
}

// Returns the value unchanged when the type already fits, and throws for any pair without a
// conversion below. No other type converts to DivertTarget, so asking for that works as a type
// check.
Value Cast(const Value& v, ValueType to) {
  if (v.type() == to) return v;
  switch (v.type()) {
    case ValueType::Bool:
      if (to == ValueType::Int) return Value::Int(v.AsBool() ? 1 : 0);
      if (to == ValueType::Float) return Value::Float(v.AsBool() ? 1 : 0);
      if (to == ValueType::String) return Value::String(v.AsBool() ? "true" : "false");
      break;
    case ValueType::Int:
      if (to == ValueType::Float) return Value::Float(v.AsNumber());
      if (to == ValueType::String) return Value::String(FormatNumber(v.AsNumber()));
      break;
    case ValueType::Float:
      if (to == ValueType::Int) return Value::Int(static_cast<double>(ToInt64(v.AsNumber())));
      if (to == ValueType::String) return Value::String(FormatNumber(v.AsNumber()));
      break;
    default: break;
  }
  Fail("Can't cast " + v.ToString() + " from " + ValueTypeName(v.type()) + " to " + ValueTypeName(to));
}

// The strict comparison keeps the earliest item among equal values. An empty list gives a default
// item with def -1, which names no definition, so callers test for emptiness first.
ListItem MaxItem(const InkList& l) {
  ListItem best;
  bool have = false;
  for (const auto& i : l.items)
    if (!have || i.value > best.value) {
      best = i;
      have = true;
    }
  return best;
}

ListItem MinItem(const InkList& l) {
  ListItem best;
  bool have = false;
  for (const auto& i : l.items)
    if (!have || i.value < best.value) {
      best = i;
      have = true;
    }
  return best;
}

// Copies the definitions pointer but neither items nor remembered origins; an operation that wants
// an empty result to know its origins must set them itself.
InkList Fresh(const InkList& like) {
  InkList l;
  l.defs = like.defs;
  return l;
}

Value ListBinary(NativeOp op, const InkList& a, const InkList& b) {
  switch (op) {
    case NativeOp::Add: {
      InkList r = a;
      // Recorded from the left operand, and read only if the result ends up empty.
      r.emptyOrigins = a.Origins();
      for (const auto& i : b.items) r.Add(i);
      return Value::List(std::move(r));
    }
    case NativeOp::Subtract: {
      InkList r = Fresh(a);
      // Lets a list emptied by subtraction still answer LIST_ALL: {red} - {red} has no items but
      // remembers the definition red came from.
      r.emptyOrigins = a.Origins();
      for (const auto& i : a.items)
        if (!b.Contains(i)) r.Append(i);
      return Value::List(std::move(r));
    }
    case NativeOp::Intersect: {
      // Unlike subtraction, an empty intersection remembers no origins.
      InkList r = Fresh(a);
      for (const auto& i : a.items)
        if (b.Contains(i)) r.Append(i);
      return Value::List(std::move(r));
    }
    case NativeOp::Has:
    case NativeOp::Hasnt: {
      // An empty list on either side makes Has false and Hasnt true, even though an empty set is
      // mathematically a subset.
      bool has = !a.items.empty() && !b.items.empty();
      if (has)
        for (const auto& i : b.items)
          if (!a.Contains(i)) {
            has = false;
            break;
          }
      return Value::Bool(op == NativeOp::Has ? has : !has);
    }
    case NativeOp::Equal:
    case NativeOp::NotEqual: {
      // With no duplicates in either list, equal sizes plus every item of `a` being in `b` is
      // enough to prove the sets equal. Insertion order plays no part.
      bool eq = a.items.size() == b.items.size();
      if (eq)
        for (const auto& i : a.items)
          if (!b.Contains(i)) {
            eq = false;
            break;
          }
      return Value::Bool(op == NativeOp::Equal ? eq : !eq);
    }
    case NativeOp::Greater:
      // The order of these two tests decides the case of two empty lists, which gives false.
      if (a.items.empty()) return Value::Bool(false);
      if (b.items.empty()) return Value::Bool(true);
      // The whole of `a` must lie above the whole of `b`: values {2, 3} against {1, 3} fail, since
      // 2 is not above 3. The >= case compares minimum with minimum and maximum with maximum, so
      // the same pair passes there.
      return Value::Bool(MinItem(a).value > MaxItem(b).value);
    case NativeOp::Less:
      if (b.items.empty()) return Value::Bool(false);
      if (a.items.empty()) return Value::Bool(true);
      return Value::Bool(MaxItem(a).value < MinItem(b).value);
    case NativeOp::GreaterOrEqual:
      if (a.items.empty()) return Value::Bool(false);
      if (b.items.empty()) return Value::Bool(true);
      return Value::Bool(MinItem(a).value >= MinItem(b).value && MaxItem(a).value >= MaxItem(b).value);
    case NativeOp::LessOrEqual:
      if (b.items.empty()) return Value::Bool(false);
      if (a.items.empty()) return Value::Bool(true);
      return Value::Bool(MaxItem(a).value <= MaxItem(b).value && MinItem(a).value <= MinItem(b).value);
    case NativeOp::And: return Value::Bool(!a.items.empty() && !b.items.empty());
    case NativeOp::Or: return Value::Bool(!a.items.empty() || !b.items.empty());
    default: Unsupported(op, ValueType::List);
  }
}

// Handles a single list operand. Not answers with the Int 1 or 0, whereas the same operator on an
// Int gives a Bool.
Value ListUnary(NativeOp op, const InkList& a) {
  switch (op) {
    case NativeOp::Not: return Value::Int(a.items.empty() ? 1 : 0);
    case NativeOp::ListMin:
    case NativeOp::ListMax: {
      InkList r = Fresh(a);
      if (!a.items.empty()) r.items.push_back(op == NativeOp::ListMin ? MinItem(a) : MaxItem(a));
      return Value::List(std::move(r));
    }
    case NativeOp::All:
    case NativeOp::Invert: {
      // Walks whole definitions, so for {green} out of red, green, blue, LIST_ALL gives the three
      // items and LIST_INVERT gives red and blue. Without definitions or origins the result is
      // empty.
      InkList r = Fresh(a);
      if (a.defs)
        for (int d : a.Origins()) {
          const auto& def = a.defs->defs[static_cast<size_t>(d)];
          for (size_t k = 0; k < def.items.size(); ++k) {
            ListItem it{d, static_cast<int>(k), def.items[k].second};
            if (op == NativeOp::All || !a.Contains(it)) r.Add(it);
          }
        }
      return Value::List(std::move(r));
    }
    case NativeOp::Count: return Value::Int(static_cast<double>(a.items.size()));
    case NativeOp::ValueOfList: return Value::Int(a.items.empty() ? 0 : MaxItem(a).value);
    default: Unsupported(op, ValueType::List);
  }
}

// Computes in doubles whatever the tag, and `t` decides just the few cases that treat Int
// differently. Most arithmetic goes through Value::Number, so whole results become Int even from
// Float operands, while Negate, Not, Floor and Ceiling keep a Float operand Float.
Value NumberOp(NativeOp op, ValueType t, double a, double b) {
  bool isInt = t == ValueType::Int;
  switch (op) {
    case NativeOp::Add: return Value::Number(a + b);
    case NativeOp::Subtract: return Value::Number(a - b);
    case NativeOp::Multiply: return Value::Number(a * b);
    // Int division rounds down, not toward zero: 7 / 2 is 3 and -7 / 2 is -4. With a Float operand
    // 7 / 2 stays 3.5.
    case NativeOp::Divide: return Value::Number(isInt ? std::floor(a / b) : a / b);
    // fmod takes the sign of the left operand, so -7 % 3 is -1.
    case NativeOp::Mod: return Value::Number(std::fmod(a, b));
    case NativeOp::Negate: return isInt ? Value::Number(-a) : Value::Float(-a);
    case NativeOp::Equal: return Value::Bool(a == b);
    case NativeOp::NotEqual: return Value::Bool(a != b);
    case NativeOp::Greater: return Value::Bool(a > b);
    case NativeOp::Less: return Value::Bool(a < b);
    case NativeOp::GreaterOrEqual: return Value::Bool(a >= b);
    case NativeOp::LessOrEqual: return Value::Bool(a <= b);
    case NativeOp::Not: return isInt ? Value::Bool(a == 0) : Value::Float(a == 0 ? 1 : 0);
    case NativeOp::And: return Value::Bool(a != 0 && b != 0);
    case NativeOp::Or: return Value::Bool(a != 0 || b != 0);
    case NativeOp::Min: return Value::Number(std::min(a, b));
    case NativeOp::Max: return Value::Number(std::max(a, b));
    case NativeOp::Pow: return Value::Number(std::pow(a, b));
    case NativeOp::Floor: return isInt ? Value::Number(a) : Value::Float(std::floor(a));
    case NativeOp::Ceiling: return isInt ? Value::Number(a) : Value::Float(std::ceil(a));
    case NativeOp::Int: return Value::Int(std::floor(a));
    case NativeOp::Float: return Value::Float(a);
    default: Unsupported(op, t);
  }
}

}  // namespace

// Leaves `op` and `arity` untouched when the name is unknown, so the caller must check the result
// before using them.
bool FindNativeOp(std::string_view name, NativeOp& op, int& arity) {
  for (const auto& o : kOps)
    if (name == o.json) {
      op = o.op;
      arity = o.arity;
      return true;
    }
  return false;
}

const char* NativeOpName(NativeOp op) { return kOps[static_cast<int>(op)].name; }

// Expects as many operands as the arity from FindNativeOp, since binary operators read args[1]
// without checking `count`. The steps run from special to general: missing values, pairs with a
// list, then the common type.
Value CallNative(NativeOp op, const Value* args, int count, const ListDefinitions& defs, size_t maxStringLength) {
  bool hasList = false;
  for (int i = 0; i < count; ++i) {
    // This has to come before the type search below, where Null ranks under Int and would pass as
    // the number 0.
    if (args[i].type() == ValueType::Void || args[i].IsNull())
      Fail(std::string("Attempting to perform ") + NativeOpName(op) +
           " on a void value. Did you forget to \"return\" a value from a function you called here?");
    if (args[i].type() == ValueType::List) hasList = true;
  }
  if (count == 2 && hasList) {
    const Value& a = args[0];
    const Value& b = args[1];
    // Moves each item along its own definition: with green = 2 and blue = 3, {green} + 1 gives
    // {blue}, and {blue} + 1 finds no item of value 4 and drops it. The list must be on the left
    // and the number must be an Int; other mixes fall through.
    if ((op == NativeOp::Add || op == NativeOp::Subtract) && a.type() == ValueType::List &&
        b.type() == ValueType::Int) {
      const InkList& l = a.AsList();
      InkList r = Fresh(l);
      if (!r.defs) r.defs = &defs;
      for (const auto& it : l.items) {
        int64_t delta = ToInt64(b.AsNumber());
        // The sum is done in 64 bits so that an item value of 2147483647 plus 1 becomes 2147483648
        // and is skipped by the range test instead of wrapping.
        int64_t target = it.value + (op == NativeOp::Add ? delta : -delta);
        if (target < INT32_MIN || target > INT32_MAX) continue;
        int k = defs.defs[static_cast<size_t>(it.def)].IndexOfValue(static_cast<int>(target));
        // Add rather than Append, as two items sharing a value would land on the same target.
        if (k >= 0) r.Add(ListItem{it.def, k, static_cast<int>(target)});
      }
      return Value::List(std::move(r));
    }
    // And and Or accept a list beside another type by comparing truthiness, a list being true when
    // it has items.
    if ((op == NativeOp::And || op == NativeOp::Or) && (a.type() != ValueType::List || b.type() != ValueType::List)) {
      bool x = a.IsTruthy(), y = b.IsTruthy();
      return Value::Bool(op == NativeOp::And ? (x && y) : (x || y));
    }
    if (a.type() == ValueType::List && b.type() == ValueType::List) return ListBinary(op, a.AsList(), b.AsList());
    Fail(std::string("Can not call use ") + NativeOpName(op) + " operation on " + ValueTypeName(a.type()) + " and " +
         ValueTypeName(b.type()));
  }

  // Bring the operands to the highest type present (bools count as ints).
  ValueType t = ValueType::Int;
  // Relies on the declaration order of ValueType, where Int < Float < List < String <
  // DivertTarget. Starting at Int is what lifts bools, so true + true is the Int 2.
  for (int i = 0; i < count; ++i)
    if (args[i].type() > t) t = args[i].type();
  // Pairs containing a list have returned or thrown above, so this is the one-operand case.
  if (t == ValueType::List) return ListUnary(op, args[0].AsList());

  if (t == ValueType::Int || t == ValueType::Float) {
    double a = args[0].AsNumber();
    double b = count > 1 ? args[1].AsNumber() : 0;
    // Comparisons come back as Bool and so skip the NaN test that follows.
    Value r = NumberOp(op, t, a, b);
    // x % 0 and 0 / 0 have no value; report them instead of carrying NaN along.
    if (r.IsNumber() && std::isnan(r.AsNumber()))
      Fail(std::string("Arithmetic error: the result of ") + NativeOpName(op) + " on " + FormatNumber(a) +
           (count > 1 ? " and " + FormatNumber(b) : std::string()) + " is not a number");
    return r;
  }
  if (t == ValueType::String) {
    Value a = Cast(args[0], t);
    Value b = count > 1 ? Cast(args[1], t) : Value();
    const std::string& x = a.AsString();
    const std::string& y = b.AsString();
    switch (op) {
      case NativeOp::Add:
        // Tested before joining, so an oversized string is not built. With a limit of 10, lengths
        // 6 and 4 pass and 6 and 5 throw.
        if (x.size() + y.size() > maxStringLength)
          Fail("String too long: joining strings of " + std::to_string(x.size()) + " and " + std::to_string(y.size()) +
               " bytes would pass the limit of " + std::to_string(maxStringLength) + " bytes");
        return Value::String(x + y);
      case NativeOp::Equal: return Value::Bool(x == y);
      case NativeOp::NotEqual: return Value::Bool(x != y);
      // An empty right-hand string is found in every string, so Has is true there, in contrast to
      // an empty list.
      case NativeOp::Has: return Value::Bool(x.find(y) != std::string::npos);
      case NativeOp::Hasnt: return Value::Bool(x.find(y) == std::string::npos);
      default: Unsupported(op, t);
    }
  }
  if (t == ValueType::DivertTarget) {
    // The results are discarded: the call is made for the exception it throws when an operand is
    // not a divert target.
    for (int i = 0; i < count; ++i)
      if (args[i].type() != t) Cast(args[i], t);
    if (op == NativeOp::Equal) return Value::Bool(args[0].AsString() == args[1].AsString());
    if (op == NativeOp::NotEqual) return Value::Bool(args[0].AsString() != args[1].AsString());
    Unsupported(op, t);
  }
  // Variable pointers and output markers rank above divert targets and end here, since no operator
  // accepts them.
  Unsupported(op, t);
}

}  // namespace platform::ink
