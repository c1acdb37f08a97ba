#pragma once
// The minimal regrowable link on a pickup that a regrower spawned: it is told, once per spawn,
// that the pickup is gone (picked, or dropped from its spawn). The farming subsystem replaces
// it with the link to its regrower; until then each notice is recorded.

#include "engine/object/behaviour.h"

namespace game {

class RegrowablePrefab : public engine::Behaviour {
  AERIE_COMPONENT(RegrowablePrefab, engine::Behaviour)

 public:
  // The spawned object is gone: `picked` when it was taken, false when it only fell off.
  void NotifyRegrower(bool picked) {
    ++notices;
    lastPicked = picked;
  }

  int notices = 0;
  bool lastPicked = false;
};

}  // namespace game
