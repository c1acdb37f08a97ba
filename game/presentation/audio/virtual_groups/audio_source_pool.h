#pragma once
// AudioSourcePool: the one shared pool of pre-made audio sources that virtual groups borrow
// from. When it wakes it makes `numSources` instances of `sourcePrefab` under its own object,
// all free, with their voice component and its per-frame updater off, so idle voices cost
// nothing. The pool is made once and reused; taking and returning create nothing.
//
// A pool without a template, with a template that has no PooledAudioSource, or with a negative
// count logs an error and stays empty (every take then fails and nothing plays).

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/presentation/audio/virtual_groups/pooled_audio_source.h"

namespace game {

class AudioSourcePool final : public engine::Behaviour {
  AERIE_COMPONENT(AudioSourcePool, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<AudioSourcePool>& t);

  // The pool in use (none before one wakes, and once it is destroyed).
  static AudioSourcePool* instance();

  int numSources = 0;
  engine::Ref<engine::GameObject> sourcePrefab;
  std::vector<engine::Ref<PooledAudioSource>> pool;
  std::vector<engine::Ref<PooledAudioSource>> freeList;

  // The last free source, told it is taken; none when no source is free.
  PooledAudioSource* GetAudioSource();
  void ReturnToPool(PooledAudioSource* source);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
