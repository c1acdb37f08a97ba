#pragma once
// MusicPlayer: a scene component that plays a variation of a sound group as the audio
// manager's background loop, heard at the listener; optionally from its start.

#include <string>

#include "engine/object/behaviour.h"

namespace game {

class MusicPlayer : public engine::Behaviour {
  AERIE_COMPONENT(MusicPlayer, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<MusicPlayer>& t);

  // Without an audio manager both log an error and do nothing.
  void Play();
  void Stop();

  std::string soundGroup;
  std::string variationName;
  bool playOnStart = false;

 protected:
  void Start() override;
};

}  // namespace game
