/*
 * Keeps the audio module's shared lists and hooks one step handler into the current World. Each
 * frame, that handler advances the sources first and then the mixer transitions, both by the same
 * unscaled time.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/object/world.h"

namespace engine::audio_detail {

namespace {

World* gAttached = nullptr;

void StepAudio() {
  const float dt = Time::unscaledDeltaTime();
  AudioSource::AdvanceAll(dt);
  auto& mixers = System().mixers;
  for (size_t i = 0; i < mixers.size();) {
    AudioMixer* m = mixers[i].Get();
    if (m != nullptr && m->isTransitioning()) m->StepTransition(dt);
    if (m == nullptr || !m->isTransitioning()) {
      // Swaps in the last mixer instead of shifting the rest, so i stays put to visit the one
      // moved here. Order in the list is not kept.
      mixers[i] = mixers.back();
      mixers.pop_back();
    } else {
      ++i;
    }
  }
}

// Without clearing gAttached, a later World at the same address would seem attached already and
// get no handler.
const bool kResetHook = (World::AddResetHook([] {
                           gAttached = nullptr;
                           System().active.clear();
                           System().mixers.clear();
                         }),
                         true);

}  // namespace

AudioSystem& System() {
  static AudioSystem s;
  return s;
}

void AttachToWorld() {
  World& w = World::Current();
  if (gAttached == &w) return;
  gAttached = &w;
  w.AddStepHandler("UpdateAudio", &StepAudio);
}

void TrackMixer(AudioMixer* mixer) {
  AttachToWorld();
  auto& mixers = System().mixers;
  for (const Ref<AudioMixer>& m : mixers) {
    if (m.Get() == mixer) return;
  }
  mixers.emplace_back(mixer);
}

}  // namespace engine::audio_detail
