#pragma once
// Time, as the engine's "PlayerUpdateTime" step advances it once per frame.
//
// By default time is simulated at a fixed frame rate (72 Hz): every frame lasts exactly
// 1/72 s of unscaled and real time, whatever the time scale, so runs repeat. In real-time
// mode a frame lasts what the wall clock says (capped at maximumDeltaTime).
//
// Scaled time (`deltaTime`, `time`) is the unscaled frame time times `timeScale`, capped at
// `maximumDeltaTime`; it stands still at scale 0. Physics steps accumulate on scaled time:
// each frame runs as many steps of `fixedDeltaTime` as fit into the scaled time elapsed (none
// while the scale is 0). During a physics step `deltaTime` reads `fixedDeltaTime` and `time`
// reads the step's time.
// `timeSinceLevelLoad` restarts only on a single-mode scene load (`OnLevelLoaded`).
// All values are of the current World and reset with it.

#include <cstdint>

namespace engine {

enum class TimeMode { Simulated, RealTime };

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float time();
  static float unscaledTime();
  static float timeSinceLevelLoad();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static float fixedUnscaledDeltaTime();
  static bool inFixedTimeStep();
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();
  // Negative or non-finite scales are refused with an error.
  static void SetTimeScale(float scale);
  static int frameCount();

  // Simulated by default; the frame rate applies to simulated time.
  static TimeMode mode();
  static void SetMode(TimeMode mode);
  static float simulatedFrameRate();
  static void SetSimulatedFrameRate(float hz);

  // Called by the scene module on a single-mode load.
  static void OnLevelLoaded();
};

// The time state of one World (Time's static functions read the current World's).
struct TimeState {
  TimeMode mode = TimeMode::Simulated;
  float simulatedFrameRate = 72.0f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float fixedDeltaTime = 0.02f;

  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double levelLoadTime = 0.0;
  double realtime = 0.0;
  double fixedTime = 0.0;
  int frameCount = 0;
  bool inFixedStep = false;
  int fixedStepsDue = 0;  // physics steps to run this frame
  double lastWallClock = -1.0;

  // Advances one frame: the frame's unscaled duration is `unscaledFrame` seconds.
  void Advance(double unscaledFrame);
};

}  // namespace engine
