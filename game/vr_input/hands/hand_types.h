#pragma once
// The content types of the hands: the hands, their tools and gloves, and the hand handlers
// that do not run on a headset (the fallback, gamepad, Move and input-mapping handlers).

namespace game {

// References every type, so that content can name them (their registrations stay linked).
void RegisterHandTypes();

}  // namespace game
