#pragma once
// PooledAudioSource: the component on each object of the shared audio-source pool. It pairs
// the engine audio source with the middleware's voice on the same object, and is the voice's
// pool hook: a voice stopped with return comes back through ReturnToPool.
//
// A pooled source is either free (in the pool's free list, inPool true, its voice disabled) or
// borrowed (inPool false, held by one virtual group while the middleware uses it).

#include "engine/audio/audio_source.h"
#include "engine/object/behaviour.h"
#include "platform/audio_middleware/sound_group_variation.h"
#include "platform/audio_middleware/virtual_sound_group.h"

namespace game {

struct AudioSourceConfig;

class PooledAudioSource final : public engine::Behaviour, public platform::audio_middleware::IPooledVoice {
  AERIE_COMPONENT(PooledAudioSource, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<PooledAudioSource>& t);

  // Authored on the pool's template (found on the object when left empty).
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<platform::audio_middleware::SoundGroupVariation> soundGroupVariation;
  bool inPool = true;

  engine::AudioSource* Source() const { return audioSource.Get(); }
  platform::audio_middleware::SoundGroupVariation* Variation() const { return soundGroupVariation.Get(); }

  // Leaves the pool: not in the pool any more, its voice detached from any group.
  void OnTakeFromPool();
  // Back to the pool (nothing when it is in already, so a double return is harmless).
  void ReturnToPool() override;
  // Copies the record's settings onto the audio source: mixer group, loop, priority, volume,
  // pitch, spatial blend, reverb zone mix, doppler level, spread, min and max distance and
  // rolloff mode, in this order; the custom curve only for a custom rolloff.
  void ApplyConfig(const AudioSourceConfig& config);

 protected:
  void Awake() override;

 private:
  void Detach();
};

}  // namespace game
