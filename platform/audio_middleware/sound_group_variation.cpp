/*
 * Carries a voice from a play request to its return. Play sets position, volume and fade, then
 * starts the audio source and the updater, which calls Tick to follow, fade and notice the end of
 * the clip. Stop, a completed fade-out and a clip that ends with no chain to continue lead to
 * Finish, which clears the state of the play and gives the voice back. `inUse_` and the updater's
 * enabled state are switched together, and a voice is bound to a stock group or a virtual group,
 * not both.
 */
#include "platform/audio_middleware/sound_group_variation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_internal.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "platform/audio_middleware/virtual_sound_group.h"

namespace platform::audio_middleware {

namespace {
// GroupName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoGroup;
}  // namespace

void SoundGroupVariation::Awake() {
  auto* u = GetComponent<SoundGroupVariationUpdater>();
  if (u == nullptr) u = gameObject()->AddComponent<SoundGroupVariationUpdater>();
  u->SetVariation(this);
  // SetUpdating skips a missing updater, so the state it recorded is applied here: idle voices
  // start with the updater off.
  u->SetEnabled(inUse_);
  updater_ = u;
}

void SoundGroupVariation::OnDestroy() {
  // A destroyed voice leaves the group that borrowed it, so the group never hands it out.
  if (IVirtualSoundGroup* g = BoundVirtualGroup()) g->ReleaseVariation(this);
  virtualGroup_ = nullptr;
}

engine::AudioSource* SoundGroupVariation::VarAudio() const { return GetComponent<engine::AudioSource>(); }

SoundGroupVariationUpdater* SoundGroupVariation::VariationUpdater() const { return updater_.Get(); }

IVirtualSoundGroup* SoundGroupVariation::BoundVirtualGroup() const {
  // The group is a raw interface pointer and can't tell that its object is gone; the reference to
  // its provider can, so both are tested before the pointer is handed out.
  return virtualGroup_ != nullptr && virtualOwner_.Get() != nullptr ? virtualGroup_ : nullptr;
}

SonavixSoundGroup* SoundGroupVariation::ParentStockGroup() const { return stockGroup_.Get(); }

const std::string& SoundGroupVariation::GroupName() const {
  if (IVirtualSoundGroup* g = BoundVirtualGroup()) return g->GameObjectName();
  if (SonavixSoundGroup* g = stockGroup_.Get()) return g->GroupName();
  return kNoGroup;
}

void SoundGroupVariation::SetPooledVoice(engine::Component* owner, IPooledVoice* pooled) {
  poolOwner_ = owner;
  pooled_ = pooled;
}

bool SoundGroupVariation::ComesFromPool() const { return pooled_ != nullptr && poolOwner_.Get() != nullptr; }

void SoundGroupVariation::DetachFromGroup() {
  virtualGroup_ = nullptr;
  virtualOwner_.Reset();
  stockGroup_.Reset();
  clipIndex_ = -1;
  // A voice lent again has been configured afresh: its settings are read at its next play.
  originalsKnown_ = false;
}

void SoundGroupVariation::BindToStockGroup(SonavixSoundGroup* group, int clipIndex) {
  stockGroup_ = group;
  // GroupName and FadeOutNow ask the virtual group first, so a leftover virtual binding would win
  // over the stock group.
  virtualGroup_ = nullptr;
  virtualOwner_.Reset();
  clipIndex_ = clipIndex;
}

void SoundGroupVariation::BindToVirtualGroup(IVirtualSoundGroup* group, engine::Component* provider, int clipIndex) {
  virtualGroup_ = group;
  virtualOwner_ = provider;
  stockGroup_.Reset();
  clipIndex_ = clipIndex;
}

void SoundGroupVariation::RememberOriginals() {
  engine::AudioSource* src = VarAudio();
  // `originalsKnown_` stays false without a source, so the next play tries again.
  if (src == nullptr) return;
  originalVolume_ = src->volume();
  originalPitch_ = src->pitch();
  originalsKnown_ = true;
}

void SoundGroupVariation::EnsureOriginals() {
  // Reads the source just once per configuration: after a play it holds the computed volume, and
  // taking that as the original would apply the group's volume twice.
  if (!originalsKnown_) RememberOriginals();
}

bool SoundGroupVariation::IsPlaying() const {
  if (!inUse_) return false;
  engine::AudioSource* src = VarAudio();
  // A voice paused through Pause counts as playing, so callers don't take it for ended.
  return src != nullptr && (src->isPlaying() || pausedByMiddleware_);
}

void SoundGroupVariation::SetUpdating(bool on) {
  inUse_ = on;
  if (SoundGroupVariationUpdater* u = updater_.Get()) u->SetEnabled(on);
}

void SoundGroupVariation::Play(const PlayRequest& r) {
  engine::AudioSource* src = VarAudio();
  if (src == nullptr) {
    engine::Debug::LogError(fmt::format("Voice '{}' has no audio source to play", name()), this);
    return;
  }
  EnsureOriginals();
  // Undoes what Finish switched off: the voice component of a pooled voice, the source of one
  // without a pool.
  SetEnabled(true);
  src->SetEnabled(true);

  following_ = r.following && r.at != nullptr;
  followTarget_ = following_ ? r.at : nullptr;
  playedAt_ = r.at;
  // A transform takes precedence over a point; with neither, the voice stays where it is.
  if (r.at != nullptr) {
    transform()->SetPosition(r.at->position());
  } else if (r.hasPoint) {
    transform()->SetPosition(r.point);
  }

  volumePercentage_ = r.volumePercentage;
  groupVolume_ = r.groupVolume;
  fadeElapsed_ = 0.0f;
  stopAfterFade_ = false;
  if (r.fadeIn > 0.0f) {
    fadeFactor_ = 0.0f;
    fadeFrom_ = 0.0f;
    fadeTo_ = 1.0f;
    fadeDuration_ = r.fadeIn;
  } else {
    fadeFactor_ = 1.0f;
    fadeDuration_ = 0.0f;
  }
  pausedByMiddleware_ = false;
  src->SetPitch(r.pitch);
  // Written before the source starts, so a fade-in begins at volume 0 and not at full level.
  ApplyVolume();
  src->Stop();
  if (r.startTime > 0.0f) src->SetTime(r.startTime);
  // Comes before the check at the end, because Finish clears this state again when the clip can't
  // play. That check also relies on the source reporting that it plays while it waits out a delay.
  SetUpdating(true);
  if (r.delay > 0.0f) {
    src->PlayDelayed(r.delay);
  } else {
    src->Play();
  }
  // A clip that cannot play (none, or of length 0) has ended at once.
  if (!src->isPlaying()) Finish(true);
}

void SoundGroupVariation::ApplyVolume() {
  if (engine::AudioSource* src = VarAudio()) {
    // The four factors multiply: original 0.8, group 0.5, voice 0.5 and a half-done fade 0.5 give
    // 0.1.
    SonavixAudio::WriteVoiceVolume(src, originalVolume_ * groupVolume_ * volumePercentage_ * fadeFactor_);
  }
}

void SoundGroupVariation::AdjustVolume(float volumePercentage) {
  if (std::isnan(volumePercentage)) {
    engine::Debug::LogError(fmt::format("Voice '{}': a volume must be a number", name()), this);
    return;
  }
  volumePercentage_ = volumePercentage;
  ApplyVolume();
}

void SoundGroupVariation::FadeOutNow() {
  float t = 0.0f;
  if (IVirtualSoundGroup* g = BoundVirtualGroup()) {
    t = g->Settings().fadeOutTime;
  } else if (SonavixSoundGroup* g = stockGroup_.Get()) {
    t = g->fadeOutTime;
  }
  FadeOutNow(t);
}

void SoundGroupVariation::FadeOutNow(float fadeSeconds) {
  if (!inUse_) return;
  // Written as a negation so that NaN also stops the voice at once.
  if (!(fadeSeconds > 0.0f)) {
    Stop(true);
    return;
  }
  // Starts from the current level, so a fade-out that interrupts a fade-in doesn't jump. From 0.5
  // over 2 s, after 0.5 s a quarter has passed and the factor is 0.5 - 0.5 * 0.25 = 0.375.
  fadeFrom_ = fadeFactor_;
  fadeTo_ = 0.0f;
  fadeElapsed_ = 0.0f;
  fadeDuration_ = fadeSeconds;
  stopAfterFade_ = true;
}

void SoundGroupVariation::Pause() {
  if (!inUse_ || pausedByMiddleware_) return;
  pausedByMiddleware_ = true;
  if (engine::AudioSource* src = VarAudio()) src->Pause();
}

void SoundGroupVariation::Unpause() {
  if (!pausedByMiddleware_) return;
  pausedByMiddleware_ = false;
  if (engine::AudioSource* src = VarAudio()) src->UnPause();
}

void SoundGroupVariation::Tick(float dt) {
  // A pause freezes following and fading too, and keeps the silent source from being taken for an
  // ended clip.
  if (!inUse_ || pausedByMiddleware_) return;
  if (following_) {
    if (engine::Transform* t = followTarget_.Get()) {
      transform()->SetPosition(t->position());
    } else {
      following_ = false;  // the target is gone: the voice stays where it was last
    }
  }
  if (fadeDuration_ > 0.0f) {
    fadeElapsed_ += dt;
    // Capped at 1, so a long frame lands exactly on the target level.
    const float f = std::min(fadeElapsed_ / fadeDuration_, 1.0f);
    fadeFactor_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * f;
    ApplyVolume();
    if (f >= 1.0f) {
      fadeDuration_ = 0.0f;
      if (stopAfterFade_) {
        Stop(true);
        // The voice has been given back; going on would see the stopped source and end it a second
        // time.
        return;
      }
    }
  }
  engine::AudioSource* src = VarAudio();
  // A source paused by other code isn't playing either, but its clip has not ended.
  if (src == nullptr || (!src->isPlaying() && !src->isPaused())) {
    if (!detail::OnVoiceEnded(this)) Finish(true);
  }
}

void SoundGroupVariation::Stop(bool returnToPool) {
  if (engine::AudioSource* src = VarAudio()) src->Stop();
  Finish(returnToPool);
}

void SoundGroupVariation::Finish(bool returnToPool) {
  following_ = false;
  followTarget_.Reset();
  fadeDuration_ = 0.0f;
  stopAfterFade_ = false;
  pausedByMiddleware_ = false;
  SetUpdating(false);
  if (!returnToPool) return;
  if (ComesFromPool()) {
    // The group releases the voice while it is still bound, and the pool gets it last, already
    // unbound and switched off. Since detaching clears the binding, a repeated Finish doesn't
    // return it twice.
    if (IVirtualSoundGroup* g = BoundVirtualGroup()) {
      g->ReleaseVariation(this);
      DetachFromGroup();
      // Idle pooled voices keep their voice component off, as the pool made them.
      SetEnabled(false);
      if (IPooledVoice* p = pooled_) p->ReturnToPool();
    }
  } else if (engine::AudioSource* src = VarAudio()) {
    src->SetEnabled(false);
  }
}

void SoundGroupVariationUpdater::Update() {
  // Unscaled time keeps fades at their real length when game time is slowed or stopped.
  if (SoundGroupVariation* v = variation_.Get()) v->Tick(engine::Time::unscaledDeltaTime());
}

}  // namespace platform::audio_middleware
