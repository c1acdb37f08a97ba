#pragma once
// musicMixer: an older switch of the main mixer between music snapshots, timed in bars of
// its tempo: into the fight snapshot over one bar (four quarter notes), back to exploring or
// to the end-cutscene snapshot over four bars.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_source.h"
#include "engine/object/behaviour.h"

namespace game {

class musicMixer : public engine::Behaviour {
  AERIE_COMPONENT(musicMixer, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<musicMixer>& t);

  void AttackMusic();
  void ExploreMusic();
  void EndCutscene();

  engine::Ref<engine::AudioMixerSnapshot> explore;
  engine::Ref<engine::AudioMixerSnapshot> fight;
  engine::Ref<engine::AudioMixerSnapshot> endCutscene;
  // Beats per minute; 0 or less is refused at start (with an error) and 128 used.
  float bpm = 128.0f;
  // Authored but not used.
  std::vector<engine::Ref<engine::AudioClip>> stings;
  engine::Ref<engine::AudioSource> stingSource;

  // Worked out at start from the tempo.
  float m_QuarterNote = 0.0f;
  float m_TransitionIn = 0.0f;
  float m_TransitionOut = 0.0f;

 protected:
  void Start() override;

 private:
  void MoveTo(engine::AudioMixerSnapshot* snapshot, float seconds, const char* what);
};

}  // namespace game
