#pragma once
// Registers the scene-wiring components with the type registry. Scenes name them, the code of
// the program rarely does, so without this call they may not be linked in and their scene
// objects could not be created. Calling it more than once does nothing more.

namespace game {
void RegisterExecTypes();
}  // namespace game
