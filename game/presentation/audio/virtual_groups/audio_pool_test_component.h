#pragma once
// AudioPoolTest (in a file of its own name would read as a test source): a component for trying the pool by hand (not
// part of the game). Each frame, while a pool exists, it returns the sources of its own list that have stopped playing,
// then takes one more source, configures it from the record at its index (back to the first record once the index has
// passed the end), gives it the clip, starts it and keeps it.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object/behaviour.h"
#include "game/presentation/audio/virtual_groups/audio_source_config.h"
#include "game/presentation/audio/virtual_groups/pooled_audio_source.h"

namespace game {

class AudioPoolTest final : public engine::Behaviour {
  AERIE_COMPONENT(AudioPoolTest, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<AudioPoolTest>& t);

  std::vector<AudioSourceConfig> configs;
  engine::Ref<engine::AudioClip> clip;
  int configIndex = 0;
  std::vector<engine::Ref<PooledAudioSource>> sources;

 protected:
  void Update() override;
};

}  // namespace game
