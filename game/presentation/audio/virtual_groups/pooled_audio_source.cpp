/*
 * Binds an engine audio source and a middleware voice on one object into a unit that the pool can
 * lend out. Awake fills empty references and registers the component as the voice's pool hook,
 * borrowing clears inPool, and returning sets it again. Both transitions detach the voice from its
 * group, so a source changes hands without carrying an old membership.
 */
#include "game/presentation/audio/virtual_groups/pooled_audio_source.h"

#include "game/presentation/audio/virtual_groups/audio_source_config.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"

namespace game {

void PooledAudioSource::Describe(engine::TypeBuilder<PooledAudioSource>& t) {
  t.Field("audioSource", &PooledAudioSource::audioSource);
  t.Field("soundGroupVariation", &PooledAudioSource::soundGroupVariation);
}

void PooledAudioSource::Awake() {
  if (audioSource.Get() == nullptr) audioSource = GetComponent<engine::AudioSource>();
  if (soundGroupVariation.Get() == nullptr) {
    soundGroupVariation = GetComponent<platform::audio_middleware::SoundGroupVariation>();
  }
  if (auto* v = soundGroupVariation.Get()) v->SetPooledVoice(this, this);
}

void PooledAudioSource::Detach() {
  if (auto* v = soundGroupVariation.Get()) v->DetachFromGroup();
}

void PooledAudioSource::OnTakeFromPool() {
  inPool = false;
  Detach();
}

void PooledAudioSource::ReturnToPool() {
  if (inPool) return;
  // inPool is still false while the pool takes the source in, and becomes true before the voice is
  // detached. With no pool instance the source is still marked and detached.
  if (AudioSourcePool* pool = AudioSourcePool::instance()) pool->ReturnToPool(this);
  inPool = true;
  Detach();
}

void PooledAudioSource::ApplyConfig(const AudioSourceConfig& config) {
  engine::AudioSource* s = audioSource.Get();
  if (s == nullptr) return;
  s->SetOutputAudioMixerGroup(config.outputAudioMixerGroup.Get());
  s->SetLoop(config.loop);
  s->SetPriority(config.priority);
  s->SetVolume(config.volume);
  s->SetPitch(config.pitch);
  s->SetSpatialBlend(config.spatialBlend);
  s->SetReverbZoneMix(config.reverbZoneMix);
  s->SetDopplerLevel(config.dopplerLevel);
  s->SetSpread(config.spread);
  s->SetMinDistance(config.minDistance);
  s->SetMaxDistance(config.maxDistance);
  s->SetRolloffMode(config.rolloffMode);
  if (config.rolloffMode == engine::AudioRolloffMode::Custom) {
    s->SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff, config.animCurve);
  }
}

}  // namespace game
