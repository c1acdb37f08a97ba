/*
 * Exposes isLeft to the engine's type description, so it can be scene-set.
 */
#include "game/vr_input/hand_handlers/quorvel_hand_handler.h"

namespace game {

void QuorvelHandHandler::Describe(engine::TypeBuilder<QuorvelHandHandler>& t) {
  t.Field("isLeft", &QuorvelHandHandler::isLeft);
}

}  // namespace game
