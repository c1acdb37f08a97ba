/*
 * Small components that start timers or list the frame loop from their start step, with the log as
 * their only output.
 */
#include "game/core/updater/perf_watch/test_behaviours.h"

#include <string>

#include "engine/log/log.h"
#include "engine/loop/frame_loop.h"
#include "game/core/timers/timer_manager.h"

namespace game {

void TimerTest::Start() {
  // The delays are out of order and 25 and 30 come twice, so the log shows how the timer manager
  // orders them.
  for (int seconds : {10, 5, 30, 25, 25, 30, 2}) {
    std::string line = std::to_string(seconds) + " Timer";
    TimerManager::AddTimer(static_cast<float>(seconds), TimerManager::Callback([line] { engine::Debug::Log(line); }));
  }
}

void SafeTimerTest::Start() {
  TimerManager::AddTimer(10.0f, TimerManager::Callback(this, &SafeTimerTest::OnTimer), this);
}

void SafeTimerTest::OnTimer() {
  // Each firing adds just one new timer, so one link is pending at a time: 10 s, 20 s, 30 s and so
  // on.
  TimerManager::AddTimer(10.0f, TimerManager::Callback(this, &SafeTimerTest::OnTimer), this);
  engine::Debug::Log("OnTimer");
}

void PlayerLoopTest::Start() {
  engine::FrameLoop loop = engine::FrameLoop::Default();
  engine::Debug::Log("Player loop info start FrameLoop");
  for (const engine::FrameStage& stage : loop.stages()) {
    engine::Debug::Log("*" + stage.name);
    for (const engine::FrameStep& step : stage.steps) engine::Debug::Log("**" + step.name);
  }
}

}  // namespace game
