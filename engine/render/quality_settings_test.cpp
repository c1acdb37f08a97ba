/*
 * Exercises quality levels and screen state through static calls. Level text is loaded first, a
 * level is then selected by index or by name, and single settings are changed afterwards through
 * their own setters. Refused input is checked twice: the old value must remain, and an error must
 * be in the log. Because the state is static, the first test's expectation of a single level
 * called Default holds only when nothing loaded by another test is left over.
 */
#include "engine/render/quality_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class QualitySettingsTest : public aerie::testing::WorldTest {
 protected:
  // Fast is index 0 and Good is index 1, and Good is the default, so a loader that simply picked
  // the first record would be noticed. The shared fields differ between the two records, which
  // makes a switch visible. Good leaves out globalTextureMipmapLimit, so a record with a missing
  // field has to load too.
  static constexpr const char* kLevels = R"(
default: Good
levels:
  - {name: Fast, shadows: 0, shadowDistance: 20, antiAliasing: 0, vSyncCount: 0, globalTextureMipmapLimit: 2}
  - {name: Good, shadows: 2, shadowDistance: 80, antiAliasing: 4, vSyncCount: 1}
)";
};

TEST_F(QualitySettingsTest, StartsWithOneDefaultLevel) {
  EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Default"});
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(QualitySettingsTest, ContentLevelsIncludeTheGamesFixedNames) {
  std::ifstream in("content/quality.yaml");
  // The path is relative, so the working directory matters. The assertion ends the test here
  // instead of letting an unopened file reach the parser as empty text.
  ASSERT_TRUE(in) << "tests run from the repository root";
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(QualitySettings::LoadLevels(text.str(), "quality.yaml"));
  EXPECT_GE(QualitySettings::IndexOf("VR - Good"), 0);
  EXPECT_GE(QualitySettings::IndexOf("NonVR - Fantastic"), 0);
  // Compared with a looked-up index and not a fixed number, so levels can be reordered in the
  // content file as long as its default stays the same.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::IndexOf("VR - Good"));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(QualitySettingsTest, SelectingALevelAppliesItsSettingsAndNotifies) {
  ASSERT_TRUE(QualitySettings::LoadLevels(kLevels, "test"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(QualitySettings::antiAliasing(), 4);

  std::vector<std::pair<int, int>> heard;
  // Added after loading, so the list holds just the changes made below.
  QualitySettings::activeQualityLevelChanged().Add([&](int from, int to) { heard.emplace_back(from, to); });
  // A manual value of 5 that neither level uses: reading 20 after the switch proves that selecting
  // a level overwrites an individual setter's change.
  QualitySettings::SetShadowDistance(5.0f);
  QualitySettings::SetQualityLevel("Fast", false);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 20.0f);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 2);
  EXPECT_FALSE(QualitySettings::lastChangeAppliedExpensive());

  QualitySettings::SetQualityLevel(0, true);  // the same level: settings again, no event
  EXPECT_TRUE(QualitySettings::lastChangeAppliedExpensive());
  // One entry, from Good at 1 to Fast at 0; the repeated selection of level 0 adds none.
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(QualitySettingsTest, UnknownLevelsAreRefused) {
  ASSERT_TRUE(QualitySettings::LoadLevels(kLevels, "test"));
  // Two levels are loaded, so 2 is the first index past the end and -1 is just below the start.
  // Level 1 must survive these and the unknown name.
  QualitySettings::SetQualityLevel(2);
  QualitySettings::SetQualityLevel(-1);
  EXPECT_FALSE(QualitySettings::SetQualityLevel("Ultra"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_TRUE(LoggedError("Quality level 2 does not exist"));
  EXPECT_TRUE(LoggedError("Quality level 'Ultra' does not exist"));
}

TEST_F(QualitySettingsTest, SettersKeepValuesTheEngineAccepts) {
  struct Case {
    int samples;
    int expected;
  };
  // Sample counts round down to 0, 2, 4 or 8: 3 gives 2, 7 gives 4, 16 stops at 8, and 1 or a
  // negative count gives 0.
  for (Case c :
       {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{7, 4}, Case{8, 8}, Case{16, 8}, Case{-4, 0}}) {
    QualitySettings::SetAntiAliasing(c.samples);
    EXPECT_EQ(QualitySettings::antiAliasing(), c.expected) << c.samples;
  }
  // The count is limited to the range 0 to 4, so 9 becomes 4 and -1 becomes 0.
  QualitySettings::SetVSyncCount(9);
  EXPECT_EQ(QualitySettings::vSyncCount(), 4);
  QualitySettings::SetVSyncCount(-1);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  QualitySettings::SetGlobalTextureMipmapLimit(-3);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);
  // The cast builds a value above the 0 to 2 that level files allow; a real enumerator has to come
  // back.
  QualitySettings::SetShadows(static_cast<ShadowQuality>(7));
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
  QualitySettings::SetShadowDistance(-10.0f);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 0.0f);
  // Depends on the previous step having left 0. NaN fails every ordered comparison, so it needs
  // its own refusal, with an error, and the stored 0 stays.
  QualitySettings::SetShadowDistance(NAN);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 0.0f);
  EXPECT_TRUE(LoggedError("Shadow distance must be a number"));
}

TEST_F(QualitySettingsTest, BadLevelFilesKeepTheLevelsOrSkipTheBadRecord) {
  struct Case {
    const char* text;
    bool loads;
    const char* error;
  };
  // Each row expects an error, even those that load. The first four leave no usable level and
  // fail; the last four keep A and drop only the faulty record or the unknown default. The error
  // text is matched as a part of the message.
  const Case cases[] = {
      {"levels: [", false, "bad.yaml: malformed quality settings"},
      {"levels: 3", false, "bad.yaml: quality settings need a list 'levels'"},
      {"- {name: A}", false, "need a list 'levels'"},
      {"levels: [{shadows: 1}]", false, "no usable quality level"},
      {"levels: [{name: A}, {name: B, shadows: 4}]", true, "level 1 ('B') skipped: shadows 4 is not 0, 1 or 2"},
      {"levels: [{name: A}, {name: B, vSyncCount: often}]", true, "('B') skipped: field 'vSyncCount' is not a whole"},
      {"levels: [{name: A}, {name: A}]", true, "('A') skipped: the name is used twice"},
      {"default: Z\nlevels: [{name: A}]", true, "default quality level 'Z' is not in the list"},
  };
  for (const Case& c : cases) {
    // Makes the rows independent of their order: a failed load must leave Default, which could not
    // be told apart from an A left by an earlier row.
    QualitySettings::Reset();
    // One capture per row, so a message from an earlier row cannot satisfy this one.
    LogCapture capture;
    EXPECT_EQ(QualitySettings::LoadLevels(c.text, "bad.yaml"), c.loads) << c.text;
    EXPECT_TRUE(capture.Contains(LogType::Error, c.error)) << c.text;
    if (c.loads) {
      EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"A"}) << c.text;
    } else {
      EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Default"}) << c.text;
    }
  }
}

TEST_F(QualitySettingsTest, ScreenKeepsFullScreenAndRefusesEmptyResolutions) {
  EXPECT_TRUE(Screen::fullScreen());
  Screen::SetFullScreen(false);
  EXPECT_FALSE(Screen::fullScreen());
  // The third argument turns full screen back on after the call above switched it off, so size and
  // mode change together.
  Screen::SetResolution(1280, 720, true);
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_TRUE(Screen::fullScreen());
  // A zero width is refused, and the 1280 from the previous call remains.
  Screen::SetResolution(0, 720, false);
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_TRUE(LoggedError("Screen resolution 0x720 is not valid"));
}

}  // namespace
}  // namespace engine
