#pragma once
// AudioListener: where the player hears from. The global volume and pause apply to every
// sound heard through any listener.

#include "engine/object/behaviour.h"

namespace engine {

class AudioListener final : public Behaviour {
  AERIE_COMPONENT(AudioListener, Behaviour)
 public:
  // The global listener volume, 0 to 1 (values beyond are limited; a NaN is refused).
  static float volume();
  static void SetVolume(float value);
  static bool pause();
  static void SetPause(bool value);
  // Volume 1, not paused (the World's reset does this).
  static void ResetGlobals();
};

}  // namespace engine
