/*
 * Holds the player's option values in one shared state and serves them to the game. SetDefinitions
 * must come first: it copies the definitions, fills in the defaults, lays the saved file over them
 * and announces the result; until then GetOption gives -1 and SetOption does nothing. Ordinary
 * keys live in the value list, while keys flagged as code-managed go through GetCodeManaged and
 * SetCodeManaged, which consult or drive the engine and the localisation. SetOption works in
 * memory, and the file is written through SaveOptions when the options screen closes.
 */
#include "game/core/options/options.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/object/world.h"
#include "engine/render/quality_settings.h"
#include "game/core/options/option_definitions.h"
#include "game/core/options/options_localization.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

namespace {

using option_kinds::OptionType;

// Everything the store remembers sits in this one struct, so ResetForTests can start over with a
// single assignment.
struct State {
  engine::Ref<OptionDefinitions> asset;
  // The records as installed: the store reads its own copy, so it keeps working if the asset
  // is released with the unreferenced content.
  std::vector<OptionDefinition> defs;
  // Kept apart from the asset handle, which can become null while the store still works from its
  // copies.
  bool installed = false;
  // Empty until installation. After that it has at least COUNT entries, so any real key can index
  // it; a key without a definition starts at -1.
  std::vector<int32_t> values;
  // When set, these indices replace the lookup of quality levels by name.
  std::optional<std::array<int, 4>> fixedQualityIndices;
};

// Built on first use, so code that runs during static initialisation can already reach it.
State& S() {
  static State s;
  return s;
}

// KeyName indexes this table with the key's value, so the order must follow the enumeration. A
// name too many fails to compile, but one too few leaves a null pointer at the end.
constexpr const char* kKeyNames[Options::COUNT] = {"VR_COMFORT_CONTROLS",
                                                   "AUTO_CANCEL_RUN",
                                                   "INVERT_VERTICAL_AXIS",
                                                   "ACCELERATION_SCALE",
                                                   "ADHESION_STRENGTH",
                                                   "MASTER_VOLUME",
                                                   "MUSIC_VOLUME",
                                                   "EFFECTS_VOLUME",
                                                   "HINT_MODE",
                                                   "BATON_BUTTON_TOGGLES",
                                                   "SNAP_TURN_BLINKS",
                                                   "SNAP_TURN_BLINK_SPEED",
                                                   "SNAP_TURNS_IN_VR",
                                                   "SMOOTH_TURN_VR_SPEED",
                                                   "ALLOW_VR_STRAFE",
                                                   "VR_RUN_SPEED",
                                                   "GAMEPAD_MOTION_HEADLOCK",
                                                   "SNAP_TURN_DEGREES",
                                                   "BIRD_HAND_LAUNCH",
                                                   "BIRD_HEALTH_DISPLAY",
                                                   "HEADBOB",
                                                   "NONVR_TURN_SPEED",
                                                   "NONVR_PITCH_SPEED",
                                                   "VR_SWAP_POINTER_AND_LOCOMOTION_HANDS",
                                                   "NONVR_FIELD_OF_VIEW",
                                                   "NONVR_SAFE_AREA",
                                                   "NONVR_UI_SCALE",
                                                   "REBIND_CONTROLS",
                                                   "DESKTOP_VR_MODE",
                                                   "DESKTOP_VR_ENABLED",
                                                   "RESOLUTION_X",
                                                   "RESOLUTION_Y",
                                                   "FULLSCREEN_MODE",
                                                   "FX_QUALITY",
                                                   "MOVEMENT_CONTROLS_WHIP_DIRECTION",
                                                   "FX_QUALITY_CUSTOM",
                                                   "VR_RENDER_SCALE",
                                                   "QUALITY_PRESET",
                                                   "SHADOW_TYPE",
                                                   "SHADOW_DIST",
                                                   "ANTIALIASING",
                                                   "VSYNC",
                                                   "VEGETATION_DISTANCE",
                                                   "VEGETATION_ENABLE",
                                                   "VEGETATION_DISTANCE_CUSTOM",
                                                   "VEGETATION_ENABLE_CUSTOM",
                                                   "AMBIENT_OCCLUSION",
                                                   "AMBIENT_OCCLUSION_CUSTOM",
                                                   "HIDE_MOUSE_CURSOR_GAMEPAD",
                                                   "VR_FACING",
                                                   "VR_POSTURE",
                                                   "VR_ALLOW_ROTATION",
                                                   "AUTOFETCH",
                                                   "LANGUAGE",
                                                   "TEXTURE_QUALITY"};

// The languages the options can switch between: the localisation's code, the term of the
// LANGUAGE list entry and the language name a switch asks for.
struct Language {
  const char* code;
  const char* term;
  const char* name;
};
// GetFontForOption refers to these rows by position: 0 to 3 share the panel font, 4 and 5 have
// fonts of their own. Moving or inserting a row means changing that method too.
constexpr Language kLanguages[] = {
    {"en-US", "LANGUAGE_ENGLISH", "English (United States)"},
    {"fr", "LANGUAGE_FRENCH", "French"},
    {"de", "LANGUAGE_GERMAN", "German"},
    {"es", "LANGUAGE_SPANISH", "Spanish"},
    {"ja", "LANGUAGE_JAPANESE", "Japanese"},
    {"ko", "LANGUAGE_KOREAN", "Korean"},
};

// Serves both as a material name and as the localisation term whose translation names the current
// language's material.
constexpr std::string_view kPanelFontMaterial = "Barlow-Bold SDF Material";

// Preset extras: VEGETATION_DISTANCE, VEGETATION_ENABLE, AMBIENT_OCCLUSION, FX_QUALITY.
constexpr int kPresetExtras[3][4] = {{12, 1, 0, 0}, {14, 1, 1, 1}, {20, 1, 1, 2}};

// A font asset is named by its material's name up to the last space.
std::string_view FontNameOf(std::string_view materialName) {
  // "Barlow-Bold SDF Material" gives "Barlow-Bold SDF". The result is a view into the argument, so
  // the caller's string must outlive it.
  const size_t space = materialName.rfind(' ');
  return space == std::string_view::npos ? materialName : materialName.substr(0, space);
}

void Raise(Options::AllOptions key) { Options::OnOptionChanged.Invoke(key); }

// Asks the engine and not the stored SHADOW_TYPE, because a quality preset can change the shadows
// without storing that key.
bool ShadowsOff() { return engine::QualitySettings::shadows() == engine::ShadowQuality::Disable; }

const int resetHook = engine::World::AddResetHook([] { Options::ResetForTests(); });

}  // namespace

OptionDefinitions* Options::definitions() { return S().asset.Get(); }

bool Options::Initialized() { return S().installed; }

const std::vector<int32_t>& Options::optionValues() { return S().values; }

// Takes a plain int so that log messages can name a value outside the enumeration, such as 1000,
// which comes back as its digits.
std::string Options::KeyName(int key) {
  if (key >= 0 && key < COUNT) return kKeyNames[key];
  if (key == COUNT) return "COUNT";
  if (key == INVALID) return "INVALID";
  return std::to_string(key);
}

// A second installation throws. A null asset leaves the store uninstalled, so a later call can
// still succeed.
void Options::SetDefinitions(OptionDefinitions* defs) {
  State& s = S();
  if (s.installed) throw std::logic_error("Options instance already set");
  if (defs == nullptr) {
    engine::Debug::LogError("Options: no option definitions to install");
    return;
  }
  // Faults are logged but do not stop the installation; one bad definition should not cost the
  // player the other options.
  for (const std::string& fault : defs->Check()) engine::Debug::LogError(fault, defs);

  s.asset = defs;
  s.defs = defs->definitions;
  s.installed = true;
  // Sized for whichever is larger, the keys or the definitions, so neither can index past the end.
  s.values.assign(std::max<size_t>(COUNT, s.defs.size()), -1);
  for (size_t i = 0; i < s.defs.size(); ++i) s.values[i] = s.defs[i].defaultValue;
  // The file comes after the defaults because it may hold fewer values than there are keys; those
  // it lacks keep their default.
  LoadFile();
  // COUNT stands for no single option here. It is raised last, so listeners that query the store
  // see the loaded values.
  Raise(COUNT);
}

void Options::LoadFile() {
  const std::string path = engine::DataFolders::PersistentFile(kFileName);
  // Something that is not a regular file (a FIFO, a link to nothing) is refused by the read
  // and logged; the defaults stay.
  if (engine::File::Kind(path) == engine::PathKind::Missing) return;
  try {
    const std::vector<uint8_t> bytes = engine::File::ReadAllBytes(path, kMaxFileBytes);
    // The span stops at COUNT, so values of surplus definitions never come from the file. Taking
    // first(COUNT) requires at least that many values, which SetDefinitions has ensured.
    ReadFileBytes(bytes, std::span<int32_t>(S().values).first(COUNT));
  } catch (const std::exception& e) {
    // Start-up goes on with the defaults; the next close of the options panel rewrites it.
    engine::Debug::LogError(fmt::format("Options: cannot read {} ({}); keeping the defaults", kFileName, e.what()));
  }
}

// The format is a bare run of 32-bit big-endian integers in key order, so reordering the keys
// would change the meaning of saved files. Leftover bytes are ignored: 10 bytes give two values,
// and the remaining entries stay untouched. Numbers are taken as they are, without clamping to a
// slider's range.
void Options::ReadFileBytes(std::span<const uint8_t> bytes, std::span<int32_t> values) {
  const size_t whole = std::min<size_t>({bytes.size() / 4, values.size(), static_cast<size_t>(COUNT)});
  for (size_t i = 0; i < whole; ++i) {
    const uint8_t* b = bytes.data() + 4 * i;
    // The bytes are widened to unsigned before shifting, since a first byte of 0x80 or more would
    // overflow a signed int. The bytes 00 00 00 64 give 100.
    const uint32_t u = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    values[i] = static_cast<int32_t>(u);
  }
}

// The reverse of ReadFileBytes. The size is fixed: a short input is padded with -1, and values
// past COUNT are left out.
std::array<uint8_t, Options::kFileSize> Options::WriteFileBytes(std::span<const int32_t> values) {
  std::array<uint8_t, kFileSize> out{};
  for (size_t i = 0; i < static_cast<size_t>(COUNT); ++i) {
    // Converting to unsigned makes the shifts well defined for negative values; -1 becomes four FF
    // bytes.
    const uint32_t u = static_cast<uint32_t>(i < values.size() ? values[i] : -1);
    out[4 * i] = static_cast<uint8_t>(u >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(u >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(u >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(u);
  }
  return out;
}

void Options::SaveOptions() {
  if (!S().installed) {
    // Without definitions there are no values: writing now would replace the player's file.
    engine::Debug::LogWarning(fmt::format("Options: not writing {} before the options are loaded", kFileName));
    return;
  }
  // These are the stored values, which for a code-managed key can differ from what GetOption
  // reports from the engine.
  const auto bytes = WriteFileBytes(S().values);
  engine::File::ReplaceAtomically(engine::DataFolders::PersistentFile(kFileName), bytes);
}

void Options::OnCloseOptionsScreen() { SaveOptions(); }

// Completes a language switch begun in SetCodeManaged, which raises no event itself because the
// texts have not changed at that point.
void Options::OnFinishLanguageChange() { Raise(LANGUAGE); }

// Gives null silently before installation, and null with an error naming the caller when the key
// has no definition. The pointer leads into the store's own copy and holds until the state is
// reset.
const OptionDefinition* Options::Definition(AllOptions key, const char* caller) {
  const State& s = S();
  if (!s.installed) return nullptr;
  if (key < 0 || static_cast<size_t>(key) >= s.defs.size()) {
    engine::Debug::LogError(fmt::format("Options::{}: no definition for option {}", caller, KeyName(key)));
    return nullptr;
  }
  return &s.defs[static_cast<size_t>(key)];
}

// Measured against the values and not the definitions, so a key that lacks a definition can still
// be read and written.
bool Options::ValidStoredKey(AllOptions key, const char* caller) {
  if (key >= 0 && static_cast<size_t>(key) < S().values.size()) return true;
  engine::Debug::LogError(fmt::format("Options::{}: no option {}", caller, KeyName(key)));
  return false;
}

// A bare write without clamping or event, which lets a preset change several values before anyone
// is told.
void Options::Store(AllOptions key, int val) {
  if (key >= 0 && static_cast<size_t>(key) < S().values.size()) S().values[static_cast<size_t>(key)] = val;
}

int Options::GetOption(AllOptions key) {
  if (!S().installed) return -1;
  if (!ValidStoredKey(key, "GetOption")) return -1;
  // The values can outnumber the definitions, so the size is checked before the flag is read.
  if (static_cast<size_t>(key) < S().defs.size() && S().defs[static_cast<size_t>(key)].isCodeManagedOption) {
    return GetCodeManaged(key);
  }
  return S().values[static_cast<size_t>(key)];
}

void Options::SetOption(AllOptions key, int val, bool /*save: the file is written when the panel closes*/) {
  if (!S().installed) return;
  if (!ValidStoredKey(key, "SetOption")) return;
  if (static_cast<size_t>(key) < S().defs.size()) {
    const OptionDefinition& d = S().defs[static_cast<size_t>(key)];
    // Managed keys leave before the slider clamp; their limits are up to SetCodeManaged.
    if (d.isCodeManagedOption) {
      SetCodeManaged(key, val);
      return;
    }
    if (d.optionType == OptionType::SLIDER) val = GetClampedValue(key, val);
  }
  Store(key, val);
  // Raised after the value is stored, so a listener reads the new one. It is raised even if the
  // value did not change.
  Raise(key);
}

int Options::GetOptionDefault(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetOptionDefault");
  return d != nullptr ? d->defaultValue : -1;
}

// With a range of 1 to 9, 12 becomes 9 and 0 becomes 1. Options that are not sliders pass through
// unchanged.
int Options::GetClampedValue(AllOptions key, int val) {
  const OptionDefinition* d = Definition(key, "GetClampedValue");
  if (d == nullptr) return 0;
  if (d->optionType != OptionType::SLIDER) return val;
  // Written out rather than std::clamp: a faulty definition with min above max must not be
  // undefined behaviour.
  if (val < d->minValue) return d->minValue;
  if (val > d->maxValue) return d->maxValue;
  return val;
}

// The position of a value within the slider's range: with 1 to 9, a value of 3 gives 2 / 8 = 0.25.
// Nothing is clamped, so a value outside the range gives a fraction below 0 or above 1.
float Options::GetFraction(AllOptions key, int value) {
  const OptionDefinition* d = Definition(key, "GetFraction");
  if (d == nullptr) return 0.0f;
  const float lo = static_cast<float>(d->minValue);
  const float hi = static_cast<float>(d->maxValue);
  return (static_cast<float>(value) - lo) / (hi - lo);
}

float Options::GetFraction(AllOptions key) { return GetFraction(key, GetOption(key)); }

int Options::GetValueFromFraction(AllOptions key, float fraction) {
  const OptionDefinition* d = Definition(key, "GetValueFromFraction");
  if (d == nullptr) return 0;
  const float lo = static_cast<float>(d->minValue);
  const float hi = static_cast<float>(d->maxValue);
  return engine::Mathf::RoundToInt((hi - lo) * fraction + lo);
}

// With a slider from 1 to 9 and a remap range of 10 to 20, a current value of 5 is the fraction
// 0.5 and gives 15.
int Options::GetRemappedValue(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetRemappedValue");
  if (d == nullptr) return 0;
  return engine::Mathf::RoundToInt(
      engine::Mathf::Lerp(static_cast<float>(d->remapRange.x), static_cast<float>(d->remapRange.y), GetFraction(key)));
}

int Options::GetRemappedValueFromFraction(AllOptions key, float fraction) {
  const OptionDefinition* d = Definition(key, "GetRemappedValueFromFraction");
  if (d == nullptr) return 0;
  // The fraction first snaps to a whole slider step, so a preview matches what GetRemappedValue
  // gives once that step is stored. With 1 to 9 and a remap range of 10 to 20, 0.55 snaps to 5,
  // becomes 0.5 and gives 15, where a direct remap would start from 15.5.
  const float stepped = GetFraction(key, GetValueFromFraction(key, fraction));
  return engine::Mathf::RoundToInt(
      engine::Mathf::Lerp(static_cast<float>(d->remapRange.x), static_cast<float>(d->remapRange.y), stepped));
}

std::string Options::GetLabel(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetLabel");
  return d != nullptr ? OptionsLocalization::Translate(d->localizedOptionLabel) : std::string();
}

std::string Options::GetSliderLabel(AllOptions key, int index) {
  const OptionDefinition* d = Definition(key, "GetSliderLabel");
  if (d == nullptr) return {};
  // The index may come straight from a saved file or a caller, so it is checked here; a bad one is
  // logged and gives an empty label.
  if (index < 0 || static_cast<size_t>(index) >= d->localizedOptionList.size()) {
    engine::Debug::LogError(
        fmt::format("Options::GetSliderLabel: option {} has no list entry {}", KeyName(key), index));
    return {};
  }
  return OptionsLocalization::Translate(d->localizedOptionList[static_cast<size_t>(index)]);
}

std::string Options::GetSliderLabel(AllOptions key) { return GetSliderLabel(key, GetOption(key)); }

option_kinds::OptionType Options::GetOptionType(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetOptionType");
  // Without a definition this and the two getters below answer with the values a default
  // OptionDefinition carries.
  return d != nullptr ? d->optionType : OptionType::BOOL;
}

option_kinds::SliderType Options::GetSliderType(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetSliderType");
  return d != nullptr ? d->sliderType : option_kinds::SliderType::PERCENTAGE;
}

option_kinds::SliderMode Options::GetSliderMode(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetSliderMode");
  return d != nullptr ? d->sliderMode : option_kinds::SliderMode::IMMEDIATE;
}

std::string Options::GetAppendString(AllOptions key) {
  const OptionDefinition* d = Definition(key, "GetAppendString");
  return d != nullptr ? d->appendString : std::string();
}

namespace {

// One matching bit is enough. Without a mode manager the game counts as non-VR, so NONVR still
// matches and the other bits do not.
bool ModesMatch(int32_t modes) {
  IVRModeManager* vr = IVRModeManager::instance();
  const bool inVR = vr != nullptr && vr->isVR();
  const bool gamepad = vr != nullptr && vr->GamepadMode();
  if ((modes & option_kinds::VR) && inVR) return true;
  if ((modes & option_kinds::NONVR) && !inVR) return true;
  if ((modes & option_kinds::MOTION) && vr != nullptr && vr->MotionMode()) return true;
  if ((modes & option_kinds::VRGAMEPAD) && gamepad && inVR) return true;
  if ((modes & option_kinds::NONVRGAMEPAD) && gamepad && !inVR) return true;
  if ((modes & option_kinds::STEAMVR) && vr != nullptr && vr->IsSteamVR()) return true;
  return false;
}

// Decides in a fixed order: the chain of required options, then the rules for particular keys,
// then the mode bits. The depth counts the links followed so far and is what exposes a loop.
bool EnabledAt(Options::AllOptions key, int depth) {
  const OptionDefinition* d = nullptr;
  {
    const auto& defs = S().defs;
    if (!S().installed || key < 0 || static_cast<size_t>(key) >= defs.size()) {
      if (S().installed) {
        engine::Debug::LogError(fmt::format("Options::GetEnabled: no definition for option {}", Options::KeyName(key)));
      }
      return false;
    }
    d = &defs[static_cast<size_t>(key)];
  }
  if (d->requiredOption != Options::INVALID) {
    // A chain of requirements longer than the keys can only be a loop in the definitions.
    if (depth >= Options::COUNT) {
      engine::Debug::LogError(
          fmt::format("Options::GetEnabled: the required options of {} form a loop", Options::KeyName(key)));
      return false;
    }
    // The required option must itself be enabled, so hiding one option hides those that depend on
    // it. Recursing before comparing values means a loop is found whatever the values are.
    if (!EnabledAt(d->requiredOption, depth + 1)) return false;
    // Read through GetOption, so a code-managed requirement is judged by what the engine currently
    // reports.
    if (Options::GetOption(d->requiredOption) != d->requiredOptionValue) return false;
  }
  // Shadow distance has no use while the stored shadow type is 0. The answer is final, so this
  // key's mode bits are not consulted.
  if (key == Options::SHADOW_DIST) return S().values[Options::SHADOW_TYPE] != 0;
  if (key == Options::QUALITY_PRESET && !Options::QualityPresetsAvailable()) return false;
  // No bits means no restriction; ModesMatch would answer false for zero.
  if (d->optionModes == 0) return true;
  return ModesMatch(d->optionModes);
}

}  // namespace

bool Options::GetEnabled(AllOptions key) { return EnabledAt(key, 0); }

// The result is null when the current language's material is not loaded. A LANGUAGE value outside
// the list, or with a term not in the table, is treated like any other option.
engine::Font* Options::GetFontForOption(AllOptions key, int currentValue) {
  if (key == LANGUAGE) {
    const OptionDefinition* d = Definition(key, "GetFontForOption");
    if (d != nullptr && currentValue >= 0 && static_cast<size_t>(currentValue) < d->localizedOptionList.size()) {
      const std::string& term = d->localizedOptionList[static_cast<size_t>(currentValue)];
      // Each language's own name is drawn in a font that has its glyphs.
      if (term == kLanguages[0].term || term == kLanguages[1].term || term == kLanguages[2].term ||
          term == kLanguages[3].term) {
        // If the panel material is not loaded, control falls through to the current language's
        // font below.
        if (OptionsLocalization::FindMaterial(kPanelFontMaterial) != nullptr) {
          return OptionsLocalization::FindFont(FontNameOf(kPanelFontMaterial));
        }
      } else if (term == kLanguages[4].term) {
        return OptionsLocalization::FindFont("MPLUS1p-Bold_JapaneseLanguageName");
      } else if (term == kLanguages[5].term) {
        return OptionsLocalization::FindFont("NotoSansKR-Bold_KoreanLanguageName");
      }
    }
  }
  // Every other value is drawn in the current language's font.
  const std::string material = OptionsLocalization::Translate(kPanelFontMaterial);
  if (OptionsLocalization::FindMaterial(material) == nullptr) return nullptr;
  return OptionsLocalization::FindFont(FontNameOf(material));
}

// Goes from the language code to its term and from the term to its position in the definition's
// list, so the list may be in any order. An unknown code gives 0; a known language that the list
// leaves out gives -1.
int Options::LanguageIndex() {
  const std::string code = OptionsLocalization::CurrentLanguageCode();
  const Language* current = nullptr;
  for (const Language& l : kLanguages) {
    if (code == l.code) current = &l;
  }
  if (current == nullptr) return 0;
  // Indexing without a check relies on the caller: GetOption has already confirmed that LANGUAGE
  // has a definition.
  const OptionDefinition& d = S().defs[LANGUAGE];
  for (size_t i = 0; i < d.localizedOptionList.size(); ++i) {
    if (d.localizedOptionList[i] == current->term) return static_cast<int>(i);
  }
  return -1;
}

int Options::GetCodeManaged(AllOptions key) {
  const auto stored = [key] { return S().values[static_cast<size_t>(key)]; };
  switch (key) {
    case FULLSCREEN_MODE: return engine::Screen::fullScreen() ? 1 : 0;
    // The cap applies to the answer and not to the stored value: a stored 2 reads as 1 while
    // shadows are off and as 2 again once they return.
    case FX_QUALITY: return ShadowsOff() ? std::min(stored(), 1) : stored();
    case QUALITY_PRESET: {
      // A stored 0 means custom and stays so, even if the engine's level happens to be that of
      // another preset.
      if (stored() == 0) return 0;
      const int level = engine::QualitySettings::GetQualityLevel();
      const auto q = qualityIndices();
      // Compared first, so a level shared with a later preset reads as 0. A level that belongs to
      // no preset gives 0 as well.
      if (q[0] == level) return 0;
      for (int p = 1; p <= 3; ++p) {
        if (q[static_cast<size_t>(p)] == level) return p;
      }
      return 0;
    }
    case SHADOW_TYPE: return static_cast<int>(engine::QualitySettings::shadows());
    case SHADOW_DIST: {
      // The lower bound is written as a negated comparison so that NaN, which fails every ordering
      // test, is caught there too. Converting NaN or an out-of-range float to int is undefined.
      const float dist = engine::QualitySettings::shadowDistance();
      // Truncated towards zero; a distance beyond the integers is pinned rather than converted.
      if (!(dist > -2147483648.0f)) return std::numeric_limits<int>::min();
      if (dist >= 2147483648.0f) return std::numeric_limits<int>::max();
      return static_cast<int>(dist);
    }
    case ANTIALIASING:
      // Translates sample counts into list positions, the reverse of the mapping in
      // SetCodeManaged; a count not listed reads as 0.
      switch (engine::QualitySettings::antiAliasing()) {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
      }
    case VSYNC: return engine::QualitySettings::vSyncCount() != 0 ? 1 : 0;
    case VEGETATION_DISTANCE:
    case VEGETATION_ENABLE:
    case AMBIENT_OCCLUSION:
    case TEXTURE_QUALITY: return stored();
    case LANGUAGE: return LanguageIndex();
    default: return 0;
  }
}

// Switches the engine to the preset's level and then stores the settings that the level does not
// cover. It raises no events, so a caller that needs them must raise them afterwards.
void Options::ApplyQualityPreset(int val) {
  const auto q = qualityIndices();
  if (val >= 0 && val <= 3 && q[static_cast<size_t>(val)] >= 0) {
    engine::QualitySettings::SetQualityLevel(q[static_cast<size_t>(val)], true);
  } else {
    engine::Debug::LogWarning(fmt::format("Options: no engine quality level for QUALITY_PRESET {}", val));
  }
  // Preset 2 stores 14, 1, 1 and 1. Preset 0 is custom and leaves these values alone. Store is
  // used directly, so the player's custom copies are not overwritten.
  if (val >= 1 && val <= 3) {
    const int* extras = kPresetExtras[val - 1];
    Store(VEGETATION_DISTANCE, extras[0]);
    Store(VEGETATION_ENABLE, extras[1]);
    Store(AMBIENT_OCCLUSION, extras[2]);
    Store(FX_QUALITY, extras[3]);
  }
}

// Reached through SetOption, which has checked that the key has a definition. Values are stored
// and the engine updated before the event goes out, so listeners see the finished change.
void Options::SetCodeManaged(AllOptions key, int val) {
  switch (key) {
    case FULLSCREEN_MODE:
      engine::Screen::SetFullScreen(val > 0);
      Raise(key);
      return;
    case FX_QUALITY:
      // Here the cap is stored, so a 2 chosen while shadows are off stays 1 after they come back.
      Store(key, ShadowsOff() ? std::min(val, 1) : val);
      Raise(key);
      return;
    case QUALITY_PRESET:
      // The number must be stored as well as applied, because GetCodeManaged takes a stored 0 as
      // custom before it looks at the engine's level.
      Store(key, val);
      ApplyQualityPreset(val);
      // One preset changes several settings, and their events wait until all of it is applied, so
      // no listener sees a half-changed preset.
      for (AllOptions k : {QUALITY_PRESET, SHADOW_TYPE, SHADOW_DIST, ANTIALIASING, VEGETATION_DISTANCE,
                           VEGETATION_ENABLE, AMBIENT_OCCLUSION, FX_QUALITY}) {
        Raise(k);
      }
      return;
    case SHADOW_TYPE:
      Store(key, val);
      // The engine knows three shadow settings; anything else reads as all shadows.
      engine::QualitySettings::SetShadows(
          val <= 0 ? engine::ShadowQuality::Disable
                   : (val == 1 ? engine::ShadowQuality::HardOnly : engine::ShadowQuality::All));
      Raise(key);
      return;
    case SHADOW_DIST:
      Store(key, val);
      engine::QualitySettings::SetShadowDistance(static_cast<float>(val));
      Raise(key);
      return;
    case ANTIALIASING:
      Store(key, val);
      // List positions 1, 2 and 3 stand for 2, 4 and 8 samples; any other value turns antialiasing
      // off.
      engine::QualitySettings::SetAntiAliasing(val == 1 ? 2 : (val == 2 ? 4 : (val == 3 ? 8 : 0)));
      Raise(key);
      return;
    case VSYNC:
      Store(key, val);
      engine::QualitySettings::SetVSyncCount(val);
      Raise(key);
      return;
    case VEGETATION_DISTANCE:
      Store(key, val);
      // The custom copy remembers the player's own choice, which a later preset replaces in
      // VEGETATION_DISTANCE but not here. Vegetation enable and ambient occlusion below follow the
      // same pattern.
      Store(VEGETATION_DISTANCE_CUSTOM, val);
      Raise(key);
      return;
    case VEGETATION_ENABLE:
      Store(key, val);
      Store(VEGETATION_ENABLE_CUSTOM, val);
      Raise(key);
      return;
    case AMBIENT_OCCLUSION:
      Store(key, val);
      Store(AMBIENT_OCCLUSION_CUSTOM, val);
      Raise(key);
      return;
    case LANGUAGE: {
      Store(key, val);
      const auto& list = S().defs[LANGUAGE].localizedOptionList;
      // A value outside the list has been stored but starts no switch, and no event follows.
      if (val < 0 || static_cast<size_t>(val) >= list.size()) return;
      for (const Language& l : kLanguages) {
        if (list[static_cast<size_t>(val)] == l.term) {
          // The LANGUAGE event follows when the localisation reports the switch done.
          OptionsLocalization::BeginLanguageSwitch(l.name);
          return;
        }
      }
      return;
    }
    case TEXTURE_QUALITY:
      Store(key, val);
      engine::QualitySettings::SetGlobalTextureMipmapLimit(val);
      Raise(key);
      return;
    default: return;  // a flagged key the store does not manage: reads 0, ignores writes
  }
}

// Changes the stored values alone: no event is raised, no file is written and the engine keeps its
// settings. A managed key that reads from the engine therefore still reports the engine's state
// afterwards.
void Options::ResetOptions() {
  State& s = S();
  if (!s.installed) return;
  for (size_t i = 0; i < static_cast<size_t>(COUNT); ++i) s.values[i] = i < s.defs.size() ? s.defs[i].defaultValue : -1;
}

// Carries the stored preset, vertical sync and texture quality over to the engine without raising
// events. Presets 1 to 3 also overwrite the stored vegetation, ambient occlusion and effects
// values.
void Options::LoadQualitySettings() {
  State& s = S();
  if (!s.installed) return;
  ApplyQualityPreset(s.values[QUALITY_PRESET]);
  engine::QualitySettings::SetVSyncCount(s.values[VSYNC]);
  engine::QualitySettings::SetGlobalTextureMipmapLimit(s.values[TEXTURE_QUALITY]);
}

std::array<int, 4> Options::qualityIndices() {
  // Indices fixed through SetQualityIndices win. Otherwise the names are looked up on each call,
  // so levels loaded later are found without any refresh.
  if (S().fixedQualityIndices) return *S().fixedQualityIndices;
  std::array<int, 4> indices{};
  for (size_t p = 0; p < indices.size(); ++p) indices[p] = engine::QualitySettings::IndexOf(kQualityPresetLevels[p]);
  return indices;
}

void Options::SetQualityIndices(const std::array<int, 4>& indices) { S().fixedQualityIndices = indices; }

// Presets 1 to 3 must each have a level; preset 0 is not required. The upper bound matters for
// fixed indices, which may point past the levels that are loaded.
bool Options::QualityPresetsAvailable() {
  const int levels = static_cast<int>(engine::QualitySettings::levels().size());
  const auto q = qualityIndices();
  for (int p = 1; p <= 3; ++p) {
    if (q[static_cast<size_t>(p)] < 0 || q[static_cast<size_t>(p)] >= levels) return false;
  }
  return true;
}

void Options::ResetForTests() {
  // Also clears the installed flag, without which the next SetDefinitions would throw.
  S() = State{};
  // Listeners live outside the state struct and have to be dropped separately, or they would be
  // called by the next test's events.
  OnOptionChanged.Clear();
  OptionsLocalization::Reset();
}

}  // namespace game
