// The game's own option definitions, as shipped in content, and the asset's reading.
#include "game/core/options/option_definitions.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/quality_settings.h"
#include "engine/scene/content_library.h"
#include "game/core/options/options.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using option_kinds::OptionType;
using option_kinds::SliderType;

// Loads the definitions through the content library, then checks them alone, installed in Options,
// and against the engine's quality levels.
class OptionDefinitionsContentTest : public aerie::testing::WorldTest {
 protected:
  // A non-void function cannot use ASSERT_NE, so this records the failure and still returns null;
  // tests that dereference the result assert on it themselves.
  OptionDefinitions* Shipped() {
    auto* defs = dynamic_cast<OptionDefinitions*>(engine::ContentLibrary::GetAsset("option_definitions"));
    EXPECT_NE(defs, nullptr);
    return defs;
  }
};

TEST_F(OptionDefinitionsContentTest, ShippedDefinitionsLoadWholeAndSound) {
  OptionDefinitions* defs = Shipped();
  ASSERT_NE(defs, nullptr);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
  // Check reports a list that is too short but not one that is too long, so the exact length is
  // tested here.
  ASSERT_EQ(defs->Length(), Options::COUNT);
  EXPECT_EQ(defs->Check(), std::vector<std::string>{});
  for (int k = 0; k < defs->Length(); ++k) {
    const OptionDefinition d = (*defs)[k];
    SCOPED_TRACE(Options::KeyName(k));
    // The label carries the key's name, so a definition written at the wrong index shows up as a
    // mismatch.
    EXPECT_EQ(d.localizedOptionLabel, "OPTION_" + Options::KeyName(k));
    if (d.optionType == OptionType::SLIDER) {
      EXPECT_GE(d.defaultValue, d.minValue);
      EXPECT_LE(d.defaultValue, d.maxValue);
    }
    // A list option's value is an index into its entries, so the default must point at one of
    // them.
    if (d.optionType == OptionType::LIST) {
      EXPECT_GE(d.defaultValue, 0);
      EXPECT_LT(d.defaultValue, static_cast<int>(d.localizedOptionList.size()));
    }
    if (d.requiredOption != Options::INVALID) {
      // This rules out a key that requires itself; longer loops come to light when GetEnabled
      // walks the chains in the installation test.
      EXPECT_NE(d.requiredOption, k);
    }
  }
}

TEST_F(OptionDefinitionsContentTest, CodeManagedFlagsAreExactlyTheEngineBackedKeys) {
  OptionDefinitions* defs = Shipped();
  ASSERT_NE(defs, nullptr);
  // This set has to agree with the cases in Options::GetCodeManaged and SetCodeManaged. A flagged
  // key without a case reads 0 and ignores writes, and an unflagged one is served from the stored
  // values without touching the engine.
  const std::set<int> expected = {
      Options::FULLSCREEN_MODE,   Options::FX_QUALITY,        Options::QUALITY_PRESET, Options::SHADOW_TYPE,
      Options::SHADOW_DIST,       Options::ANTIALIASING,      Options::VSYNC,          Options::VEGETATION_DISTANCE,
      Options::VEGETATION_ENABLE, Options::AMBIENT_OCCLUSION, Options::LANGUAGE,       Options::TEXTURE_QUALITY};
  std::set<int> flagged;
  for (int k = 0; k < defs->Length(); ++k) {
    if ((*defs)[k].isCodeManagedOption) flagged.insert(k);
  }
  EXPECT_EQ(flagged, expected);
  // The terms must match the store's language table letter for letter, because both reading and
  // switching the language compare them as text.
  EXPECT_EQ((*defs)[Options::LANGUAGE].localizedOptionList,
            (std::vector<std::string>{"LANGUAGE_ENGLISH", "LANGUAGE_FRENCH", "LANGUAGE_GERMAN", "LANGUAGE_SPANISH",
                                      "LANGUAGE_JAPANESE", "LANGUAGE_KOREAN"}));
}

// Reading a fraction divides by maxValue minus minValue, so these keys need a span above zero.
TEST_F(OptionDefinitionsContentTest, KeysReadAsFractionsAreSlidersWithASpan) {
  OptionDefinitions* defs = Shipped();
  ASSERT_NE(defs, nullptr);
  for (Options::AllOptions k :
       {Options::MASTER_VOLUME, Options::MUSIC_VOLUME, Options::EFFECTS_VOLUME, Options::ACCELERATION_SCALE,
        Options::ADHESION_STRENGTH, Options::SNAP_TURN_BLINK_SPEED, Options::SMOOTH_TURN_VR_SPEED,
        Options::VR_RUN_SPEED, Options::NONVR_TURN_SPEED, Options::NONVR_PITCH_SPEED, Options::NONVR_SAFE_AREA,
        Options::NONVR_UI_SCALE, Options::VR_RENDER_SCALE}) {
    const OptionDefinition d = (*defs)[k];
    EXPECT_EQ(d.optionType, OptionType::SLIDER) << Options::KeyName(k);
    EXPECT_LT(d.minValue, d.maxValue) << Options::KeyName(k);
  }
  for (Options::AllOptions k : {Options::VR_RENDER_SCALE, Options::NONVR_UI_SCALE}) {
    const OptionDefinition d = (*defs)[k];
    EXPECT_EQ(d.sliderType, SliderType::REMAP) << Options::KeyName(k);
    // With equal ends each slider position would remap to the same number.
    EXPECT_LT(d.remapRange.x, d.remapRange.y) << Options::KeyName(k);
  }
}

TEST_F(OptionDefinitionsContentTest, InstallingTheShippedDefinitions) {
  Options::SetDefinitions(Shipped());
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 100);
  // This is the remapped result: the stored value is turned into a fraction of the slider's span
  // and then placed between remapRange.x and remapRange.y.
  EXPECT_EQ(Options::GetRemappedValue(Options::NONVR_UI_SCALE), 100);
  // Without the content's quality levels the presets have nothing to select: hidden, and so
  // are the custom copies that hang on the preset. The single settings stay.
  EXPECT_FALSE(Options::GetEnabled(Options::QUALITY_PRESET));
  EXPECT_FALSE(Options::GetEnabled(Options::VEGETATION_DISTANCE_CUSTOM));
  EXPECT_TRUE(Options::GetEnabled(Options::VEGETATION_DISTANCE));
  // Every key answers every query without a fault (no requirement loops, labels for all).
  for (int k = 0; k < Options::COUNT; ++k) {
    // Walking the keys by number reaches those that no other test names.
    const auto key = static_cast<Options::AllOptions>(k);
    // The result does not matter here. The call follows the whole chain of requirements before it
    // compares values, so a loop is logged whatever the current settings are.
    Options::GetEnabled(key);
    EXPECT_FALSE(Options::GetLabel(key).empty());
    // The label lookup uses the option's current value as an index and logs an error when no entry
    // is there, so it is limited to list options.
    if (Options::GetOptionType(key) == OptionType::LIST) Options::GetSliderLabel(key);
  }
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
}

TEST_F(OptionDefinitionsContentTest, QualityPresetsSelectTheContentLevels) {
  const auto text = engine::ContentLibrary::ReadText("quality.yaml");
  ASSERT_TRUE(text.has_value());
  // The levels must be loaded before the presets are queried, since Options finds them by name.
  ASSERT_TRUE(engine::QualitySettings::LoadLevels(*text, "quality.yaml"));
  Options::SetDefinitions(Shipped());
  ASSERT_TRUE(Options::QualityPresetsAvailable());
  const auto q = Options::qualityIndices();
  for (size_t p = 0; p < q.size(); ++p) {
    EXPECT_EQ(engine::QualitySettings::levels()[static_cast<size_t>(q[p])].name, Options::kQualityPresetLevels[p]);
  }
  EXPECT_TRUE(Options::GetEnabled(Options::QUALITY_PRESET));
  // Preset 0 comes last on purpose: the check after the loop needs the custom preset to be the one
  // in force.
  const struct {
    int preset;
    const char* level;
  } cases[] = {{1, "NonVR - Fast"}, {2, "NonVR - Good"}, {3, "NonVR - Fantastic"}, {0, "NonVR - Beautiful"}};
  for (const auto& c : cases) {
    Options::SetOption(Options::QUALITY_PRESET, c.preset);
    EXPECT_EQ(engine::QualitySettings::levels()[static_cast<size_t>(engine::QualitySettings::GetQualityLevel())].name,
              c.level);
    // For presets 1 to 3 this reads back through the engine's current level, not just the number
    // that was stored.
    EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), c.preset);
  }
  EXPECT_TRUE(Options::GetEnabled(Options::VEGETATION_DISTANCE_CUSTOM));  // custom preset chosen
  engine::QualitySettings::SetQualityLevel("VR - Good");
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 0);  // not a preset's level
}

TEST_F(OptionDefinitionsContentTest, IndexersGiveRecordsByValueAndDefaultsOutsideTheList) {
  auto* defs = new OptionDefinitions();
  defs->definitions.resize(3);
  defs->definitions[2].defaultValue = 7;
  // INVERT_VERTICAL_AXIS has the value 2, so the key overload reaches the record whose default was
  // just set to 7.
  OptionDefinition copy = (*defs)[Options::INVERT_VERTICAL_AXIS];
  copy.defaultValue = 1;
  EXPECT_EQ((*defs)[2].defaultValue, 7);
  // Index 3 is one past the end of the three records.
  EXPECT_EQ((*defs)[3].defaultValue, 0);
  EXPECT_EQ((*defs)[-1].requiredOption, Options::INVALID);
}

// Each authored value differs from the field's default, so a field that is not read makes its
// expectation fail.
TEST_F(OptionDefinitionsContentTest, AuthoredFieldsAreRead) {
  engine::ContentLibrary::SetSource("assets/probe_options.yaml", R"(
type: OptionDefinitions
fields:
  definitions:
    - {localizedOptionLabel: L, optionType: 2, defaultValue: 3, minValue: 1, maxValue: 9, sliderType: 3,
       sliderMode: 1, remapRange: {x: 10, y: 20}, localizedOptionList: [A, B], optionModes: 34,
       requiredOption: 12, requiredOptionValue: 1, appendString: " %", isCodeManagedOption: true}
)");
  auto* defs = dynamic_cast<OptionDefinitions*>(engine::ContentLibrary::GetAsset("probe_options"));
  ASSERT_NE(defs, nullptr);
  ASSERT_EQ(defs->Length(), 1);
  const OptionDefinition d = (*defs)[0];
  EXPECT_EQ(d.localizedOptionLabel, "L");
  EXPECT_EQ(d.optionType, OptionType::SLIDER);
  EXPECT_EQ(d.defaultValue, 3);
  EXPECT_EQ(d.minValue, 1);
  EXPECT_EQ(d.maxValue, 9);
  EXPECT_EQ(d.sliderType, SliderType::REMAP);
  EXPECT_EQ(d.sliderMode, option_kinds::SliderMode::DELAYED);
  EXPECT_EQ(d.remapRange.x, 10);
  EXPECT_EQ(d.remapRange.y, 20);
  EXPECT_EQ(d.localizedOptionList, (std::vector<std::string>{"A", "B"}));
  // 34 is 32 + 2, the bits of these two modes together.
  EXPECT_EQ(d.optionModes, option_kinds::NONVR | option_kinds::STEAMVR);
  // Authored as 12, the key's position counted from zero.
  EXPECT_EQ(d.requiredOption, Options::SNAP_TURNS_IN_VR);
  EXPECT_EQ(d.requiredOptionValue, 1);
  EXPECT_EQ(d.appendString, " %");
  EXPECT_TRUE(d.isCodeManagedOption);
}

}  // namespace
}  // namespace game
