#pragma once
// AudioClip: a sound asset. There is no sample data here, only what playback depends on: the
// clip's name and its length in seconds, both authored in content (or set by code in tests).

#include <string_view>

#include "engine/object/object.h"

namespace engine {

class AudioClip final : public Object {
  AERIE_OBJECT(AudioClip, Object)
 public:
  static void Describe(TypeBuilder<AudioClip>& t) { t.Field("length", &AudioClip::length_); }

  // A clip made by code: a negative or NaN length is refused with an error and reads as 0.
  static AudioClip* Create(std::string_view name, float lengthSeconds);

  // Seconds of sound at pitch 1 (0 for an authored negative or NaN length).
  float length() const { return length_ >= 0.0f ? length_ : 0.0f; }
  void SetLength(float seconds);

 private:
  float length_ = 0.0f;
};

}  // namespace engine
