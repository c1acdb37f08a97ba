/*
 * Builds the pooled sources when the component wakes and lends them out from a free list. `pool`
 * keeps a reference to each source made, while `freeList` holds those that can be taken:
 * GetAudioSource removes from its end and ReturnToPool adds there, so the source returned last is
 * taken first.
 */
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/scene/instantiate.h"
#include "platform/audio_middleware/sound_group_variation.h"

namespace game {

namespace {
engine::Ref<AudioSourcePool> gInstance;
// The comma expression registers the hook during static initialisation and yields true for the
// constant; the hook drops the reference to the pool.
const bool kResetHook = (engine::World::AddResetHook([] { gInstance.Reset(); }), true);
}  // namespace

void AudioSourcePool::Describe(engine::TypeBuilder<AudioSourcePool>& t) {
  t.Field("numSources", &AudioSourcePool::numSources);
  t.Field("sourcePrefab", &AudioSourcePool::sourcePrefab);
}

AudioSourcePool* AudioSourcePool::instance() { return gInstance.Get(); }

void AudioSourcePool::Awake() {
  // Set before the checks below, so a pool that fails them is still the instance and simply has
  // nothing to give.
  gInstance = this;
  pool.clear();
  freeList.clear();
  engine::GameObject* prefab = sourcePrefab.Get();
  if (numSources < 0) {
    engine::Debug::LogError(
        fmt::format("Audio source pool '{}': a count of {} sources; the pool stays empty", name(), numSources), this);
    return;
  }
  // Comes before the template check, so a pool of zero sources needs no template and logs nothing.
  if (numSources == 0) return;
  if (prefab == nullptr) {
    engine::Debug::LogError(fmt::format("Audio source pool '{}' has no source template; the pool stays empty", name()),
                            this);
    return;
  }
  if (prefab->GetComponent<PooledAudioSource>() == nullptr) {
    engine::Debug::LogError(
        fmt::format("Audio source pool '{}': template '{}' has no PooledAudioSource; the pool stays empty", name(),
                    prefab->name()),
        this);
    return;
  }
  pool.reserve(static_cast<size_t>(numSources));
  freeList.reserve(static_cast<size_t>(numSources));
  for (int i = 0; i < numSources; ++i) {
    engine::GameObject* copy = engine::Instantiate(prefab, transform(), false);
    auto* pooled = copy != nullptr ? copy->GetComponent<PooledAudioSource>() : nullptr;
    if (pooled == nullptr) continue;
    pool.emplace_back(pooled);
    freeList.emplace_back(pooled);
    if (auto* voice = pooled->Variation()) {
      voice->SetEnabled(false);
      if (auto* updater = voice->VariationUpdater()) updater->SetEnabled(false);
    }
  }
}

void AudioSourcePool::OnDestroy() {
  // A pool that woke later has replaced this one as the instance, and must stay so when this one
  // goes.
  if (gInstance.Get() == this) gInstance.Reset();
}

PooledAudioSource* AudioSourcePool::GetAudioSource() {
  while (!freeList.empty()) {
    PooledAudioSource* p = freeList.back().Get();
    freeList.pop_back();
    if (p == nullptr) continue;  // a destroyed instance is skipped
    p->OnTakeFromPool();
    return p;
  }
  return nullptr;
}

// The list is not searched, so the source passed in must not be in it already.
void AudioSourcePool::ReturnToPool(PooledAudioSource* source) {
  if (source != nullptr) freeList.emplace_back(source);
}

}  // namespace game
