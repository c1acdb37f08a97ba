#pragma once
// The minimal interaction hint: the world-space icon of a hand trigger that a hand makes
// interactive on entry and not interactive on exit. The interaction-hints subsystem replaces
// it with the fading icon and text.

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

class InteractiveHint : public engine::Behaviour {
  AERIE_COMPONENT(InteractiveHint, engine::Behaviour)

 public:
  void Activate() { gameObject()->SetActive(true); }
  void Deactivate() { gameObject()->SetActive(false); }

  void SetInteractive(bool val) { _interactive = val; }
  bool interactive() const { return _interactive; }

 private:
  bool _interactive = false;
};

}  // namespace game
