#pragma once
// The content types of the player rig: the manager and the components around it.

namespace game {

// References every type, so that content can name them (their registrations stay linked).
void RegisterVRModeTypes();

}  // namespace game
