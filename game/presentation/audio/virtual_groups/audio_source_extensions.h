#pragma once
// AudioSourceExtensions: the one call through which the middleware writes a voice's volume.
// `Install` makes it the middleware's volume writer; the virtual group list does that when it
// wakes, so every middleware volume write from then on comes here.

namespace engine {
class AudioSource;
}

namespace game {

class AudioSourceExtensions {
 public:
  static void SetVolume(engine::AudioSource* source, float vol);
  static void Install();
};

}  // namespace game
