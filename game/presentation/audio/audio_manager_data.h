#pragma once
// AudioManagerData: the audio manager's authored settings. The middleware template is
// instantiated when the game starts without a middleware; the snapshots are the mixer states
// of normal play and of silence; the default sound groups are loaded at start-up.
//
//   type: AudioManagerData
//   fields:
//     sonavixPrefab: {template: sonavix}
//     globalAudioMixer: {asset: MainMixer}
//     defaultSnapshot: {asset: MainMixerDefault}
//     mutedSnapshot: {asset: MainMixerMuted}
//     defaultSoundGroups: [Default]

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/object/game_object.h"
#include "engine/scene/scriptable_object.h"

namespace game {

class AudioManagerData : public engine::ScriptableObject {
  AERIE_OBJECT(AudioManagerData, engine::ScriptableObject)
 public:
  static void Describe(engine::TypeBuilder<AudioManagerData>& t) {
    t.Field("sonavixPrefab", &AudioManagerData::sonavixPrefab);
    t.Field("globalAudioMixer", &AudioManagerData::globalAudioMixer);
    t.Field("defaultSnapshot", &AudioManagerData::defaultSnapshot);
    t.Field("mutedSnapshot", &AudioManagerData::mutedSnapshot);
    t.Field("defaultSoundGroups", &AudioManagerData::defaultSoundGroups);
  }

  // The template carrying the middleware's root component; may be empty.
  engine::Ref<engine::GameObject> sonavixPrefab;
  engine::Ref<engine::AudioMixer> globalAudioMixer;
  engine::Ref<engine::AudioMixerSnapshot> defaultSnapshot;
  engine::Ref<engine::AudioMixerSnapshot> mutedSnapshot;
  // Sound-group names loaded when the manager initialises, in this order.
  std::vector<std::string> defaultSoundGroups;
};

}  // namespace game
