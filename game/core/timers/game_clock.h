#pragma once
// The few readings of the engine's clock that the timers and the game clock use, in one place.

#include <cstdint>

namespace game::clock {

// Scaled game time in seconds since the last non-additive scene load.
float LevelTime();
// Unscaled seconds since start-up.
float RealTime();
// The current frame's scaled time step.
float DeltaTime();
int32_t FrameCount();
void SetEngineTimeScale(float scale);

}  // namespace game::clock
