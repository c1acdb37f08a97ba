/*
 * Plays a sound group through the middleware's static calls and, with `waitForLoad`, replays it
 * once the group has loaded. Play starts the sound and registers a per-frame callback with the
 * Updater; WaitForLoadUpdate ends that callback and calls Play again. A valid
 * `waitForLoadUpdateHandle` means that a wait is running, and Play returns at once while it is.
 */
#include "game/presentation/audio/sound_player_slow.h"

namespace game {

namespace {
using platform::audio_middleware::SonavixAudio;
}  // namespace

void SoundPlayerSlow::Describe(engine::TypeBuilder<SoundPlayerSlow>& t) {
  t.Field("followTransform", &SoundPlayerSlow::followTransform);
  t.Field("target", &SoundPlayerSlow::target);
  t.Field("stoppable", &SoundPlayerSlow::stoppable);
  t.Field("group", &SoundPlayerSlow::group);
  t.Field("waitForLoad", &SoundPlayerSlow::waitForLoad);
  t.Method("Play", &SoundPlayerSlow::Play);
  t.Method("Stop", &SoundPlayerSlow::Stop);
}

void SoundPlayerSlow::Play() {
  if (waitForLoadUpdateHandle.IsValid()) return;
  if (auto* voice = playSoundResult.ActingVariation.Get(); voice != nullptr && voice->IsPlaying()) return;
  if (target.Get() == nullptr) target = transform();
  if (waitForLoad) {
    waitForLoad = false;
    if (!FullyLoaded()) {
      loadState = SonavixAudio::Instance() == nullptr ? NOMA : GROUPNOTLOADED;
      if (Updater* updater = Updater::instance()) {
        // The callback holds a reference that it checks on each call, not a bare `this`, as the
        // player may be destroyed while the Updater still has the callback.
        engine::Ref<SoundPlayerSlow> self(this);
        waitForLoadUpdateHandle = updater->AddUpdate([self] {
          if (SoundPlayerSlow* player = self.Get()) player->WaitForLoadUpdate();
        });
      }
    }
  }
  PlayNow();
}

void SoundPlayerSlow::PlayNow() {
  engine::Transform* at = target.Get();
  // WaitForLoadUpdate calls this directly, without the fallback in Play, so an empty target is
  // handled here too.
  if (at == nullptr) at = transform();
  if (followTransform) {
    if (stoppable) {
      playSoundResult = SonavixAudio::PlaySound3DFollowTransform(group, at);
    } else {
      SonavixAudio::PlaySound3DFollowTransformAndForget(group, at);
    }
  } else if (stoppable) {
    playSoundResult = SonavixAudio::PlaySound3DAtVector3(group, at->position());
  } else {
    SonavixAudio::PlaySound3DAtVector3AndForget(group, at->position());
  }
}

bool SoundPlayerSlow::FullyLoaded() {
  if (!wasFullyLoaded && SonavixAudio::IsSoundGroupFullyLoaded(group)) wasFullyLoaded = true;
  return wasFullyLoaded;
}

void SoundPlayerSlow::WaitForLoadUpdate() {
  if (FullyLoaded()) {
    // The order matters. Stop ends the kept voice, which would otherwise make Play return early;
    // it also removes the wait and sets `waitForLoad`. Play then clears `waitForLoad`, finds the
    // group loaded and plays without starting a new wait.
    Stop();
    RemoveWait();
    Play();
    return;
  }
  if (loadState == NOMA && SonavixAudio::Instance() != nullptr) {
    PlayNow();
    // Moving the state on limits this replay to one; otherwise the sound would start again each
    // frame until the group is loaded.
    loadState = GROUPNOTLOADED;
  }
}

void SoundPlayerSlow::Stop() {
  if (waitForLoadUpdateHandle.IsValid()) {
    waitForLoad = true;
    RemoveWait();
  }
  if (auto* voice = playSoundResult.ActingVariation.Get()) voice->Stop(true);
  playSoundResult = {};
}

void SoundPlayerSlow::RemoveWait() {
  if (!waitForLoadUpdateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(waitForLoadUpdateHandle);
  // Invalidated even when there is no Updater, since a handle left valid would block later plays.
  waitForLoadUpdateHandle.Invalidate();
}

void SoundPlayerSlow::OnDestroy() { RemoveWait(); }

}  // namespace game
