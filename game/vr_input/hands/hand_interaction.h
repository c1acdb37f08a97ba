#pragma once
// The minimal per-hand interaction chooser whose frame pass the raycast ordering service runs
// (left hand, then right). The VR subsystem replaces it with the chooser of hand triggers.

#include "engine/object/behaviour.h"

namespace game {

class HandInteraction : public engine::Behaviour {
  AERIE_COMPONENT(HandInteraction, engine::Behaviour)

 public:
  static inline engine::Ref<HandInteraction> leftHand;
  static inline engine::Ref<HandInteraction> rightHand;

  // The frame pass.
  virtual void DoUpdate() { ++updates; }
  int updates = 0;
};

}  // namespace game
