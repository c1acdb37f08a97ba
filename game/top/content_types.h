#pragma once
// References every type that content names (components, data assets, structs of the engine and
// of the game), so that the linker keeps their registrations with the type registry: scenes
// create them by name and nothing else in the program may mention them. Calling it more than
// once does nothing more. Types of later subsystems are added here.

namespace game {
void RegisterContentTypes();
}  // namespace game
