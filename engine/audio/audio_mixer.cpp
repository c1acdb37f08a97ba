#include "engine/audio/audio_mixer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto a = authored_.find(std::string(name));
  if (a == authored_.end()) return false;
  auto s = set_.find(name);
  value = s != set_.end() ? s->second : a->second;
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

}  // namespace engine
