#pragma once
// The read-only view of a parsed JSON document that the story loader walks.
//
// The loader never sees how a document is stored: the runtime's own reader (SimpleJson)
// implements this view, and so can any other parser (the game hands its native JSON data
// over through an adapter). A node is an opaque handle chosen by the implementation;
// handles stay valid while the document lives.
//
// Rules an implementation must follow:
// - Numbers keep their spelling's type: a number written without '.', 'e' or 'E' is Int,
//   any other is Float (the ink format relies on "7.0" being a float).
//   A number without '.' or exponent beyond the range of a double is a Float (an
//   infinity), as the reference runtime reads it.
// - Object members keep the order of the text (list definitions depend on it).
// - Strings are UTF-8. A view may return a view into its own storage, or fill `scratch`
//   and return a view of it; the result is only used until the next call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ink {

enum class JsonKind : uint8_t { Null, Bool, Int, Float, String, Array, Object };

class JsonView {
 public:
  using Node = std::uintptr_t;

  virtual ~JsonView() = default;

  virtual Node Root() const = 0;
  virtual JsonKind Kind(Node node) const = 0;
  virtual bool Bool(Node node) const = 0;
  virtual int64_t Int(Node node) const = 0;
  // The number as a double, for Int and Float nodes alike.
  virtual double Number(Node node) const = 0;
  virtual std::string_view String(Node node, std::string& scratch) const = 0;
  // Element count of an array, member count of an object.
  virtual size_t Count(Node node) const = 0;
  virtual Node Element(Node array, size_t index) const = 0;
  virtual std::string_view Key(Node object, size_t index, std::string& scratch) const = 0;
  virtual Node Member(Node object, size_t index) const = 0;
};

}  // namespace platform::ink
