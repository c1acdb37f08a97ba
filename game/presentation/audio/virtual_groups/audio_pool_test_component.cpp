/*
 * Borrows one source from the shared pool per frame and plays a clip on it, holding it in
 * `sources` until a later frame finds it stopped.
 */
#include "game/presentation/audio/virtual_groups/audio_pool_test_component.h"

#include "engine/audio/audio_source.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"

namespace game {

void AudioPoolTest::Describe(engine::TypeBuilder<AudioPoolTest>& t) {
  t.Field("configs", &AudioPoolTest::configs);
  t.Field("clip", &AudioPoolTest::clip);
}

void AudioPoolTest::Update() {
  AudioSourcePool* pool = AudioSourcePool::instance();
  if (pool == nullptr) return;
  // Walking from the end makes swap-and-pop work: the entry moved into slot i has already been
  // looked at.
  for (size_t i = sources.size(); i-- > 0;) {
    PooledAudioSource* p = sources[i].Get();
    engine::AudioSource* s = p != nullptr ? p->Source() : nullptr;
    if (s != nullptr && s->isPlaying()) continue;
    if (p != nullptr) p->ReturnToPool();
    sources[i] = sources.back();
    sources.pop_back();
  }
  PooledAudioSource* p = pool->GetAudioSource();
  if (p == nullptr) return;
  // With two records the index runs 0, 1, then 2 becomes 0; with none, the source keeps the
  // settings it has.
  if (configIndex >= static_cast<int>(configs.size())) configIndex = 0;
  if (configIndex < static_cast<int>(configs.size())) p->ApplyConfig(configs[static_cast<size_t>(configIndex)]);
  ++configIndex;
  if (engine::AudioSource* s = p->Source()) {
    s->SetClip(clip.Get());
    s->Play();
  }
  sources.emplace_back(p);
}

}  // namespace game
