#pragma once
// Calls between the middleware's own pieces (not for the game).

namespace platform::audio_middleware {

class SoundGroupVariation;

namespace detail {
// A voice's clip played to its end (not stopped). True when the root has continued a chained
// loop from it (the voice is then stopped and returned already).
bool OnVoiceEnded(SoundGroupVariation* voice);
}  // namespace detail

}  // namespace platform::audio_middleware
