#pragma once
// Registers every type of the middleware with the type registry, so that content can name the
// root, its stock groups, voices and buses even where the program's code never does. Calling it
// more than once does nothing more.

namespace platform::audio_middleware {
void RegisterAudioMiddlewareTypes();
}  // namespace platform::audio_middleware
