#pragma once
// The minimal whistle target that sends the bird to a fly target. A pickup the bird carries
// switches its own off while carried and on again when let go. The whistle tool finishes it.

#include "game/bird/companion/bird_tools/whistle_target_base.h"

namespace game {

class WhistleTargetFlyTo : public WhistleTargetBase {
  AERIE_COMPONENT(WhistleTargetFlyTo, WhistleTargetBase)
};

}  // namespace game
