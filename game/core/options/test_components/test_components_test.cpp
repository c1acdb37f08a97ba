/*
 * Checks the two debugging components through what they leave behind: log entries and the text of
 * a TextMesh. The ink tests drive a small compiled story by stepping the world's frames and
 * seconds, so their expectations depend on the component's one-frame wait and its two-second step.
 * Bad input is expected to end in a log entry and a null story.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/text_asset.h"
#include "engine/ui/text_mesh.h"
#include "game/core/options/test_components/ink_test_component.h"
#include "game/core/options/test_components/native_json_test_component.h"
#include "platform/ink/story.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Two lines, one choice, then the line after the choice and the gathered end.
constexpr const char* kStory =
    R"({"inkVersion":21,"root":[["^Hello.","\n","^Second line.","\n","ev","str","^Go on","/str","/ev",)"
    R"({"*":"0.c-0","flg":20},{"c-0":["^ Went on.","\n",{"->":"0.g-0"},{"#f":5}],"g-0":["^Done.","\n","end",)"
    R"(["done",{"#n":"g-1"}],null]}],"done",null],"listDefs":{}})";

// The log is inherited from the fixture; `mesh` points at the TextMesh made by the latest
// MakeInkTest call that asked for one.
class TestComponentsTest : public aerie::testing::WorldTest {
 protected:
  std::vector<std::string> Logged(engine::LogType type) const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) {
      if (e.type == type) out.push_back(e.message);
    }
    return out;
  }
  InkTest* MakeInkTest(const char* storyText, bool withTextMesh) {
    // The object stays inactive until the fields are set, because Start reads the story asset as
    // soon as the component runs.
    engine::GameObject* go = MakeInactiveObject("ink test");
    auto* test = go->AddComponent<InkTest>();
    if (storyText != nullptr) test->storyAsset = new engine::TextAsset(storyText);
    if (withTextMesh) {
      mesh = go->AddComponent<engine::TextMesh>();
      test->textMesh = mesh;
    }
    go->SetActive(true);
    return test;
  }
  engine::TextMesh* mesh = nullptr;
};

TEST_F(TestComponentsTest, NativeJsonSelfTestLogsSlicesAndTheParsedRoot) {
  MakeComponent<NativeJsonTest>()->DoNativeJsonTest();
  const auto lines = Logged(engine::LogType::Log);
  // Three slice lines and one dump of the document. The dump is searched for fragments only, so
  // its exact layout may change without breaking the test.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "slice est");
  EXPECT_EQ(lines[1], "slice e");
  EXPECT_EQ(lines[2], "slice equals True");
  EXPECT_NE(lines[3].find("JsonObject_DICTIONARY"), std::string::npos) << lines[3];
  EXPECT_NE(lines[3].find("hello"), std::string::npos) << lines[3];
  EXPECT_NE(lines[3].find("arrkey"), std::string::npos) << lines[3];
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

// Lines appear at about 0, 2, 6 and 8 seconds after the first one. The gap at 4 seconds is the
// step that takes the choice, which shows no text of its own.
TEST_F(TestComponentsTest, InkTestShowsALineEveryTwoSecondsAndTakesTheFirstChoice) {
  MakeInkTest(kStory, true);
  StepFrame();  // starts: builds the story and waits a frame
  EXPECT_EQ(mesh->text(), "");
  StepFrame();
  EXPECT_EQ(mesh->text(), "Hello.\n");
  StepSeconds(1.5f);
  EXPECT_EQ(mesh->text(), "Hello.\n");
  // 1.5 + 0.6 = 2.1 seconds since the first line, just past the two-second step.
  StepSeconds(0.6f);
  EXPECT_EQ(mesh->text(), "Second line.\n");
  StepSeconds(2.1f);  // the choice is taken
  EXPECT_EQ(mesh->text(), "Second line.\n");
  StepSeconds(2.0f);
  EXPECT_EQ(mesh->text(), "Went on.\n");
  StepSeconds(2.0f);
  EXPECT_EQ(mesh->text(), "Done.\n");
  StepSeconds(6.0f);  // the end: nothing more happens
  EXPECT_EQ(mesh->text(), "Done.\n");
  EXPECT_EQ(log.Count(engine::LogType::Exception) + log.Count(engine::LogType::Error), 0u);
}

TEST_F(TestComponentsTest, InkTestWithoutATextMeshLogsTheLines) {
  MakeInkTest(kStory, false);
  // The first frame builds the story and the second logs the first line; the 2.1 seconds after
  // that allow exactly one more step.
  StepFrames(2);
  StepSeconds(2.1f);
  EXPECT_EQ(Logged(engine::LogType::Log), (std::vector<std::string>{"Hello.\n", "Second line.\n"}));
}

TEST_F(TestComponentsTest, InkTestWithABadStoryLogsAndStops) {
  struct Case {
    const char* story;
    engine::LogType type;
    const char* text;
  };
  // A missing asset, JSON cut off in the middle, and a story whose ink version is above what the
  // runtime accepts.
  const Case cases[] = {
      {nullptr, engine::LogType::Error, "InkTest: no story asset"},
      {"{\"inkVersion\":21,", engine::LogType::Exception, ""},
      {R"({"inkVersion":99,"root":["done",null],"listDefs":{}})", engine::LogType::Exception, "newer"},
  };
  for (const Case& c : cases) {
    log.Clear();
    InkTest* test = MakeInkTest(c.story, true);
    StepFrames(3);
    StepSeconds(2.1f);
    EXPECT_TRUE(log.Contains(c.type, c.text)) << (c.story ? c.story : "(none)");
    // None of the cases gets as far as a built story, so the pointer was never set.
    EXPECT_EQ(test->story(), nullptr);
  }
}

}  // namespace
}  // namespace game
