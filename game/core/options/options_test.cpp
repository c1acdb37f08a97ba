/*
 * Drives the static Options store through its public calls and checks values, change events, log
 * lines and the bytes of the options file. The usual path is to write a file if one is wanted,
 * install definitions, which fills the defaults, overlays the file and raises one event, then set,
 * read or save. Because the store is static and takes one installation, a test that installs again
 * calls ResetForTests first. Later groups cover keys whose values live in the engine settings,
 * visibility by rig and required options, and font lookup through replaceable localisation hooks.
 */
#include "game/core/options/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/io/file_faults.h"
#include "engine/io/special_files_test_support.h"
#include "engine/io/temp_folder.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/font.h"
#include "game/core/options/options_localization.h"
#include "game/core/options/options_test_support.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using option_kinds::OptionType;
using testing::BigEndian;
using testing::EventLog;
using testing::MakeDefinitions;
using testing::OptionsFilePath;
using testing::PlainDefinitions;
using testing::Slider;

// Base fixture. Nothing is installed on its own, so a test can prepare the options file or alter
// the definitions first and then call Install.
class OptionsTest : public aerie::testing::WorldTest {
 protected:
  // Keys 0 to 54 default to 100 + key, the volumes are sliders 0..100.
  std::vector<OptionDefinition> Defs() {
    // Giving each plain key a different default lets a check tell a value that landed in the wrong
    // slot from the right one. The two volumes break the 100 + key pattern, so loops over the keys
    // must skip them.
    auto defs = PlainDefinitions();
    for (int i = 0; i < Options::COUNT; ++i) defs[static_cast<size_t>(i)].defaultValue = 100 + i;
    defs[Options::MASTER_VOLUME] = Slider(0, 100, 80);
    defs[Options::MUSIC_VOLUME] = Slider(0, 100, 60);
    return defs;
  }
  // Installation is also the moment the options file is read, so WriteFile has to come before this
  // call for its bytes to count.
  void Install(std::vector<OptionDefinition> defs) { Options::SetDefinitions(MakeDefinitions(std::move(defs))); }
  void Install() { Install(Defs()); }
  void WriteFile(const std::vector<uint8_t>& bytes) { engine::File::WriteAllBytes(OptionsFilePath(), bytes); }
};

// Reads before installation return fixed values instead of failing: -1 for a value or default, 0
// for a clamped value. A write in this state is dropped, even with the save flag set.
TEST_F(OptionsTest, BeforeInstallationReadsGiveTheNeutralValuesAndNothingIsWritten) {
  EXPECT_FALSE(Options::Initialized());
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), -1);
  EXPECT_EQ(Options::GetOptionDefault(Options::MASTER_VOLUME), -1);
  EXPECT_EQ(Options::GetClampedValue(Options::MASTER_VOLUME, 50), 0);
  Options::SetOption(Options::MASTER_VOLUME, 5, true);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), -1);
  // Closing the panel before the options are loaded must not replace the player's file.
  WriteFile(BigEndian({7}));
  // The four bytes written above differ from a full 220-byte save, so finding them unchanged
  // proves that closing the panel wrote nothing.
  Options::OnCloseOptionsScreen();
  EXPECT_EQ(engine::File::ReadAllBytes(OptionsFilePath()), BigEndian({7}));
}

TEST_F(OptionsTest, InstallingFillsDefaultsAndRaisesOneEventForAll) {
  // Listening starts before the install because the event under test is raised during it.
  EventLog events;
  events.Listen();
  Install();
  EXPECT_TRUE(Options::Initialized());
  // COUNT is not a real key here. As an event argument it tells listeners that the whole table
  // changed, so they get one call instead of 55.
  EXPECT_EQ(events.keys, std::vector<Options::AllOptions>{Options::COUNT});
  EXPECT_EQ(Options::GetOption(Options::VR_COMFORT_CONTROLS), 100);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 80);
  EXPECT_EQ(Options::GetOptionDefault(Options::MUSIC_VOLUME), 60);
  EXPECT_EQ(Options::optionValues().size(), 55u);
}

TEST_F(OptionsTest, ValueTableCoversTheLargerOfTheKeysAndTheDefinitions) {
  {
    // More definitions than keys: the table grows to 57 slots, and key 56, which has no enum name,
    // can still be read through a cast.
    auto defs = Defs();
    defs.resize(57);
    defs[56].defaultValue = 9;
    Install(defs);
    EXPECT_EQ(Options::optionValues().size(), 57u);
    EXPECT_EQ(Options::GetOption(static_cast<Options::AllOptions>(56)), 9);
  }
  // The second half installs again, which would throw without this reset.
  Options::ResetForTests();
  {
    auto defs = Defs();
    // Fewer definitions than keys: the table still has 55 slots so that each key can be indexed,
    // and slots 50 to 54 hold -1 because no definition gives them a default. AUTOFETCH is one of
    // those.
    defs.resize(50);
    Install(defs);
    EXPECT_TRUE(LoggedError("50 definitions for 55 keys"));
    EXPECT_EQ(Options::optionValues().size(), 55u);
    EXPECT_EQ(Options::optionValues()[Options::AUTOFETCH], -1);
    EXPECT_EQ(Options::GetOption(Options::AUTOFETCH), -1);
    EXPECT_EQ(Options::GetOptionDefault(Options::AUTOFETCH), -1);
    EXPECT_TRUE(LoggedError("no definition for option AUTOFETCH"));
  }
}

// The second call must throw before it changes anything, so both the definitions pointer and the
// defaults read through it are checked afterwards.
TEST_F(OptionsTest, SecondInstallationThrowsAndKeepsTheFirst) {
  OptionDefinitions* first = MakeDefinitions(Defs());
  Options::SetDefinitions(first);
  auto other = Defs();
  other[Options::MASTER_VOLUME].defaultValue = 1;
  // A try block is used instead of EXPECT_THROW so that the message can be compared. FAIL leaves
  // the test if no exception comes.
  try {
    Options::SetDefinitions(MakeDefinitions(other));
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Options instance already set");
  }
  // Comparing the pointers shows that the store holds the very object it was first given, not an
  // equal one.
  EXPECT_EQ(Options::definitions(), first);
  EXPECT_EQ(Options::GetOptionDefault(Options::MASTER_VOLUME), 80);
}

// Null is reported in the log and not thrown, and the store stays uninstalled, unlike a second
// installation, which throws.
TEST_F(OptionsTest, NullDefinitionsAreRefused) {
  Options::SetDefinitions(nullptr);
  EXPECT_FALSE(Options::Initialized());
  EXPECT_TRUE(LoggedError("no option definitions"));
}

// The file sets each key whose four bytes it holds whole; the rest keep their defaults.
TEST_F(OptionsTest, FileSetsOnlyTheKeysItHoldsWhole) {
  struct Case {
    size_t bytes;
    int keysSet;
  };
  // Sizes sit on both sides of the four-byte steps. 7 bytes hold one whole value and three spare
  // bytes, 10 hold two and two spare. 216 is 54 × 4, one key short of the full 220, and 300 holds
  // 75 values, of which the 20 past the last key are ignored.
  const Case cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {10, 2}, {216, 54}, {220, 55}, {300, 55}};
  std::vector<int32_t> values;
  // Negative values far from the defaults, and different for each key, so a default, a shifted
  // slot or a swapped byte order cannot pass for a loaded value.
  for (int i = 0; i < 75; ++i) values.push_back(-5000 - i);
  const std::vector<uint8_t> all = BigEndian(values);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Each case installs again, and a second installation without a reset throws.
    Options::ResetForTests();
    WriteFile(std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(c.bytes)));
    Install();
    for (int k = 0; k < Options::COUNT; ++k) {
      // The volumes default to 80 and 60, not 100 + key, so the formula below does not hold for
      // them.
      if (k == Options::MASTER_VOLUME || k == Options::MUSIC_VOLUME) continue;
      const int expected = k < c.keysSet ? -5000 - k : 100 + k;
      ASSERT_EQ(Options::optionValues()[static_cast<size_t>(k)], expected) << "key " << k;
    }
  }
}

TEST_F(OptionsTest, MissingFileKeepsDefaults) {
  Install();
  EXPECT_EQ(Options::GetOption(Options::AUTOFETCH), 100 + Options::AUTOFETCH);
  // Loading does not create the file; it appears on a save.
  EXPECT_FALSE(engine::File::Exists(OptionsFilePath()));
}

TEST_F(OptionsTest, UnreadableFileIsLoggedAndDefaultsAreKept) {
  // Failing to open and failing midway through reading must end the same way: an error in the log,
  // the defaults in place and the install completed.
  for (engine::FileOp op : {engine::FileOp::Open, engine::FileOp::Read}) {
    Options::ResetForTests();
    WriteFile(BigEndian({1, 2, 3, 4, 5, 6}));
    // The fault is set after the file has been written, so that it strikes the load and not the
    // preparation, and it is cleared right after the install.
    engine::FileFaults::Fail(op, EIO);
    EventLog events;
    events.Listen();
    Install();
    engine::FileFaults::Clear();
    EXPECT_TRUE(LoggedError("cannot read OPTIONS.opt"));
    EXPECT_EQ(Options::GetOption(Options::VR_COMFORT_CONTROLS), 100);
    EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 80);
    // A failed load still raises the event for the whole table, so listeners get their first
    // values either way.
    EXPECT_EQ(events.keys, std::vector<Options::AllOptions>{Options::COUNT});
  }
}

// An options path that is not a regular file is never waited on nor read (the defaults stay)
// and never replaced (the write fails).
TEST_F(OptionsTest, AnOptionsFileThatIsNotARegularFileKeepsTheDefaultsAndIsLeftAsItIs) {
  for (const auto& c : engine::testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    Options::ResetForTests();
    // Clearing the log each round keeps an error from the previous kind of file from satisfying
    // the checks of this one.
    log.Clear();
    engine::testing::MakeSpecial(c.kind, OptionsFilePath());
    // The install runs inside a helper that checks it finishes without waiting, since opening or
    // reading something like a pipe can block for as long as nobody writes to it.
    EXPECT_TRUE(engine::testing::FinishesWithoutWaiting([&] { Install(); }, OptionsFilePath()));
    EXPECT_TRUE(LoggedError("cannot read OPTIONS.opt"));
    EXPECT_TRUE(LoggedError(c.description));
    EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 80);
    Options::SetOption(Options::MASTER_VOLUME, 10);
    // Saving throws where loading only logs. The value set just before stays in memory, as the
    // last check of the loop shows.
    EXPECT_THROW(Options::SaveOptions(), engine::IOException);
    EXPECT_TRUE(engine::testing::StillSpecial(c.kind, OptionsFilePath()));
    EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 10);
  }
}

TEST_F(OptionsTest, AnOptionsFileLinkedFromElsewhereIsReadAndWrittenThroughTheLink) {
  engine::TempFolder elsewhere("aerie-options-elsewhere");
  // Six values, so the sixth, 55, belongs to MASTER_VOLUME, whose key is 5.
  engine::File::WriteAllBytes(elsewhere.File("OPTIONS.opt"), BigEndian({1, 2, 3, 4, 5, 55}));
  std::filesystem::create_symlink(elsewhere.File("OPTIONS.opt"), OptionsFilePath());
  Install();
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 55);
  Options::SetOption(Options::MASTER_VOLUME, 33);
  Options::SaveOptions();
  // A save that replaced the path with a new file would turn the link into a regular file and
  // leave the target stale. Both are checked: the link is still there and the target has the new
  // byte.
  EXPECT_TRUE(std::filesystem::is_symlink(OptionsFilePath()));
  // Values are big-endian, so the low byte is the fourth of its group: for key 5 that is byte 4 ×
  // 5 + 3 = 23.
  EXPECT_EQ(engine::File::ReadAllBytes(elsewhere.File("OPTIONS.opt"))[4 * Options::MASTER_VOLUME + 3], 33);
}

TEST_F(OptionsTest, AnOptionsFileOverTheSizeLimitKeepsTheDefaults) {
  // One value more than fits into the limit, so the file is over it by at most four bytes. The
  // whole file is refused; its first values are not used.
  std::vector<int32_t> values(Options::kMaxFileBytes / 4 + 1, 7);
  WriteFile(BigEndian(values));
  Install();
  EXPECT_TRUE(LoggedError("cannot read OPTIONS.opt"));
  EXPECT_EQ(Options::GetOption(Options::VR_COMFORT_CONTROLS), 100);
}

TEST_F(OptionsTest, ClosingThePanelWritesAllKeysBigEndian) {
  Install();
  Options::SetOption(Options::VR_COMFORT_CONTROLS, -1);
  // Four different bytes make the order visible: big-endian gives 1, 2, 3, 4 on disk,
  // little-endian would give the reverse. The key is 2, so they lie at bytes 8 to 11.
  Options::SetOption(Options::INVERT_VERTICAL_AXIS, 0x01020304);
  Options::SetOption(Options::MASTER_VOLUME, 42, true);
  EXPECT_FALSE(engine::File::Exists(OptionsFilePath()));  // `save` does not write
  Options::OnCloseOptionsScreen();
  const std::vector<uint8_t> bytes = engine::File::ReadAllBytes(OptionsFilePath());
  // 55 keys of four bytes each. Keys that were never set are written too, with their defaults,
  // which the check of the last four bytes relies on.
  ASSERT_EQ(bytes.size(), 220u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(bytes[4 * Options::MASTER_VOLUME + 3], 42);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), BigEndian({100 + Options::TEXTURE_QUALITY}));

  // Round trip: after a reset the values can only come from the file just written.
  Options::ResetForTests();
  Install();
  EXPECT_EQ(Options::GetOption(Options::VR_COMFORT_CONTROLS), -1);
  EXPECT_EQ(Options::GetOption(Options::INVERT_VERTICAL_AXIS), 0x01020304);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 42);
}

// The write must be all or nothing on disk, while the value in memory keeps the player's change.
// The exception passes through OnCloseOptionsScreen to its caller.
TEST_F(OptionsTest, FailedWriteKeepsTheOldFileAndTheValues) {
  Install();
  Options::SetOption(Options::MASTER_VOLUME, 10);
  Options::SaveOptions();
  const auto before = engine::File::ReadAllBytes(OptionsFilePath());
  Options::SetOption(Options::MASTER_VOLUME, 20);
  // Set after the first save, so that a complete old file exists to compare with.
  engine::FileFaults::Fail(engine::FileOp::Write, ENOSPC);
  EXPECT_THROW(Options::OnCloseOptionsScreen(), engine::IOException);
  engine::FileFaults::Clear();
  EXPECT_EQ(engine::File::ReadAllBytes(OptionsFilePath()), before);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 20);
}

// Clamping belongs to SetOption, not to loading or GetOption, so a value out of range in the file
// is reported as it is until someone sets the key.
TEST_F(OptionsTest, SlidersAreClampedWhenSetButNotWhenRead) {
  WriteFile(BigEndian({0, 0, 0, 0, 0, 150}));
  Install();
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 150);  // as read
  EventLog events;
  // Listening begins after the install, so the list holds the three sets below and not the event
  // for the whole table.
  events.Listen();
  Options::SetOption(Options::MASTER_VOLUME, 150);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 100);
  Options::SetOption(Options::MASTER_VOLUME, -3);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 0);
  Options::SetOption(Options::AUTOFETCH, 150);  // a toggle is not clamped
  EXPECT_EQ(Options::GetOption(Options::AUTOFETCH), 150);
  EXPECT_EQ(events.keys,
            (std::vector<Options::AllOptions>{Options::MASTER_VOLUME, Options::MASTER_VOLUME, Options::AUTOFETCH}));
  // GetClampedValue applies the same limits to a value passed in and stores nothing: 101 becomes
  // 100 for a slider and stays 101 for a toggle.
  EXPECT_EQ(Options::GetClampedValue(Options::MUSIC_VOLUME, 101), 100);
  EXPECT_EQ(Options::GetClampedValue(Options::AUTOFETCH, 101), 101);
}

// The enum parameter does not stop a cast from passing any number, so keys past the end (77 of 55)
// and below zero are both tried. Reads give -1 and writes are dropped, with an error logged.
TEST_F(OptionsTest, KeysOutsideTheTableAreLoggedNotTouched) {
  Install();
  const auto bad = static_cast<Options::AllOptions>(77);
  EXPECT_EQ(Options::GetOption(bad), -1);
  Options::SetOption(bad, 3);
  EXPECT_EQ(Options::GetOptionDefault(static_cast<Options::AllOptions>(-2)), -1);
  EXPECT_TRUE(LoggedError("Options::SetOption: no option 77"));
  EXPECT_TRUE(LoggedError("no definition for option -2"));
}

// The value is minValue + round(fraction × span), and the fraction is (value - minValue) / span.
// Neither direction clamps its result.
TEST_F(OptionsTest, FractionsAndValuesFromFractions) {
  auto defs = Defs();
  defs[Options::ACCELERATION_SCALE] = Slider(0, 5, 0);
  defs[Options::ADHESION_STRENGTH] = Slider(0, 3, 0);
  defs[Options::VR_RUN_SPEED] = Slider(-10, 10, 5);
  Install(defs);
  struct Case {
    Options::AllOptions key;
    float fraction;
    int value;
  };
  // Halves round to the even neighbour.
  const Case cases[] = {{Options::ACCELERATION_SCALE, 0.5f, 2}, {Options::ADHESION_STRENGTH, 0.5f, 2},
                        {Options::ACCELERATION_SCALE, 0.7f, 4}, {Options::VR_RUN_SPEED, 0.25f, -5},
                        {Options::VR_RUN_SPEED, 0.0f, -10},     {Options::VR_RUN_SPEED, 1.5f, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(Options::GetValueFromFraction(c.key, c.fraction), c.value)
        << Options::KeyName(c.key) << " " << c.fraction;
  }
  // The stored 5 gives (5 + 10) / 20 = 0.75. The overload with a value uses that instead: 30 gives
  // 40 / 20 = 2 and -20 gives -10 / 20 = -0.5.
  EXPECT_FLOAT_EQ(Options::GetFraction(Options::VR_RUN_SPEED), 0.75f);
  EXPECT_FLOAT_EQ(Options::GetFraction(Options::VR_RUN_SPEED, 30), 2.0f);  // not clamped
  EXPECT_FLOAT_EQ(Options::GetFraction(Options::VR_RUN_SPEED, -20), -0.5f);
}

TEST_F(OptionsTest, RemappedValuesFollowTheSliderSteps) {
  auto defs = Defs();
  // Four steps spread over 80 to 160 make 20 per step, so the default of 2 remaps to 80 + 2 × 20 =
  // 120.
  defs[Options::VR_RENDER_SCALE] = Slider(0, 4, 2);
  defs[Options::VR_RENDER_SCALE].remapRange = {80, 160};
  Install(defs);
  EXPECT_EQ(Options::GetRemappedValue(Options::VR_RENDER_SCALE), 120);
  // 0.3 of the way lands on step 1 of 4, so the remapped value is a quarter of the range.
  EXPECT_EQ(Options::GetRemappedValueFromFraction(Options::VR_RENDER_SCALE, 0.3f), 100);
  // Unlike GetValueFromFraction, the remapped result stays inside its range: 2.0 would be step 8
  // and 240 without the limit.
  EXPECT_EQ(Options::GetRemappedValueFromFraction(Options::VR_RENDER_SCALE, 2.0f), 160);
  // A value beyond the slider (from the file) remaps to the end of the range.
  Options::ResetForTests();
  std::vector<int32_t> file(55, 0);
  file[Options::VR_RENDER_SCALE] = 9;
  WriteFile(BigEndian(file));
  Install(defs);
  EXPECT_EQ(Options::GetRemappedValue(Options::VR_RENDER_SCALE), 160);
}

// Bad slider limits and a requirement on an undefined key are reported during installation, by key
// name, but do not stop it.
TEST_F(OptionsTest, SliderWithoutSpanIsAContentErrorNamingTheKey) {
  auto defs = Defs();
  defs[Options::EFFECTS_VOLUME] = Slider(5, 5, 5);
  defs[Options::VR_RUN_SPEED] = Slider(10, 2, 5);
  defs[Options::HEADBOB].requiredOption = static_cast<Options::AllOptions>(70);
  Install(defs);
  EXPECT_TRUE(LoggedError("slider EFFECTS_VOLUME needs minValue below maxValue (minValue 5, maxValue 5)"));
  EXPECT_TRUE(LoggedError("slider VR_RUN_SPEED needs minValue below maxValue"));
  EXPECT_TRUE(LoggedError("HEADBOB requires option 70, which has no definition"));
  // A sound slider must not be named, which guards against a check that reports more than the
  // faulty ones.
  EXPECT_FALSE(LoggedError("MASTER_VOLUME"));
  // The store still works; the fraction keeps its formula.
  EXPECT_TRUE(std::isnan(Options::GetFraction(Options::EFFECTS_VOLUME)));
  // With the limits reversed (10 and 2) the lower one decides: 7 is below minValue 10, so 10 is
  // stored.
  Options::SetOption(Options::VR_RUN_SPEED, 7);
  EXPECT_EQ(Options::GetOption(Options::VR_RUN_SPEED), 10);
}

// ResetOptions puts the defaults back in memory only. It raises no event, so listeners are not
// told, and it leaves the disk alone until a save.
TEST_F(OptionsTest, ResettingRestoresDefaultsSilently) {
  Install();
  Options::SetOption(Options::AUTOFETCH, 0);
  Options::SetOption(Options::MASTER_VOLUME, 3);
  EventLog events;
  events.Listen();
  Options::ResetOptions();
  EXPECT_TRUE(events.keys.empty());
  EXPECT_EQ(Options::GetOption(Options::AUTOFETCH), 100 + Options::AUTOFETCH);
  EXPECT_EQ(Options::GetOption(Options::MASTER_VOLUME), 80);
  EXPECT_FALSE(engine::File::Exists(OptionsFilePath()));
}

TEST_F(OptionsTest, LabelsAndListEntriesAreTranslated) {
  auto defs = Defs();
  defs[Options::HINT_MODE].optionType = OptionType::LIST;
  defs[Options::HINT_MODE].localizedOptionList = {"HINT_ALL", "HINT_NONE"};
  defs[Options::HINT_MODE].defaultValue = 1;
  defs[Options::HINT_MODE].appendString = " !";
  Install(defs);
  // The fake translation wraps each term in angle brackets, so a result shows both which term was
  // asked for and whether it went through translation at all.
  OptionsLocalization::translate = [](std::string_view term) { return "<" + std::string(term) + ">"; };
  EXPECT_EQ(Options::GetLabel(Options::HINT_MODE), "<OPTION_HINT_MODE>");
  // Without an index the stored value picks the list entry, here the default of 1. An index of 2
  // is one past the end and gives an empty string and an error instead of reading outside the
  // list.
  EXPECT_EQ(Options::GetSliderLabel(Options::HINT_MODE), "<HINT_NONE>");
  EXPECT_EQ(Options::GetSliderLabel(Options::HINT_MODE, 0), "<HINT_ALL>");
  EXPECT_EQ(Options::GetSliderLabel(Options::HINT_MODE, 2), "");
  EXPECT_TRUE(LoggedError("option HINT_MODE has no list entry 2"));
  // The appended text is returned as defined: no angle brackets, so it is not translated.
  EXPECT_EQ(Options::GetAppendString(Options::HINT_MODE), " !");
  EXPECT_EQ(Options::GetOptionType(Options::HINT_MODE), OptionType::LIST);
  EXPECT_EQ(Options::GetOptionType(Options::MASTER_VOLUME), OptionType::SLIDER);
  // The hooks are static and would otherwise outlive this test.
  OptionsLocalization::Reset();
}

// ---- code-managed keys ----

class CodeManagedOptionsTest : public OptionsTest {
 protected:
  // Flags the keys that are backed by engine settings and installs before listening, so the tests
  // start with an empty event list. HEADBOB is flagged as well, to show what the flag does on a
  // key without such a setting.
  void SetUp() override {
    auto defs = Defs();
    for (Options::AllOptions k :
         {Options::FULLSCREEN_MODE, Options::FX_QUALITY, Options::QUALITY_PRESET, Options::SHADOW_TYPE,
          Options::SHADOW_DIST, Options::ANTIALIASING, Options::VSYNC, Options::VEGETATION_DISTANCE,
          Options::VEGETATION_ENABLE, Options::AMBIENT_OCCLUSION, Options::LANGUAGE, Options::TEXTURE_QUALITY,
          Options::HEADBOB /* flagged, but not one the store manages */}) {
      defs[static_cast<size_t>(k)].isCodeManagedOption = true;
    }
    defs[Options::LANGUAGE].optionType = OptionType::LIST;
    // The list order defines the stored numbers, from 0 for English to 5 for Korean. The seventh
    // term is one that has no language to switch to.
    defs[Options::LANGUAGE].localizedOptionList = {"LANGUAGE_ENGLISH", "LANGUAGE_FRENCH",   "LANGUAGE_GERMAN",
                                                   "LANGUAGE_SPANISH", "LANGUAGE_JAPANESE", "LANGUAGE_KOREAN",
                                                   "LANGUAGE_KLINGON"};
    Install(defs);
    events.Listen();
  }
  // Gives the engine four quality levels and maps preset n to level n. Level 2 gets its own shadow
  // and anti-aliasing settings so that tests can see them arrive through the preset.
  static void UseLevels() {
    std::vector<engine::QualityLevel> levels(4);
    levels[0].name = "Custom";
    levels[1].name = "Low";
    levels[1].shadows = engine::ShadowQuality::Disable;
    levels[2].name = "Medium";
    levels[2].shadows = engine::ShadowQuality::HardOnly;
    levels[2].shadowDistance = 60.0f;
    levels[2].antiAliasing = 4;
    levels[3].name = "High";
    engine::QualitySettings::SetLevels(levels);
    Options::SetQualityIndices({0, 1, 2, 3});
  }
  // Reads the raw table. GetOption asks the engine for most of these keys, so the two can differ,
  // and many tests below compare them.
  int Stored(Options::AllOptions k) { return Options::optionValues()[static_cast<size_t>(k)]; }
  EventLog events;
};

TEST_F(CodeManagedOptionsTest, EngineSettingsAreWrittenAndReadBack) {
  struct Case {
    Options::AllOptions key;
    int written;
    int readBack;
  };
  // SHADOW_TYPE counts up from disabled through hard only to all. ANTIALIASING is an index, not a
  // sample count; an index it does not know, such as 7, reads back as 0. VSYNC reads back as 0 or
  // 1, so 2 comes back as 1.
  const Case cases[] = {
      {Options::SHADOW_TYPE, 0, 0},   {Options::SHADOW_TYPE, 1, 1},     {Options::SHADOW_TYPE, 2, 2},
      {Options::ANTIALIASING, 1, 1},  {Options::ANTIALIASING, 2, 2},    {Options::ANTIALIASING, 3, 3},
      {Options::ANTIALIASING, 7, 0},  {Options::VSYNC, 0, 0},           {Options::VSYNC, 2, 1},
      {Options::SHADOW_DIST, 75, 75}, {Options::TEXTURE_QUALITY, 2, 2},
  };
  for (const Case& c : cases) {
    events.keys.clear();
    Options::SetOption(c.key, c.written);
    EXPECT_EQ(Options::GetOption(c.key), c.readBack) << Options::KeyName(c.key) << " " << c.written;
    // The table keeps the number exactly as written, even where the engine reports another one.
    EXPECT_EQ(Stored(c.key), c.written);
    EXPECT_EQ(events.keys, std::vector<Options::AllOptions>{c.key});
  }
  EXPECT_EQ(engine::QualitySettings::globalTextureMipmapLimit(), 2);
  EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance(), 75.0f);
  Options::SetOption(Options::ANTIALIASING, 3);
  // Index 3 stands for 8 samples; 1 and 2 stand for 2 and 4.
  EXPECT_EQ(engine::QualitySettings::antiAliasing(), 8);
}

TEST_F(CodeManagedOptionsTest, ReadsReportTheEngineNotTheStoredValue) {
  engine::QualitySettings::SetShadowDistance(12.7f);
  // The fraction is cut off, not rounded: 12.7 reads as 12.
  EXPECT_EQ(Options::GetOption(Options::SHADOW_DIST), 12);
  engine::QualitySettings::SetShadowDistance(1e12f);
  // A distance too large for an int is held at the largest int. A plain cast of such a float would
  // be undefined behaviour.
  EXPECT_EQ(Options::GetOption(Options::SHADOW_DIST), 2147483647);
  engine::QualitySettings::SetAntiAliasing(2);
  EXPECT_EQ(Options::GetOption(Options::ANTIALIASING), 1);
  engine::QualitySettings::SetShadows(engine::ShadowQuality::HardOnly);
  EXPECT_EQ(Options::GetOption(Options::SHADOW_TYPE), 1);
  // Changing the engine directly leaves the table at its default, so a read that used the table
  // would have failed the check above.
  EXPECT_EQ(Stored(Options::SHADOW_TYPE), 100 + Options::SHADOW_TYPE);
}

// Full screen lives in the display alone: a set changes the screen and raises the event, but the
// table slot keeps its old value.
TEST_F(CodeManagedOptionsTest, FullScreenIsTheDisplayAndNeverStored) {
  const int before = Stored(Options::FULLSCREEN_MODE);
  Options::SetOption(Options::FULLSCREEN_MODE, 1);
  EXPECT_TRUE(engine::Screen::fullScreen());
  EXPECT_EQ(Options::GetOption(Options::FULLSCREEN_MODE), 1);
  Options::SetOption(Options::FULLSCREEN_MODE, 0);
  EXPECT_FALSE(engine::Screen::fullScreen());
  EXPECT_EQ(Options::GetOption(Options::FULLSCREEN_MODE), 0);
  EXPECT_EQ(Stored(Options::FULLSCREEN_MODE), before);
  EXPECT_EQ(events.keys, (std::vector<Options::AllOptions>{Options::FULLSCREEN_MODE, Options::FULLSCREEN_MODE}));
}

TEST_F(CodeManagedOptionsTest, EffectsQualityIsLimitedWhileShadowsAreOff) {
  engine::QualitySettings::SetShadows(engine::ShadowQuality::Disable);
  // Effects quality 2 needs shadows. While they are off the limit applies on the way in, so 1 is
  // what gets stored.
  Options::SetOption(Options::FX_QUALITY, 2);
  EXPECT_EQ(Stored(Options::FX_QUALITY), 1);
  EXPECT_EQ(Options::GetOption(Options::FX_QUALITY), 1);
  engine::QualitySettings::SetShadows(engine::ShadowQuality::All);
  // Turning shadows on does not bring back the 2 that was cut down earlier, so it has to be set
  // again.
  Options::SetOption(Options::FX_QUALITY, 2);
  EXPECT_EQ(Options::GetOption(Options::FX_QUALITY), 2);
  engine::QualitySettings::SetShadows(engine::ShadowQuality::Disable);
  EXPECT_EQ(Options::GetOption(Options::FX_QUALITY), 1);  // read is limited too
  // The limit on reading does not touch the table: the read gives 1 while 2 stays stored.
  EXPECT_EQ(Stored(Options::FX_QUALITY), 2);
}

// A direct set of these three keys also fills the matching _CUSTOM slot. The copy is silent: one
// event per set, for the key itself.
TEST_F(CodeManagedOptionsTest, VegetationAndOcclusionKeepACustomCopy) {
  Options::SetOption(Options::VEGETATION_DISTANCE, 17);
  Options::SetOption(Options::VEGETATION_ENABLE, 0);
  Options::SetOption(Options::AMBIENT_OCCLUSION, 1);
  EXPECT_EQ(Stored(Options::VEGETATION_DISTANCE_CUSTOM), 17);
  EXPECT_EQ(Stored(Options::VEGETATION_ENABLE_CUSTOM), 0);
  EXPECT_EQ(Stored(Options::AMBIENT_OCCLUSION_CUSTOM), 1);
  EXPECT_EQ(Options::GetOption(Options::VEGETATION_DISTANCE), 17);
  EXPECT_EQ(events.keys, (std::vector<Options::AllOptions>{Options::VEGETATION_DISTANCE, Options::VEGETATION_ENABLE,
                                                           Options::AMBIENT_OCCLUSION}));
}

// The flag alone sends a key away from the table. With no engine setting behind it, a write
// changes nothing and raises nothing, and a read gives 0 although the slot still holds its
// default.
TEST_F(CodeManagedOptionsTest, FlaggedKeyWithoutEngineSettingReadsZeroAndIgnoresWrites) {
  Options::SetOption(Options::HEADBOB, 5);
  EXPECT_EQ(Options::GetOption(Options::HEADBOB), 0);
  EXPECT_EQ(Stored(Options::HEADBOB), 100 + Options::HEADBOB);
  EXPECT_TRUE(events.keys.empty());
}

TEST_F(CodeManagedOptionsTest, QualityPresetStoresExtrasThenRaisesEightEventsInOrder) {
  UseLevels();
  std::vector<int> seenVegetation;
  // A second listener samples the table during each event. If the extras were stored between
  // events, the early samples would show the old vegetation distance.
  Options::OnOptionChanged.Add(engine::Delegate<void(Options::AllOptions)>(
      [&](Options::AllOptions) { seenVegetation.push_back(Stored(Options::VEGETATION_DISTANCE)); }));
  Options::SetOption(Options::QUALITY_PRESET, 2);
  EXPECT_EQ(events.keys, (std::vector<Options::AllOptions>{Options::QUALITY_PRESET, Options::SHADOW_TYPE,
                                                           Options::SHADOW_DIST, Options::ANTIALIASING,
                                                           Options::VEGETATION_DISTANCE, Options::VEGETATION_ENABLE,
                                                           Options::AMBIENT_OCCLUSION, Options::FX_QUALITY}));
  EXPECT_EQ(seenVegetation, std::vector<int>(8, 14));  // stored before the first event
  EXPECT_EQ(Stored(Options::VEGETATION_ENABLE), 1);
  EXPECT_EQ(Stored(Options::AMBIENT_OCCLUSION), 1);
  EXPECT_EQ(Stored(Options::FX_QUALITY), 1);
  // The copies belong to settings made by hand. A preset leaves them alone, so it does not
  // overwrite the player's own values.
  EXPECT_EQ(Stored(Options::VEGETATION_DISTANCE_CUSTOM), 100 + Options::VEGETATION_DISTANCE_CUSTOM);  // no copies
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_TRUE(engine::QualitySettings::lastChangeAppliedExpensive());
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 2);
  // These come from level 2 as set up in UseLevels: hard shadows read as 1 and 4 samples read as
  // index 2.
  EXPECT_EQ(Options::GetOption(Options::SHADOW_TYPE), 1);
  EXPECT_EQ(Options::GetOption(Options::ANTIALIASING), 2);
}

TEST_F(CodeManagedOptionsTest, QualityPresetExtrasPerPreset) {
  UseLevels();
  struct Case {
    int preset, vegetationDistance, vegetationEnable, occlusion, fx;
  };
  // High is written last so that its shadows allow FX_QUALITY 2.
  const Case cases[] = {{1, 12, 1, 0, 0}, {3, 20, 1, 1, 2}};
  for (const Case& c : cases) {
    Options::SetOption(Options::QUALITY_PRESET, c.preset);
    EXPECT_EQ(Stored(Options::VEGETATION_DISTANCE), c.vegetationDistance);
    EXPECT_EQ(Stored(Options::VEGETATION_ENABLE), c.vegetationEnable);
    EXPECT_EQ(Stored(Options::AMBIENT_OCCLUSION), c.occlusion);
    EXPECT_EQ(Stored(Options::FX_QUALITY), c.fx);
  }
  // A value that no preset uses, so that any change made by preset 0 would show.
  Options::SetOption(Options::VEGETATION_DISTANCE, 9);
  Options::SetOption(Options::QUALITY_PRESET, 0);  // the custom preset changes no extras
  EXPECT_EQ(Stored(Options::VEGETATION_DISTANCE), 9);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 0);
}

TEST_F(CodeManagedOptionsTest, QualityPresetReadsTheEngineLevel) {
  UseLevels();
  Options::SetOption(Options::QUALITY_PRESET, 3);
  // The engine is changed behind the store's back: the read follows level 1 even though preset 3
  // was the last one set.
  engine::QualitySettings::SetQualityLevel(1);
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 1);
  engine::QualitySettings::SetQualityLevel(0);  // entry 0's level reads as 0
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 0);
  // Presets 1 and 2 now share level 1, so the way back from level to preset is ambiguous and the
  // lower one wins.
  Options::SetQualityIndices({0, 1, 1, 3});
  engine::QualitySettings::SetQualityLevel(1);
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 1);  // the first preset that matches
}

// UseLevels is not called at first, so there is no mapping from presets to levels. The option is
// hidden, and setting it leaves the engine level alone without logging an error, but still stores
// the extras of the preset, here the distance of 14.
TEST_F(CodeManagedOptionsTest, WithoutPresetLevelsTheQualityPresetIsHiddenAndChangesNoLevel) {
  ASSERT_FALSE(Options::QualityPresetsAvailable());
  EXPECT_FALSE(Options::GetEnabled(Options::QUALITY_PRESET));
  Options::SetOption(Options::QUALITY_PRESET, 2);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_FALSE(LoggedError("QUALITY_PRESET"));
  EXPECT_EQ(Stored(Options::VEGETATION_DISTANCE), 14);
  EXPECT_EQ(Options::GetOption(Options::QUALITY_PRESET), 0);
  UseLevels();
  EXPECT_TRUE(Options::GetEnabled(Options::QUALITY_PRESET));
}

TEST_F(CodeManagedOptionsTest, LoadQualitySettingsAppliesStoredValuesSilently) {
  UseLevels();
  std::vector<int32_t> file(55, 0);
  file[Options::QUALITY_PRESET] = 1;
  file[Options::VSYNC] = 0;
  file[Options::TEXTURE_QUALITY] = 3;
  // The fixture has already installed once, so the store is reset before the file is written and
  // SetUp is run again by hand to load it.
  Options::ResetForTests();
  WriteFile(BigEndian(file));
  SetUp();
  // The mapping is given again after the reset; the engine keeps the levels from UseLevels.
  Options::SetQualityIndices({0, 1, 2, 3});
  events.keys.clear();
  Options::LoadQualitySettings();
  EXPECT_TRUE(events.keys.empty());
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(engine::QualitySettings::globalTextureMipmapLimit(), 3);
  // The file holds 0 for this key. 12 is the extra of preset 1, so applying the stored preset also
  // writes its extras over what was loaded.
  EXPECT_EQ(Stored(Options::VEGETATION_DISTANCE), 12);
}

// The number is stored at once, but the event is held until OnFinishLanguageChange, so listeners
// do not redraw their texts while the old language is still active.
TEST_F(CodeManagedOptionsTest, LanguageSwitchEventWaitsForTheLocalisation) {
  std::vector<std::string> requested;
  OptionsLocalization::beginLanguageSwitch = [&](std::string_view name) { requested.emplace_back(name); };
  Options::SetOption(Options::LANGUAGE, 5);
  EXPECT_EQ(Stored(Options::LANGUAGE), 5);
  // The request names the language taken from the list term at index 5, not the index or the term
  // itself.
  EXPECT_EQ(requested, std::vector<std::string>{"Korean"});
  EXPECT_TRUE(events.keys.empty());
  Options::OnFinishLanguageChange();
  EXPECT_EQ(events.keys, std::vector<Options::AllOptions>{Options::LANGUAGE});
  // Entries with another term, or none, are only stored.
  Options::SetOption(Options::LANGUAGE, 6);
  Options::SetOption(Options::LANGUAGE, 40);
  EXPECT_EQ(requested.size(), 1u);
  EXPECT_EQ(Stored(Options::LANGUAGE), 40);
  // The hook refers to a local variable and must be gone before that variable is.
  OptionsLocalization::Reset();
}

TEST_F(CodeManagedOptionsTest, LanguageReadsTheCurrentLanguage) {
  struct Case {
    const char* code;
    int index;
  };
  // Codes are mapped to a list term and then to its index. A code without a match, such as pt-BR,
  // falls back to English, and both en-US and en give 0.
  const Case cases[] = {{"en-US", 0}, {"fr", 1}, {"de", 2}, {"es", 3}, {"ja", 4}, {"ko", 5}, {"pt-BR", 0}, {"en", 0}};
  std::string code;
  // The hook captures the variable by reference, so assigning it in the loop changes the current
  // language.
  OptionsLocalization::currentLanguageCode = [&] { return code; };
  for (const Case& c : cases) {
    code = c.code;
    EXPECT_EQ(Options::GetOption(Options::LANGUAGE), c.index) << c.code;
  }
  OptionsLocalization::Reset();
}

// The language is known but its term is not in this shorter list. That gives -1 and not the
// English fallback, which is for unknown codes.
TEST_F(OptionsTest, LanguageTermMissingFromTheListReadsMinusOne) {
  auto defs = Defs();
  defs[Options::LANGUAGE].isCodeManagedOption = true;
  defs[Options::LANGUAGE].localizedOptionList = {"LANGUAGE_ENGLISH", "LANGUAGE_FRENCH"};
  Install(defs);
  OptionsLocalization::currentLanguageCode = [] { return std::string("ko"); };
  EXPECT_EQ(Options::GetOption(Options::LANGUAGE), -1);
  OptionsLocalization::Reset();
}

// ---- visibility ----

class OptionVisibilityTest : public OptionsTest {
 protected:
  // Creates the fake rig on the first call and changes the same one afterwards, so a test never
  // has two rigs. A test that wants no rig simply does not call this.
  FakeVRModeManager* Rig(FakeVRModeManager::APIType api, FakeVRModeManager::ControllerModes mode) {
    if (rig == nullptr) rig = MakeComponent<FakeVRModeManager>("rig");
    rig->activeApi = api;
    rig->controllerMode = mode;
    return rig;
  }
  FakeVRModeManager* rig = nullptr;
};

TEST_F(OptionVisibilityTest, ModesMatchTheCurrentRigAndControllers) {
  using M = FakeVRModeManager;
  using namespace option_kinds;
  struct Case {
    int32_t modes;
    M::APIType api;
    M::ControllerModes controllers;
    bool shown;
  };
  // optionModes is a set of bits and one match is enough. No bits means shown everywhere. NONVR |
  // STEAMVR shows without VR and with the Steam rig, but not with the Oculus one. The gamepad
  // modes look at the rig as well as the controllers: VRGAMEPAD needs VR, NONVRGAMEPAD needs its
  // absence.
  const Case cases[] = {
      {0, M::OCULUS, M::MOTIONTELEPORT, true},
      {NONVR | STEAMVR, M::NONE, M::GAMEPADFPS, true},
      {NONVR | STEAMVR, M::STEAM, M::MOTIONTELEPORT, true},
      {NONVR | STEAMVR, M::OCULUS, M::MOTIONTELEPORT, false},
      {VR, M::OCULUS, M::GAMEPADVR, true},
      {VR, M::NONE, M::GAMEPADFPS, false},
      {MOTION, M::OCULUS, M::MOTIONFPS, true},
      {MOTION, M::OCULUS, M::GAMEPADVR, false},
      {VRGAMEPAD, M::OCULUS, M::GAMEPADVR, true},
      {VRGAMEPAD, M::NONE, M::GAMEPADFPS, false},
      {NONVRGAMEPAD, M::NONE, M::GAMEPADFPS, true},
      {NONVRGAMEPAD, M::STEAM, M::GAMEPADVR, false},
  };
  auto defs = Defs();
  Install(defs);
  for (const Case& c : cases) {
    // Definitions are fixed once installed, so each case resets and installs its own set of modes.
    // The rig is not part of the store and is adjusted in place.
    Options::ResetForTests();
    defs[Options::HEADBOB].optionModes = c.modes;
    Install(defs);
    Rig(c.api, c.controllers);
    EXPECT_EQ(Options::GetEnabled(Options::HEADBOB), c.shown)
        << "modes " << c.modes << " api " << c.api << " controllers " << c.controllers;
  }
}

// No rig counts as not being in VR, so a menu without one still shows the ordinary options.
TEST_F(OptionVisibilityTest, WithoutARigOnlyNonVrOptionsShow) {
  auto defs = Defs();
  defs[Options::HEADBOB].optionModes = OptionDefinitions::NONVR;
  defs[Options::AUTOFETCH].optionModes = OptionDefinitions::VR | OptionDefinitions::MOTION;
  Install(defs);
  EXPECT_TRUE(Options::GetEnabled(Options::HEADBOB));
  EXPECT_FALSE(Options::GetEnabled(Options::AUTOFETCH));
}

TEST_F(OptionVisibilityTest, ShadowDistanceFollowsTheStoredShadowType) {
  auto defs = Defs();
  // With no rig in this test, a VR mode would hide the option. It shows for shadow type 2 all the
  // same, which proves that the shadow type alone decides.
  defs[Options::SHADOW_DIST].optionModes = option_kinds::VR;  // not consulted
  defs[Options::SHADOW_TYPE].isCodeManagedOption = true;
  Install(defs);
  Options::SetOption(Options::SHADOW_TYPE, 0);
  EXPECT_FALSE(Options::GetEnabled(Options::SHADOW_DIST));
  Options::SetOption(Options::SHADOW_TYPE, 2);
  EXPECT_TRUE(Options::GetEnabled(Options::SHADOW_DIST));
}

// An option shows if the one it requires has the required value and is itself shown, checked link
// by link: blink speed needs blinks at 1, which needs snap turns at 1, which needs VR.
TEST_F(OptionVisibilityTest, RequiredOptionsChain) {
  auto defs = Defs();
  defs[Options::SNAP_TURN_BLINKS].requiredOption = Options::SNAP_TURNS_IN_VR;
  defs[Options::SNAP_TURN_BLINKS].requiredOptionValue = 1;
  defs[Options::SNAP_TURN_BLINK_SPEED].requiredOption = Options::SNAP_TURN_BLINKS;
  defs[Options::SNAP_TURN_BLINK_SPEED].requiredOptionValue = 1;
  defs[Options::SNAP_TURNS_IN_VR].optionModes = option_kinds::VR;
  Install(defs);
  Rig(FakeVRModeManager::OCULUS, FakeVRModeManager::MOTIONTELEPORT);
  Options::SetOption(Options::SNAP_TURNS_IN_VR, 1);
  Options::SetOption(Options::SNAP_TURN_BLINKS, 1);
  EXPECT_TRUE(Options::GetEnabled(Options::SNAP_TURN_BLINK_SPEED));
  Options::SetOption(Options::SNAP_TURN_BLINKS, 0);
  EXPECT_FALSE(Options::GetEnabled(Options::SNAP_TURN_BLINK_SPEED));
  Options::SetOption(Options::SNAP_TURN_BLINKS, 1);
  // The stored values still satisfy each requirement here. The option is hidden because the mode
  // check of the first link fails, so comparing values alone would not be enough.
  Rig(FakeVRModeManager::NONE, FakeVRModeManager::GAMEPADFPS);  // the root of the chain is hidden
  EXPECT_FALSE(Options::GetEnabled(Options::SNAP_TURN_BLINK_SPEED));
}

// Two options that require each other would send the check round for ever. It stops, logs the loop
// and treats the option as hidden.
TEST_F(OptionVisibilityTest, LoopOfRequiredOptionsEndsWithAnError) {
  auto defs = Defs();
  defs[Options::HEADBOB].requiredOption = Options::AUTOFETCH;
  defs[Options::AUTOFETCH].requiredOption = Options::HEADBOB;
  Install(defs);
  EXPECT_FALSE(Options::GetEnabled(Options::HEADBOB));
  EXPECT_TRUE(LoggedError("form a loop"));
}

// ---- fonts ----

TEST_F(OptionsTest, FontsForLanguageNamesAndOtherValues) {
  auto defs = Defs();
  defs[Options::LANGUAGE].localizedOptionList = {"LANGUAGE_ENGLISH", "LANGUAGE_JAPANESE", "LANGUAGE_KOREAN",
                                                 "LANGUAGE_OTHER"};
  Install(defs);
  // Assets by name; a lookup names the type it wants.
  std::map<std::string, engine::Object*, std::less<>> assets;
  OptionsLocalization::findTranslatedObject = [&](std::string_view name,
                                                  const engine::TypeInfo& type) -> engine::Object* {
    // Missing and of the wrong type both give null. The map's transparent comparator allows the
    // lookup by string_view without building a string.
    auto it = assets.find(name);
    return it == assets.end() || !it->second->IsA(type) ? nullptr : it->second;
  };
  // Translating the material name is how the current language chooses its font: the result without
  // its " Material" ending names the font. Other terms come back unchanged.
  OptionsLocalization::translate = [](std::string_view term) {
    return term == "Barlow-Bold SDF Material" ? std::string("NotoSansJP Bold SDF Material") : std::string(term);
  };
  auto* barlow = new engine::Font();
  auto* jpName = new engine::Font();
  auto* krName = new engine::Font();
  auto* local = new engine::Font();
  assets = {{"Barlow-Bold SDF", barlow},
            {"Barlow-Bold SDF Material", new engine::Material()},
            {"MPLUS1p-Bold_JapaneseLanguageName", jpName},
            {"NotoSansKR-Bold_KoreanLanguageName", krName},
            {"NotoSansJP Bold SDF", local},
            {"NotoSansJP Bold SDF Material", new engine::Material()},
            {"Font Named Like A Material", new engine::Font()}};
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 0), barlow);
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 1), jpName);
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 2), krName);
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 3), local);  // another term: the current font
  EXPECT_EQ(Options::GetFontForOption(Options::HEADBOB, 0), local);
  assets.erase("Barlow-Bold SDF Material");
  // The English font is still in the map, but without its material it is not used and the entry
  // falls back to the current font.
  EXPECT_EQ(Options::GetFontForOption(Options::LANGUAGE, 0), local);
  assets.erase("NotoSansJP Bold SDF Material");
  // The same holds for the current font: its own asset remains, yet without the material there is
  // nothing to fall back to and the result is null.
  EXPECT_EQ(Options::GetFontForOption(Options::HEADBOB, 0), nullptr);
  // A font is no material.
  OptionsLocalization::translate = [](std::string_view) { return std::string("Font Named Like A Material"); };
  // The name exists but belongs to a font, and the lookup asks for a material, so the type check
  // turns it down.
  EXPECT_EQ(Options::GetFontForOption(Options::HEADBOB, 0), nullptr);
  // The lookup hook refers to the local asset map, so it is removed before the map goes away.
  OptionsLocalization::Reset();
}

}  // namespace
}  // namespace game
