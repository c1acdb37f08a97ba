/*
 * Exercises answer texts against fake translation hooks, so each test decides what the font term
 * translates to and which assets can be found. Answers are built inactive, linked to their text
 * and usually a wheel, then activated, because waking and enabling read those links. The tests
 * then look at the text's font and material, the wheel's list, and what a confirmed answer passes
 * on. The found font pair is static and outlives any single answer, which matters when one test
 * makes several.
 */
#include "game/vr_input/tumbler/hand_tumbler_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "game/core/options/options.h"
#include "game/core/options/options_localization.h"
#include "game/core/options/options_test_support.h"
#include "game/story/conversation/ink_conversation.h"
#include "game/vr_input/tumbler/hand_tumbler.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Counts the calls of its method "Count", as an answer's event target.
class AnswerListener : public engine::Behaviour {
  AERIE_COMPONENT(AnswerListener, engine::Behaviour)

 public:
  // The event calls its target by registered name, so this string has to match the one given to
  // selectedEvent.Add.
  static void Describe(engine::TypeBuilder<AnswerListener>& t) { t.Method("Count", &AnswerListener::Count); }
  void Count() { ++count; }
  int count = 0;
};

class HandTumblerTextTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    std::vector<OptionDefinition> defs = testing::PlainDefinitions();
    // The sharing test switches the language to 4, so the option needs a range that reaches it.
    defs[Options::LANGUAGE] = testing::Slider(0, 5, 0);
    Options::SetDefinitions(testing::MakeDefinitions(std::move(defs)));
    OptionsLocalization::beginLanguageSwitch = [](std::string_view) {};
    OptionsLocalization::translate = [this](std::string_view term) {
      auto it = translations.find(std::string(term));
      // A term without an entry translates to itself, so the untranslated case looks for a
      // material named exactly like the term.
      return it != translations.end() ? it->second : std::string(term);
    };
    OptionsLocalization::findTranslatedObject = [this](std::string_view name,
                                                       const engine::TypeInfo& type) -> engine::Object* {
      for (engine::Object* asset : assets) {
        // The type has to match as well as the name: in the "Hangulfont" row a material and a font
        // share one name and only the type tells them apart.
        if (asset->name() == name && asset->IsA(type)) return asset;
      }
      return nullptr;
    };
    wheel = MakeComponent<HandTumbler>("wheel");
  }
  // The hooks set in SetUp capture this fixture, so they must not outlive it.
  void TearDown() override {
    OptionsLocalization::Reset();
    engine::DataFolders::Reset();
  }

  template <typename T>
  T* Asset(const std::string& name) {
    auto* asset = new T();  // owned by the World
    asset->SetName(name);
    // Listing the asset here is what lets the lookup hook find it.
    assets.push_back(asset);
    return asset;
  }
  // An answer text for `wheel`, woken with its links in place.
  HandTumblerText* MakeAnswer(int selectionIndex = 0) {
    // The object stays inactive until its links are set, since enabling it puts the answer on the
    // wheel in myTumbler.
    engine::GameObject* go = MakeInactiveObject("answer");
    auto* text = go->AddComponent<engine::TextMesh>();
    auto* answer = go->AddComponent<HandTumblerText>();
    answer->textMesh = text;
    answer->myTumbler = wheel;
    answer->selectionIndex = selectionIndex;
    go->SetActive(true);
    return answer;
  }

  engine::TempFolder folder{"aerie-tumbler"};
  std::map<std::string, std::string> translations;
  std::vector<engine::Object*> assets;
  HandTumbler* wheel = nullptr;
};

// Each row wakes a fresh answer and checks its font. For "NotoSansJP-Bold SDF Material" the cut at
// the last blank gives the font name "NotoSansJP-Bold SDF".
TEST_F(HandTumblerTextTest, TheTextTakesTheFontNamedByItsTranslatedMaterial) {
  struct Row {
    const char* name;
    const char* translation;  // of the material term; none: the term itself
    std::vector<std::string> materials, fonts;
    const char* font;  // the font the text ends with; none: the text keeps its own
  };
  const Row rows[] = {
      {"untranslated", nullptr, {"Barlow-Bold SDF Material"}, {"Barlow-Bold SDF"}, "Barlow-Bold SDF"},
      {"translated",
       "NotoSansJP-Bold SDF Material",
       {"NotoSansJP-Bold SDF Material"},
       {"NotoSansJP-Bold SDF"},
       "NotoSansJP-Bold SDF"},
      {"a name without a blank names the font whole", "Hangulfont", {"Hangulfont"}, {"Hangulfont"}, "Hangulfont"},
      {"no such material", "Missing SDF Material", {"Barlow-Bold SDF Material"}, {"Missing SDF"}, nullptr},
      {"the material but not its font", nullptr, {"Barlow-Bold SDF Material"}, {}, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    translations.clear();
    if (r.translation != nullptr) translations[HandTumblerText::kFontMaterialTerm] = r.translation;
    // Empties only the list the lookup reads, so assets of earlier rows can no longer be found
    // although the World still owns them.
    assets.clear();
    for (const std::string& m : r.materials) Asset<engine::Material>(m);
    for (const std::string& f : r.fonts) Asset<engine::Font>(f);
    // The pair is static, so it is cleared by hand to start each row with nothing found.
    HandTumblerText::locMaterial.Reset();
    HandTumblerText::locFont.Reset();
    // A font no row asks for, so a text that kept its own can be told from one that was given
    // another.
    engine::Font* own = Asset<engine::Font>("own font");
    engine::GameObject* go = MakeInactiveObject("answer");
    auto* text = go->AddComponent<engine::TextMesh>();
    text->SetFont(own);
    auto* answer = go->AddComponent<HandTumblerText>();
    // myTumbler stays unset, so the rows also enable and destroy an answer that has no wheel.
    answer->textMesh = text;
    go->SetActive(true);
    if (r.font == nullptr) {
      // Font and material are applied together or not at all: in the last row the material exists,
      // yet the text does not get it.
      EXPECT_EQ(text->font(), own);
      EXPECT_EQ(text->fontSharedMaterial(), nullptr);
    } else {
      ASSERT_NE(text->font(), nullptr);
      EXPECT_EQ(text->font()->name(), r.font);
      ASSERT_NE(text->fontSharedMaterial(), nullptr);
      EXPECT_EQ(text->fontSharedMaterial()->name(), r.translation != nullptr ? r.translation : r.materials[0]);
    }
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(HandTumblerTextTest, AnswerTextsShareOnePairPerLanguageAndRefreshItAfterALanguageChange) {
  auto* english = Asset<engine::Material>("Barlow-Bold SDF Material");
  Asset<engine::Font>("Barlow-Bold SDF");
  auto* japanese = Asset<engine::Material>("NotoSansJP-Bold SDF Material");
  auto* japaneseFont = Asset<engine::Font>("NotoSansJP-Bold SDF");

  HandTumblerText* first = MakeAnswer(0);
  HandTumblerText* second = MakeAnswer(1);
  EXPECT_EQ(first->textMesh->fontSharedMaterial(), english);
  EXPECT_EQ(second->textMesh->fontSharedMaterial(), english);
  EXPECT_EQ(HandTumblerText::locMaterial.Get(), english);

  // The language changes while the answers are hidden: each takes the new pair when shown.
  first->gameObject()->SetActive(false);
  second->gameObject()->SetActive(false);
  Options::SetOption(Options::LANGUAGE, 4);
  translations[HandTumblerText::kFontMaterialTerm] = "NotoSansJP-Bold SDF Material";
  first->gameObject()->SetActive(true);
  second->gameObject()->SetActive(true);
  for (HandTumblerText* answer : {first, second}) {
    EXPECT_EQ(answer->langOption, 4);
    EXPECT_EQ(answer->textMesh->fontSharedMaterial(), japanese);
    EXPECT_EQ(answer->textMesh->font(), japaneseFont);
  }

  // Shown again in the same language, an answer keeps what it has and looks nothing up.
  translations[HandTumblerText::kFontMaterialTerm] = "Barlow-Bold SDF Material";
  // The language is still 4 but the term now leads to the English material, so a new lookup would
  // show up as a changed material.
  first->gameObject()->SetActive(false);
  first->gameObject()->SetActive(true);
  EXPECT_EQ(first->textMesh->fontSharedMaterial(), japanese);
}

TEST_F(HandTumblerTextTest, AnAnswerIsOnTheWheelWhileEnabledTurnsYellowWhenHighlightedAndPicksItsChoice) {
  HandTumblerText* answer = MakeAnswer(2);
  ASSERT_EQ(wheel->tumblerObjects.size(), 1u);
  EXPECT_EQ(wheel->tumblerObjects[0], answer);
  EXPECT_EQ(answer->transform(), answer->gameObject()->transform());

  answer->OnHighlightChange(true);
  const engine::Color yellow = answer->textMesh->color();
  EXPECT_EQ(yellow.r, 1.0f);
  // 235/255 is about 0.922 and 4/255 about 0.016, hence a tolerance instead of exact equality.
  EXPECT_NEAR(yellow.g, 235.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(yellow.b, 4.0f / 255.0f, 1e-6f);
  EXPECT_EQ(yellow.a, 1.0f);
  answer->OnHighlightChange(false);
  EXPECT_EQ(answer->textMesh->color(), engine::Color(1, 1, 1, 1));

  answer->OnSelected();  // neither a conversation nor an event: nothing happens
  auto* conversation = MakeComponent<InkConversation>("conversation");
  answer->conversation = conversation;
  auto* listener = MakeComponent<AnswerListener>("listener");
  answer->selectedEvent.Add(listener, "Count");
  answer->OnSelected();
  // A single entry of 2 shows that selectionIndex is what gets passed, and that the earlier call
  // without a conversation left nothing behind.
  EXPECT_EQ(conversation->chosenOptions, (std::vector<int>{2}));
  EXPECT_EQ(listener->count, 1);

  answer->gameObject()->SetActive(false);
  EXPECT_TRUE(wheel->tumblerObjects.empty());
  answer->gameObject()->SetActive(true);
  // One entry, not two: disabling took the old one off before enabling added it again.
  EXPECT_EQ(wheel->tumblerObjects.size(), 1u);
  engine::Object::DestroyImmediate(answer->gameObject());
  EXPECT_TRUE(wheel->tumblerObjects.empty()) << "a destroyed answer leaves the wheel";
}

}  // namespace
}  // namespace game
