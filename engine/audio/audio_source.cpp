/*
 * Simulates playback as a clock per source, with no sound involved. Play and PlayDelayed go
 * through Begin, which puts the source in a shared active list; AdvanceAll moves each listed
 * source on by unscaled time. Stopping, pausing, disabling or destroying a source takes it off the
 * list. Each source stores its own index there, so Join and Leave must keep index and list in
 * step.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_system.h"
#include "engine/log/log.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip_);
  t.Field("outputAudioMixerGroup", &AudioSource::outputGroup_);
  t.Field("playOnAwake", &AudioSource::playOnAwake_);
  t.Field("loop", &AudioSource::loop_);
  t.Field("mute", &AudioSource::mute_);
  t.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause_);
  t.Field("priority", &AudioSource::priority_);
  t.Field("volume", &AudioSource::volume_);
  t.Field("pitch", &AudioSource::pitch_);
  t.Field("spatialBlend", &AudioSource::spatialBlend_);
  t.Field("reverbZoneMix", &AudioSource::reverbZoneMix_);
  t.Field("dopplerLevel", &AudioSource::dopplerLevel_);
  t.Field("spread", &AudioSource::spread_);
  t.Field("minDistance", &AudioSource::minDistance_);
  t.Field("maxDistance", &AudioSource::maxDistance_);
  t.Field("rolloffMode", &AudioSource::rolloffMode_);
}

AudioSource::AudioSource() { audio_detail::AttachToWorld(); }

// The list holds raw pointers, so a source must leave it before it goes away.
AudioSource::~AudioSource() { Leave(); }

AudioClip* AudioSource::clip() const { return clip_.Get(); }

void AudioSource::SetClip(AudioClip* clip) {
  // Setting the same clip again leaves playback undisturbed; a different one stops it and rewinds
  // to 0.
  if (clip_.Get() == clip) return;
  Stop();
  clip_ = clip;
}

AudioMixerGroup* AudioSource::outputAudioMixerGroup() const { return outputGroup_.Get(); }
void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) { outputGroup_ = group; }

// Returns true when the value is NaN, telling the setter to keep its old value. The clamps in the
// setters would not stop a NaN.
bool AudioSource::Refuse(const char* what, float value) const {
  if (!std::isnan(value)) return false;
  Debug::LogError(fmt::format("Audio source '{}': {} must be a number", name(), what), this);
  return true;
}

void AudioSource::SetPriority(int value) { priority_ = std::clamp(value, 0, 256); }

void AudioSource::SetVolume(float value) {
  if (!Refuse("volume", value)) volume_ = std::clamp(value, 0.0f, 1.0f);
}
void AudioSource::SetPitch(float value) {
  if (!Refuse("pitch", value)) pitch_ = std::clamp(value, -3.0f, 3.0f);
}
void AudioSource::SetSpatialBlend(float value) {
  if (!Refuse("spatial blend", value)) spatialBlend_ = std::clamp(value, 0.0f, 1.0f);
}
void AudioSource::SetReverbZoneMix(float value) {
  if (!Refuse("reverb zone mix", value)) reverbZoneMix_ = std::clamp(value, 0.0f, 1.1f);
}
void AudioSource::SetDopplerLevel(float value) {
  if (!Refuse("doppler level", value)) dopplerLevel_ = std::clamp(value, 0.0f, 5.0f);
}
void AudioSource::SetSpread(float value) {
  if (!Refuse("spread", value)) spread_ = std::clamp(value, 0.0f, 360.0f);
}
void AudioSource::SetMinDistance(float value) {
  if (!Refuse("min distance", value)) minDistance_ = std::max(value, 0.0f);
}
void AudioSource::SetMaxDistance(float value) {
  if (!Refuse("max distance", value)) maxDistance_ = std::max(value, 0.0f);
}

const AnimationCurve& AudioSource::GetCustomCurve(AudioSourceCurveType) const { return customRolloff_; }
void AudioSource::SetCustomCurve(AudioSourceCurveType, const AnimationCurve& curve) { customRolloff_ = curve; }

void AudioSource::Play() { Begin(0.0f); }

// A negative or NaN delay becomes 0 and plays at once.
void AudioSource::PlayDelayed(float delaySeconds) { Begin(delaySeconds > 0.0f ? delaySeconds : 0.0f); }

void AudioSource::Begin(float delay) {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(fmt::format("Can not play a disabled audio source '{}'", name()), this);
    return;
  }
  // A stopped source starts from the time set by SetTime, while one that is playing, delayed or
  // paused starts over at 0. Both must be read before Stop, which clears them.
  const bool restart = state_ != State::Stopped || paused_;
  const float from = restart ? 0.0f : time_;
  Stop();
  AudioClip* c = clip_.Get();
  if (c == nullptr) return;
  // Counted after the clip check, so a play without a clip is not counted but one with an empty
  // clip is.
  ++playCount_;
  // A clip without length has played as soon as it starts.
  if (c->length() <= 0.0f) return;
  time_ = std::min(from, c->length());
  state_ = delay > 0.0f ? State::Delayed : State::Playing;
  delay_ = delay;
  Join();
}

void AudioSource::Stop() {
  Leave();
  state_ = State::Stopped;
  paused_ = false;
  time_ = 0.0f;
  delay_ = 0.0f;
}

// Keeps state_, time_ and delay_ and only leaves the active list, so UnPause resumes where it was,
// even within a delay.
void AudioSource::Pause() {
  if (state_ == State::Stopped || paused_) return;
  paused_ = true;
  Leave();
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  Join();
}

void AudioSource::SetTime(float seconds) {
  if (Refuse("time", seconds)) return;
  AudioClip* c = clip_.Get();
  // Without a clip the upper limit is 0, so the time becomes 0.
  time_ = std::clamp(seconds, 0.0f, c != nullptr ? c->length() : 0.0f);
}

void AudioSource::Advance(float dt) {
  if (AudioListener::pause() && !ignoreListenerPause_) return;
  if (state_ == State::Delayed) {
    delay_ -= dt;
    if (delay_ > 0.0f) return;
    // The part of the frame left after the delay is played: 0.1 s of delay in a 0.25 s frame
    // starts the clip at 0.15 s at pitch 1.
    dt = -delay_;
    delay_ = 0.0f;
    state_ = State::Playing;
  }
  AudioClip* c = clip_.Get();
  // A clip destroyed during playback counts as length 0, so the source stops here even when
  // looping.
  const float length = c != nullptr ? c->length() : 0.0f;
  // Only the size of the pitch counts: -2 and 2 both advance two seconds per second, and 0 holds
  // the position.
  time_ += dt * std::fabs(pitch_);
  if (time_ < length) return;
  if (loop_ && length > 0.0f) {
    // The remainder carries over, so a 2 s clip at 2.5 s continues from 0.5 s, and a frame longer
    // than the clip still lands inside it.
    time_ = std::fmod(time_, length);
    return;
  }
  Stop();
}

void AudioSource::AdvanceAll(float unscaledDelta) {
  auto& active = audio_detail::System().active;
  for (size_t i = 0; i < active.size();) {
    AudioSource* s = active[i];
    s->Advance(unscaledDelta);
    // A source that stops is replaced in its slot by the last one, so the index moves on only if
    // the slot is unchanged. Otherwise the moved source would miss this frame.
    if (i < active.size() && active[i] == s) ++i;
  }
}

// Includes sources waiting out a delay or held by the listener's pause, but not those paused
// themselves.
int AudioSource::playingCount() { return static_cast<int>(audio_detail::System().active.size()); }

void AudioSource::Join() {
  // An index of 0 or more means already listed, which prevents a second entry.
  if (activeIndex_ >= 0) return;
  auto& active = audio_detail::System().active;
  activeIndex_ = static_cast<int32_t>(active.size());
  active.push_back(this);
}

void AudioSource::Leave() {
  if (activeIndex_ < 0) return;
  auto& active = audio_detail::System().active;
  const auto i = static_cast<size_t>(activeIndex_);
  activeIndex_ = -1;
  // If the slot no longer holds this source, only the stored index is dropped and the list is left
  // alone.
  if (i >= active.size() || active[i] != this) return;
  if (i + 1 < active.size()) {
    // Fills the gap with the last entry instead of shifting: removing A from A, B, C gives C, B,
    // with C's index now 0. The order of the list is therefore not kept.
    active[i] = active.back();
    active[i]->activeIndex_ = static_cast<int32_t>(i);
  }
  active.pop_back();
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_.Get() != nullptr) Play();
}

// Stops and rewinds instead of pausing, so enabling the source again does not resume the old
// position.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
