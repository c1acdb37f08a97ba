#pragma once
// Leftover test components with no part in the game's behaviour: timer ordering, a timer
// chain held by its source, and a listing of the engine's frame loop. BatchWatch and TriWatch
// do nothing.

#include "engine/object/behaviour.h"

namespace game {

// Adds seven timers of 10, 5, 30, 25, 25, 30 and 2 s that log as they fire.
class TimerTest : public engine::Behaviour {
  AERIE_COMPONENT(TimerTest, engine::Behaviour)

 protected:
  void Start() override;
};

// A 10 s timer with itself as the source, which re-arms itself and logs "OnTimer": the chain
// runs until the component is destroyed.
class SafeTimerTest : public engine::Behaviour {
  AERIE_COMPONENT(SafeTimerTest, engine::Behaviour)

 public:
  void OnTimer();

 protected:
  void Start() override;
};

// Logs the engine's default frame loop, one line per stage and step.
class PlayerLoopTest : public engine::Behaviour {
  AERIE_COMPONENT(PlayerLoopTest, engine::Behaviour)

 protected:
  void Start() override;
};

class BatchWatch : public engine::Behaviour {
  AERIE_COMPONENT(BatchWatch, engine::Behaviour)
};

class TriWatch : public engine::Behaviour {
  AERIE_COMPONENT(TriWatch, engine::Behaviour)
};

}  // namespace game
