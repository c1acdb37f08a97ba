#pragma once
// AudioMixer: a mixer asset whose exposed parameters (volumes and sends, in decibels) code
// reads and sets by name. Content authors the parameters with their values; a value set at
// run time takes the authored one's place until it is cleared.

#include <map>
#include <string>
#include <string_view>

#include "engine/object/object.h"

namespace engine {

class AudioMixer final : public Object {
  AERIE_OBJECT(AudioMixer, Object)
 public:
  static void Describe(TypeBuilder<AudioMixer>& t) { t.Field("exposedParameters", &AudioMixer::authored_); }

  // False (and `value` untouched) when no parameter of that name is exposed.
  bool GetFloat(std::string_view name, float& value) const;
  // False when no parameter of that name is exposed, or (with an error) for a value that is
  // not a number.
  bool SetFloat(std::string_view name, float value);
  // Back to the authored value; false when no parameter of that name is exposed.
  bool ClearFloat(std::string_view name);
  bool HasParameter(std::string_view name) const { return authored_.find(std::string(name)) != authored_.end(); }

  // Exposes a parameter with its authored value (what content does).
  void ExposeParameter(std::string_view name, float value) { authored_[std::string(name)] = value; }

 private:
  std::map<std::string, float> authored_;
  std::map<std::string, float, std::less<>> set_;
};

}  // namespace engine
