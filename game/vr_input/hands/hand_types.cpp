/*
 * Calls StaticType() on every hand component, tool, glove and handler class included here, and
 * throws the results away. The calls matter only as references: they make this code depend on each
 * class, so a linker cannot leave out a class that is named nowhere but in scene text. Code that
 * builds scenes by type name calls RegisterHandTypes() first.
 */
#include "game/vr_input/hands/hand_types.h"

#include "game/vr_input/hand_handlers/move_hand_handler.h"
#include "game/vr_input/hand_handlers/no_vr_hand_controller.h"
#include "game/vr_input/hand_handlers/no_vr_hand_handler.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_handlers/quorvel_hand_handler.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/cycle_tools.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/landing_rumble.h"
#include "game/vr_input/hands/player_auto_equip_tool.h"
#include "game/vr_input/hands/player_backpack.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "game/vr_input/hands/player_pointing_tool.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hands/player_tool_trigger.h"

namespace game {

void RegisterHandTypes() {
  // A new hand type needs its own line here as well as its include, since an include alone creates
  // no reference for the linker.
  PlayerToolHand::StaticType();
  PlayerHandTool::StaticType();
  PlayerGrabObject::StaticType();
  PlayerPointingTool::StaticType();
  HandAnimator::StaticType();
  LandingRumble::StaticType();
  CycleTools::StaticType();
  PlayerAutoEquipTool::StaticType();
  PlayerBackpack::StaticType();
  PlayerToolTrigger::StaticType();
  HandInteraction::StaticType();
  PlayerHandTrigger::StaticType();
  NoneHandHandler::StaticType();
  NoVRHandHandler::StaticType();
  NoVrHandController::StaticType();
  MoveHandHandler::StaticType();
  QuorvelHandHandler::StaticType();
}

}  // namespace game
