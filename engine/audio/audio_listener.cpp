/*
 * Holds the volume and pause shared by all listeners in file-level variables, which a world reset
 * puts back to their defaults.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace engine {

namespace {
float gVolume = 1.0f;
bool gPause = false;
// The comma expression registers the hook during static initialisation; the bool exists only to
// run it.
const bool kResetHook = (World::AddResetHook(&AudioListener::ResetGlobals), true);
}  // namespace

float AudioListener::volume() { return gVolume; }

void AudioListener::SetVolume(float value) {
  // Tested first because clamp would let NaN through.
  if (std::isnan(value)) {
    Debug::LogError("Audio listener volume must be a number");
    return;
  }
  gVolume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() { return gPause; }
void AudioListener::SetPause(bool value) { gPause = value; }

void AudioListener::ResetGlobals() {
  gVolume = 1.0f;
  gPause = false;
}

}  // namespace engine
