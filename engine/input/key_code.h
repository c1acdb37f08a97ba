#pragma once
// The keyboard keys and mouse buttons the input manager knows, with the names the input
// settings and the input timelines use for them ("a", "0", "space", "left ctrl", "mouse 0").

#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Delete,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
  Mouse3,
  Mouse4,
  Mouse5,
  Mouse6,
  Count,
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);
inline constexpr int kMouseButtonCount = 7;

// KeyCode::None for a name the input manager does not know (names are case-sensitive).
KeyCode KeyCodeFromName(std::string_view name);
// The key's name; empty for None and Count.
std::string_view KeyName(KeyCode key);
// Mouse button 0 to 6 as a key; None outside that range.
KeyCode MouseButtonKey(int button);

}  // namespace engine
