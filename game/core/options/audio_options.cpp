/*
 * Moves volume fractions from Options onto the mixer. A single option change and a full re-apply
 * both go through OnOptionChanged, which picks the Apply methods to run; each of those fetches its
 * fraction and hands it to SetVolume, which writes the level. Until Init has stored a mixer,
 * SetVolume returns early, so the modifiers can be set beforehand and take effect when Init
 * applies everything.
 */
#include "game/core/options/audio_options.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace game {

namespace {
const int resetHook = engine::World::AddResetHook([] { AudioOptions::ResetForTests(); });
}  // namespace

AudioOptions& AudioOptions::instance() {
  static AudioOptions options;
  return options;
}

void AudioOptions::Init(engine::AudioMixer* newMixer) {
  mixer = newMixer;
  // The authored level has to be read before the apply at the end of Init, because ApplyMaster
  // writes to the same parameter.
  initialMasterVolume = 0.0f;
  if (newMixer == nullptr) {
    engine::Debug::LogError("AudioOptions: no audio mixer to set the volumes on");
  } else if (!newMixer->GetFloat(kMasterVolume, initialMasterVolume)) {
    initialMasterVolume = 0.0f;
    engine::Debug::LogWarning(fmt::format("AudioOptions: the mixer exposes no \"{}\"", kMasterVolume));
  }
  // Init may run again with another mixer; a second listener would apply each change twice.
  if (!subscribed_) {
    Options::OnOptionChanged.Add(engine::Delegate<void(Options::AllOptions)>(this, &AudioOptions::OnOptionChanged));
    subscribed_ = true;
  }
  OnOptionChanged(Options::COUNT);
}

void AudioOptions::OnOptionChanged(Options::AllOptions key) {
  switch (key) {
    case Options::MASTER_VOLUME: ApplyMaster(); break;
    case Options::MUSIC_VOLUME: ApplyMusic(); break;
    case Options::EFFECTS_VOLUME: ApplyEffects(); break;
    // COUNT is no option of its own: Init and Reset pass it to mean all three volumes.
    case Options::COUNT:
      ApplyMaster();
      ApplyMusic();
      ApplyEffects();
      break;
    default: break;
  }
}

float AudioOptions::LevelFromFraction(float frac) {
  // Also catches NaN, which a slider without a span gives.
  if (!(frac > 0.0f)) return kSilentDb;
  return 20.0f * std::log(frac);
}

void AudioOptions::SetVolume(std::string_view mixerLabel, float frac, bool usePlatformModifier, bool useMasterBoost) {
  engine::AudioMixer* target = mixer.Get();
  if (target == nullptr) return;
  float level = LevelFromFraction(frac);
  // The floor takes no offsets, otherwise a positive boost would lift a muted volume above
  // kSilentDb.
  if (frac > 0.0f) {
    if (useMasterBoost) level += initialMasterVolume;
    if (usePlatformModifier) level += PlatformMasterModifier;
  }
  // An infinite fraction passes the test above zero and has an infinite logarithm, so it is caught
  // here.
  if (!std::isfinite(level)) level = kSilentDb;
  if (!target->SetFloat(mixerLabel, level)) {
    engine::Debug::LogWarning(fmt::format("AudioOptions: the mixer exposes no \"{}\"", mixerLabel));
  }
}

void AudioOptions::ApplyMaster() { SetVolume(kMasterVolume, Options::GetFraction(Options::MASTER_VOLUME), true, true); }

void AudioOptions::ApplyMusic() {
  SetVolume(kMusicVolume, musicModifier * Options::GetFraction(Options::MUSIC_VOLUME), false, false);
}

void AudioOptions::ApplyEffects() {
  SetVolume(kEffectsVolume, Options::GetFraction(Options::EFFECTS_VOLUME), false, false);
}

void AudioOptions::SetMusicExtraScale(float val) {
  musicModifier = val;
  ApplyMusic();
}

void AudioOptions::SetPlatformMasterModifier(float newValue) {
  PlatformMasterModifier = newValue;
  instance().Reset();
}

void AudioOptions::Reset() { OnOptionChanged(Options::COUNT); }

void AudioOptions::ResetForTests() {
  AudioOptions& a = instance();
  if (a.subscribed_) {
    // The delegate is built from the same object and method as in Init, so that it matches the one
    // to remove.
    Options::OnOptionChanged.Remove(engine::Delegate<void(Options::AllOptions)>(&a, &AudioOptions::OnOptionChanged));
  }
  a.subscribed_ = false;
  a.mixer = nullptr;
  a.initialMasterVolume = 0.0f;
  a.musicModifier = 1.0f;
  PlatformMasterModifier = 0.0f;
}

}  // namespace game
