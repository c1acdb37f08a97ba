/*
 * Checks the two tool buttons in each Update and steps the hand at most once, NextTool winning
 * when both go down in the same frame. A missing hand is logged in Awake, and Update then returns
 * without a word.
 */
#include "game/vr_input/hands/cycle_tools.h"

#include <fmt/format.h>

#include "engine/input/input_manager.h"
#include "engine/log/log.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void CycleTools::Describe(engine::TypeBuilder<CycleTools>& t) { t.Field("myHand", &CycleTools::myHand); }

void CycleTools::Awake() {
  if (!myHand) {
    engine::Debug::LogError(fmt::format("CycleTools: '{}' has no hand; it cycles nothing", name()), this);
  }
}

void CycleTools::Update() {
  PlayerToolHand* hand = myHand.Get();
  if (hand == nullptr) return;
  const HandHandlerBase* handler = hand->handHandler();
  // A hand that has no handler is left alone, just like a motion controller.
  if (handler == nullptr || handler->IsMotionControls() || PlayerInventoryUI::IsOpen()) return;
  if (engine::Input::GetButtonDown("NextTool")) {
    hand->NextTool();
  } else if (engine::Input::GetButtonDown("PrevTool")) {
    hand->PrevTool();
  }
}

}  // namespace game
