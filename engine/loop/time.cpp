/*
 * Advances a world's clocks once per frame and serves them to callers. TimeState::Advance turns
 * one unscaled frame length into the unscaled, real and scaled clocks and counts the physics steps
 * due. Time's static functions read and set that state on the current world, and some getters
 * answer from the physics clock while inFixedStep is set. Numeric setters log an error and keep
 * the old value when they refuse an input.
 */
#include "engine/loop/time.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace engine {

namespace {
TimeState& T() { return World::Current().time(); }
}  // namespace

void TimeState::Advance(double unscaledFrame) {
  ++frameCount;
  unscaledFrame = std::max(0.0, unscaledFrame);
  unscaledDeltaTime = static_cast<float>(unscaledFrame);
  unscaledTime += unscaledFrame;
  realtime += unscaledFrame;
  // The cap applies after scaling: a 0.25 s frame at scale 2 gives 0.5 s, cut to the default 1/3
  // s. The unscaled clocks above are not capped here.
  double scaled = std::min(unscaledFrame * timeScale, static_cast<double>(maximumDeltaTime));
  deltaTime = static_cast<float>(scaled);
  time += scaled;
  // The first frame seeds the average; later frames move it a fifth of the way towards the new
  // delta.
  smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
  // Physics steps due: as many whole fixed steps as fit between the physics clock and now.
  fixedStepsDue = 0;
  if (fixedDeltaTime > 0.0f) {
    double ahead = time - fixedTime;
    // The small margin absorbs rounding, so a ratio of 0.9999999 still counts as one whole step.
    // This only counts steps: fixedTime must be moved on as they run, or the same ones fall due
    // again.
    fixedStepsDue = static_cast<int>(std::floor(ahead / fixedDeltaTime + 1e-6));
    if (fixedStepsDue < 0) fixedStepsDue = 0;
  }
}

float Time::deltaTime() {
  const TimeState& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
  const TimeState& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : t.unscaledDeltaTime;
}
float Time::smoothDeltaTime() { return T().smoothDeltaTime; }
float Time::time() {
  const TimeState& t = T();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::realtimeSinceStartupAsDouble() { return T().realtime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // The negated comparison also catches NaN, for which seconds > 0 is false.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError(fmt::format("Time.fixedDeltaTime must be positive, not {}", seconds));
    return;
  }
  T().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::fixedUnscaledDeltaTime() { return T().fixedDeltaTime; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0.0f)) {
    Debug::LogError(fmt::format("Time.maximumDeltaTime must be positive, not {}", seconds));
    return;
  }
  T().maximumDeltaTime = seconds;
}
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Debug::LogError(fmt::format("Time.timeScale is out of range: {} (it must be 0 or more)", scale));
    return;
  }
  T().timeScale = scale;
}
int Time::frameCount() { return T().frameCount; }
TimeMode Time::mode() { return T().mode; }
void Time::SetMode(TimeMode mode) {
  T().mode = mode;
  // Returns to the initial value, so no wall clock reading from before the switch is carried over.
  T().lastWallClock = -1.0;
}
float Time::simulatedFrameRate() { return T().simulatedFrameRate; }
void Time::SetSimulatedFrameRate(float hz) {
  if (!(hz > 0.0f) || !std::isfinite(hz)) {
    Debug::LogError(fmt::format("The simulated frame rate must be positive, not {}", hz));
    return;
  }
  T().simulatedFrameRate = hz;
}
void Time::OnLevelLoaded() { T().levelLoadTime = T().time; }

}  // namespace engine
