/*
 * Keeps one process-wide tally and overwrites it in place on a World reset, so references held
 * earlier stay valid.
 */
#include "game/player/damage/destruction_tracking.h"

#include "engine/object/world.h"

namespace game {

DestructionTracking& DestructionTracking::instance() {
  static DestructionTracking tracking;
  static const int hook = engine::World::AddResetHook([] { tracking = DestructionTracking(); });
  (void)hook;
  return tracking;
}

}  // namespace game
