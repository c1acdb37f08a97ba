// The audio mixer asset and listener as content authors them.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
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
  auto* mixer = dynamic_cast<AudioMixer*>(ContentLibrary::GetAsset("MainMixer"));
  ASSERT_NE(mixer, nullptr);
  float db = 0.0f;
  ASSERT_TRUE(mixer->GetFloat("MasterVolume", db));
  EXPECT_FLOAT_EQ(db, -3.0f);
  EXPECT_FALSE(mixer->GetFloat("EffectsVolume", db));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace engine
