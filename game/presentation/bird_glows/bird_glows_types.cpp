/*
 * Calls StaticType on both glow components; a new component here needs its own line.
 */
#include "game/presentation/bird_glows/bird_glows_types.h"

#include "game/presentation/bird_glows/bird_minder.h"
#include "game/presentation/bird_glows/bird_occluded_glow.h"

namespace game {

void RegisterBirdGlowsTypes() {
  BirdMinder::StaticType();
  BirdOccludedGlow::StaticType();
}

}  // namespace game
