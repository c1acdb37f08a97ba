#pragma once
// AudioOptions: turns the three volume options into levels of the audio mixer's exposed
// parameters, in decibels, and follows every change of them. Start-up hands it the mixer
// after the options are loaded; the player's health scales the music with it.
//
// A level is 20 x ln(fraction) (the natural logarithm: a fraction of 0.5 is about -13.86 dB),
// plus the authored master level and the platform offset on the master. The fractions are
// not clamped, so a stored volume above its maximum plays above 0 dB. A fraction of 0 or
// less, where the logarithm has no value, is the floor level kSilentDb.

#include <string_view>

#include "engine/audio/audio_mixer.h"
#include "game/core/options/options.h"

namespace game {

class AudioOptions {
 public:
  static constexpr float kSilentDb = -120.0f;
  static constexpr std::string_view kMasterVolume = "MasterVolume";
  static constexpr std::string_view kMusicVolume = "MusicVolume";
  static constexpr std::string_view kEffectsVolume = "EffectsVolume";

  static AudioOptions& instance();

  // Keeps the mixer, reads its authored "MasterVolume", subscribes to the option changes and
  // applies all three levels.
  void Init(engine::AudioMixer* mixer);
  void OnOptionChanged(Options::AllOptions key);
  // Sets one mixer parameter from a fraction.
  void SetVolume(std::string_view mixerLabel, float frac, bool usePlatformModifier, bool useMasterBoost);
  // An extra factor on the music fraction; re-applies the music level only.
  void SetMusicExtraScale(float val);
  // A platform offset in dB on the master level; re-applies all three levels.
  static void SetPlatformMasterModifier(float newValue);
  // Re-applies all three levels.
  void Reset();

  // The level SetVolume gives a fraction before any boost.
  static float LevelFromFraction(float frac);

  engine::Ref<engine::AudioMixer> mixer;
  float initialMasterVolume = 0.0f;
  float musicModifier = 1.0f;
  static inline float PlatformMasterModifier = 0.0f;

  // Back to a fresh instance: no mixer, no subscription, no modifiers.
  static void ResetForTests();

 private:
  void ApplyMaster();
  void ApplyMusic();
  void ApplyEffects();
  bool subscribed_ = false;
};

}  // namespace game
