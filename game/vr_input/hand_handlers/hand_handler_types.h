#pragma once
// The content types of the hand handlers that run on the headsets.

namespace game {

// References every type, so that content can name them (their registrations stay linked).
void RegisterHandHandlerTypes();

}  // namespace game
