#pragma once
// AudioMixer: a mixer asset whose exposed parameters (volumes and sends, in decibels) code
// reads and sets by name. Content authors the parameters with their values. A parameter's
// value is, in order of precedence: a value set at run time (until it is cleared), the value
// snapshots have moved it to (see AudioMixerSnapshot), the authored value.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class AudioMixerSnapshot;

class AudioMixer final : public Object {
  AERIE_OBJECT(AudioMixer, Object)
 public:
  static void Describe(TypeBuilder<AudioMixer>& t) { t.Field("exposedParameters", &AudioMixer::authored_); }

  // False (and `value` untouched) when no parameter of that name is exposed.
  bool GetFloat(std::string_view name, float& value) const;
  // False when no parameter of that name is exposed, or (with an error) for a value that is
  // not a number.
  bool SetFloat(std::string_view name, float value);
  // Back to the snapshot's (or authored) value; false when no parameter of that name is exposed.
  bool ClearFloat(std::string_view name);
  bool HasParameter(std::string_view name) const { return authored_.find(std::string(name)) != authored_.end(); }

  // Exposes a parameter with its authored value (what content does).
  void ExposeParameter(std::string_view name, float value) { authored_[std::string(name)] = value; }

  // The snapshot of the latest TransitionTo on this mixer (none before the first, or once
  // that snapshot is destroyed).
  AudioMixerSnapshot* currentSnapshot() const;
  // A snapshot transition is under way.
  bool isTransitioning() const { return transitionDuration_ > 0.0f; }

  // Used by AudioMixerSnapshot::TransitionTo and the "UpdateAudio" step.
  void BeginTransition(AudioMixerSnapshot* target, float seconds);
  void StepTransition(float unscaledDelta);

 private:
  // The value ignoring run-time overrides.
  float SnapshotOrAuthored(const std::string& name, float authored) const;

  struct Move {
    std::string name;
    float from = 0.0f;
    float to = 0.0f;
  };

  std::map<std::string, float> authored_;
  std::map<std::string, float, std::less<>> set_;
  std::map<std::string, float, std::less<>> snapshotValues_;
  Ref<AudioMixerSnapshot> current_;
  std::vector<Move> moves_;
  float transitionElapsed_ = 0.0f;
  float transitionDuration_ = 0.0f;
};

}  // namespace engine
