/*
 * Keeps one process-wide count of loads in progress: callers pair BeginLoad with EndLoad, and the
 * World's reset drops whatever is left.
 */
#include "platform/audio_middleware/sound_loading.h"

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace platform::audio_middleware {

namespace {
int gLoads = 0;
// The comma operator lets a constant's initialiser register the hook during static initialisation.
const bool kResetHook = (engine::World::AddResetHook(&SoundLoading::Reset), true);
}  // namespace

bool SoundLoading::IsAnySoundStillLoading() { return gLoads > 0; }
void SoundLoading::BeginLoad() { ++gLoads; }

void SoundLoading::EndLoad() {
  if (gLoads == 0) {
    engine::Debug::LogWarning("Sound load ended that was never begun");
    return;
  }
  --gLoads;
}

int SoundLoading::loadsInProgress() { return gLoads; }
void SoundLoading::Reset() { gLoads = 0; }

}  // namespace platform::audio_middleware
