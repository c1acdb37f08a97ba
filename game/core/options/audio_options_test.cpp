/*
 * Checks the decibel levels that AudioOptions leaves on a mixer. Apart from LevelsFromFractions,
 * every test installs slider definitions before it calls Init, since Init reads the option
 * fractions at once. The tests then change an option or a modifier and read the exposed parameters
 * back. Where a test must show that a parameter was left alone, it first overwrites it with
 * kUntouched.
 */
#include "game/core/options/audio_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/core/options/options_test_support.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using testing::BigEndian;
using testing::MakeDefinitions;
using testing::PlainDefinitions;
using testing::Slider;

// The game's mixer: the three exposed parameters, the master authored at `authoredMaster`.
engine::AudioMixer* Mixer(float authoredMaster = 0.0f) {
  auto* mixer = new engine::AudioMixer();  // owned by the World
  mixer->ExposeParameter("MasterVolume", authoredMaster);
  mixer->ExposeParameter("MusicVolume", 0.0f);
  mixer->ExposeParameter("EffectsVolume", 0.0f);
  return mixer;
}

float Level(engine::AudioMixer* mixer, const char* name) {
  float value = 12345.0f;
  // A missing parameter fails the test here but does not stop it, so the remaining checks still
  // report.
  EXPECT_TRUE(mixer->GetFloat(name, value)) << name;
  return value;
}

// Marks every parameter, so that a test sees which ones were set afterwards.
constexpr float kUntouched = 99.0f;
void Mark(engine::AudioMixer* mixer) {
  // Writes straight to the mixer, past AudioOptions, so its modifiers and stored master level stay
  // as they were. The marker cannot be mistaken for a result: 99 dB would need a fraction of about
  // 141, and the largest one used here is 2.
  for (const char* name : {"MasterVolume", "MusicVolume", "EffectsVolume"}) mixer->SetFloat(name, kUntouched);
}

class AudioOptionsTest : public aerie::testing::WorldTest {
 protected:
  // Volumes are sliders 0..10; the file (when given) sets the first keys.
  void InstallOptions(const std::vector<int32_t>& file = {}) {
    auto defs = PlainDefinitions();
    defs[Options::MASTER_VOLUME] = Slider(0, 10, 10);
    defs[Options::MUSIC_VOLUME] = Slider(0, 10, 10);
    defs[Options::EFFECTS_VOLUME] = Slider(0, 10, 10);
    // The file is written before the definitions are set, so the stored values are already in
    // place whenever the options get loaded. An empty vector writes no file, and the sliders then
    // stand at 10 of 10, a fraction of 1 and a level of 0 dB.
    if (!file.empty()) engine::File::WriteAllBytes(testing::OptionsFilePath(), BigEndian(file));
    Options::SetDefinitions(MakeDefinitions(defs));
  }
  AudioOptions& audio() { return AudioOptions::instance(); }
};

constexpr float kHalfDb = -13.862944f;  // 20 ln 0.5

// At full volume the logarithm adds nothing, so the master shows the offsets alone: 0 - 3 = -3 dB,
// then 0 - 3 + 2 = -1 dB. The second result also shows that a re-apply starts from the level
// stored by Init, not from the one now on the mixer.
TEST_F(AudioOptionsTest, InitAppliesAllThreeLevelsWithTheAuthoredMaster) {
  InstallOptions();
  engine::AudioMixer* mixer = Mixer(-3.0f);
  // Both start away from 0 dB, so that finding 0 afterwards proves Init wrote them.
  mixer->SetFloat("MusicVolume", kUntouched);
  mixer->SetFloat("EffectsVolume", kUntouched);
  audio().Init(mixer);
  EXPECT_FLOAT_EQ(Level(mixer, "MasterVolume"), -3.0f);
  EXPECT_FLOAT_EQ(Level(mixer, "MusicVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Level(mixer, "EffectsVolume"), 0.0f);
  AudioOptions::SetPlatformMasterModifier(2.0f);
  EXPECT_FLOAT_EQ(Level(mixer, "MasterVolume"), -1.0f);
  EXPECT_FLOAT_EQ(Level(mixer, "EffectsVolume"), 0.0f);  // offsets apply to the master only
}

TEST_F(AudioOptionsTest, LevelsFromFractions) {
  struct Case {
    float frac;
    float db;
  };
  // The natural logarithm; 0 and below give the floor; above 1 stays unclamped.
  const Case cases[] = {{1.0f, 0.0f},
                        {0.5f, kHalfDb},
                        {2.0f, -kHalfDb},
                        {0.0f, AudioOptions::kSilentDb},
                        {-0.2f, AudioOptions::kSilentDb},
                        {NAN, AudioOptions::kSilentDb}};
  engine::AudioMixer* mixer = Mixer(-3.0f);
  audio().Init(mixer);
  // Assigned directly rather than through SetPlatformMasterModifier, so nothing is re-applied;
  // SetVolume reads the value on its next call.
  AudioOptions::PlatformMasterModifier = 1.5f;
  for (const Case& c : cases) {
    audio().SetVolume("MusicVolume", c.frac, false, false);
    EXPECT_NEAR(Level(mixer, "MusicVolume"), c.db, 1e-4f) << c.frac;
    // The boosts are added to a real level only, never to the floor.
    audio().SetVolume("MasterVolume", c.frac, true, true);
    // For 0.5 this is -13.86 - 3 + 1.5 = -15.36 dB. NaN fails the comparison and so expects the
    // floor, like 0 and negative fractions.
    const float boosted = c.frac > 0.0f ? c.db - 3.0f + 1.5f : AudioOptions::kSilentDb;
    EXPECT_NEAR(Level(mixer, "MasterVolume"), boosted, 1e-4f) << c.frac;
  }
}

TEST_F(AudioOptionsTest, EachVolumeChangeSetsOnlyItsParameter) {
  InstallOptions();
  engine::AudioMixer* mixer = Mixer();
  audio().Init(mixer);
  struct Case {
    Options::AllOptions key;
    const char* parameter;
  };
  const Case cases[] = {{Options::MASTER_VOLUME, "MasterVolume"},
                        {Options::MUSIC_VOLUME, "MusicVolume"},
                        {Options::EFFECTS_VOLUME, "EffectsVolume"}};
  for (const Case& c : cases) {
    // Marking again in each round wipes the level left by the round before, so the inner loop can
    // expect exactly one changed parameter.
    Mark(mixer);
    // 5 on a slider of 0 to 10 is a fraction of 0.5, hence kHalfDb.
    Options::SetOption(c.key, 5);
    for (const Case& other : cases) {
      const float expected = other.key == c.key ? kHalfDb : kUntouched;
      EXPECT_NEAR(Level(mixer, other.parameter), expected, 1e-4f) << c.parameter << " set, " << other.parameter;
    }
  }
  Mark(mixer);
  // Neither key is a volume, so both must end in the default case of OnOptionChanged. The second
  // is sent straight through the event, without changing an option.
  Options::SetOption(Options::HEADBOB, 1);
  Options::OnOptionChanged.Invoke(Options::LANGUAGE);
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Level(mixer, c.parameter), kUntouched);
}

TEST_F(AudioOptionsTest, MusicExtraScaleMultipliesTheMusicFraction) {
  InstallOptions();
  engine::AudioMixer* mixer = Mixer();
  audio().Init(mixer);
  Mark(mixer);
  // The music option is at 10 of 10, so the product is 0.5 x 1 = 0.5. A scale of 0 below makes the
  // product 0, which gives the floor.
  audio().SetMusicExtraScale(0.5f);
  EXPECT_NEAR(Level(mixer, "MusicVolume"), kHalfDb, 1e-4f);
  audio().SetMusicExtraScale(0.0f);
  EXPECT_FLOAT_EQ(Level(mixer, "MusicVolume"), AudioOptions::kSilentDb);
  EXPECT_FLOAT_EQ(Level(mixer, "MasterVolume"), kUntouched);
  EXPECT_FLOAT_EQ(Level(mixer, "EffectsVolume"), kUntouched);
  Options::SetOption(Options::MUSIC_VOLUME, 10);  // the scale stays in force
  EXPECT_FLOAT_EQ(Level(mixer, "MusicVolume"), AudioOptions::kSilentDb);
}

// The sixth, seventh and eighth values of the file are master, music and effects. Master gives 20
// / 10 = 2, and 20 ln 2 is about 13.86 dB; effects is stored as 0 and so lands on the floor too.
TEST_F(AudioOptionsTest, StoredVolumesOutsideTheirRangeFromTheFile) {
  // Master 20 of 10 plays above 0 dB; music -5 has no logarithm and is silent.
  InstallOptions({0, 0, 0, 0, 0, 20, -5, 0});
  engine::AudioMixer* mixer = Mixer();
  audio().Init(mixer);
  EXPECT_NEAR(Level(mixer, "MasterVolume"), 20.0f * std::log(2.0f), 1e-4f);
  EXPECT_FLOAT_EQ(Level(mixer, "MusicVolume"), AudioOptions::kSilentDb);
  EXPECT_FLOAT_EQ(Level(mixer, "EffectsVolume"), AudioOptions::kSilentDb);
}

// With equal ends the fraction is divided by a span of 0, and the two volumes reach the floor by
// different routes. Master gives (4 - 4) / 0, a NaN that LevelFromFraction turns away; music gives
// (9 - 4) / 0, an infinity that only the finiteness check in SetVolume stops.
TEST_F(AudioOptionsTest, VolumeSliderWithoutSpanIsSilentNotNaN) {
  auto defs = PlainDefinitions();
  defs[Options::MASTER_VOLUME] = Slider(4, 4, 4);
  defs[Options::MUSIC_VOLUME] = Slider(4, 4, 4);
  defs[Options::EFFECTS_VOLUME] = Slider(0, 10, 10);
  engine::File::WriteAllBytes(testing::OptionsFilePath(), BigEndian({0, 0, 0, 0, 0, 4, 9}));
  Options::SetDefinitions(MakeDefinitions(defs));
  EXPECT_TRUE(LoggedError("slider MASTER_VOLUME needs minValue below maxValue"));
  engine::AudioMixer* mixer = Mixer();
  audio().Init(mixer);
  EXPECT_FALSE(LoggedError("not a number"));
  EXPECT_FLOAT_EQ(Level(mixer, "MasterVolume"), AudioOptions::kSilentDb);  // 0/0
  EXPECT_FLOAT_EQ(Level(mixer, "MusicVolume"), AudioOptions::kSilentDb);   // 5/0
}

TEST_F(AudioOptionsTest, MissingParameterIsLoggedAndOthersStillSet) {
  InstallOptions();
  auto* mixer = new engine::AudioMixer();
  // Only the effects parameter is exposed. The master fails first, both when read and when set, so
  // the 0 dB found on effects shows that a failed write does not end the apply.
  mixer->ExposeParameter("EffectsVolume", kUntouched);
  audio().Init(mixer);
  EXPECT_EQ(audio().initialMasterVolume, 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the mixer exposes no \"MasterVolume\""));
  EXPECT_FLOAT_EQ(Level(mixer, "EffectsVolume"), 0.0f);
  audio().Init(nullptr);
  EXPECT_TRUE(LoggedError("no audio mixer"));
  // The listener from the first Init is still subscribed, so this change reaches SetVolume, which
  // returns because the mixer is now null.
  Options::SetOption(Options::MASTER_VOLUME, 3);  // nothing to set, nothing breaks
}

TEST_F(AudioOptionsTest, InitTwiceSubscribesOnce) {
  InstallOptions();
  engine::AudioMixer* mixer = Mixer();
  audio().Init(mixer);
  audio().Init(mixer);
  int calls = 0;
  Options::OnOptionChanged.Add(engine::Delegate<void(Options::AllOptions)>([&](Options::AllOptions) { ++calls; }));
  Options::SetOption(Options::EFFECTS_VOLUME, 3);
  EXPECT_EQ(calls, 1);
  // The listener count is what exposes a double subscription: applying the same level twice would
  // leave the mixer looking the same.
  EXPECT_EQ(Options::OnOptionChanged.Count(), 2u);  // the volumes' listener and this one
}

}  // namespace
}  // namespace game
