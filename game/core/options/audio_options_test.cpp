#include "game/core/options/audio_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/core/options/options_audio_mixer.h"
#include "game/core/options/options_test_support.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using testing::BigEndian;
using testing::MakeDefinitions;
using testing::PlainDefinitions;
using testing::Slider;

// A mixer with the three exposed parameters that records every write.
class RecordingMixer : public IOptionsAudioMixer {
 public:
  explicit RecordingMixer(float authoredMaster = 0.0f) {
    params = {{"MasterVolume", authoredMaster}, {"MusicVolume", 0.0f}, {"EffectsVolume", 0.0f}};
  }
  bool GetFloat(std::string_view name, float& value) const override {
    auto it = params.find(std::string(name));
    if (it == params.end()) return false;
    value = it->second;
    return true;
  }
  bool SetFloat(std::string_view name, float value) override {
    writes.emplace_back(name);
    auto it = params.find(std::string(name));
    if (it == params.end()) return false;
    it->second = value;
    return true;
  }
  float operator[](const std::string& name) const { return params.at(name); }
  std::map<std::string, float> params;
  std::vector<std::string> writes;
};

class AudioOptionsTest : public aerie::testing::WorldTest {
 protected:
  // Volumes are sliders 0..10; the file (when given) sets the first keys.
  void InstallOptions(const std::vector<int32_t>& file = {}) {
    auto defs = PlainDefinitions();
    defs[Options::MASTER_VOLUME] = Slider(0, 10, 10);
    defs[Options::MUSIC_VOLUME] = Slider(0, 10, 10);
    defs[Options::EFFECTS_VOLUME] = Slider(0, 10, 10);
    if (!file.empty()) engine::File::WriteAllBytes(testing::OptionsFilePath(), BigEndian(file));
    Options::SetDefinitions(MakeDefinitions(defs));
  }
  AudioOptions& audio() { return AudioOptions::instance(); }
};

constexpr float kHalfDb = -13.862944f;  // 20 ln 0.5

TEST_F(AudioOptionsTest, InitAppliesAllThreeLevelsWithTheAuthoredMaster) {
  InstallOptions();
  RecordingMixer mixer(-3.0f);
  audio().Init(&mixer);
  EXPECT_EQ(mixer.writes, (std::vector<std::string>{"MasterVolume", "MusicVolume", "EffectsVolume"}));
  EXPECT_FLOAT_EQ(mixer["MasterVolume"], -3.0f);
  EXPECT_FLOAT_EQ(mixer["MusicVolume"], 0.0f);
  AudioOptions::SetPlatformMasterModifier(2.0f);
  EXPECT_FLOAT_EQ(mixer["MasterVolume"], -1.0f);
  EXPECT_FLOAT_EQ(mixer["EffectsVolume"], 0.0f);  // offsets apply to the master only
}

TEST_F(AudioOptionsTest, LevelsFromFractions) {
  struct Case {
    float frac;
    float db;
  };
  // The natural logarithm; 0 and below give the floor; above 1 stays unclamped.
  const Case cases[] = {{1.0f, 0.0f},       {0.5f, kHalfDb}, {2.0f, -kHalfDb}, {0.0f, AudioOptions::kSilentDb},
                        {-0.2f, AudioOptions::kSilentDb}, {NAN, AudioOptions::kSilentDb}};
  RecordingMixer mixer(-3.0f);
  audio().Init(&mixer);
  AudioOptions::PlatformMasterModifier = 1.5f;
  for (const Case& c : cases) {
    audio().SetVolume("MusicVolume", c.frac, false, false);
    EXPECT_NEAR(mixer["MusicVolume"], c.db, 1e-4f) << c.frac;
    // The boosts are added to a real level only, never to the floor.
    audio().SetVolume("MasterVolume", c.frac, true, true);
    const float boosted = c.frac > 0.0f ? c.db - 3.0f + 1.5f : AudioOptions::kSilentDb;
    EXPECT_NEAR(mixer["MasterVolume"], boosted, 1e-4f) << c.frac;
  }
}

TEST_F(AudioOptionsTest, EachVolumeChangeSetsOnlyItsParameter) {
  InstallOptions();
  RecordingMixer mixer;
  audio().Init(&mixer);
  struct Case {
    Options::AllOptions key;
    const char* parameter;
  };
  const Case cases[] = {{Options::MASTER_VOLUME, "MasterVolume"},
                        {Options::MUSIC_VOLUME, "MusicVolume"},
                        {Options::EFFECTS_VOLUME, "EffectsVolume"}};
  for (const Case& c : cases) {
    mixer.writes.clear();
    Options::SetOption(c.key, 5);
    EXPECT_EQ(mixer.writes, std::vector<std::string>{c.parameter});
    EXPECT_NEAR(mixer[c.parameter], kHalfDb, 1e-4f);
  }
  mixer.writes.clear();
  Options::SetOption(Options::HEADBOB, 1);
  EXPECT_TRUE(mixer.writes.empty());
}

TEST_F(AudioOptionsTest, MusicExtraScaleMultipliesTheMusicFraction) {
  InstallOptions();
  RecordingMixer mixer;
  audio().Init(&mixer);
  mixer.writes.clear();
  audio().SetMusicExtraScale(0.5f);
  EXPECT_NEAR(mixer["MusicVolume"], kHalfDb, 1e-4f);
  audio().SetMusicExtraScale(0.0f);
  EXPECT_FLOAT_EQ(mixer["MusicVolume"], AudioOptions::kSilentDb);
  EXPECT_EQ(mixer.writes, (std::vector<std::string>{"MusicVolume", "MusicVolume"}));
  Options::SetOption(Options::MUSIC_VOLUME, 10);  // the scale stays in force
  EXPECT_FLOAT_EQ(mixer["MusicVolume"], AudioOptions::kSilentDb);
}

TEST_F(AudioOptionsTest, StoredVolumesOutsideTheirRangeFromTheFile) {
  // Master 20 of 10 plays above 0 dB; music -5 has no logarithm and is silent.
  InstallOptions({0, 0, 0, 0, 0, 20, -5, 0});
  RecordingMixer mixer;
  audio().Init(&mixer);
  EXPECT_NEAR(mixer["MasterVolume"], 20.0f * std::log(2.0f), 1e-4f);
  EXPECT_FLOAT_EQ(mixer["MusicVolume"], AudioOptions::kSilentDb);
  EXPECT_FLOAT_EQ(mixer["EffectsVolume"], AudioOptions::kSilentDb);
}

TEST_F(AudioOptionsTest, VolumeSliderWithoutSpanIsSilentNotNaN) {
  auto defs = PlainDefinitions();
  defs[Options::MASTER_VOLUME] = Slider(4, 4, 4);
  defs[Options::MUSIC_VOLUME] = Slider(4, 4, 4);
  defs[Options::EFFECTS_VOLUME] = Slider(0, 10, 10);
  engine::File::WriteAllBytes(testing::OptionsFilePath(), BigEndian({0, 0, 0, 0, 0, 4, 9}));
  Options::SetDefinitions(MakeDefinitions(defs));
  EXPECT_TRUE(LoggedError("slider MASTER_VOLUME needs minValue below maxValue"));
  RecordingMixer mixer;
  audio().Init(&mixer);
  EXPECT_FLOAT_EQ(mixer["MasterVolume"], AudioOptions::kSilentDb);  // 0/0
  EXPECT_FLOAT_EQ(mixer["MusicVolume"], AudioOptions::kSilentDb);   // 5/0
}

TEST_F(AudioOptionsTest, MissingParameterIsLoggedAndOthersStillSet) {
  InstallOptions();
  RecordingMixer mixer;
  mixer.params.erase("MasterVolume");
  audio().Init(&mixer);
  EXPECT_EQ(audio().initialMasterVolume, 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the mixer exposes no \"MasterVolume\""));
  EXPECT_FLOAT_EQ(mixer["EffectsVolume"], 0.0f);
}

TEST_F(AudioOptionsTest, InitTwiceSubscribesOnce) {
  InstallOptions();
  RecordingMixer mixer;
  audio().Init(&mixer);
  audio().Init(&mixer);
  mixer.writes.clear();
  Options::SetOption(Options::EFFECTS_VOLUME, 3);
  EXPECT_EQ(mixer.writes.size(), 1u);
}

}  // namespace
}  // namespace game
