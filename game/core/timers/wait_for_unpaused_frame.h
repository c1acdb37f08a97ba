#pragma once
// A shared wait object for resumable routines that must not go on while game time stands
// still: it keeps its routine waiting while the frame's scaled time step is exactly 0. It
// holds no state, so one instance serves every routine.

#include "engine/routine/routine.h"
#include "game/core/timers/game_clock.h"

namespace game {

class WaitForUnpausedFrame final : public engine::CustomYieldInstruction {
 public:
  static WaitForUnpausedFrame& instance() {
    static WaitForUnpausedFrame shared;
    return shared;
  }
  bool keepWaiting() override { return clock::DeltaTime() == 0.0f; }
};

}  // namespace game
