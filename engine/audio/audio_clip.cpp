/*
 * Creates named clips and keeps a length set by code at zero or more.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

AudioClip* AudioClip::Create(std::string_view name, float lengthSeconds) {
  auto* clip = new AudioClip();
  // The name goes first so that an error from SetLength can quote it.
  clip->SetName(name);
  clip->SetLength(lengthSeconds);
  return clip;
}

void AudioClip::SetLength(float seconds) {
  // Written as a negation so that NaN, which fails every ordered comparison, is refused too.
  if (!(seconds >= 0.0f)) {
    Debug::LogError(fmt::format("Audio clip '{}': length {} is not a length in seconds", name(), seconds), this);
    length_ = 0.0f;
    return;
  }
  length_ = seconds;
}

}  // namespace engine
