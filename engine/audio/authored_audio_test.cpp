// The audio mixer asset and listener as content authors them.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_test_support.h"

namespace engine {
namespace {

class AuthoredAudioTest : public scene_test::SceneTest {};

TEST_F(AuthoredAudioTest, MixerAssetExposesItsAuthoredParameters) {
  AddAsset("MainMixer", "type: AudioMixer\nfields: {exposedParameters: {MasterVolume: -3, MusicVolume: 0}}\n");
  AddScene("ears", R"(
objects:
  - id: 1
    name: Head
    components:
      - {type: AudioListener}
)");
  Scene* scene = Load("ears");
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(Find(scene, "Head")->GetComponent<AudioListener>(), nullptr);
  // The cast gives null both for a missing asset and for one of another type, so the assert below
  // covers both.
  auto* mixer = dynamic_cast<AudioMixer*>(ContentLibrary::GetAsset("MainMixer"));
  ASSERT_NE(mixer, nullptr);
  float db = 0.0f;
  ASSERT_TRUE(mixer->GetFloat("MasterVolume", db));
  EXPECT_FLOAT_EQ(db, -3.0f);
  // A parameter the asset does not list makes GetFloat return false, which tells it apart from one
  // authored as 0.
  EXPECT_FALSE(mixer->GetFloat("EffectsVolume", db));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(AuthoredAudioTest, ClipsGroupsSnapshotsAndSourcesComeFromContent) {
  // Assets refer to each other by name: the group and the snapshot point at MainMixer, and the
  // source in the scene points at chirp and Effects.
  AddAsset("MainMixer", "type: AudioMixer\nfields: {exposedParameters: {MasterVolume: 0}}\n");
  AddAsset("Effects", "type: AudioMixerGroup\nfields: {audioMixer: {asset: MainMixer}}\n");
  AddAsset("Muted",
           "type: AudioMixerSnapshot\nfields: {audioMixer: {asset: MainMixer}, parameters: {MasterVolume: -80}}\n");
  AddAsset("chirp", "type: AudioClip\nfields: {length: 0.5}\n");
  AddScene("birds", R"(
objects:
  - id: 1
    name: Bird
    components:
      - type: AudioSource
        fields: {clip: {asset: chirp}, outputAudioMixerGroup: {asset: Effects}, loop: true, volume: 0.5, pitch: 2,
                 spatialBlend: 1, maxDistance: 40, rolloffMode: 1, playOnAwake: true}
)");
  Scene* scene = Load("birds");
  ASSERT_NE(scene, nullptr);
  auto* source = Find(scene, "Bird")->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_FLOAT_EQ(source->clip()->length(), 0.5f);
  ASSERT_NE(source->outputAudioMixerGroup(), nullptr);
  auto* mixer = dynamic_cast<AudioMixer*>(ContentLibrary::GetAsset("MainMixer"));
  // Compares pointers: the group must hold the same mixer object that the library returns, not a
  // second one loaded from the same text.
  EXPECT_EQ(source->outputAudioMixerGroup()->audioMixer(), mixer);
  EXPECT_TRUE(source->loop());
  EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 40.0f);
  // The content gives the mode as the number 1, which is the enum's value for Linear, so
  // renumbering the enum would change what authored scenes mean.
  EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
  // No frame has been stepped, so loading the scene alone must enable the source and start it,
  // with its clip already set.
  EXPECT_TRUE(source->isPlaying()) << "played on awake";

  auto* muted = dynamic_cast<AudioMixerSnapshot*>(ContentLibrary::GetAsset("Muted"));
  ASSERT_NE(muted, nullptr);
  // A transition of 0 seconds has to apply at once: the value is read back with no frame stepped,
  // and goes from 0 to -80.
  muted->TransitionTo(0.0f);
  float db = 0.0f;
  mixer->GetFloat("MasterVolume", db);
  EXPECT_FLOAT_EQ(db, -80.0f);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace engine
