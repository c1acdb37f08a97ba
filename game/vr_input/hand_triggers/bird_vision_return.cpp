/*
 * Runs a one-shot wait: SetSwap stores the callback and enables the component, and Update polls
 * the hand's handler until a trigger press ends it.
 */
#include "game/vr_input/hand_triggers/bird_vision_return.h"

#include <utility>

#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void BirdVisionReturn::SetSwap(engine::Delegate<void()> callback, PlayerToolHand* pth) {
  DoSwap = std::move(callback);
  hand = pth;
  SetEnabled(true);
}

void BirdVisionReturn::Update() {
  const PlayerToolHand* pth = hand.Get();
  const HandHandlerBase* handler = pth != nullptr ? pth->handHandler() : nullptr;
  if (handler == nullptr || !handler->TriggerDown()) return;
  // Switched off before the call, so a callback that arms the wait again stays armed.
  SetEnabled(false);
  // A copy: the swap may set a new callback.
  const engine::Delegate<void()> swap = DoSwap;
  if (swap && !swap.IsOwnerGone()) swap();
}

}  // namespace game
