#pragma once
// Registers the music's types with the type registry, so that content can name them even
// when no code of the program does. Calling it more than once does nothing more.

namespace game {
void RegisterMusicTypes();
}  // namespace game
