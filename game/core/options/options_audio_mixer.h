#pragma once
// IOptionsAudioMixer: the exposed parameters of the game's audio mixer that the volume
// options set ("MasterVolume", "MusicVolume", "EffectsVolume", in decibels). The engine's
// mixer is handed to AudioOptions through this interface.

#include <string_view>

namespace game {

class IOptionsAudioMixer {
 public:
  virtual ~IOptionsAudioMixer() = default;
  // The parameter's current value; false when the mixer exposes no parameter of that name.
  virtual bool GetFloat(std::string_view name, float& value) const = 0;
  // Sets the parameter; false when the mixer exposes no parameter of that name.
  virtual bool SetFloat(std::string_view name, float value) = 0;
};

}  // namespace game
