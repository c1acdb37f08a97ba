/*
 * Turns key names into KeyCode values and back through one table whose index is the numeric value
 * of the code. Both lookups read that table, so a name and its code cannot disagree, and unknown
 * input yields None or an empty name instead of an error.
 */
#include "engine/input/key_code.h"

#include <array>

namespace engine {

namespace {

// Must stay in enum order. Too few names would still compile, with the tail filled by empty views,
// which is why the asserts below pin entries up to the last one.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "",          "a",          "b",        "c",         "d",       "e",         "f",       "g",          "h",
    "i",         "j",          "k",        "l",         "m",       "n",         "o",       "p",          "q",
    "r",         "s",          "t",        "u",         "v",       "w",         "x",       "y",          "z",
    "0",         "1",          "2",        "3",         "4",       "5",         "6",       "7",          "8",
    "9",         "space",      "return",   "escape",    "tab",     "backspace", "delete",  "left shift", "right shift",
    "left ctrl", "right ctrl", "left alt", "right alt", "up",      "down",      "left",    "right",      "f1",
    "f2",        "f3",         "f4",       "f5",        "f6",      "f7",        "f8",      "f9",         "f10",
    "f11",       "f12",        "mouse 0",  "mouse 1",   "mouse 2", "mouse 3",   "mouse 4", "mouse 5",    "mouse 6",
};

static_assert(kNames[static_cast<int>(KeyCode::Z)] == "z");
static_assert(kNames[static_cast<int>(KeyCode::Alpha9)] == "9");
static_assert(kNames[static_cast<int>(KeyCode::RightArrow)] == "right");
static_assert(kNames[static_cast<int>(KeyCode::F12)] == "f12");
static_assert(kNames[static_cast<int>(KeyCode::Mouse6)] == "mouse 6");

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  if (name.empty()) return KeyCode::None;
  for (int i = 1; i < kKeyCodeCount; ++i) {
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  }
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCodeCount ? kNames[i] : std::string_view();
}

KeyCode MouseButtonKey(int button) {
  if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
  // Relies on Mouse0 to Mouse6 being consecutive in the enum: button 2 gives Mouse0 + 2, which is
  // Mouse2.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace engine
