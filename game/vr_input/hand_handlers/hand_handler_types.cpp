/*
 * Touches the static type of the base handler and of both headset handlers, so one call references
 * all three.
 */
#include "game/vr_input/hand_handlers/hand_handler_types.h"

#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"

namespace game {

void RegisterHandHandlerTypes() {
  HandHandlerBase::StaticType();
  OculusHandHandler::StaticType();
  SteamVRHandHandler::StaticType();
}

}  // namespace game
