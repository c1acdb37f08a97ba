/*
 * Starts, stops and fades one sound group through the AudioManager, keeping the outcome of the
 * latest play in `playSoundResult`. Volume, pitch, IsPlaying and the last step of Stop all go
 * through that result, whereas StopSound goes by group name and own transform. A fade is a routine
 * that calls Play first and then moves the volume once per unpaused frame, with `isFading` and
 * `fadeCoroutine_` together telling whether one is running. With no AudioManager, the calls that
 * need it are skipped.
 */
#include "game/presentation/audio/sound_player.h"

#include <cmath>
#include <optional>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/core/timers/wait_for_unpaused_frame.h"

namespace game {

void SoundPlayer::Describe(engine::TypeBuilder<SoundPlayer>& t) {
  t.Field("soundGroup", &SoundPlayer::soundGroup);
  t.Field("volumePercentage", &SoundPlayer::volumePercentage);
  t.Field("setPitch", &SoundPlayer::setPitch);
  t.Field("pitch", &SoundPlayer::pitch);
  t.Field("delaySoundTime", &SoundPlayer::delaySoundTime);
  t.Field("variationName", &SoundPlayer::variationName);
  t.Field("followTransformOnlyUseThisWhenNecessary", &SoundPlayer::followTransformOnlyUseThisWhenNecessary);
  t.Field("autoStart", &SoundPlayer::autoStart);
  t.Field("twoD", &SoundPlayer::twoD);
  t.Field("transformOverride", &SoundPlayer::transformOverride);
  t.Field("ignoreOnDisable", &SoundPlayer::ignoreOnDisable);
  t.Method("Play", &SoundPlayer::Play);
  t.Method("PlayIfNotPlaying", &SoundPlayer::PlayIfNotPlaying);
  t.Method("Stop", &SoundPlayer::Stop);
  t.Method("StopSound", &SoundPlayer::StopSound);
  t.Method("FadeIn", &SoundPlayer::FadeIn);
  t.Method("FadeOut", &SoundPlayer::FadeOut);
  t.Method("PlayForSeconds", &SoundPlayer::PlayForSeconds);
  t.Method("SetVolumePercentage", &SoundPlayer::SetVolumePercentage);
  t.Method("SetPitch", &SoundPlayer::SetPitch);
}

engine::Transform* SoundPlayer::SoundSourceTransform() const {
  if (engine::Transform* over = transformOverride.Get()) return over;
  return transform();
}

bool SoundPlayer::IsPlaying() const {
  // The reference is null before the first play and after Stop, which clears the result, so both
  // count as not playing.
  auto* voice = playSoundResult.ActingVariation.Get();
  return voice != nullptr && voice->IsPlaying();
}

void SoundPlayer::OnEnable() {
  if (!autoStart) return;
  // Invoke takes the delay before it is cleared. With 2 s, the callback comes after 2 s and Play
  // then reads 0; left uncleared, a 3D play would wait another 2 s.
  Invoke([this] { Play(); }, delaySoundTime);
  delaySoundTime = 0.0f;
}

void SoundPlayer::OnDisable() {
  if (!ignoreOnDisable) Stop();
}

void SoundPlayer::Play() {
  AudioManager* manager = AudioManager::instance();
  if (manager == nullptr) return;
  // StopSound and not Stop, because Stop also calls CancelInvoke and would drop a stop that
  // PlayForSeconds has already scheduled.
  StopSound();
  // Left empty, the group's own pitch applies.
  std::optional<float> pitchToPass;
  if (setPitch && pitch != 1.0f) pitchToPass = pitch;
  if (twoD) {
    playSoundResult = manager->PlaySound(soundGroup);
  } else if (followTransformOnlyUseThisWhenNecessary) {
    playSoundResult = manager->PlaySound3DFollowTransform(soundGroup, SoundSourceTransform(), volumePercentage,
                                                          pitchToPass, delaySoundTime, variationName);
  } else {
    // The position is read once, so the sound stays where it started even if the transform moves
    // on.
    playSoundResult = manager->PlaySound3DAtVector3(soundGroup, SoundSourceTransform()->position(), volumePercentage,
                                                    pitchToPass, delaySoundTime, variationName);
  }
}

void SoundPlayer::PlayIfNotPlaying() {
  if (!IsPlaying()) Play();
}

void SoundPlayer::StopSound() {
  if (AudioManager* manager = AudioManager::instance()) manager->StopSoundGroupOfTransform(transform(), soundGroup);
}

void SoundPlayer::Stop() {
  CancelInvoke();
  StopSound();
  // The held voice may sit on `transformOverride`, which StopSound does not reach.
  if (auto* voice = playSoundResult.ActingVariation.Get()) voice->Stop(true);
  playSoundResult = {};
}

void SoundPlayer::PlayForSeconds(float time) {
  Invoke([this] { Stop(); }, time);
}

void SoundPlayer::SetVolumePercentage(float volume) {
  if (AudioManager* manager = AudioManager::instance())
    manager->ChangeVolume(playSoundResult, volumePercentage * volume);
}

void SoundPlayer::SetPitch(float value) {
  // Changes the held play only; the `pitch` field stays as it is, so the next Play goes by the
  // settings again.
  if (AudioManager* manager = AudioManager::instance()) manager->ChangePitch(playSoundResult, value);
}

void SoundPlayer::FadeIn(float time) { StartFade(time, true); }
void SoundPlayer::FadeOut(float time) { StartFade(time, false); }

void SoundPlayer::StartFade(float time, bool fadeIn) {
  // A fade whose routine was stopped with the object (deactivated mid-fade) no longer runs,
  // and must not keep later fades out.
  if (isFading && fadeCoroutine_.IsRunning()) return;
  // A routine stopped midway never reached its own reset, so the flag can still be true here.
  isFading = false;
  // The negated test also catches NaN, so FadeRoutine can divide by `time`.
  if (!(time > 0.0f)) {
    Play();
    if (fadeIn) {
      SetVolumePercentage(1.0f);
    } else {
      Stop();
    }
    return;
  }
  // The routine runs to its first yield within this call, so the sound has started and `isFading`
  // is set on return.
  fadeCoroutine_ = StartCoroutine(FadeRoutine(time, fadeIn));
}

engine::Routine SoundPlayer::FadeRoutine(float time, bool fadeIn) {
  // Play must come first: the volume calls below act on the result it stores.
  Play();
  isFading = true;
  const float start = fadeIn ? 0.0f : 1.0f;
  const float end = fadeIn ? 1.0f : 0.0f;
  SetVolumePercentage(start);
  float t = 0.0f;
  const float began = engine::Time::time();
  while (t < 1.0f) {
    SetVolumePercentage(start + (end - start) * t);
    // Progress comes from the clock, not from a frame count. Once it reaches 1 the loop ends
    // without applying it, so an overshoot such as 1.02 never becomes a volume, and the exact end
    // is set after the loop.
    t = (engine::Time::time() - began) / time;
    co_yield WaitForUnpausedFrame::instance();
  }
  if (fadeIn) {
    SetVolumePercentage(end);
  } else {
    Stop();
  }
  isFading = false;
}

}  // namespace game
