#pragma once
// The minimal base of everything a hand can enter and press: the controller families that may
// use it and its prompt verb. The VR subsystem replaces it with the hand-trigger framework.

#include <cstdint>

#include "engine/object/behaviour.h"

namespace game {

class PlayerHandTrigger : public engine::Behaviour {
  AERIE_COMPONENT(PlayerHandTrigger, engine::Behaviour)

 public:
  // Which controller families may use the trigger (bit flags).
  enum class TriggerEnableFlags : int32_t { NONE = 0, MOTIONCONTROLS = 1, GAMEPADCONTROLS = 2, ALL = -1 };
  enum class ControlHintVerbs : int32_t { GENERICINTERACT = 0, PICKUP = 1, TALK = 2, SAVE = 3, NONE = 4 };

  static bool HasFlag(TriggerEnableFlags flags, TriggerEnableFlags flag) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
  }

  TriggerEnableFlags enableFlags = TriggerEnableFlags::ALL;
};

}  // namespace game
