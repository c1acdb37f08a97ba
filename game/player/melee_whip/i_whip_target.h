#pragma once
// Something a whip can hook: where it is, the hit that connects, and the pull. The animated
// whip calls DoImpact with no whip tool. A target is a component, so the whip finds it on the
// object it throws at. The player subsystem adds the rest of the interface here.

#include "engine/math/vector3.h"
#include "game/player/melee_whip/player_tool_whip.h"

namespace game {

class IWhipTarget {
 public:
  virtual ~IWhipTarget() = default;
  virtual engine::Vector3 position() const = 0;
  virtual void DoImpact(PlayerToolWhip* whip) = 0;
  virtual void DoWhipPull(PlayerToolWhip::WhipPullDirection directionType, const engine::Vector3& direction) = 0;
};

}  // namespace game
