#pragma once
// Registers the pool components and the pool asset type with the type registry. Content names
// them, the code of the program rarely does, so without this call they may not be linked in
// and their objects could not be created. Calling it more than once does nothing more.

namespace game {
void RegisterPoolTypes();
}  // namespace game
