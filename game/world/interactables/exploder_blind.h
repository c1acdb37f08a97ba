#pragma once
// The minimal blinding exploder: a flash that blinds what is near. The world's interactables
// finish it.

#include "engine/object/type_info.h"
#include "game/world/interactables/exploder_base.h"

namespace game {

class ExploderBlind : public ExploderBase {
  AERIE_COMPONENT(ExploderBlind, ExploderBase)

 public:
  static void Describe(engine::TypeBuilder<ExploderBlind>&) {}
};

}  // namespace game
