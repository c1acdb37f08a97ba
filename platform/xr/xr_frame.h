#pragma once
// The per-frame call of both runtime stand-ins. The input timeline makes it once a frame in
// "UpdateInputManager", after writing that frame's samples: everything written takes effect,
// held states turn into this frame's down and up edges, motion is derived from the pose
// tracks over `deltaTime`, the headset pose reaches the head camera (XR output on), and the
// action runtime raises its poses-updated notification.

namespace platform::xr {

void AdvanceFrame(float deltaTime);
// Both runtimes back to their defaults (every World reset does this too).
void ResetRuntimes();

}  // namespace platform::xr
