#pragma once
// BirdVisionReturn: the point on a perch from which the player looks in bird vision, and the
// component that waits for the way back. It is off until bird vision begins; then, on the
// first frame the hand that started it presses its trigger, it switches off and runs the swap
// back.

#include <memory>  // before the delegate, which uses std::shared_ptr

#include "engine/events/delegate.h"
#include "engine/object/behaviour.h"

namespace game {

class PlayerToolHand;

class BirdVisionReturn : public engine::Behaviour {
  AERIE_COMPONENT(BirdVisionReturn, engine::Behaviour)

 public:
  // Remembers the way back and the hand that returns, and starts waiting.
  void SetSwap(engine::Delegate<void()> callback, PlayerToolHand* pth);

  engine::Delegate<void()> DoSwap;
  engine::Ref<PlayerToolHand> hand;

 protected:
  void Awake() override { SetEnabled(false); }
  void Update() override;
};

}  // namespace game
