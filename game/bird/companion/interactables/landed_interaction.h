#pragma once
// LandedInteraction: something a perch does when the bird lands on it or leaves it. The
// perch's LandedInteractionMessenger passes the perching behaviour's landing and take-off
// messages on to the interactions it lists; the base does nothing with either.

#include "engine/object/behaviour.h"

namespace game {

class LandedInteractionMessenger;

class LandedInteraction : public engine::Behaviour {
  AERIE_COMPONENT(LandedInteraction, engine::Behaviour)

 public:
  virtual void OnPetLanded(LandedInteractionMessenger* /*lim*/) {}
  virtual void OnPetTakeoff(LandedInteractionMessenger* /*lim*/) {}
};

}  // namespace game
