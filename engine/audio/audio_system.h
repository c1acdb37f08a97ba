#pragma once
// The engine audio's per-frame work, inside this module: the sources that play and the
// mixers that move between snapshots, advanced in the "UpdateAudio" step by the unscaled
// frame time. The step is attached to the current World on first use and everything is
// forgotten with the World.

#include <vector>

#include "engine/object/object.h"

namespace engine {

class AudioMixer;
class AudioSource;

namespace audio_detail {

struct AudioSystem {
  std::vector<AudioSource*> active;
  std::vector<Ref<AudioMixer>> mixers;
};

AudioSystem& System();
// Attaches the "UpdateAudio" handler to the current World when it has none yet.
void AttachToWorld();
void TrackMixer(AudioMixer* mixer);

}  // namespace audio_detail
}  // namespace engine
