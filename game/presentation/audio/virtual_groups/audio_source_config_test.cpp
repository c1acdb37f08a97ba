/*
 * Checks the settings record against real audio sources, then through a scene loaded from text.
 * The first tests change one setting or one part of a curve key at a time, so that a comparison
 * which skips it fails under that case's name. The last test follows records from scene content
 * through loading into a virtual group and on to the source that plays. The fixture supplies the
 * world, the assets and the log they use.
 */
#include "game/presentation/audio/virtual_groups/audio_source_config.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_mixer_group.h"
#include "game/presentation/audio/virtual_groups/virtual_groups_test_world.h"

namespace game {
namespace {

using engine::AnimationCurve;
using engine::AudioRolloffMode;
using engine::AudioSource;
using engine::Keyframe;

class AudioSourceConfigTest : public testing::VirtualGroupsWorld {
 protected:
  // The settings given here differ from a new record's defaults, for example priority 64 against
  // 128 and maxDistance 40 against 500. A setting that SetFromSource forgot would therefore stay
  // at its default and fail the first match. The rolloff is Custom so that the curve takes part in
  // the comparison.
  AudioSource* MakeSource() {
    auto* s = MakeObject("voice")->AddComponent<AudioSource>();
    s->SetOutputAudioMixerGroup(engine::AudioMixerGroup::Create("Effects", nullptr));
    s->SetLoop(true);
    s->SetPriority(64);
    s->SetVolume(0.6f);
    s->SetPitch(0.9f);
    s->SetSpatialBlend(1.0f);
    s->SetReverbZoneMix(0.5f);
    s->SetDopplerLevel(0.0f);
    s->SetSpread(45.0f);
    s->SetMinDistance(3.0f);
    s->SetMaxDistance(40.0f);
    s->SetRolloffMode(AudioRolloffMode::Custom);
    s->SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff,
                      AnimationCurve({Keyframe(0, 1, 0, -1), Keyframe(1, 0, -1, 0)}));
    return s;
  }
};

TEST_F(AudioSourceConfigTest, ARecordMadeFromASourceMatchesItUntilOneSettingDiffers) {
  struct Case {
    const char* name;
    std::function<void(AudioSource*)> change;
  };
  // A case changes one setting and leaves the others as MakeSource set them. The volume case moves
  // 0.6f to the next float above it, which shows that no tolerance is applied.
  const Case cases[] = {
      {"mixer group", [](AudioSource* s) { s->SetOutputAudioMixerGroup(nullptr); }},
      {"loop", [](AudioSource* s) { s->SetLoop(false); }},
      {"priority", [](AudioSource* s) { s->SetPriority(65); }},
      {"volume", [](AudioSource* s) { s->SetVolume(0.6000001f); }},
      {"pitch", [](AudioSource* s) { s->SetPitch(1.0f); }},
      {"spatial blend", [](AudioSource* s) { s->SetSpatialBlend(0.5f); }},
      {"reverb zone mix", [](AudioSource* s) { s->SetReverbZoneMix(1.0f); }},
      {"doppler level", [](AudioSource* s) { s->SetDopplerLevel(1.0f); }},
      {"spread", [](AudioSource* s) { s->SetSpread(0.0f); }},
      {"min distance", [](AudioSource* s) { s->SetMinDistance(1.0f); }},
      {"max distance", [](AudioSource* s) { s->SetMaxDistance(41.0f); }},
      {"rolloff mode", [](AudioSource* s) { s->SetRolloffMode(AudioRolloffMode::Linear); }},
      {"custom curve",
       [](AudioSource* s) {
         // The key count and times stay the same and only the second key's value goes from 0 to
         // 0.1, so the difference is found in the key loop and not by the length check.
         s->SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff,
                           AnimationCurve({Keyframe(0, 1, 0, -1), Keyframe(1, 0.1f, -1, 0)}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new source per case keeps an earlier case's change from causing the mismatch.
    AudioSource* s = MakeSource();
    const AudioSourceConfig config = AudioSourceConfig::CreateFromSource(s);
    // The match before the change proves that the mismatch after it comes from that change alone.
    EXPECT_TRUE(config.MatchesAudioSource(s));
    c.change(s);
    EXPECT_FALSE(config.MatchesAudioSource(s));
  }
}

TEST_F(AudioSourceConfigTest, OnlyACustomRolloffKeepsItsCurve) {
  AudioSource* s = MakeSource();
  // The source was given a two-key curve by MakeSource; with the mode changed, the record must
  // come out with none.
  s->SetRolloffMode(AudioRolloffMode::Logarithmic);
  AudioSourceConfig c = AudioSourceConfig::CreateFromSource(s);
  EXPECT_EQ(c.animCurve.length(), 0) << "no curve from a source of another rolloff";
  s->SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff, AnimationCurve());
  EXPECT_TRUE(c.MatchesAudioSource(s)) << "the curve is compared only for a custom rolloff";

  struct Case {
    AudioRolloffMode mode;
    int keysLeft;
  };
  // Both records start with two keys: the linear one must end with 0, the custom one with its 2.
  for (const Case& k : {Case{AudioRolloffMode::Linear, 0}, Case{AudioRolloffMode::Custom, 2}}) {
    AudioSourceConfig loaded;
    loaded.rolloffMode = k.mode;
    loaded.animCurve = AnimationCurve({Keyframe(0, 1), Keyframe(1, 0)});
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.animCurve.length(), k.keysLeft);
    // The curve is put back because the loading hook has emptied the linear record, and the saving
    // hook needs something to drop.
    loaded.animCurve = AnimationCurve({Keyframe(0, 1), Keyframe(1, 0)});
    loaded.OnBeforeSerialize();
    EXPECT_EQ(loaded.animCurve.length(), k.keysLeft);
  }
}

TEST_F(AudioSourceConfigTest, CurveMatchesComparesEveryPartOfEveryKey) {
  // The first key has explicit tangents and weights, so that the edits below move them to values
  // that really differ, such as an in weight from 0.25 to 0.3.
  const AnimationCurve base({Keyframe(0, 1, 0.5f, -0.5f, 0.25f, 0.75f), Keyframe(1, 0)});
  struct Case {
    const char* name;
    std::function<void(AnimationCurve&)> change;
  };
  // Turns an edit of one key into an edit of a curve: the first key is copied out, changed, and
  // written back with the whole key list through SetKeys. The key count stays at two, so only the
  // comparison of the keys themselves can tell the curves apart. The time case moves the key to
  // 0.1, still before the second key at 1, so the order of the keys holds.
  auto editKey = [](std::function<void(Keyframe&)> f) {
    return [f](AnimationCurve& c) {
      Keyframe k = c[0];
      f(k);
      std::vector<Keyframe> keys = c.keys();
      keys[0] = k;
      c.SetKeys(keys);
    };
  };
  const Case cases[] = {
      {"a key more", [](AnimationCurve& c) { c.AddKey(Keyframe(2, 0)); }},
      {"pre-wrap", [](AnimationCurve& c) { c.preWrapMode = engine::WrapMode::Loop; }},
      {"post-wrap", [](AnimationCurve& c) { c.postWrapMode = engine::WrapMode::PingPong; }},
      {"in tangent", editKey([](Keyframe& k) { k.inTangent = 0.6f; })},
      {"out tangent", editKey([](Keyframe& k) { k.outTangent = 0.0f; })},
      {"in weight", editKey([](Keyframe& k) { k.inWeight = 0.3f; })},
      {"out weight", editKey([](Keyframe& k) { k.outWeight = 0.7f; })},
      {"weighted mode", editKey([](Keyframe& k) { k.weightedMode = engine::WeightedMode::In; })},
      {"time", editKey([](Keyframe& k) { k.time = 0.1f; })},
      {"value", editKey([](Keyframe& k) { k.value = 0.9f; })},
  };
  // An untouched copy has to match, or the mismatches below would prove nothing.
  EXPECT_TRUE(AudioSourceConfig::CurveMatches(base, AnimationCurve(base)));
  for (const Case& c : cases) {
    // Each case edits its own copy, so base stays as it was for the next one.
    AnimationCurve other = base;
    c.change(other);
    EXPECT_FALSE(AudioSourceConfig::CurveMatches(base, other)) << c.name;
  }
}

// The group's `config` list runs parallel to its clips: hoot takes record 1 and screech record 0.
// Record 1 is the one with maxDistance 60 and a custom rolloff, which is why a range of 60 and a
// Custom source are expected below. Both records are written with a two-key curve, but only record
// 1 may still have it after loading.
TEST_F(AudioSourceConfigTest, VirtualGroupsAndRecordsComeFromContent) {
  AddAsset("hoot", "type: AudioClip\nfields: {length: 0.5}\n");
  AddAsset("screech", "type: AudioClip\nfields: {length: 0.5}\n");
  AddScene("startup", R"(
objects:
  - id: 1
    name: Sonavix
    components:
      - type: SonavixAudio
      - type: VirtualSonavixGroupList
        fields:
          audioSourceConfigs:
            - {maxDistance: 15, spatialBlend: 1, rolloffMode: 0, animCurve: {keys: [[0, 1], [1, 0]]}}
            - {maxDistance: 60, rolloffMode: 2, animCurve: {keys: [[0, 1], [1, 0]]}}
          virtualGroups:
            - {groupName: owls, config: [1, 0], clips: [{asset: hoot}, {asset: screech}], curVariationSequence: 1}
  - id: 2
    name: Pool
    components:
      - type: AudioSourcePool
        fields: {numSources: 2, sourcePrefab: {template: pooled_source}}
)");
  ASSERT_NE(Load("startup"), nullptr);
  StepFrame();
  ASSERT_TRUE(SonavixAudio::SoundGroupExists("owls"));
  EXPECT_FLOAT_EQ(SonavixAudio::GetGroupAudibleRange("owls"), 60.0f);
  auto* list = SonavixAudio::Instance()->GetComponent<VirtualSonavixGroupList>();
  EXPECT_EQ(list->audioSourceConfigs[0].animCurve.length(), 0) << "a loaded record of another rolloff drops its curve";
  EXPECT_EQ(list->audioSourceConfigs[1].animCurve.length(), 2);
  PlaySoundResult r = SonavixAudio::PlaySound("owls");
  ASSERT_TRUE(r);
  EXPECT_EQ(ClipOf(r.ActingVariation.Get()), "hoot");
  // The borrowed source shows the mode of record 1, so the index was followed and the record
  // applied.
  EXPECT_EQ(r.ActingVariation->VarAudio()->rolloffMode(), AudioRolloffMode::Custom);
  // One of the pool's two sources is out on loan while hoot plays.
  EXPECT_EQ(FreeCount(), 1);
  // Enough frames for the half-second clip to end and its voice to go back, bringing the free
  // count to 2 again.
  StepFrames(6);
  EXPECT_EQ(FreeCount(), 2);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game
