/*
 * Holds the quality levels, the settings in effect and the screen state in one process-wide State,
 * reached through S(). A level list comes from SetLevels or LoadLevels, and choosing a level
 * copies its values into the settings through the public setters. Those setters limit or refuse
 * bad values, so a level's raw numbers may differ from what is in effect. A hook registered with
 * the World puts both classes back to their defaults on reset.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace engine {

namespace {

struct State {
  std::vector<QualityLevel> levels{QualityLevel{"Default"}};
  int current = 0;
  // Kept apart from `levels` so that changing one setting does not edit the level it came from.
  // Apply does not copy the name, so this name does not tell which level is selected; `current`
  // does.
  QualityLevel settings{"Default"};  // what is in effect
  bool lastExpensive = true;
  CallbackList<int, int> changed;

  bool fullScreen = true;
  int width = 1920;
  int height = 1080;
};

// The state is built on the first call, so it is ready even when another source file's static
// initialisation asks for it.
State& S() {
  static State s;
  return s;
}

// Going through the setters applies their limits to level data: an antiAliasing of 6 takes effect
// as 4. A NaN shadow distance is refused, which leaves the previous distance in effect.
void Apply(const QualityLevel& level) {
  QualitySettings::SetShadows(level.shadows);
  QualitySettings::SetShadowDistance(level.shadowDistance);
  QualitySettings::SetAntiAliasing(level.antiAliasing);
  QualitySettings::SetVSyncCount(level.vSyncCount);
  QualitySettings::SetGlobalTextureMipmapLimit(level.globalTextureMipmapLimit);
  QualitySettings::SetRealtimeReflectionProbes(level.realtimeReflectionProbes);
}

// The comma expression registers the hook during static initialisation; the constant exists only
// to make that happen.
const bool kResetHook = (World::AddResetHook([] {
                           QualitySettings::Reset();
                           Screen::Reset();
                         }),
                         true);

// Reads one optional setting of a level record; false (with `error` set) on a wrong kind.
template <typename T>
bool ReadSetting(const YAML::Node& rec, const char* key, T& out, std::string& error) {
  const YAML::Node n = rec[key];
  // A missing key is not an error: `out` keeps the default the caller put there.
  if (!n) return true;
  try {
    out = n.as<T>();
    return true;
  } catch (const YAML::Exception&) {
    const char* kind = std::is_same_v<T, float> ? "number" : std::is_same_v<T, bool> ? "flag" : "whole number";
    error = fmt::format("field '{}' is not a {}", key, kind);
    return false;
  }
}

}  // namespace

std::vector<QualityLevel>& QualitySettings::Levels() { return S().levels; }

// Listeners are dropped as well, so code that needs them must register again after a reset. The
// screen state is left to Screen::Reset.
void QualitySettings::Reset() {
  State& s = S();
  s.levels = {QualityLevel{"Default"}};
  s.current = 0;
  s.lastExpensive = true;
  s.changed.Clear();
  Apply(s.levels[0]);
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    Debug::LogError("Quality settings need at least one level");
    return;
  }
  S().levels = std::move(levels);
  // The old index could lie beyond the end of the new list, so it goes back to the first level.
  S().current = 0;
  Apply(S().levels[0]);
}

// Builds the whole list in a local vector and touches the shared state only at the end, so each
// failure return leaves the current levels as they were. One bad record costs only that record.
bool QualitySettings::LoadLevels(std::string_view yamlText, std::string_view source) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(yamlText));
  } catch (const std::exception& e) {  // yaml-cpp also throws for input nested too deeply
    Debug::LogError(fmt::format("{}: malformed quality settings: {}", source, e.what()));
    return false;
  }
  // Only a map is looked up by key; any other root gives a null node, which fails the sequence
  // test below.
  const YAML::Node list = root.IsMap() ? root["levels"] : YAML::Node();
  if (!list || !list.IsSequence()) {
    Debug::LogError(fmt::format("{}: quality settings need a list 'levels'", source));
    return false;
  }
  std::vector<QualityLevel> levels;
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node rec = list[i];
    std::string error;
    QualityLevel level;
    // The order matters: each test makes the next one valid, from map to key to scalar to
    // non-empty text.
    if (!rec.IsMap() || !rec["name"] || !rec["name"].IsScalar() || rec["name"].Scalar().empty()) {
      error = "it has no name";
    } else {
      level.name = rec["name"].Scalar();
      // Read as an int so that the range can be checked before the cast to the enum. It starts
      // from the level's default, so a record without the key passes the check.
      int shadows = static_cast<int>(level.shadows);
      // The chain stops at the first field of a wrong kind, so the error names that one.
      if (ReadSetting(rec, "shadows", shadows, error) &&
          ReadSetting(rec, "shadowDistance", level.shadowDistance, error) &&
          ReadSetting(rec, "antiAliasing", level.antiAliasing, error) &&
          ReadSetting(rec, "vSyncCount", level.vSyncCount, error) &&
          ReadSetting(rec, "globalTextureMipmapLimit", level.globalTextureMipmapLimit, error) &&
          ReadSetting(rec, "realtimeReflectionProbes", level.realtimeReflectionProbes, error)) {
        if (shadows < 0 || shadows > 2) {
          error = fmt::format("shadows {} is not 0, 1 or 2", shadows);
        } else {
          level.shadows = static_cast<ShadowQuality>(shadows);
        }
      }
      // Only accepted levels are compared, so the first usable record keeps a name and a skipped
      // one does not reserve it.
      if (error.empty() && std::any_of(levels.begin(), levels.end(), [&](auto& l) { return l.name == level.name; })) {
        error = "the name is used twice";
      }
    }
    if (!error.empty()) {
      // The number is the position in the text, not the final index: if record 0 is skipped,
      // record 1 becomes level 0.
      Debug::LogError(fmt::format("{}: quality level {} ('{}') skipped: {}", source, i, level.name, error));
      continue;
    }
    levels.push_back(std::move(level));
  }
  if (levels.empty()) {
    Debug::LogError(fmt::format("{}: no usable quality level", source));
    return false;
  }
  int selected = 0;
  if (const YAML::Node d = root["default"]; d && d.IsScalar()) {
    auto it = std::find_if(levels.begin(), levels.end(), [&](auto& l) { return l.name == d.Scalar(); });
    if (it == levels.end()) {
      // An unknown default is logged but does not fail the load; the first level is selected and
      // the result is still true.
      Debug::LogError(fmt::format("{}: default quality level '{}' is not in the list", source, d.Scalar()));
    } else {
      selected = static_cast<int>(it - levels.begin());
    }
  }
  S().levels = std::move(levels);
  S().current = selected;
  // The local vector has been moved from, so the level is read from the shared state.
  Apply(S().levels[selected]);
  return true;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const auto& l : S().levels) out.push_back(l.name);
  return out;
}

int QualitySettings::IndexOf(std::string_view name) {
  const auto& ls = S().levels;
  for (size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int QualitySettings::GetQualityLevel() { return S().current; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  State& s = S();
  // The size is cast to int because comparing a negative index with an unsigned size would convert
  // it to a huge number.
  if (index < 0 || index >= static_cast<int>(s.levels.size())) {
    Debug::LogError(fmt::format("Quality level {} does not exist ({} levels)", index, s.levels.size()));
    return;
  }
  const int previous = s.current;
  s.current = index;
  s.lastExpensive = applyExpensiveChanges;
  Apply(s.levels[index]);
  // Listeners run last and so see the new index and settings. Selecting the current level again
  // still reapplies its settings, undoing single changes, but calls nobody.
  if (previous != index) s.changed.Invoke(previous, index);
}

bool QualitySettings::SetQualityLevel(std::string_view name, bool applyExpensiveChanges) {
  const int index = IndexOf(name);
  if (index < 0) {
    Debug::LogError(fmt::format("Quality level '{}' does not exist", name));
    return false;
  }
  SetQualityLevel(index, applyExpensiveChanges);
  return true;
}

bool QualitySettings::lastChangeAppliedExpensive() { return S().lastExpensive; }

ShadowQuality QualitySettings::shadows() { return S().settings.shadows; }
void QualitySettings::SetShadows(ShadowQuality value) {
  // An enum class can hold a number outside its named values, so it is limited as an int: a cast 5
  // becomes 2, All.
  const int v = static_cast<int>(value);
  S().settings.shadows = static_cast<ShadowQuality>(std::clamp(v, 0, 2));
}

float QualitySettings::shadowDistance() { return S().settings.shadowDistance; }
void QualitySettings::SetShadowDistance(float value) {
  // Without this check std::max(0.0f, NaN) would return 0 and silently turn the distance to zero.
  if (std::isnan(value)) {
    Debug::LogError("Shadow distance must be a number");
    return;
  }
  S().settings.shadowDistance = std::max(0.0f, value);
}

int QualitySettings::antiAliasing() { return S().settings.antiAliasing; }
void QualitySettings::SetAntiAliasing(int samples) {
  // Tested from the top down, so the first match is the largest step that fits: 16 gives 8, 6
  // gives 4, 3 gives 2, and 1 or a negative number gives 0.
  S().settings.antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

int QualitySettings::vSyncCount() { return S().settings.vSyncCount; }
void QualitySettings::SetVSyncCount(int count) { S().settings.vSyncCount = std::clamp(count, 0, 4); }

int QualitySettings::globalTextureMipmapLimit() { return S().settings.globalTextureMipmapLimit; }
void QualitySettings::SetGlobalTextureMipmapLimit(int limit) {
  S().settings.globalTextureMipmapLimit = std::max(0, limit);
}

bool QualitySettings::realtimeReflectionProbes() { return S().settings.realtimeReflectionProbes; }
void QualitySettings::SetRealtimeReflectionProbes(bool value) { S().settings.realtimeReflectionProbes = value; }

CallbackList<int, int>& QualitySettings::activeQualityLevelChanged() { return S().changed; }

bool Screen::fullScreen() { return S().fullScreen; }
void Screen::SetFullScreen(bool value) { S().fullScreen = value; }
int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetResolution(int width, int height, bool fullScreen) {
  // A refused size leaves the full-screen flag unchanged too, since the return comes before all
  // three writes.
  if (width <= 0 || height <= 0) {
    Debug::LogError(fmt::format("Screen resolution {}x{} is not valid", width, height));
    return;
  }
  S().width = width;
  S().height = height;
  S().fullScreen = fullScreen;
}
// These values repeat State's initial ones; change both together, or a reset will differ from a
// fresh start.
void Screen::Reset() {
  S().fullScreen = true;
  S().width = 1920;
  S().height = 1080;
}

}  // namespace engine
