/*
 * Forwards each reading and the time-scale setter straight to the engine, so callers need not
 * include the engine's time header.
 */
#include "game/core/timers/game_clock.h"

#include "engine/loop/time.h"

namespace game::clock {

float LevelTime() { return engine::Time::timeSinceLevelLoad(); }
float RealTime() { return engine::Time::realtimeSinceStartup(); }
float DeltaTime() { return engine::Time::deltaTime(); }
int32_t FrameCount() { return engine::Time::frameCount(); }
void SetEngineTimeScale(float scale) { engine::Time::SetTimeScale(scale); }

}  // namespace game::clock
