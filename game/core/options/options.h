#pragma once
// Options: the player's settings, one 32-bit integer per key of AllOptions. The limits,
// defaults, labels and visibility rules come from the installed OptionDefinitions asset.
// A few keys (flagged code-managed in the definitions) are not held here but forwarded to
// the engine's quality and display settings and to the localisation; the rest are stored.
// Values are kept in "OPTIONS.opt" in the persistent-data folder, read once when the
// definitions are installed and written when the options panel closes.
//
// Everything is static and runs on the main thread. Until definitions are installed, reads
// give -1 (GetOption, GetOptionDefault) or 0 (GetClampedValue) and writes are ignored.

#include <array>
#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/callback_list.h"

namespace engine {
class Font;
}

namespace game {

class OptionDefinitions;
struct OptionDefinition;

// The kinds of a definition, reached as OptionDefinitions::OptionType and so on.
namespace option_kinds {
// How the options panel presents an option; only SLIDER values are clamped.
enum class OptionType : int32_t { BOOL = 0, LIST = 1, SLIDER = 2, BUTTON = 3 };
// How the panel writes a slider's value: fraction x 100, the translated list entry, the raw
// value or the remapped value (all but the list entry followed by the append string).
enum class SliderType : int32_t { PERCENTAGE = 0, LIST = 1, RAW = 2, REMAP = 3 };
// When a slider's change is stored: at once, or when the panel entry is confirmed or left.
enum class SliderMode : int32_t { IMMEDIATE = 0, DELAYED = 1 };
// Bit flags: the modes in which an option is shown (0: always).
enum OptionModes : int32_t { VR = 1, NONVR = 2, MOTION = 4, VRGAMEPAD = 8, NONVRGAMEPAD = 16, STEAMVR = 32 };
}  // namespace option_kinds

class Options {
 public:
  enum AllOptions : int32_t {
    VR_COMFORT_CONTROLS = 0,
    AUTO_CANCEL_RUN = 1,
    INVERT_VERTICAL_AXIS = 2,
    ACCELERATION_SCALE = 3,
    ADHESION_STRENGTH = 4,
    MASTER_VOLUME = 5,
    MUSIC_VOLUME = 6,
    EFFECTS_VOLUME = 7,
    HINT_MODE = 8,
    BATON_BUTTON_TOGGLES = 9,
    SNAP_TURN_BLINKS = 10,
    SNAP_TURN_BLINK_SPEED = 11,
    SNAP_TURNS_IN_VR = 12,
    SMOOTH_TURN_VR_SPEED = 13,
    ALLOW_VR_STRAFE = 14,
    VR_RUN_SPEED = 15,
    GAMEPAD_MOTION_HEADLOCK = 16,
    SNAP_TURN_DEGREES = 17,
    BIRD_HAND_LAUNCH = 18,
    BIRD_HEALTH_DISPLAY = 19,
    HEADBOB = 20,
    NONVR_TURN_SPEED = 21,
    NONVR_PITCH_SPEED = 22,
    VR_SWAP_POINTER_AND_LOCOMOTION_HANDS = 23,
    NONVR_FIELD_OF_VIEW = 24,
    NONVR_SAFE_AREA = 25,
    NONVR_UI_SCALE = 26,
    REBIND_CONTROLS = 27,
    DESKTOP_VR_MODE = 28,
    DESKTOP_VR_ENABLED = 29,
    RESOLUTION_X = 30,
    RESOLUTION_Y = 31,
    FULLSCREEN_MODE = 32,
    FX_QUALITY = 33,
    MOVEMENT_CONTROLS_WHIP_DIRECTION = 34,
    FX_QUALITY_CUSTOM = 35,
    VR_RENDER_SCALE = 36,
    QUALITY_PRESET = 37,
    SHADOW_TYPE = 38,
    SHADOW_DIST = 39,
    ANTIALIASING = 40,
    VSYNC = 41,
    VEGETATION_DISTANCE = 42,
    VEGETATION_ENABLE = 43,
    VEGETATION_DISTANCE_CUSTOM = 44,
    VEGETATION_ENABLE_CUSTOM = 45,
    AMBIENT_OCCLUSION = 46,
    AMBIENT_OCCLUSION_CUSTOM = 47,
    HIDE_MOUSE_CURSOR_GAMEPAD = 48,
    VR_FACING = 49,
    VR_POSTURE = 50,
    VR_ALLOW_ROTATION = 51,
    AUTOFETCH = 52,
    LANGUAGE = 53,
    TEXTURE_QUALITY = 54,
    COUNT = 55,
    INVALID = 1000,
  };

  // The options file: keys 0 to 54, each a big-endian signed 32-bit integer, nothing else.
  static constexpr std::string_view kFileName = "OPTIONS.opt";
  static constexpr size_t kFileSize = static_cast<size_t>(COUNT) * 4;
  // The options file is read up to this size (bytes past the keys are ignored anyway); a
  // larger file is refused and the defaults stay.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // Called first by start-up; nothing to do.
  static void Init() {}

  // The definitions in use (null until installed, or once the asset has been destroyed; the
  // store keeps its own copy of the records, so reads go on working).
  static OptionDefinitions* definitions();
  // Installs the definitions, checks them (faults are logged with the key's name), fills every
  // key with its default, reads the options file and raises OnOptionChanged(COUNT). A second
  // installation throws "Options instance already set". A null asset is refused with an error.
  static void SetDefinitions(OptionDefinitions* defs);
  static bool Initialized();

  static int GetOption(AllOptions key);
  static void SetOption(AllOptions key, int val, bool save = false);
  static int GetOptionDefault(AllOptions key);
  static int GetClampedValue(AllOptions key, int val);

  static float GetFraction(AllOptions key, int value);
  static float GetFraction(AllOptions key);
  static int GetValueFromFraction(AllOptions key, float fraction);
  static int GetRemappedValue(AllOptions key);
  static int GetRemappedValueFromFraction(AllOptions key, float fraction);

  static std::string GetLabel(AllOptions key);
  static std::string GetSliderLabel(AllOptions key, int index);
  static std::string GetSliderLabel(AllOptions key);
  static option_kinds::OptionType GetOptionType(AllOptions key);
  static option_kinds::SliderType GetSliderType(AllOptions key);
  static option_kinds::SliderMode GetSliderMode(AllOptions key);
  static std::string GetAppendString(AllOptions key);

  // Whether the option is shown in the current mode.
  static bool GetEnabled(AllOptions key);
  // The font asset in which the panel writes a value of this option; null when none is found.
  static engine::Font* GetFontForOption(AllOptions key, int currentValue);

  // Receives the key that changed, or COUNT when every option may have changed.
  static inline engine::CallbackList<AllOptions> OnOptionChanged;

  // Called by the options panel as it closes: writes the options file.
  static void OnCloseOptionsScreen();
  // Writes the stored values of keys 0 to 54 to the options file, replacing it as one step so
  // that a failed write keeps the previous file (through a symbolic link, its target). A
  // failure propagates as engine::IOException; the values in memory stay as they are. What is
  // not a regular file is never replaced: the write fails.
  static void SaveOptions();
  // Called by the localisation when a language switch begun by SetOption(LANGUAGE) is done.
  static void OnFinishLanguageChange();
  // Stored values of keys 0 to 54 back to their defaults: no events, no file.
  static void ResetOptions();
  // Applies the stored quality preset, vertical sync and texture quality to the engine.
  static void LoadQualitySettings();

  // The engine quality level of each QUALITY_PRESET value 0 to 3 (custom, low, medium, high);
  // -1 where the engine has no such level. They are the non-VR levels of content, found by
  // name when used: kQualityPresetLevels. While presets 1 to 3 do not all name a level,
  // QUALITY_PRESET is hidden and choosing a preset changes no engine level.
  static constexpr std::array<std::string_view, 4> kQualityPresetLevels = {"NonVR - Beautiful", "NonVR - Fast",
                                                                           "NonVR - Good", "NonVR - Fantastic"};
  static std::array<int, 4> qualityIndices();
  // Fixed indices in place of the lookup by name (tests, tools).
  static void SetQualityIndices(const std::array<int, 4>& indices);
  // Whether presets 1 to 3 all name an existing engine quality level.
  static bool QualityPresetsAvailable();

  // The name of a key ("MASTER_VOLUME"), "INVALID" or a number for anything else.
  static std::string KeyName(int key);

  // Reads an options file's bytes over `values` (keys whose four bytes lie wholly inside
  // `bytes`; the rest stay). Values are taken as they are, without any check.
  static void ReadFileBytes(std::span<const uint8_t> bytes, std::span<int32_t> values);
  // The file's bytes for the first 55 of `values` (missing entries are written as -1).
  static std::array<uint8_t, kFileSize> WriteFileBytes(std::span<const int32_t> values);

  // The stored entries (length max(55, number of definitions)); empty until installed.
  static const std::vector<int32_t>& optionValues();

  // Forgets the definitions, the values, the listeners and the quality table.
  static void ResetForTests();

 private:
  static const OptionDefinition* Definition(AllOptions key, const char* caller);
  static bool ValidStoredKey(AllOptions key, const char* caller);
  static void Store(AllOptions key, int val);
  static int GetCodeManaged(AllOptions key);
  static void SetCodeManaged(AllOptions key, int val);
  static void ApplyQualityPreset(int val);
  static int LanguageIndex();
  static void LoadFile();
};

}  // namespace game
