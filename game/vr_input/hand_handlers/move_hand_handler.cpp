/*
 * Describes only the tracker reference; the button masks are not described fields.
 */
#include "game/vr_input/hand_handlers/move_hand_handler.h"

namespace game {

void MoveHandHandler::Describe(engine::TypeBuilder<MoveHandHandler>& t) {
  t.Field("moveTracker", &MoveHandHandler::moveTracker);
}

}  // namespace game
