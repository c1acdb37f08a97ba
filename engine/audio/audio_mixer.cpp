/*
 * Resolves each exposed parameter through three layers: a value set by code, then the snapshot
 * value, then the authored one. BeginTransition turns a snapshot into a list of moves, and
 * StepTransition writes their progress into the snapshot layer. Values set by code are never
 * touched by a transition, so they hide it until cleared.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_system.h"
#include "engine/log/log.h"

namespace engine {

float AudioMixer::SnapshotOrAuthored(const std::string& name, float authored) const {
  auto s = snapshotValues_.find(name);
  return s != snapshotValues_.end() ? s->second : authored;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto a = authored_.find(std::string(name));
  if (a == authored_.end()) return false;
  // Looks up without building a string, which the map's transparent comparator allows.
  auto s = set_.find(name);
  value = s != set_.end() ? s->second : SnapshotOrAuthored(a->first, a->second);
  return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  if (!HasParameter(name)) return false;
  if (std::isnan(value)) {
    Debug::LogError(fmt::format("Audio mixer '{}': parameter '{}' cannot be set to NaN", this->name(), name), this);
    return false;
  }
  set_.insert_or_assign(std::string(name), value);
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  if (!HasParameter(name)) return false;
  if (auto s = set_.find(name); s != set_.end()) set_.erase(s);
  return true;
}

AudioMixerSnapshot* AudioMixer::currentSnapshot() const { return current_.Get(); }

void AudioMixer::BeginTransition(AudioMixerSnapshot* target, float seconds) {
  current_ = target;
  // Dropping unfinished moves leaves their last values in snapshotValues_, so the new moves start
  // from there. A null target therefore just halts the parameters where they are.
  moves_.clear();
  transitionElapsed_ = 0.0f;
  transitionDuration_ = 0.0f;
  if (target == nullptr) return;
  for (const auto& [name, to] : target->parameters()) {
    auto a = authored_.find(name);
    if (a == authored_.end() || std::isnan(to)) continue;
    // The start is the value beneath any SetFloat override, so clearing that override midway
    // reveals a continuous move.
    moves_.push_back({name, SnapshotOrAuthored(name, a->second), to});
  }
  // Zero, negative and NaN times all fail this test and are applied at once below.
  if (seconds > 0.0f) {
    transitionDuration_ = seconds;
    audio_detail::TrackMixer(this);
    return;
  }
  for (const Move& m : moves_) snapshotValues_.insert_or_assign(m.name, m.to);
  moves_.clear();
}

void AudioMixer::StepTransition(float unscaledDelta) {
  if (transitionDuration_ <= 0.0f) return;
  transitionElapsed_ += std::max(unscaledDelta, 0.0f);
  // Capped at 1 so a long frame cannot overshoot: from 0 to -80, a quarter of the time gives -20.
  const float f = std::min(transitionElapsed_ / transitionDuration_, 1.0f);
  for (const Move& m : moves_) snapshotValues_.insert_or_assign(m.name, m.from + (m.to - m.from) * f);
  if (f >= 1.0f) {
    moves_.clear();
    transitionDuration_ = 0.0f;
    transitionElapsed_ = 0.0f;
  }
}

}  // namespace engine
