#pragma once
// Registers every type of this module with the type registry. A type that only content
// names (never the code of the program) is otherwise not linked into the program, and its
// scene objects could not be created. Calling it more than once does nothing more.

namespace engine {
void RegisterRenderTypes();
}  // namespace engine
