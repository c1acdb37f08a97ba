#pragma once
// SoundPlayerAuto: a SoundPlayerSlow that plays when it is enabled (`playOnEnable`) and stops
// when it is disabled (`playOnDisable`).

#include "game/presentation/audio/sound_player_slow.h"

namespace game {

class SoundPlayerAuto : public SoundPlayerSlow {
  AERIE_COMPONENT(SoundPlayerAuto, SoundPlayerSlow)

 public:
  static void Describe(engine::TypeBuilder<SoundPlayerAuto>& t) {
    t.Field("playOnEnable", &SoundPlayerAuto::playOnEnable);
    t.Field("playOnDisable", &SoundPlayerAuto::playOnDisable);
  }

  bool playOnEnable = false;
  bool playOnDisable = false;

 protected:
  void OnEnable() override {
    if (playOnEnable) Play();
  }
  void OnDisable() override {
    if (playOnDisable) Stop();
  }
};

}  // namespace game
