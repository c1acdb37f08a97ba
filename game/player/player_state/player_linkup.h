#pragma once
// The minimal linkup sequence of the wrist device that the linkup trigger starts and aborts:
// whether it runs, with each start and abort counted. The player subsystem replaces it with
// the sequence (the device moving to its destination, the player held still, the hand's
// animation, the finish after its duration).

#include "engine/object/behaviour.h"

namespace game {

class PlayerLinkup : public engine::Behaviour {
  AERIE_COMPONENT(PlayerLinkup, engine::Behaviour)

 public:
  // Runs the sequence once.
  void DoLinkup() {
    doingLinkup = true;
    ++linkups;
  }
  // Cancels the sequence and finishes it as aborted.
  void AbortLinkup() {
    doingLinkup = false;
    ++aborts;
  }
  // The sequence reached its end.
  void FinishLinkup() { doingLinkup = false; }

  // The sequence is running.
  bool doingLinkup = false;
  int linkups = 0;
  int aborts = 0;
};

}  // namespace game
