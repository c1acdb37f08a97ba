#pragma once
// LandingRumble: on one of the bird's hand landing targets. When the bird lands on that hand
// it vibrates the hand's controller, puts the bird on the glove (the bird's hand pose and
// "birdonhand") and plays the left glove's landing end; when the bird leaves, the same
// vibration, the bird off the glove and the landing end reset. The perching behaviour sends
// the landing and take-off messages to the target's object.

#include <cstdint>

#include "engine/object/behaviour.h"

namespace game {

class PlayerToolHand;
class HandAnimator;

class LandingRumble : public engine::Behaviour {
  AERIE_COMPONENT(LandingRumble, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LandingRumble>& t);

  // The longest vibration a controller takes, in microseconds.
  static constexpr uint32_t kMaxStrength = 0xFFFF;

  // The messages of the perching behaviour.
  void OnPetLandedMessage();
  void OnPetTakeoffMessage();

  engine::Ref<PlayerToolHand> playerHand;
  // Microseconds of vibration on landing and take-off; 0 = none. Values over kMaxStrength
  // are logged at creation and taken as kMaxStrength.
  uint32_t strength = 0;
  engine::Ref<HandAnimator> handAnim;

 protected:
  void Awake() override;

 private:
  void Rumble();
};

}  // namespace game
