#pragma once
// PlayerAutoEquipTool: puts a tool in one of the player's hands whenever it is enabled (when
// `equipOnEnable` is set), or when asked.

#include "engine/object/behaviour.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

class PlayerAutoEquipTool : public engine::Behaviour {
  AERIE_COMPONENT(PlayerAutoEquipTool, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerAutoEquipTool>& t);

  // Switches the chosen hand to the tool of `toolType` (the hand's ToolTypeEnum form, which
  // never restarts the running tool). Without that hand it logs a warning.
  void EquipTool();

  bool equipOnEnable = false;
  PlayerToolHand::ToolTypeEnum toolType = PlayerToolHand::GRAB;
  // The left hand, else the right.
  bool leftHand = false;

 protected:
  void OnEnable() override;
};

}  // namespace game
