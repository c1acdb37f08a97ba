/*
 * Drives the localization manager through start-up, language switches and lookups, mostly with
 * bundle texts held in memory. The fixture's loader notes each name it is asked for in `asked` and
 * either finishes the request at once or parks it in `held` until `Release`. The manager takes a
 * finished request in during a frame, so tests step frames between a request and its result. The
 * manager's state is static: a test that needs a second start-up resets the engine, which drops
 * the loader, and calls `SetUp` again to install it.
 */
#include "platform/localization/localization_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/render/material.h"
#include "engine/ui/font.h"
#include "tests/support/world_fixture.h"

namespace platform::localization {
namespace {

using engine::LogType;
using LM = LocalizationManager;

// The differences from the French text matter to the tests: LANGUAGE_FRENCH, the Japanese font and
// the material are here alone, while both bundles bring a font named "Barlow-Bold SDF".
constexpr const char* kEnglish = R"(
language: en-US
terms: {SAVEMSG: Game saved, LANGUAGE_FRENCH: French}
fonts: [Barlow-Bold SDF, MPLUS1p-Bold_JapaneseLanguageName]
materials: [Barlow-Bold SDF Material]
)";
constexpr const char* kFrench = R"(
language: fr
terms: {SAVEMSG: Partie sauvegardée}
fonts: [Barlow-Bold SDF]
)";

// A loader over texts in memory. Bundles it does not know fail; with `hold`, requests stay
// open until Release.
class LocalizationTest : public aerie::testing::WorldTest {
 protected:
  // Tests also call this by hand after an engine reset. It restores just these two bundles and
  // leaves other entries and `hold` as they were, so changes to `bundles` have to come after it.
  void SetUp() override {
    bundles["localization_en-us.yaml"] = kEnglish;
    bundles["localization_fr.yaml"] = kFrench;
    LM::SetBundleLoader([this](const std::string& name) {
      asked.push_back(name);
      auto r = std::make_shared<BundleRequest>();
      // `hold` is read when the loader is called. Setting it after `Start` therefore leaves the
      // start-up bundle alone and holds back later loads.
      if (hold) {
        // The manager and `held` share one request, so finishing it in `Release` is what the
        // manager sees on its next look.
        held.emplace_back(name, r);
      } else {
        Finish(name, *r);
      }
      return r;
    });
  }
  void Finish(const std::string& name, BundleRequest& r) {
    auto it = bundles.find(name);
    if (it == bundles.end()) {
      r.Fail("no such bundle");
    } else {
      r.Complete(it->second);
    }
  }
  void Release() {
    // This finishes the requests without telling the manager, so a frame still has to run before
    // anything changes.
    for (auto& [name, r] : held) Finish(name, *r);
    held.clear();
  }
  // Initialises and runs frames until the start-up language has loaded.
  void Start(const std::optional<std::string>& lang = std::nullopt) {
    LM::Initialize(lang);
    // The limit of five frames turns a load that never ends into a failed assertion instead of a
    // hanging test. It leaves room for the second load when start-up falls back to the default
    // language.
    for (int i = 0; i < 5 && !LM::ResourcesFinishedLoading(); ++i) StepFrame();
    ASSERT_TRUE(LM::ResourcesFinishedLoading());
  }

  std::map<std::string, std::string> bundles;
  std::vector<std::string> asked;
  std::vector<std::pair<std::string, std::shared_ptr<BundleRequest>>> held;
  bool hold = false;
};

// An absent value selects the default silently, but an empty text counts as a value that matches
// no language and is warned about. A path or a bundle's file name is no language name or code
// either, so it ends at the default too.
TEST_F(LocalizationTest, StartupLanguageFromTheHandedOverValue) {
  struct Case {
    std::optional<std::string> value;
    const char* code;
    bool warned;
  };
  const Case cases[] = {
      {std::nullopt, "en-US", false},
      {"fr", "fr", false},
      {"FRENCH", "fr", false},
      {"english (united states)", "en-US", false},
      {"en-us", "en-US", false},
      {"klingon", "en-US", true},
      {"", "en-US", true},
      {"../../../etc/passwd", "en-US", true},
      {"localization_fr.yaml", "en-US", true},
  };
  for (const Case& c : cases) {
    const std::string label = c.value.value_or("(none)");
    // Start-up is accepted once per run, so each case needs a fresh engine. The fixture itself
    // lives on through the loop, which is why `asked` is cleared as well.
    aerie::testing::ResetEngineState();
    SetUp();
    asked.clear();
    engine::LogCapture capture;
    Start(c.value);
    EXPECT_EQ(LM::CurrentLanguageCode(), c.code) << label;
    // Comparing with `warned` checks both directions: "klingon" has to warn, and "FRENCH" must
    // not.
    EXPECT_EQ(capture.Contains(LogType::Warning, "Unknown start-up language"), c.warned) << label;
    // Only a bundle name from the language list ever reaches the loader.
    ASSERT_EQ(asked.size(), 1u) << label;
    EXPECT_EQ(asked[0], std::string(c.code) == "fr" ? "localization_fr.yaml" : "localization_en-us.yaml") << label;
  }
}

// Holds the French bundle back to look at the time between `Initialize` and the end of the load,
// when language and translations read as empty. Three frames without a finished request change
// nothing.
TEST_F(LocalizationTest, ResourcesFinishOnlyOnceTheBundleHasLoaded) {
  hold = true;
  LM::Initialize("fr");
  EXPECT_FALSE(LM::ResourcesFinishedLoading());
  StepFrames(3);
  EXPECT_FALSE(LM::ResourcesFinishedLoading());
  EXPECT_EQ(LM::CurrentLanguage(), "");
  EXPECT_EQ(LM::GetTranslation("SAVEMSG"), "");
  Release();
  EXPECT_FALSE(LM::ResourcesFinishedLoading()) << "taken in by the next frame's preloading step";
  StepFrame();
  EXPECT_TRUE(LM::ResourcesFinishedLoading());
  EXPECT_EQ(LM::CurrentLanguage(), "French");
  EXPECT_EQ(LM::GetTranslation("SAVEMSG"), "Partie sauvegardée");

  // The second call is refused with a warning, so French stays current.
  LM::Initialize("en-US");
  EXPECT_EQ(LM::CurrentLanguage(), "French");
  EXPECT_TRUE(log.Contains(LogType::Warning, "already initialised"));
}

TEST_F(LocalizationTest, TranslationsOfTheCurrentLanguageOnly) {
  Start("fr");
  // The marker text shows that a failed lookup leaves `out` alone instead of clearing it.
  std::string out = "untouched";
  EXPECT_FALSE(LM::TryGetTranslation("LANGUAGE_FRENCH", out)) << "only English has it";
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(LM::GetTranslation("LANGUAGE_FRENCH"), "");
  EXPECT_EQ(LM::GetTranslation("savemsg"), "") << "terms are case-sensitive";
  EXPECT_TRUE(LM::TryGetTranslation("SAVEMSG", out));
  EXPECT_EQ(out, "Partie sauvegardée");
}

// The loader finishes its requests at once here, so the delay seen is the manager's own: the
// callback and the new language both arrive with the next frame.
TEST_F(LocalizationTest, SwitchCompletesInALaterFrameAndCallsBack) {
  Start();
  int done = 0;
  ASSERT_TRUE(LM::SetCurrentLanguage("French", [&] { ++done; }));
  EXPECT_EQ(done, 0) << "never within the request";
  EXPECT_EQ(LM::CurrentLanguageCode(), "en-US");
  StepFrame();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(LM::CurrentLanguageCode(), "fr");
  EXPECT_EQ(LM::GetTranslation("SAVEMSG"), "Partie sauvegardée");

  // Back to a language already loaded: still in the next frame, without loading again.
  asked.clear();
  ASSERT_TRUE(LM::SetCurrentLanguage("en-us", [&] { ++done; }));
  EXPECT_EQ(done, 1);
  StepFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(LM::CurrentLanguage(), "English (United States)");
  // English was loaded at start-up and is kept after the switch to French, so going back asks the
  // loader for nothing.
  EXPECT_TRUE(asked.empty());
}

// A switch requested during start-up ends after it, and one requested without any `Initialize`
// still goes through.
TEST_F(LocalizationTest, SwitchWaitsForStartupButNotForAnInitialiseThatNeverCame) {
  hold = true;
  LM::Initialize("fr");
  int done = 0;
  LM::SetCurrentLanguage("en-US", [&] { ++done; });
  Release();
  // One frame is enough to end both the French start-up and the English switch, so English is what
  // remains.
  StepFrame();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(LM::CurrentLanguageCode(), "en-US") << "the later switch wins over the start-up language";

  aerie::testing::ResetEngineState();
  SetUp();
  // Has to come before the switch below, because the engine reset does not touch this fixture
  // field and the French request would otherwise stay open.
  hold = false;
  LM::SetCurrentLanguage("fr", [&] { ++done; });
  StepFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(LM::CurrentLanguageCode(), "fr");
}

// English is already loaded and could be switched to at once, but its request came second and has
// to wait behind the held French one.
TEST_F(LocalizationTest, SwitchesEndInRequestOrderAndWaitForTheirBundle) {
  Start();
  hold = true;
  std::vector<std::string> order;
  // Each callback records the language current when it runs. The expected "fr:fr" shows that it is
  // called before the next switch is applied; making both switches first would give "fr:en-US".
  LM::SetCurrentLanguage("fr", [&] { order.push_back("fr:" + LM::CurrentLanguageCode()); });
  LM::SetCurrentLanguage("en-US", [&] { order.push_back("en:" + LM::CurrentLanguageCode()); });
  StepFrames(2);
  EXPECT_TRUE(order.empty()) << "the French bundle is still loading";
  Release();
  StepFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"fr:fr", "en:en-US"}));
}

TEST_F(LocalizationTest, UnknownOrFailingSwitches) {
  Start();
  int done = 0;
  EXPECT_FALSE(LM::SetCurrentLanguage("Klingon", [&] { ++done; }));
  EXPECT_TRUE(log.Contains(LogType::Warning, "Cannot switch to unknown language 'Klingon'"));
  // German is in the language list, so the request is accepted and returns true; the failure shows
  // later, when its load has ended. The single call counted below is this one, as the refused
  // Klingon request makes none.
  ASSERT_TRUE(LM::SetCurrentLanguage("de", [&] { ++done; }));  // no German bundle
  StepFrame();
  EXPECT_EQ(done, 1) << "the switch has ended, without changing the language";
  EXPECT_EQ(LM::CurrentLanguageCode(), "en-US");
  EXPECT_TRUE(LoggedError("Language bundle 'localization_de.yaml' for German could not be loaded: no such bundle"));
}

// Goes through three failures: the chosen language's bundle, then the default's as well, then no
// loader at all. `Start` asserts in each that loading still ends.
TEST_F(LocalizationTest, StartupFallsBackToTheDefaultAndNeverWaitsForever) {
  Start("ko");  // no Korean bundle
  EXPECT_EQ(LM::CurrentLanguageCode(), "en-US");
  EXPECT_EQ(asked, (std::vector<std::string>{"localization_ko.yaml", "localization_en-us.yaml"}));
  EXPECT_TRUE(LoggedError("'localization_ko.yaml' for Korean could not be loaded"));

  aerie::testing::ResetEngineState();
  SetUp();
  // Must follow `SetUp`, which would put the two bundles back. With both loads failing, English
  // still becomes current, but without any terms.
  bundles.clear();
  engine::LogCapture capture;
  Start("ko");
  EXPECT_EQ(LM::CurrentLanguageCode(), "en-US");
  EXPECT_EQ(LM::GetTranslation("SAVEMSG"), "");

  aerie::testing::ResetEngineState();
  // `SetUp` is left out on purpose, since the reset has removed the loader.
  Start();  // no loader at all
  EXPECT_TRUE(LoggedError("no bundle loader is installed"));
}

// A text that is malformed, is not a map or has `terms` of the wrong shape is refused as a whole.
// A wrong language code, a bad single term or a bad asset list costs just that part, and SAVEMSG
// still translates to "ok".
TEST_F(LocalizationTest, BadBundlesAreLoggedAndTheirGoodPartsKept) {
  struct Case {
    const char* text;
    bool loads;
    LogType type;
    const char* message;
  };
  const Case cases[] = {
      {"terms: [", false, LogType::Error, "could not be loaded: malformed"},
      {"- SAVEMSG", false, LogType::Error, "could not be loaded: it is not a map"},
      {"language: en-US\nterms: [SAVEMSG]", false, LogType::Error, "could not be loaded: 'terms' is not a map"},
      {"language: fr\nterms: {SAVEMSG: ok}", true, LogType::Warning, "does not say it is for 'en-US'"},
      {"language: en-US\nterms: {SAVEMSG: ok, OTHER: [a, b]}", true, LogType::Error,
       "term 'OTHER' skipped: its translation is not a text"},
      {"language: en-US\nterms: {SAVEMSG: ok}\nfonts: Barlow", true, LogType::Error, "'fonts' is not a list of names"},
      {"language: en-US\nterms: {SAVEMSG: ok}\nmaterials: [[x]]", true, LogType::Error,
       "an entry of 'materials' is not a name"},
  };
  for (const Case& c : cases) {
    aerie::testing::ResetEngineState();
    SetUp();
    // Replaces the default language's bundle, so there is no other language to fall back to and a
    // refused text leaves SAVEMSG empty.
    bundles["localization_en-us.yaml"] = c.text;
    engine::LogCapture capture;
    Start();
    EXPECT_TRUE(capture.Contains(c.type, c.message)) << c.text;
    EXPECT_EQ(LM::GetTranslation("SAVEMSG"), c.loads ? "ok" : "") << c.text;
  }
}

TEST_F(LocalizationTest, TranslatedObjectsByNameAndTypeCurrentLanguageFirst) {
  Start();
  auto* material = LM::GetTranslatedObjectByName<engine::Material>("Barlow-Bold SDF Material");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->name(), "Barlow-Bold SDF Material");
  // The template casts the result statically, so an object of another type has to come back as
  // null rather than be returned under the wrong type.
  EXPECT_EQ(LM::GetTranslatedObjectByName<engine::Font>("Barlow-Bold SDF Material"), nullptr) << "wrong type";
  EXPECT_EQ(LM::GetTranslatedObjectByName<engine::Font>("Comic Sans"), nullptr);
  engine::Font* englishBarlow = LM::GetTranslatedObjectByName<engine::Font>("Barlow-Bold SDF");
  ASSERT_NE(englishBarlow, nullptr);

  LM::SetCurrentLanguage("fr");
  StepFrame();
  engine::Font* frenchBarlow = LM::GetTranslatedObjectByName<engine::Font>("Barlow-Bold SDF");
  // Both bundles list this font name, and each brings its own object, so different pointers prove
  // that the lookup now starts with French.
  EXPECT_NE(frenchBarlow, englishBarlow) << "the current language's own font comes first";
  EXPECT_NE(frenchBarlow, nullptr);
  EXPECT_NE(LM::GetTranslatedObjectByName<engine::Font>("MPLUS1p-Bold_JapaneseLanguageName"), nullptr)
      << "found among the other loaded languages";
}

// Checks the real bundle files against what the tests expect of them, so a renamed term or asset
// shows up here.
TEST_F(LocalizationTest, ContentBundlesLoadFromTheStreamingAssets) {
  // Reads the shipped bundles the way the game's loader does: "bundles/" in the streaming assets.
  LM::SetBundleLoader([](const std::string& name) {
    const std::string path = engine::DataFolders::StreamingAsset("bundles/" + name);
    try {
      return BundleRequest::Completed(engine::File::ReadAllText(path));
    } catch (const engine::IOException& e) {
      return BundleRequest::Failed(e.what());
    }
  });
  Start("fr");
  EXPECT_EQ(LM::CurrentLanguageCode(), "fr");
  for (const char* term : {"LANGUAGE_ENGLISH", "LANGUAGE_FRENCH", "LANGUAGE_GERMAN", "LANGUAGE_SPANISH",
                           "LANGUAGE_JAPANESE", "LANGUAGE_KOREAN", "SAVEMSG", "SAVEFAILMSG"}) {
    EXPECT_NE(LM::GetTranslation(term), "") << term;
  }
  LM::SetCurrentLanguage("en-US");
  StepFrame();
  EXPECT_EQ(LM::GetTranslation("SAVEMSG"), "Game saved");
  // The material's name is itself a term: its translation names the material asset to look up in
  // this language.
  const std::string material = LM::GetTranslation("Barlow-Bold SDF Material");
  EXPECT_NE(LM::GetTranslatedObjectByName<engine::Material>(material), nullptr);
  for (const char* font :
       {"Barlow-Bold SDF", "MPLUS1p-Bold_JapaneseLanguageName", "NotoSansKR-Bold_KoreanLanguageName"}) {
    EXPECT_NE(LM::GetTranslatedObjectByName<engine::Font>(font), nullptr) << font;
  }
  // Skipped terms and malformed lists are logged, so a log without errors or warnings means the
  // bundles were taken in whole.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

// The positions follow the default list, counted from 0, so adding or reordering languages changes
// the expected numbers.
TEST_F(LocalizationTest, LanguageListMatchesNamesAndCodesInAnyCase) {
  EXPECT_EQ(LM::languages().size(), 6u);
  EXPECT_EQ(LM::FindLanguage("JA"), 4);
  EXPECT_EQ(LM::FindLanguage("korean"), 5);
  EXPECT_EQ(LM::FindLanguage("en"), -1) << "whole names and codes only";
  // An empty list is refused and the old one kept, which is why `Start` works afterwards and the
  // size is still 6 at the end.
  LM::SetLanguages({});
  EXPECT_TRUE(LoggedError("language list cannot be empty"));
  Start();
  LM::SetLanguages({{"Klingon", "tlh", "localization_tlh.yaml"}});
  EXPECT_TRUE(LoggedError("cannot change once localisation has started"));
  EXPECT_EQ(LM::languages().size(), 6u);
}

}  // namespace
}  // namespace platform::localization
