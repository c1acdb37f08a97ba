#pragma once
// The input manager: the game's named buttons and axes, the keyboard and the mouse buttons.
//
// The names come from the input settings (content/input_settings.yaml, read on first use in
// each World):
//
//   buttons:
//     - {name: Fire1, keys: [left ctrl, mouse 0]}   # keys that also press the button
//   axes:
//     - {name: Horizontal, dead: 0.19, positive: d, negative: a}
//     - {name: Mouse X, kind: delta, sensitivity: 0.1}
//
// An axis is a stick axis (kind `stick`, the default: values from -1 to 1) or a motion axis
// (kind `delta`: the mouse's motion this frame, any size). `GetAxisRaw` is the axis's value
// (inverted with `invert: true`; +1 or -1 while its positive or negative key is held, 0 while
// both are); `GetAxis` takes the dead zone out of a stick axis (values within `dead` of the
// centre read 0, the rest is stretched back over the whole range) and scales by
// `sensitivity`. A key axis reads +1 or -1 unscaled.
//
// Nothing but a writer puts input in: the input timeline (platform/input_timeline) once a
// frame, and tests. Edges are per frame: every frame's "UpdateInputManager" step first makes
// the frame's state the previous one, so a button written down reads as went-down until the
// next frame's step; the writers write after that, in the same step.
//
// Reading an unknown name logs one error per name and answers false or 0. A button is held
// while it was written down or any of its keys is held; `anyKey` is any key, mouse button or
// button held, `anyKeyDown` any of them gone down this frame.

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

class InputManager {
 public:
  static constexpr const char* kSettingsFile = "input_settings.yaml";

  enum class AxisKind { Stick, Delta };
  struct ButtonSetting {
    std::string name;
    std::vector<KeyCode> keys;
  };
  struct AxisSetting {
    std::string name;
    AxisKind kind = AxisKind::Stick;
    float dead = 0.0f;  // stick axes: 0 to just under 1
    float sensitivity = 1.0f;
    bool invert = false;
    KeyCode positive = KeyCode::None;
    KeyCode negative = KeyCode::None;
  };

  // The current World's input manager; the first use in a World reads the input settings
  // from the content folder (a missing or malformed file logs an error and leaves no names).
  static InputManager& instance();

  // Replaces the settings (and clears all input) with the settings in `yamlText`; `source`
  // names the text in messages. Faulty entries are logged with the source and field and
  // skipped or mended (see the cpp); false when the text is not a settings map at all.
  bool LoadSettings(std::string_view yamlText, std::string_view source);

  const std::vector<ButtonSetting>& buttons() const { return buttons_; }
  const std::vector<AxisSetting>& axes() const { return axes_; }
  // The index of a named button or axis, -1 when there is none (nothing logged).
  int FindButton(std::string_view name) const;
  int FindAxis(std::string_view name) const;

  // Writers. Out-of-range indices and keys are ignored; a stick axis is clamped to [-1, 1],
  // a value that is not finite is written as 0.
  void SetButton(int button, bool held);
  void SetAxis(int axis, float value);
  void SetKey(KeyCode key, bool held);
  void SetMouseButton(int button, bool held) { SetKey(MouseButtonKey(button), held); }
  // Every button, key and mouse button up, every axis 0.
  void ReleaseAll();
  // The start of a frame's input: the state so far becomes the previous frame's.
  void BeginFrame();

  // Readers by index (false or 0 for an index out of range).
  bool Button(int button) const { return ButtonAt(button, false); }
  bool ButtonDown(int button) const { return ButtonAt(button, false) && !ButtonAt(button, true); }
  bool ButtonUp(int button) const { return !ButtonAt(button, false) && ButtonAt(button, true); }
  float Axis(int axis) const;
  float AxisRaw(int axis) const;
  bool Key(KeyCode key) const { return KeyAt(key, keys_); }
  bool KeyDown(KeyCode key) const { return KeyAt(key, keys_) && !KeyAt(key, prevKeys_); }
  bool KeyUp(KeyCode key) const { return !KeyAt(key, keys_) && KeyAt(key, prevKeys_); }
  bool anyKey() const;
  bool anyKeyDown() const;

  // Logs one error per unknown name of each kind; a name already reported costs a lookup.
  enum class NameKind { Button, Axis, Key, MouseButton };
  void ReportUnknown(NameKind kind, std::string_view name);

 private:
  InputManager() = default;

  // The button's state this frame or, with `previous`, at the end of the previous frame.
  bool ButtonAt(int button, bool previous) const;
  bool KeyAt(KeyCode key, const std::array<bool, kKeyCodeCount>& keys) const {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && keys[i];
  }
  void Clear();

  std::vector<ButtonSetting> buttons_;
  std::vector<AxisSetting> axes_;
  std::map<std::string, int, std::less<>> buttonIndex_;
  std::map<std::string, int, std::less<>> axisIndex_;
  std::vector<char> held_, prevHeld_;  // written state of each button
  std::vector<float> axisValues_;
  std::array<bool, kKeyCodeCount> keys_{}, prevKeys_{};
  std::array<std::set<std::string, std::less<>>, 4> reported_;
};

// The game's queries, by name, on the current World's input manager.
class Input {
 public:
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool GetKey(KeyCode key) { return InputManager::instance().Key(key); }
  static bool GetKeyDown(KeyCode key) { return InputManager::instance().KeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return InputManager::instance().KeyUp(key); }
  // Mouse buttons 0 (left), 1 (right), 2 (middle) to 6.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool anyKey() { return InputManager::instance().anyKey(); }
  static bool anyKeyDown() { return InputManager::instance().anyKeyDown(); }
};

}  // namespace engine
