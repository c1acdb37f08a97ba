/*
 * Splits the start-up into a poll and a queue of small steps. Update tests for both services each
 * frame, and Step later works through the list, with rootIndex carrying the progress from one step
 * to the next.
 */
#include "game/presentation/audio/wait_for_sonavix.h"

#include <algorithm>

#include "engine/log/log.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/vr_services/vr_services.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

void WaitForSonavix::Update() {
  if (platform::audio_middleware::SonavixAudio::Instance() == nullptr || !IVRModeManager::available()) return;
  if (onMiddlewareFound) onMiddlewareFound();
  // Disabled as soon as the callback has run, so the next frame neither runs it again nor queues a
  // second time.
  SetEnabled(false);
  GameObjectAwakeManager::instance().AddAwakenStep(this, this, nullptr);
}

bool WaitForSonavix::Step(void*) {
  if (rootsPerStep < 1) {
    // Zero a step would never finish; one at a time still wakes every root.
    engine::Debug::LogErrorFormat("WaitForSonavix on {}: rootsPerStep {} is below 1; using 1", name(), rootsPerStep);
    rootsPerStep = 1;
  }
  if (rootIndex < 0) {
    engine::Debug::LogErrorFormat("WaitForSonavix on {}: rootIndex {} is below 0; starting at 0", name(), rootIndex);
    rootIndex = 0;
  }
  const int32_t count = static_cast<int32_t>(roots.size());
  // 12 roots at 5 a step give the ends 5, 10 and 12.
  const int32_t end = std::min(rootIndex + rootsPerStep, count);
  for (; rootIndex < end; ++rootIndex) {
    if (engine::GameObject* root = roots[static_cast<size_t>(rootIndex)].Get()) root->SetActive(true);
  }
  if (rootIndex < count) GameObjectAwakeManager::instance().AddAwakenStep(this, this, nullptr);
  return true;
}

}  // namespace game
