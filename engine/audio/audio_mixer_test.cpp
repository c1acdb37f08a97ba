/*
 * Checks the mixer's parameter layers without snapshots, and the global listener volume. MakeMixer
 * exposes three parameters, and tests then set, clear or refuse values and read them back. One
 * test instead fills the mixer through type information, the way authored data arrives. The last
 * test covers AudioListener, whose state is static and so needs no component.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_listener.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class AudioMixerTest : public aerie::testing::WorldTest {
 protected:
  AudioMixer* MakeMixer() {
    auto* m = new AudioMixer();
    m->SetName("Main");
    m->ExposeParameter("MasterVolume", -3.0f);
    m->ExposeParameter("MusicVolume", 0.0f);
    m->ExposeParameter("EffectsVolume", 0.0f);
    return m;
  }
};

TEST_F(AudioMixerTest, ExposedParametersReadAuthoredThenSetThenClearedValues) {
  AudioMixer* m = MakeMixer();
  float v = 99.0f;
  ASSERT_TRUE(m->GetFloat("MasterVolume", v));
  EXPECT_FLOAT_EQ(v, -3.0f);
  EXPECT_TRUE(m->SetFloat("MasterVolume", -13.86f));
  EXPECT_TRUE(m->SetFloat("MusicVolume", -80.0f));
  m->GetFloat("MasterVolume", v);
  EXPECT_FLOAT_EQ(v, -13.86f);
  m->GetFloat("MusicVolume", v);
  EXPECT_FLOAT_EQ(v, -80.0f);
  // Clearing removes only the run-time value, so the authored -3 shows again.
  EXPECT_TRUE(m->ClearFloat("MasterVolume"));
  m->GetFloat("MasterVolume", v);
  EXPECT_FLOAT_EQ(v, -3.0f);
}

TEST_F(AudioMixerTest, UnexposedNamesAndNaNAreRefused) {
  AudioMixer* m = MakeMixer();
  // A recognisable start value, so the check below proves that failed reads leave the output
  // untouched.
  float v = 7.0f;
  EXPECT_FALSE(m->GetFloat("mastervolume", v)) << "names are case-sensitive";
  EXPECT_FALSE(m->SetFloat("Echo", -10.0f));
  EXPECT_FALSE(m->ClearFloat("Echo"));
  EXPECT_FALSE(m->GetFloat("Echo", v));
  EXPECT_FLOAT_EQ(v, 7.0f);
  EXPECT_FALSE(m->SetFloat("EffectsVolume", NAN));
  // The read replaces 7 with the authored 0, showing that the refused NaN was not stored.
  m->GetFloat("EffectsVolume", v);
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_TRUE(LoggedError("'EffectsVolume' cannot be set to NaN"));
}

TEST_F(AudioMixerTest, AuthoredParametersComeThroughTheRegistry) {
  const TypeInfo* type = TypeRegistry::Find("AudioMixer");
  ASSERT_NE(type, nullptr);
  auto* m = static_cast<AudioMixer*>(type->CreateObject());
  const FieldInfo* f = type->FindField("exposedParameters");
  ASSERT_NE(f, nullptr);
  // Must hold before insert is used below, since the test goes on to treat the field as a map.
  ASSERT_EQ(f->type->kind, ValueKind::Map);
  const std::string key = "MasterVolume";
  const float value = -6.0f;
  // Key and value go in as untyped pointers, so their types must match the map's std::string and
  // float exactly.
  f->type->insert(f->Address(m), &key, &value);
  float v = 0.0f;
  ASSERT_TRUE(m->GetFloat("MasterVolume", v));
  EXPECT_FLOAT_EQ(v, -6.0f);
}

TEST_F(AudioMixerTest, ListenerVolumeIsGlobalAndLimited) {
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  AudioListener::SetVolume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  // The volume is already 0 from the clamped -1, and the refused NaN leaves it there.
  AudioListener::SetVolume(NAN);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_TRUE(LoggedError("listener volume must be a number"));
  // Volume is 0 and pause is on before the reset, so both checks after it see a real change.
  AudioListener::SetPause(true);
  aerie::testing::ResetEngineState();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
}

}  // namespace
}  // namespace engine
