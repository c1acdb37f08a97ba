#pragma once
// The minimal voice of the bird: it plays a named bird sound. The companionship subsystem
// replaces it with the bird's voice and its effect sounds. Each sound played is recorded.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"

namespace game {

class BirdAudioEffects : public engine::Behaviour {
  AERIE_COMPONENT(BirdAudioEffects, engine::Behaviour)

 public:
  // Plays the bird sound `sound`; an empty name plays nothing.
  void PlayBirdVoice(const std::string& sound) {
    if (sound.empty()) return;
    played.push_back(sound);
  }

  std::vector<std::string> played;
};

}  // namespace game
