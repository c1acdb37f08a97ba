/*
 * Looks up the left or right hand at the moment of equipping and asks it to switch to the tool
 * type, either from OnEnable or by a direct call. No hand is kept between calls, so one created
 * later is found next time.
 */
#include "game/vr_input/hands/player_auto_equip_tool.h"

#include <fmt/format.h>

#include "engine/log/log.h"

namespace game {

void PlayerAutoEquipTool::Describe(engine::TypeBuilder<PlayerAutoEquipTool>& t) {
  t.Field("equipOnEnable", &PlayerAutoEquipTool::equipOnEnable);
  t.Field("toolType", &PlayerAutoEquipTool::toolType);
  t.Field("leftHand", &PlayerAutoEquipTool::leftHand);
}

void PlayerAutoEquipTool::OnEnable() {
  if (equipOnEnable) EquipTool();
}

void PlayerAutoEquipTool::EquipTool() {
  PlayerToolHand* hand = leftHand ? PlayerToolHand::leftHand.Get() : PlayerToolHand::rightHand.Get();
  if (hand == nullptr) {
    engine::Debug::LogWarning(
        fmt::format("PlayerAutoEquipTool: '{}' found no {} hand to equip", name(), leftHand ? "left" : "right"), this);
    return;
  }
  hand->SetHandTool(toolType);
}

}  // namespace game
