#pragma once
// BatonSoundCollection: the baton's animation sounds, which change once the player has the
// hammer. Its animation event names a number; the sound of that number plays through the
// baton's animation-event emitter.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"

namespace game {

class BatonSoundCollection : public engine::Behaviour {
  AERIE_COMPONENT(BatonSoundCollection, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<BatonSoundCollection>& t);

  // Animation event: entry `index` of HammerArray once the hammer is unlocked, else of
  // BatonArray, played at the emitter of `animAudio`.
  void PlayBatonCollectionSound(int index);

  std::vector<std::string> BatonArray;
  std::vector<std::string> HammerArray;
  engine::Ref<AnimEventAudio> animAudio;
};

}  // namespace game
