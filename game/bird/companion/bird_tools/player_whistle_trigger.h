#pragma once
// PlayerWhistleTrigger: the holster that puts the whistle into a hand reaching into it.

#include "game/vr_input/hands/player_tool_trigger.h"

namespace game {

class PlayerWhistleTrigger : public PlayerToolTrigger {
  AERIE_COMPONENT(PlayerWhistleTrigger, PlayerToolTrigger)

 public:
  const engine::TypeInfo* ToolType() const override;
};

}  // namespace game
