/*
 * Copies the settings of an audio source into a record and tells whether a source still has
 * exactly a record's settings. SetFromSource does the copying, for a new record through
 * CreateFromSource, and MatchesAudioSource compares, leaving the curves to CurveMatches. The
 * rolloff mode decides in all of them whether the curve counts. A setting added to the struct
 * belongs in Describe, SetFromSource and MatchesAudioSource alike, or it is not loaded, not copied
 * or not compared.
 */
#include "game/presentation/audio/virtual_groups/audio_source_config.h"

#include "engine/audio/audio_mixer_group.h"
#include "engine/scene/content_types.h"

namespace game {

void AudioSourceConfig::Describe(engine::TypeBuilder<AudioSourceConfig>& t) {
  t.Field("outputAudioMixerGroup", &AudioSourceConfig::outputAudioMixerGroup);
  t.Field("loop", &AudioSourceConfig::loop);
  t.Field("priority", &AudioSourceConfig::priority);
  t.Field("volume", &AudioSourceConfig::volume);
  t.Field("pitch", &AudioSourceConfig::pitch);
  t.Field("spatialBlend", &AudioSourceConfig::spatialBlend);
  t.Field("reverbZoneMix", &AudioSourceConfig::reverbZoneMix);
  t.Field("dopplerLevel", &AudioSourceConfig::dopplerLevel);
  t.Field("spread", &AudioSourceConfig::spread);
  t.Field("minDistance", &AudioSourceConfig::minDistance);
  t.Field("maxDistance", &AudioSourceConfig::maxDistance);
  t.Field("rolloffMode", &AudioSourceConfig::rolloffMode);
  t.Field("animCurve", &AudioSourceConfig::animCurve);
}

// A null source gives a record with the default settings, since SetFromSource then changes
// nothing.
AudioSourceConfig AudioSourceConfig::CreateFromSource(const engine::AudioSource* source) {
  AudioSourceConfig c;
  c.SetFromSource(source);
  return c;
}

void AudioSourceConfig::SetFromSource(const engine::AudioSource* source) {
  if (source == nullptr) return;
  outputAudioMixerGroup = source->outputAudioMixerGroup();
  loop = source->loop();
  priority = source->priority();
  volume = source->volume();
  pitch = source->pitch();
  spatialBlend = source->spatialBlend();
  reverbZoneMix = source->reverbZoneMix();
  dopplerLevel = source->dopplerLevel();
  spread = source->spread();
  minDistance = source->minDistance();
  maxDistance = source->maxDistance();
  rolloffMode = source->rolloffMode();
  // The empty curve overwrites what the record held, so a record once filled from a custom source
  // does not carry that old curve into another mode.
  animCurve = rolloffMode == engine::AudioRolloffMode::Custom
                  ? source->GetCustomCurve(engine::AudioSourceCurveType::CustomRolloff)
                  : engine::AnimationCurve();
}

bool AudioSourceConfig::MatchesAudioSource(const engine::AudioSource* source) const {
  if (source == nullptr) return false;
  // Floats are compared without a tolerance, so a NaN in either side's settings means no match.
  const bool same = outputAudioMixerGroup.Get() == source->outputAudioMixerGroup() && loop == source->loop() &&
                    priority == source->priority() && volume == source->volume() && pitch == source->pitch() &&
                    spatialBlend == source->spatialBlend() && reverbZoneMix == source->reverbZoneMix() &&
                    dopplerLevel == source->dopplerLevel() && spread == source->spread() &&
                    minDistance == source->minDistance() && maxDistance == source->maxDistance() &&
                    rolloffMode == source->rolloffMode();
  if (!same) return false;
  // The modes are known to be equal here, so asking the source answers for the record too.
  if (source->rolloffMode() != engine::AudioRolloffMode::Custom) return true;
  return CurveMatches(animCurve, source->GetCustomCurve(engine::AudioSourceCurveType::CustomRolloff));
}

bool AudioSourceConfig::CurveMatches(const engine::AnimationCurve& a, const engine::AnimationCurve& b) {
  if (a.length() != b.length() || a.preWrapMode != b.preWrapMode || a.postWrapMode != b.postWrapMode) return false;
  if (a.keys().size() != b.keys().size()) return false;
  // The lengths are equal by now, so i is a valid index into both curves.
  for (int i = 0; i < a.length(); ++i) {
    const engine::Keyframe& x = a[i];
    const engine::Keyframe& y = b[i];
    if (x.inTangent != y.inTangent || x.outTangent != y.outTangent || x.inWeight != y.inWeight ||
        x.outWeight != y.outWeight || x.weightedMode != y.weightedMode || x.time != y.time || x.value != y.value)
      return false;
  }
  return true;
}

void AudioSourceConfig::OnBeforeSerialize() {
  if (rolloffMode != engine::AudioRolloffMode::Custom) animCurve = engine::AnimationCurve();
}

// The same rule applies on loading because content can give a curve to a record of any mode.
void AudioSourceConfig::OnAfterDeserialize() { OnBeforeSerialize(); }

}  // namespace game
