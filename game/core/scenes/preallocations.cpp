/*
 * Builds the scratch buffers on first use, with room for 32 objects and 256 characters reserved.
 */
#include "game/core/scenes/preallocations.h"

namespace game {

Preallocations::Preallocations() {
  gameObjectList.reserve(32);
  stringFast256.reserve(256);
}

Preallocations& Preallocations::instance() {
  static Preallocations p;
  return p;
}

}  // namespace game
