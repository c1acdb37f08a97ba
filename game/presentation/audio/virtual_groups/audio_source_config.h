#pragma once
// AudioSourceConfig: a record of audio-source settings. The middleware root's object holds
// the shared list of them, and a virtual group names, per clip, the record its borrowed source
// is configured from (PooledAudioSource::ApplyConfig).
//
// The custom rolloff curve means something only when rolloffMode is Custom: before a record is
// saved and after it is loaded, a record of another mode drops its curve.

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/math/animation_curve.h"
#include "engine/object/object.h"
#include "engine/object/type_info.h"

namespace game {

struct AudioSourceConfig {
  AERIE_STRUCT(AudioSourceConfig)
  static void Describe(engine::TypeBuilder<AudioSourceConfig>& t);

  engine::Ref<engine::AudioMixerGroup> outputAudioMixerGroup;
  bool loop = false;
  int priority = 128;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;
  float reverbZoneMix = 1.0f;
  float dopplerLevel = 1.0f;
  float spread = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  engine::AudioRolloffMode rolloffMode = engine::AudioRolloffMode::Logarithmic;
  // The custom rolloff curve; no curve is a curve without keys.
  engine::AnimationCurve animCurve;

  // Authoring support: records made from, written from and compared with a source.
  static AudioSourceConfig CreateFromSource(const engine::AudioSource* source);
  void SetFromSource(const engine::AudioSource* source);
  // Every setting equal (floats exactly), and for a custom rolloff the curves equal.
  bool MatchesAudioSource(const engine::AudioSource* source) const;
  // Same length, wrap modes, key count and every key's tangents, weights, weighted mode,
  // time and value.
  static bool CurveMatches(const engine::AnimationCurve& a, const engine::AnimationCurve& b);

  // Drops the curve of a record whose rolloff is not custom.
  void OnBeforeSerialize();
  void OnAfterDeserialize();
};

}  // namespace game
