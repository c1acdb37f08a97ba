/*
 * Answers the ink runtime's queries straight from the record table, with no tree built in between.
 * A node is a record's index, so a query looks its record up through At, and Element, Key and
 * Member share Child to get from a container to one child's record. Text lives as UTF-16 in data_,
 * so the string queries convert it into the caller's scratch; the returned view lasts only until
 * that scratch changes.
 */
#include "game/core/native_text/native_json_ink_view.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/core/native_text/utf16_text.h"

namespace game {

using NativeJson::JsonObjectType;
using platform::ink::JsonKind;

JsonKind NativeJsonInkView::Kind(Node node) const {
  switch (At(node).objectType) {
    case JsonObjectType::BOOL: return JsonKind::Bool;
    case JsonObjectType::INT: return JsonKind::Int;
    case JsonObjectType::DOUBLE: return JsonKind::Float;
    case JsonObjectType::STRING: return JsonKind::String;
    case JsonObjectType::LIST: return JsonKind::Array;
    case JsonObjectType::DICTIONARY: return JsonKind::Object;
    default: return JsonKind::Null;
  }
}

// Casting NaN or a double outside the int64_t range is undefined, so those cases are answered
// first. The limit is 2^63, one above the largest int64_t, hence >=.
int64_t NativeJsonInkView::Int(Node node) const {
  double v = At(node).GetDouble();
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

std::string_view NativeJsonInkView::String(Node node, std::string& scratch) const {
  scratch = At(node).GetString(data_).ToString();
  return scratch;
}

size_t NativeJsonInkView::Count(Node node) const {
  const auto& o = At(node);
  return o.IsList() || o.IsDict() ? static_cast<size_t>(o.numRefs) : 0;
}

// A dictionary keeps its numRefs keys first and its values after them: with startRefId 0 and
// numRefs 2, value 1 is record 0 + 2 + 1 = 3. The range check must come first, because an empty
// container has startRefId -1.
const NativeJson::JsonObject& NativeJsonInkView::Child(Node container, size_t index, bool value) const {
  const auto& o = At(container);
  if (index >= Count(container)) throw std::out_of_range("JSON child index out of range");
  size_t first = static_cast<size_t>(o.startRefId) + (value ? static_cast<size_t>(o.numRefs) : 0);
  return data_.At(static_cast<int32_t>(first + index));
}

platform::ink::JsonView::Node NativeJsonInkView::Element(Node array, size_t index) const {
  return static_cast<Node>(Child(array, index, false).ID);
}

std::string_view NativeJsonInkView::Key(Node object, size_t index, std::string& scratch) const {
  scratch = Child(object, index, false).GetString(data_).ToString();
  return scratch;
}

platform::ink::JsonView::Node NativeJsonInkView::Member(Node object, size_t index) const {
  return static_cast<Node>(Child(object, index, At(object).IsDict()).ID);
}

}  // namespace game
