#pragma once
// Registers every type of this module with the type registry, so that content can name them
// even where the program's code never does. Calling it more than once does nothing more.

namespace game {
void RegisterVirtualGroupTypes();
}  // namespace game
