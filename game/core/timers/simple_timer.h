#pragma once
// Polled value-type timers holding one finish time: SimpleTimer on game (level) time, which
// stands still while the game is paused, and SimpleTimerReal on real time, which runs on.
// finishTime 0 means unset and -1 finished.

#include <limits>

#include "game/core/timers/game_clock.h"

namespace game {

template <float (*Now)()>
class BasicSimpleTimer {
 public:
  BasicSimpleTimer() = default;
  explicit BasicSimpleTimer(float duration) { Set(duration); }

  void Set(float duration) {
    finishTime = Now() + duration;
    // A finish time of exactly 0 (set to 0 at time 0, or to -t at time t) would read as unset
    // and never finish. The smallest negative float finishes at the same moment and is set.
    if (finishTime == 0.0f) finishTime = -std::numeric_limits<float>::min();
  }
  void Finish() { finishTime = -1.0f; }
  void Clear() { finishTime = 0.0f; }

  bool IsSet() const { return finishTime != 0.0f; }
  // Also true for an unset timer.
  bool finished() const { return finishTime <= Now(); }
  bool UnsetOrFinished() const { return finishTime == 0.0f || finishTime <= Now(); }
  bool SetAndFinished() const { return finishTime != 0.0f && finishTime <= Now(); }
  bool SetAndNotFinished() const { return finishTime != 0.0f && finishTime > Now(); }
  // Negative once finished.
  float Remaining() const { return finishTime - Now(); }
  // Not clamped: past the finish it exceeds 1.
  float Percent(float originalDuration) const { return 1.0f - (finishTime - Now()) / originalDuration; }

  float finishTime = 0.0f;
};

using SimpleTimer = BasicSimpleTimer<&clock::LevelTime>;
using SimpleTimerReal = BasicSimpleTimer<&clock::RealTime>;

}  // namespace game
