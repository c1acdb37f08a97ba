/*
 * Repeats a sound group from a single routine that waits a random time, plays, and starts over.
 * Play replaces the routine and Start calls it for `autoStart`. The plays are not kept, so Stop
 * has to silence by group name. `isPlaying` is set by the routine and is therefore true during the
 * silent waits too.
 */
#include "game/presentation/audio/sound_player_intermittent.h"

#include "engine/log/log.h"
#include "engine/math/random.h"
#include "game/core/updater/safe_coroutine_util.h"
#include "game/presentation/audio/audio_manager.h"

namespace game {

void SoundPlayerIntermittent::Describe(engine::TypeBuilder<SoundPlayerIntermittent>& t) {
  t.Field("soundGroup", &SoundPlayerIntermittent::soundGroup);
  t.Field("volumePercentage", &SoundPlayerIntermittent::volumePercentage);
  t.Field("variationName", &SoundPlayerIntermittent::variationName);
  t.Field("autoStart", &SoundPlayerIntermittent::autoStart);
  t.Field("minTime", &SoundPlayerIntermittent::minTime);
  t.Field("maxTime", &SoundPlayerIntermittent::maxTime);
  t.Method("Play", &SoundPlayerIntermittent::Play);
  t.Method("Stop", &SoundPlayerIntermittent::Stop);
  t.Method("StopSafeCoroutine", &SoundPlayerIntermittent::StopSafeCoroutine);
}

void SoundPlayerIntermittent::Start() {
  isPlaying = false;
  if (autoStart && isActiveAndEnabled()) Play();
}

void SoundPlayerIntermittent::Play() {
  if (!isActiveAndEnabled()) {
    engine::Debug::LogWarning("Tried to start intermittent sound player but object is inactive!", this);
    return;
  }
  // Without this, a second Play would leave two routines running and the sound would come twice as
  // often.
  SafeCoroutineUtil::Stop(coroutine);
  coroutine = platform::services::SafeCoroutine::Start(*this, PlayRoutine());
}

void SoundPlayerIntermittent::Stop() {
  if (AudioManager* manager = AudioManager::instance()) manager->StopAllOfSound(soundGroup);
  SafeCoroutineUtil::Stop(coroutine);
  // A stopped routine cannot reset the flag itself.
  isPlaying = false;
}

void SoundPlayerIntermittent::StopSafeCoroutine() { SafeCoroutineUtil::Stop(coroutine); }

engine::Routine SoundPlayerIntermittent::PlayRoutine() {
  isPlaying = true;
  while (true) {
    // Checked once per round, so after a disable `isPlaying` stays true until the current wait is
    // over.
    if (!isActiveAndEnabled()) {
      isPlaying = false;
      co_return;
    }
    if (!soundGroup.empty()) {
      co_yield engine::WaitForSeconds(engine::Random::Range(minTime, maxTime));
      // Looked up after each wait; without a manager this round is silent and the loop goes on.
      if (AudioManager* manager = AudioManager::instance()) {
        manager->PlaySound3DFollowTransformAndForget(soundGroup, transform(), volumePercentage, {}, 0.0f,
                                                     variationName);
      }
    } else {
      // The loop must yield here as well, or it would never hand control back. The name is read
      // again each round, so a group set later is picked up.
      co_yield engine::WaitForSeconds(kEmptyGroupWait);
    }
  }
}

}  // namespace game
