#pragma once
// AudioSource: a voice that plays an AudioClip. Nothing is heard here; the source keeps the
// state the game sets and reads (clip, mixer group, volume, pitch, 3D settings) and the play
// state over time:
//  - Play starts the clip from the beginning (again, if it was playing); PlayDelayed starts it
//    after a delay. While the delay runs the source counts as playing and its time stays 0.
//  - Playback advances in the "UpdateAudio" step of the frame loop by the unscaled frame time
//    multiplied by the pitch (its magnitude), so the game's time scale never changes when a
//    voice ends. A clip that has played to its end stops the source, unless it loops, when the
//    time wraps. A source with no clip, or a clip of length 0, does not start: it reads as not
//    playing straight after Play.
//  - While the listener is paused (AudioListener::SetPause) sources hold where they are (still
//    playing), except those set to ignore the listener's pause.
//  - Pause holds a source (not playing) until UnPause; Stop ends it and rewinds.
//  - Disabling the source, or its object, stops it; a disabled source refuses to play (with a
//    warning). With playOnAwake, a source with a clip starts each time it is enabled.
//  - Play on a stopped source starts at its time (0 unless SetTime moved it); on a playing,
//    waiting or paused one it starts over from 0.
// Only playing sources cost anything per frame.

#include <cstdint>

#include "engine/math/animation_curve.h"
#include "engine/object/behaviour.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Which of a source's curves over distance: only the custom rolloff is kept here.
enum class AudioSourceCurveType { CustomRolloff = 0 };

class AudioSource final : public Behaviour {
  AERIE_COMPONENT(AudioSource, Behaviour)
 public:
  static void Describe(TypeBuilder<AudioSource>& t);

  AudioSource();
  ~AudioSource() override;

  // Settings. Volume is limited to 0..1, pitch to -3..3, spatial blend to 0..1, reverb zone
  // mix to 0..1.1, doppler level to 0..5, spread to 0..360, distances to 0 and above; a NaN is
  // refused with an error. Changing the clip stops the source.
  AudioClip* clip() const;
  void SetClip(AudioClip* clip);
  AudioMixerGroup* outputAudioMixerGroup() const;
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
  bool loop() const { return loop_; }
  void SetLoop(bool value) { loop_ = value; }
  bool mute() const { return mute_; }
  void SetMute(bool value) { mute_ = value; }
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void SetIgnoreListenerPause(bool value) { ignoreListenerPause_ = value; }
  // 0 (most important) to 256 (least); limited to that range.
  int priority() const { return priority_; }
  void SetPriority(int value);
  float volume() const { return volume_; }
  void SetVolume(float value);
  float pitch() const { return pitch_; }
  void SetPitch(float value);
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float value);
  float reverbZoneMix() const { return reverbZoneMix_; }
  void SetReverbZoneMix(float value);
  float dopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float value);
  float spread() const { return spread_; }
  void SetSpread(float value);
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float value);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float value);
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
  // The custom rolloff curve (volume over distance as a fraction of maxDistance); kept
  // whatever the rolloff mode, used when it is Custom.
  const AnimationCurve& GetCustomCurve(AudioSourceCurveType type) const;
  void SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve);

  // Playback.
  void Play();
  // Starts after `delaySeconds` of unscaled time (0 or less, or NaN: at once).
  void PlayDelayed(float delaySeconds);
  void Stop();
  void Pause();
  void UnPause();
  // Playing or waiting out its delay, and not paused.
  bool isPlaying() const { return (state_ == State::Playing || state_ == State::Delayed) && !paused_; }
  // Paused by Pause (UnPause resumes).
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  // Moves within the clip; limited to 0..length.
  void SetTime(float seconds);
  // Seconds of delay left after PlayDelayed.
  float delayRemaining() const { return delay_; }
  // Times Play or PlayDelayed started the source (a test's view of restarts).
  int playCount() const { return playCount_; }

  // Advances every playing source by `unscaledDelta` seconds: the "UpdateAudio" step does
  // this once per frame.
  static void AdvanceAll(float unscaledDelta);
  // Sources playing or waiting out a delay in the current world.
  static int playingCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State : uint8_t { Stopped, Delayed, Playing };
  void Advance(float unscaledDelta);
  void Begin(float delay);
  void Join();
  void Leave();
  bool Refuse(const char* what, float value) const;

  Ref<AudioClip> clip_;
  Ref<AudioMixerGroup> outputGroup_;
  bool playOnAwake_ = false;
  bool loop_ = false;
  bool mute_ = false;
  bool ignoreListenerPause_ = false;
  int priority_ = 128;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float spatialBlend_ = 0.0f;
  float reverbZoneMix_ = 1.0f;
  float dopplerLevel_ = 1.0f;
  float spread_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  AnimationCurve customRolloff_;

  State state_ = State::Stopped;
  bool paused_ = false;
  float time_ = 0.0f;
  float delay_ = 0.0f;
  int playCount_ = 0;
  // Position in the active list, -1 when not in it.
  int32_t activeIndex_ = -1;
};

}  // namespace engine
