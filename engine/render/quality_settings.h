#pragma once
// QualitySettings: the engine's quality levels and the current rendering settings. Each
// level has a name and the settings it applies (shadows, shadow distance, anti-aliasing,
// vertical sync, texture mip limit, real-time reflection probes); selecting a level applies
// them, after which each setting can be changed on its own until the next selection.
//
// The level list comes from content ("quality.yaml", read with LoadLevels). Until then there
// is one level, "Default". Listeners hear every change of the current level (previous and new
// index) after its settings are applied.

#include <cstdint>
#include <memory>  // before callback_list.h, which needs it
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/callback_list.h"

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualityLevel {
  std::string name;
  ShadowQuality shadows = ShadowQuality::All;
  float shadowDistance = 150.0f;
  int antiAliasing = 0;  // multisample count: 0, 2, 4 or 8
  int vSyncCount = 1;    // 0 to 4
  int globalTextureMipmapLimit = 0;
  bool realtimeReflectionProbes = true;
};

class QualitySettings {
 public:
  // Replaces the levels with those of a YAML text (a list `levels` of records with `name`
  // and optional settings) and selects `default` (a level name) or the first. A malformed
  // text, or one without a usable level, keeps the current levels and logs an error naming
  // `source`; a bad record is skipped with an error naming it.
  static bool LoadLevels(std::string_view yamlText, std::string_view source);
  static void SetLevels(std::vector<QualityLevel> levels);

  static const std::vector<QualityLevel>& levels() { return Levels(); }
  static std::vector<std::string> names();
  // The index of the level of that exact name, -1 when there is none.
  static int IndexOf(std::string_view name);

  static int GetQualityLevel();
  // Selects a level and applies its settings. `applyExpensiveChanges` is recorded (there is
  // nothing expensive to apply here). An index out of range is refused with an error.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  // By name: false (with an error) when no level has that name.
  static bool SetQualityLevel(std::string_view name, bool applyExpensiveChanges = true);
  static bool lastChangeAppliedExpensive();

  static ShadowQuality shadows();
  static void SetShadows(ShadowQuality value);
  static float shadowDistance();
  static void SetShadowDistance(float value);
  static int antiAliasing();
  // 0, 2, 4 or 8; another value is rounded down to one of them.
  static void SetAntiAliasing(int samples);
  static int vSyncCount();
  // Kept within 0 to 4.
  static void SetVSyncCount(int count);
  static int globalTextureMipmapLimit();
  // Kept at 0 or above.
  static void SetGlobalTextureMipmapLimit(int limit);
  // Whether reflection probes may render at run time.
  static bool realtimeReflectionProbes();
  static void SetRealtimeReflectionProbes(bool value);

  // Called with (previous level, new level) when the current level changes.
  static CallbackList<int, int>& activeQualityLevelChanged();

  // One "Default" level, selected (the World's reset does this).
  static void Reset();

 private:
  static std::vector<QualityLevel>& Levels();
};

// Screen: the display. There is no window here; the state the game sets is kept.
class Screen {
 public:
  static bool fullScreen();
  static void SetFullScreen(bool value);
  static int width();
  static int height();
  static void SetResolution(int width, int height, bool fullScreen);
  static void Reset();
};

}  // namespace engine
