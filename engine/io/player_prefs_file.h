#pragma once
// The key-value store's file ("prefs.yaml") as text:
//   version: 1
//   entries:
//     "MusicVolume": {float: "0.8"}
//     "Language": {string: "en-US"}
//     ? "a key too long for a simple YAML key ..."
//     : string: "..."
//     !!binary "gP8=": {string: !!binary "/w=="}
// Keys and string values are any bytes. Those that are valid UTF-8 without noncharacters are
// written as double-quoted text (non-ASCII escaped); the rest as YAML's !!binary (base64),
// since the YAML reader would change them otherwise. Keys longer than a few dozen bytes take
// the explicit "? key" form: the reader refuses simple keys over 1,024 characters.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefsFile {
 public:
  enum class Kind { Int, Float, String };

  struct Value {
    Kind kind = Kind::Int;
    int32_t i = 0;
    float f = 0;
    std::string s;
  };

  using Table = std::map<std::string, Value, std::less<>>;

  // Fills table from the file's text; on a fault returns what is wrong (and table holds what
  // was read before it).
  static std::string Parse(const std::string& text, Table& table);
  // The file's text for the table; empty when the YAML writer failed.
  static std::string Emit(const Table& table);

  // Whether two tables hold the same entries. Floats compare by their bits, except that any
  // two NaNs of the same sign are the same (the file writes "nan").
  static bool Same(const Table& a, const Table& b);
  // Whether the YAML reader gives back exactly these bytes from double-quoted text.
  static bool ReadsBackAsText(std::string_view bytes);
};

}  // namespace engine
