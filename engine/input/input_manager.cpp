/*
 * Keeps the current and the previous frame's input for one World and answers queries on it by
 * index or by name. Settings text becomes lists of buttons and axes plus maps from name to index,
 * and the state vectors are sized to match, so an index holds only until the next LoadSettings.
 * Writers change the current state, BeginFrame copies it to the previous one, and edges are the
 * difference between the two. The Input functions turn names into indices or key codes and report
 * the unknown ones.
 */
#include "engine/input/input_manager.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"

namespace engine {

namespace {

// Created by instance() and emptied by the reset hook, so a reference from instance() must not be
// kept across a World reset.
std::unique_ptr<InputManager> gInstance;

// The constant exists for its initializer: the comma expression registers the hook during static
// initialization and then yields true.
const bool kResetHook = (World::AddResetHook([] { gInstance.reset(); }), true);

// A number field of a settings entry; `fallback` (with an error) when it is not a finite number.
float ReadNumber(const YAML::Node& entry, const char* key, float fallback, const std::string& where) {
  const YAML::Node n = entry[key];
  // A missing key is normal and takes the fallback without a message; only a value that is present
  // but unusable is logged.
  if (!n) return fallback;
  try {
    const float v = n.as<float>();
    // YAML's .nan and .inf convert without throwing, so they need this test; they then fall
    // through to the same error as text that is no number.
    if (std::isfinite(v)) return v;
  } catch (const YAML::Exception&) {
  }
  Debug::LogError(fmt::format("{}.{}: not a finite number; {} is used", where, key, fallback));
  return fallback;
}

bool ReadFlag(const YAML::Node& entry, const char* key, const std::string& where) {
  const YAML::Node n = entry[key];
  if (!n) return false;
  try {
    return n.as<bool>();
  } catch (const YAML::Exception&) {
    Debug::LogError(fmt::format("{}.{}: not true or false; false is used", where, key));
    return false;
  }
}

KeyCode ReadKey(const YAML::Node& n, const std::string& where) {
  if (!n.IsScalar()) {
    Debug::LogError(fmt::format("{}: not a key name; ignored", where));
    return KeyCode::None;
  }
  const KeyCode key = KeyCodeFromName(n.Scalar());
  if (key == KeyCode::None) Debug::LogError(fmt::format("{}: unknown key \"{}\"; ignored", where, n.Scalar()));
  return key;
}

// The entry's name, or empty (with an error) when it has none or it is taken.
std::string ReadName(const YAML::Node& entry, const std::map<std::string, int, std::less<>>& taken,
                     const std::string& where) {
  // Looking up a key in a plain scalar throws in yaml-cpp, so an entry that is not a map is
  // treated as one without a name.
  const YAML::Node n = entry.IsMap() ? entry["name"] : YAML::Node();
  if (!n || !n.IsScalar() || n.Scalar().empty()) {
    Debug::LogError(fmt::format("{}: no name; the entry is skipped", where));
    return {};
  }
  // Buttons and axes pass separate maps, so a button and an axis may share a name; only a repeat
  // within one list is refused.
  if (taken.count(n.Scalar()) != 0) {
    Debug::LogError(fmt::format("{}.name: \"{}\" is named twice; the first is kept", where, n.Scalar()));
    return {};
  }
  return n.Scalar();
}

}  // namespace

InputManager& InputManager::instance() {
  if (!gInstance) {
    gInstance.reset(new InputManager());
    // Edges are per frame: the frame's input step first makes the state so far the previous
    // frame's. Writers that register on the step later write after that.
    World::Current().AddStepHandler("UpdateInputManager", [] {
      // The handler looks at gInstance on each run instead of capturing the pointer, so it does
      // nothing once the reset hook has emptied it.
      if (gInstance) gInstance->BeginFrame();
    });
    // The result can be dropped: after a failed load the manager still works, with no buttons or
    // axes.
    if (auto text = ContentLibrary::ReadText(kSettingsFile)) gInstance->LoadSettings(*text, kSettingsFile);
  }
  return *gInstance;
}

// Input goes along with the settings because its vectors are indexed by position in the old lists.
// Clearing reported_ lets a name that is still unknown under the new settings be logged again.
void InputManager::Clear() {
  buttons_.clear();
  axes_.clear();
  buttonIndex_.clear();
  axisIndex_.clear();
  held_.clear();
  prevHeld_.clear();
  axisValues_.clear();
  keys_.fill(false);
  prevKeys_.fill(false);
  for (auto& seen : reported_) seen.clear();
}

bool InputManager::LoadSettings(std::string_view yamlText, std::string_view source) {
  // Clearing before parsing means that a failed load leaves empty lists, not the former settings.
  Clear();
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yamlText));
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("{}: malformed input settings: {}", source, e.what()));
    return false;
  }
  if (!root.IsMap()) {
    Debug::LogError(fmt::format("{}: the input settings need a map with 'buttons' and 'axes'", source));
    return false;
  }
  if (const YAML::Node list = root["buttons"]; list) {
    if (!list.IsSequence()) Debug::LogError(fmt::format("{}: buttons: not a list", source));
    // The IsSequence test in the loop condition makes a value of the wrong type yield no entries;
    // loading still goes on to the axes and returns true.
    for (size_t i = 0; list.IsSequence() && i < list.size(); ++i) {
      const std::string where = fmt::format("{}: buttons[{}]", source, i);
      const YAML::Node entry = list[i];
      std::string name = ReadName(entry, buttonIndex_, where);
      if (name.empty()) continue;
      ButtonSetting b;
      b.name = std::move(name);
      if (const YAML::Node keys = entry["keys"]; keys) {
        if (keys.IsSequence()) {
          for (size_t k = 0; k < keys.size(); ++k) {
            const KeyCode key = ReadKey(keys[k], fmt::format("{}.keys[{}]", where, k));
            if (key != KeyCode::None) b.keys.push_back(key);
          }
        } else {
          Debug::LogError(fmt::format("{}.keys: not a list; ignored", where));
        }
      }
      // The index is the position in buttons_, not in the file: if entry 0 was skipped, file entry
      // 1 gets index 0. This must come before the push_back, which moves b.name away and changes
      // the size.
      buttonIndex_.emplace(b.name, static_cast<int>(buttons_.size()));
      buttons_.push_back(std::move(b));
    }
  }
  if (const YAML::Node list = root["axes"]; list) {
    if (!list.IsSequence()) Debug::LogError(fmt::format("{}: axes: not a list", source));
    for (size_t i = 0; list.IsSequence() && i < list.size(); ++i) {
      const std::string where = fmt::format("{}: axes[{}]", source, i);
      const YAML::Node entry = list[i];
      std::string name = ReadName(entry, axisIndex_, where);
      if (name.empty()) continue;
      AxisSetting a;
      a.name = std::move(name);
      // An absent kind keeps the default Stick silently; an unknown one such as "wheel" also ends
      // up as Stick, but with an error.
      if (const YAML::Node kind = entry["kind"]; kind) {
        if (kind.IsScalar() && kind.Scalar() == "delta") {
          a.kind = AxisKind::Delta;
        } else if (!kind.IsScalar() || kind.Scalar() != "stick") {
          Debug::LogError(fmt::format("{}.kind: not 'stick' or 'delta'; 'stick' is used", where));
        }
      }
      a.dead = ReadNumber(entry, "dead", 0.0f, where);
      // Axis() divides by 1 - dead, so the cap leaves a stick some travel; at 1 every clamped
      // value would fall inside the dead zone. A 2 becomes 0.99 and a -1 becomes 0.
      if (a.dead < 0.0f || a.dead > 0.99f) {
        const float mended = a.dead < 0.0f ? 0.0f : 0.99f;
        Debug::LogError(fmt::format("{}.dead: {} is outside 0 to 0.99; {} is used", where, a.dead, mended));
        a.dead = mended;
      }
      a.sensitivity = ReadNumber(entry, "sensitivity", 1.0f, where);
      a.invert = ReadFlag(entry, "invert", where);
      if (const YAML::Node k = entry["positive"]; k) a.positive = ReadKey(k, where + ".positive");
      if (const YAML::Node k = entry["negative"]; k) a.negative = ReadKey(k, where + ".negative");
      axisIndex_.emplace(a.name, static_cast<int>(axes_.size()));
      axes_.push_back(std::move(a));
    }
  }
  // Sized only now that both lists are final. The setters and readers count on one slot per button
  // or axis, and BeginFrame on equal sizes.
  held_.assign(buttons_.size(), 0);
  prevHeld_.assign(buttons_.size(), 0);
  axisValues_.assign(axes_.size(), 0.0f);
  return true;
}

int InputManager::FindButton(std::string_view name) const {
  auto it = buttonIndex_.find(name);
  return it == buttonIndex_.end() ? -1 : it->second;
}

int InputManager::FindAxis(std::string_view name) const {
  auto it = axisIndex_.find(name);
  return it == axisIndex_.end() ? -1 : it->second;
}

void InputManager::SetButton(int button, bool held) {
  if (button >= 0 && static_cast<size_t>(button) < held_.size()) held_[button] = held ? 1 : 0;
}

void InputManager::SetAxis(int axis, float value) {
  if (axis < 0 || static_cast<size_t>(axis) >= axisValues_.size()) return;
  // This has to come before the clamp: NaN fails both comparisons there and would pass through
  // unchanged. Infinity also becomes 0, not full travel.
  if (!std::isfinite(value)) value = 0.0f;
  if (axes_[axis].kind == AxisKind::Stick) value = value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
  axisValues_[axis] = value;
}

void InputManager::SetKey(KeyCode key, bool held) {
  const int i = static_cast<int>(key);
  if (i > 0 && i < kKeyCodeCount) keys_[i] = held;
}

// The previous state is left alone, so what was held at the end of the last frame now reads as
// gone up until the next BeginFrame.
void InputManager::ReleaseAll() {
  std::fill(held_.begin(), held_.end(), 0);
  std::fill(axisValues_.begin(), axisValues_.end(), 0.0f);
  keys_.fill(false);
}

// The current state is copied, not cleared, so a writer needs to write only changes. Axis values
// carry over as well: a delta axis keeps its last motion until something writes it again.
void InputManager::BeginFrame() {
  prevHeld_ = held_;  // same size: no allocation
  prevKeys_ = keys_;
}

// Written state and bound keys are merged here, before the callers compare the two frames. A
// button passed from one bound key to another without a gap therefore has no edge.
bool InputManager::ButtonAt(int button, bool previous) const {
  if (button < 0 || static_cast<size_t>(button) >= buttons_.size()) return false;
  if ((previous ? prevHeld_ : held_)[button] != 0) return true;
  const auto& keys = previous ? prevKeys_ : keys_;
  for (KeyCode k : buttons_[button].keys) {
    if (KeyAt(k, keys)) return true;
  }
  return false;
}

float InputManager::AxisRaw(int axis) const {
  if (axis < 0 || static_cast<size_t>(axis) >= axes_.size()) return 0.0f;
  const AxisSetting& a = axes_[axis];
  // Keys hide the written value: with both held the result is 0 even if the stick is deflected.
  // Inversion applies to the written value alone, so the positive key gives +1 on an inverted axis
  // too.
  const bool pos = Key(a.positive), neg = Key(a.negative);
  if (pos || neg) return pos == neg ? 0.0f : pos ? 1.0f : -1.0f;
  return a.invert ? -axisValues_[axis] : axisValues_[axis];
}

float InputManager::Axis(int axis) const {
  if (axis < 0 || static_cast<size_t>(axis) >= axes_.size()) return 0.0f;
  const AxisSetting& a = axes_[axis];
  // Without this return, a sensitivity of 2 would turn a key's 1 into 2.
  if (Key(a.positive) || Key(a.negative)) return AxisRaw(axis);
  float v = AxisRaw(axis);
  if (a.kind == AxisKind::Stick) {
    const float m = std::fabs(v);
    // With dead 0.2, a value of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Output starts from 0 at the
    // edge of the dead zone, so there is no jump; copysign restores the side that fabs removed.
    v = m <= a.dead ? 0.0f : std::copysign((m - a.dead) / (1.0f - a.dead), v);
  }
  return v * a.sensitivity;
}

// Slot 0 is skipped because SetKey never writes it. Written buttons need their own loop, as
// SetButton marks no key.
bool InputManager::anyKey() const {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    if (keys_[i]) return true;
  }
  for (char h : held_) {
    if (h != 0) return true;
  }
  return false;
}

// Keys and written buttons are compared slot by slot, not merged as in ButtonAt. Pressing a second
// key of a button already held counts here, although ButtonDown stays false for that button.
bool InputManager::anyKeyDown() const {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    if (keys_[i] && !prevKeys_[i]) return true;
  }
  for (size_t i = 0; i < held_.size(); ++i) {
    if (held_[i] != 0 && prevHeld_[i] == 0) return true;
  }
  return false;
}

void InputManager::ReportUnknown(NameKind kind, std::string_view name) {
  auto& seen = reported_[static_cast<size_t>(kind)];
  if (seen.find(name) != seen.end()) return;
  seen.emplace(name);
  // The order must match NameKind, whose value indexes both this table and reported_; a new kind
  // needs room in each.
  static constexpr const char* kKinds[] = {"button", "axis", "key", "mouse button"};
  Debug::LogError(
      fmt::format("Input {} \"{}\" is not set up in the input settings", kKinds[static_cast<size_t>(kind)], name));
}

namespace {

int ButtonOrReport(std::string_view name) {
  InputManager& m = InputManager::instance();
  const int i = m.FindButton(name);
  if (i < 0) m.ReportUnknown(InputManager::NameKind::Button, name);
  return i;
}

int AxisOrReport(std::string_view name) {
  InputManager& m = InputManager::instance();
  const int i = m.FindAxis(name);
  if (i < 0) m.ReportUnknown(InputManager::NameKind::Axis, name);
  return i;
}

KeyCode KeyOrReport(std::string_view name) {
  const KeyCode k = KeyCodeFromName(name);
  if (k == KeyCode::None) InputManager::instance().ReportUnknown(InputManager::NameKind::Key, name);
  return k;
}

KeyCode MouseOrReport(int button) {
  const KeyCode k = MouseButtonKey(button);
  if (k == KeyCode::None) {
    // Reports are kept by text, so the number is written out. The stack buffer holds the longest
    // 32-bit value, -2147483648, at 11 characters; format_to_n adds no terminator, so the length
    // comes from its end pointer.
    char text[16];
    const auto end = fmt::format_to_n(text, sizeof text, "{}", button).out;
    InputManager::instance().ReportUnknown(InputManager::NameKind::MouseButton,
                                           std::string_view(text, static_cast<size_t>(end - text)));
  }
  return k;
}

}  // namespace

bool Input::GetButton(std::string_view name) { return InputManager::instance().Button(ButtonOrReport(name)); }
bool Input::GetButtonDown(std::string_view name) { return InputManager::instance().ButtonDown(ButtonOrReport(name)); }
bool Input::GetButtonUp(std::string_view name) { return InputManager::instance().ButtonUp(ButtonOrReport(name)); }
float Input::GetAxis(std::string_view name) { return InputManager::instance().Axis(AxisOrReport(name)); }
float Input::GetAxisRaw(std::string_view name) { return InputManager::instance().AxisRaw(AxisOrReport(name)); }
bool Input::GetKey(std::string_view name) { return InputManager::instance().Key(KeyOrReport(name)); }
bool Input::GetKeyDown(std::string_view name) { return InputManager::instance().KeyDown(KeyOrReport(name)); }
bool Input::GetKeyUp(std::string_view name) { return InputManager::instance().KeyUp(KeyOrReport(name)); }
bool Input::GetMouseButton(int button) { return InputManager::instance().Key(MouseOrReport(button)); }
bool Input::GetMouseButtonDown(int button) { return InputManager::instance().KeyDown(MouseOrReport(button)); }
bool Input::GetMouseButtonUp(int button) { return InputManager::instance().KeyUp(MouseOrReport(button)); }

}  // namespace engine
