#pragma once
// Registers every type of the animation-event and contact sounds with the type registry, so
// that content can name them (a type only content names would otherwise not be linked into
// the program). Calling it more than once does nothing more.

namespace game {
void RegisterAnimEventAudioTypes();
}  // namespace game
