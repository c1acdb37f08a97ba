// The options store over the real localisation package: labels, the language option and the
// panel font come from the loaded language bundles.
#include "game/core/options/options_localization.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "game/core/options/options.h"
#include "game/core/options/options_test_support.h"
#include "platform/localization/localization_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::localization::BundleRequest;
using platform::localization::LocalizationManager;

// Runs the store against two in-memory bundles, English and French. SetUp loads the localisation
// before installing the definitions, then each test steps frames by hand to let a language switch
// finish.
class OptionsLanguageTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    bundles["localization_en-us.yaml"] =
        "language: en-US\nterms: {OPTION_LANGUAGE: Language}\nfonts: [Barlow-Bold SDF]\n"
        "materials: [Barlow-Bold SDF Material]\n";
    bundles["localization_fr.yaml"] = "language: fr\nterms: {OPTION_LANGUAGE: Langue}\n";
    // The map is searched at each request, and a name other than the two above fails. The
    // failed-switch test relies on this.
    LocalizationManager::SetBundleLoader([this](const std::string& name) {
      auto it = bundles.find(name);
      return it == bundles.end() ? BundleRequest::Failed("no such bundle") : BundleRequest::Completed(it->second);
    });
    LocalizationManager::Initialize(std::nullopt);
    // Loading may need frames to complete; the limit of five makes a stuck load fail the assertion
    // below instead of hanging.
    for (int i = 0; i < 5 && !LocalizationManager::ResourcesFinishedLoading(); ++i) StepFrame();
    ASSERT_TRUE(LocalizationManager::ResourcesFinishedLoading());

    auto defs = testing::PlainDefinitions();
    // Code-managed, so reads of LANGUAGE follow the localisation's current language and not a
    // stored number.
    defs[Options::LANGUAGE].isCodeManagedOption = true;
    defs[Options::LANGUAGE].optionType = option_kinds::OptionType::LIST;
    // The position in this list is the option's value: 0 is English, 1 French, 2 German and 4
    // Japanese, as the tests use them.
    defs[Options::LANGUAGE].localizedOptionList = {"LANGUAGE_ENGLISH", "LANGUAGE_FRENCH",   "LANGUAGE_GERMAN",
                                                   "LANGUAGE_SPANISH", "LANGUAGE_JAPANESE", "LANGUAGE_KOREAN"};
    Options::SetDefinitions(testing::MakeDefinitions(defs));
    // Listening starts after SetDefinitions, which raises a COUNT event that would otherwise upset
    // the exact comparisons of events.keys.
    events.Listen();
  }
  std::map<std::string, std::string> bundles;
  testing::EventLog events;
};

TEST_F(OptionsLanguageTest, ChoosingALanguageSwitchesAndReportsWhenDone) {
  EXPECT_EQ(Options::GetOption(Options::LANGUAGE), 0);
  EXPECT_EQ(Options::GetLabel(Options::LANGUAGE), "Language");
  Options::SetOption(Options::LANGUAGE, 1);
  // SetOption only begins the switch; the event waits for the completion callback, which arrives
  // during the next frame.
  EXPECT_TRUE(events.keys.empty());
  EXPECT_EQ(Options::GetOption(Options::LANGUAGE), 0);  // still English until the switch ends
  StepFrame();
  EXPECT_EQ(events.keys, std::vector<Options::AllOptions>{Options::LANGUAGE});
  EXPECT_EQ(Options::GetOption(Options::LANGUAGE), 1);
  EXPECT_EQ(Options::GetLabel(Options::LANGUAGE), "Langue");
  EXPECT_EQ(Options::GetLabel(Options::HEADBOB), "OPTION_HEADBOB");  // untranslated terms show as they are
}

TEST_F(OptionsLanguageTest, FailedSwitchStillReportsAndKeepsTheLanguage) {
  Options::SetOption(Options::LANGUAGE, 2);  // no German bundle
  for (int i = 0; i < 3; ++i) StepFrame();
  // One event is expected even on failure, since the callback runs either way; the value read
  // back, still 0, shows that nothing changed.
  EXPECT_EQ(events.keys, std::vector<Options::AllOptions>{Options::LANGUAGE});
  EXPECT_EQ(Options::GetOption(Options::LANGUAGE), 0);
}

TEST_F(OptionsLanguageTest, PanelFontComesFromTheBundles) {
  engine::Font* font = Options::GetFontForOption(Options::HEADBOB, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name(), "Barlow-Bold SDF");
  // The value passed is the language being written, not the current one: French gets the same font
  // as ordinary options, while Japanese asks for one of its own.
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 1), font);
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 4), nullptr);  // the Japanese name font is not loaded
}

}  // namespace
}  // namespace game
