#pragma once
// SoundPlayer: a scene object's sound, started and stopped by game code (enemy states, the
// whip, the water pump's fountain) or on its own when enabled (`autoStart`). It plays its
// group at the current position of its source transform (`transformOverride`, else its own),
// following it only when asked to, or as a 2D sound.
//
// - An automatic start waits `delaySoundTime` seconds of game time the first time only: the
//   delay is then set to 0, so later plays start at once and pass no delay on.
// - `twoD` plays at volume 1 with the group's own pitch: the volume, pitch, delay and
//   variation settings are for 3D plays.
// - A pitch is passed only when `setPitch` is set and `pitch` is not 1.
// - StopSound stops the group's voices on the player's own transform (not on
//   `transformOverride`); Stop also stops the voice it played and cancels a pending delayed
//   play or stop.
// - FadeIn and FadeOut (re)start the sound and move its volume between silence and the
//   player's `volumePercentage` over game time; a fade-out ends with the sound stopped. A fade
//   of 0 s or less ends at once. A fade asked for while one runs is ignored.
// - Disabling the player stops it, unless `ignoreOnDisable`. Being defeated stops it.

#include <cstdint>
#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/routine/routine.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/sonavix_property_attribute.h"

namespace game {

class SoundPlayer : public engine::Behaviour, public IOnDefeat {
  AERIE_COMPONENT(SoundPlayer, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SoundPlayer>& t);

  void Play();
  void PlayIfNotPlaying();
  void Stop();
  void StopSound();
  void FadeIn(float time);
  void FadeOut(float time);
  // Stops the sound after `time` seconds of game time; it does not start it.
  void PlayForSeconds(float time);
  // A fraction of the player's own volume.
  void SetVolumePercentage(float volume);
  void SetPitch(float value);
  void OnDefeated() override { Stop(); }

  // `transformOverride` when set, else the player's own transform.
  engine::Transform* SoundSourceTransform() const;
  // A play result is held and its voice plays.
  bool IsPlaying() const;

  std::string soundGroup;  // SonavixPropertyAttribute
  float volumePercentage = 1.0f;
  bool setPitch = false;
  float pitch = 1.0f;
  float delaySoundTime = 0.0f;
  std::string variationName;
  bool followTransformOnlyUseThisWhenNecessary = false;
  bool autoStart = false;
  bool twoD = false;
  engine::Ref<engine::Transform> transformOverride;
  bool ignoreOnDisable = false;
  AudioManager::PlaySoundResult playSoundResult;
  bool isFading = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine FadeRoutine(float time, bool fadeIn);
  // Starts a fade unless one runs; a time of 0 or less (or not a number) ends it at once.
  void StartFade(float time, bool fadeIn);

  engine::Coroutine fadeCoroutine_;
};

}  // namespace game
