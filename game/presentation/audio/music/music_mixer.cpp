/*
 * Turns a tempo into fade lengths when the component starts, then lets three calls each move the
 * mixer to one snapshot over one of those lengths. The calls share a single path that checks the
 * snapshot reference first. The lengths are zero until the start has run, so an earlier call would
 * ask for a move of zero seconds.
 */
#include "game/presentation/audio/music/music_mixer.h"

#include <fmt/format.h>

#include "engine/log/log.h"

namespace game {

namespace {
constexpr float kDefaultBpm = 128.0f;
}

void musicMixer::Describe(engine::TypeBuilder<musicMixer>& t) {
  t.Field("explore", &musicMixer::explore);
  t.Field("fight", &musicMixer::fight);
  t.Field("endCutscene", &musicMixer::endCutscene);
  t.Field("bpm", &musicMixer::bpm);
  t.Field("stings", &musicMixer::stings);
  t.Field("stingSource", &musicMixer::stingSource);
  t.Method("AttackMusic", &musicMixer::AttackMusic);
  t.Method("ExploreMusic", &musicMixer::ExploreMusic);
  t.Method("EndCutscene", &musicMixer::EndCutscene);
}

void musicMixer::Start() {
  // Written as a negation so that NaN, for which every comparison is false, is refused too.
  if (!(bpm > 0.0f)) {
    engine::Debug::LogError(fmt::format("musicMixer: a tempo of {} bpm is refused; {} is used", bpm, kDefaultBpm),
                            this);
    bpm = kDefaultBpm;
  }
  // At 128 bpm a quarter note lasts 0.46875 s, which gives 1.875 s in and 7.5 s out.
  m_QuarterNote = 60.0f / bpm;
  m_TransitionIn = m_QuarterNote * 4.0f;
  m_TransitionOut = m_QuarterNote * 16.0f;
}

void musicMixer::AttackMusic() { MoveTo(fight.Get(), m_TransitionIn, "fight"); }
void musicMixer::ExploreMusic() { MoveTo(explore.Get(), m_TransitionOut, "explore"); }
void musicMixer::EndCutscene() { MoveTo(endCutscene.Get(), m_TransitionOut, "endCutscene"); }

void musicMixer::MoveTo(engine::AudioMixerSnapshot* snapshot, float seconds, const char* what) {
  if (snapshot == nullptr) {
    engine::Debug::LogError(fmt::format("musicMixer: no {} snapshot", what), this);
    return;
  }
  snapshot->TransitionTo(seconds);
}

}  // namespace game
