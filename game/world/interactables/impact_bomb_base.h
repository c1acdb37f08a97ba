#pragma once
// The minimal impact bomb: a thing that explodes when it hits something hard enough. The
// bird carrying one is carrying a bomb. The world's interactables finish it.

#include "engine/object/type_info.h"
#include "game/world/interactables/exploder_base.h"

namespace game {

class ImpactBombBase : public ExploderBase {
  AERIE_COMPONENT(ImpactBombBase, ExploderBase)

 public:
  static void Describe(engine::TypeBuilder<ImpactBombBase>&) {}
};

}  // namespace game
