#include "game/core/native_text/native_json_ink_view.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ink/simple_json.h"
#include "platform/ink/story.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using platform::ink::JsonKind;
using platform::ink::JsonView;

const fs::path kStories = "tests/ink/compiled";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // the reader expects no byte-order mark
  return text;
}

std::vector<fs::path> CompiledStories() {
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(kStories))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

NativeJsonInkView NativeView(std::string_view text) {
  return NativeJsonInkView(NativeJson::JsonReader().ReadJsonData(text));
}

// Writes out everything a loader can ask of a view, in walking order. With `gameEscapes`,
// string texts are shown as the game's reader reads them: the compiler writes a tab as a
// backslash and t, which the game's reader takes for the letter t.
void Describe(const JsonView& v, JsonView::Node n, std::string& out, bool gameEscapes = false) {
  std::string scratch;
  auto text = [&](std::string_view s) {
    std::string t(s);
    if (gameEscapes) std::replace(t.begin(), t.end(), '\t', 't');
    return t;
  };
  switch (v.Kind(n)) {
    case JsonKind::Null: out += "null"; break;
    case JsonKind::Bool: out += v.Bool(n) ? "true" : "false"; break;
    case JsonKind::Int: out += "i" + std::to_string(v.Int(n)) + "/" + std::to_string(v.Number(n)); break;
    case JsonKind::Float: out += "f" + std::to_string(v.Number(n)); break;
    case JsonKind::String: out += "s'" + text(v.String(n, scratch)) + "'"; break;
    case JsonKind::Array:
      out += "[";
      for (size_t i = 0; i < v.Count(n); ++i) Describe(v, v.Element(n, i), out += i ? "," : "", gameEscapes);
      out += "]";
      break;
    case JsonKind::Object:
      out += "{";
      for (size_t i = 0; i < v.Count(n); ++i) {
        out += i ? "," : "";
        out += text(v.Key(n, i, scratch)) + ":";
        Describe(v, v.Member(n, i), out, gameEscapes);
      }
      out += "}";
      break;
  }
}

TEST(NativeJsonInkView, ReadsEveryCompiledStoryAsTheRuntimesOwnReaderDoes) {
  auto files = CompiledStories();
  ASSERT_FALSE(files.empty());
  for (auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::string text = ReadText(file);
    auto tree = platform::ink::SimpleJson::Parse(text);
    platform::ink::SimpleJsonView reference(tree);
    auto native = NativeView(text);
    std::string expected, actual;
    Describe(reference, reference.Root(), expected, true);
    Describe(native, native.Root(), actual);
    EXPECT_EQ(actual, expected);
  }
}

TEST(NativeJsonInkView, NumbersKeepTheirSpellingAndWholeValue) {
  auto view = NativeView(R"([7, 7.0, 1e2, -4000000000, true, null, {"k":"v\nw"}])");
  struct Case {
    size_t index;
    JsonKind kind;
  } cases[] = {{0, JsonKind::Int},  {1, JsonKind::Float}, {2, JsonKind::Float}, {3, JsonKind::Int},
               {4, JsonKind::Bool}, {5, JsonKind::Null},  {6, JsonKind::Object}};
  auto root = view.Root();
  ASSERT_EQ(view.Count(root), 7u);
  for (auto& c : cases) EXPECT_EQ(view.Kind(view.Element(root, c.index)), c.kind) << c.index;
  EXPECT_EQ(view.Int(view.Element(root, 3)), -4000000000LL);  // beyond the record's 32-bit field
  std::string scratch;
  auto dict = view.Element(root, 6);
  EXPECT_EQ(view.Key(dict, 0, scratch), "k");
  EXPECT_EQ(view.String(view.Member(dict, 0), scratch), "v\nw");
  EXPECT_EQ(view.Count(view.Element(root, 0)), 0u);
  EXPECT_THROW(view.Element(root, 7), std::out_of_range);
  EXPECT_THROW(view.Member(dict, 1), std::out_of_range);
}

// What a player sees of a story: each line with its tags, then the choices, always taking
// the first one, for a bounded number of turns.
std::string Play(platform::ink::Story& story) {
  std::string out;
  story.state().setStorySeed(17);
  story.onError = [&](const std::string& message, platform::ink::ErrorType) { out += "error: " + message + "\n"; };
  for (int turn = 0; turn < 20; ++turn) {
    while (story.canContinue()) {
      out += story.Continue();
      for (auto& tag : story.currentTags()) out += "#" + tag + "\n";
    }
    auto choices = story.currentChoices();
    if (choices.empty()) break;
    out += "choices " + std::to_string(choices.size()) + "\n";
    story.ChooseChoiceIndex(0);
  }
  return out;
}

template <typename Build>
std::string Outcome(Build build) {
  try {
    auto story = build();
    return Play(*story);
  } catch (const std::exception& e) {
    return std::string("refused: ") + e.what();
  }
}

TEST(NativeJsonInkView, StoriesBuiltThroughTheViewPlayLikeStoriesBuiltFromText) {
  // Where the game's own reading rules show in play: tabs written as a backslash and t, and
  // numbers summed digit by digit rather than rounded correctly.
  const std::map<std::string, std::string> readDifferently = {
      {"text_glue.json", "Tabstand spacest mixed"},
      {"numbers.json", "0.0000010000000000000004"},
  };
  for (auto& file : CompiledStories()) {
    std::string name = file.filename().string();
    SCOPED_TRACE(name);
    std::string text = ReadText(file);
    std::string fromText = Outcome([&] { return std::make_unique<platform::ink::Story>(std::string_view(text)); });
    std::string fromView = Outcome([&] {
      auto view = NativeView(text);
      // The story keeps nothing of the document: the data goes once it is built.
      return std::make_unique<platform::ink::Story>(static_cast<const JsonView&>(view));
    });
    auto known = readDifferently.find(name);
    if (known == readDifferently.end()) {
      EXPECT_EQ(fromView, fromText);
    } else {
      EXPECT_NE(fromView, fromText);
      EXPECT_NE(fromView.find(known->second), std::string::npos) << fromView;
    }
  }
}

}  // namespace
}  // namespace game
