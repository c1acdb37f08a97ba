/*
 * Checks the one-time flag and the objective conditions, settles which configuration to use and
 * hands it to the music manager. While the manager or the middleware is absent, the whole call is
 * queued again, so the conditions are judged afresh on each attempt.
 */
#include "game/presentation/audio/music/music_transition.h"

#include "game/core/updater/updater.h"
#include "game/story/objectives/objective_manager.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

void MusicTransition::Describe(engine::TypeBuilder<MusicTransition>& t) {
  t.Field("useDefaultWalkingConfig", &MusicTransition::useDefaultWalkingConfig);
  t.Field("newConfig", &MusicTransition::newConfig);
  t.Field("configChangeType", &MusicTransition::configChangeType);
  t.Field("stopAndWaitTime", &MusicTransition::stopAndWaitTime);
  t.Field("skipIntro", &MusicTransition::skipIntro);
  t.Field("oneTimeOnly", &MusicTransition::oneTimeOnly);
  t.Method("DoTransition", &MusicTransition::DoTransition);
}

void MusicTransition::DoTransition() {
  if (doNotAllow) return;
  if (requireObjectiveComplete != nullptr &&
      ObjectiveManager::GetObjectiveState(requireObjectiveComplete) != ObjectiveManager::COMPLETE) {
    return;
  }
  if (requireObjectiveIncomplete != nullptr &&
      ObjectiveManager::GetObjectiveState(requireObjectiveIncomplete) != ObjectiveManager::INCOMPLETE) {
    return;
  }
  // Overwrites the authored reference. A retry reads it again and so follows any change made while
  // waiting.
  if (useDefaultWalkingConfig) newConfig = MusicManager::GetCurrentWalkingConfig();

  MusicManager* manager = MusicManager::instance();
  if (manager == nullptr || platform::audio_middleware::SonavixAudio::Instance() == nullptr) {
    // Without an updater nothing is queued and the request is dropped.
    if (Updater* updater = Updater::instance()) {
      // The component may be destroyed before the update runs; the reference then yields null and
      // the retries end.
      const engine::Ref<MusicTransition> self(this);
      updater->AddSingleUpdate([self] {
        if (MusicTransition* t = self.Get()) t->DoTransition();
      });
    }
    return;
  }
  // Set only once the change can go ahead; any earlier, and the retry would return at the first
  // check.
  if (oneTimeOnly) doNotAllow = true;
  switch (configChangeType) {
    case MusicManager::ConfigChangeType::STOPANDWAIT:
      manager->ChangeConfigStopAndWait(newConfig.Get(), stopAndWaitTime, skipIntro);
      break;
    case MusicManager::ConfigChangeType::SOFTSTOPANDWAIT:
      manager->ChangeConfigSoftStopAndWait(newConfig.Get(), stopAndWaitTime, skipIntro);
      break;
    default: manager->ChangeConfig(newConfig.Get(), configChangeType, skipIntro); break;
  }
}

}  // namespace game
