#pragma once
// SoundPlayerGroup: starts several sound players at once, in array order.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/presentation/audio/sound_player.h"

namespace game {

class SoundPlayerGroup : public engine::Behaviour {
  AERIE_COMPONENT(SoundPlayerGroup, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SoundPlayerGroup>& t) {
    t.Field("soundPlayers", &SoundPlayerGroup::soundPlayers, engine::kAuthored | engine::kArray);
    t.Method("Play", &SoundPlayerGroup::Play);
  }

  // Entries that are missing or destroyed are skipped.
  void Play() {
    for (auto& player : soundPlayers) {
      if (SoundPlayer* p = player.Get()) p->Play();
    }
  }

  std::vector<engine::Ref<SoundPlayer>> soundPlayers;
};

}  // namespace game
