#pragma once
// The minimal exploder: something that blows up. The world's interactables finish it with the
// blast; the bird's side only needs to tell such things apart.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class ExploderBase : public engine::Behaviour {
  AERIE_COMPONENT(ExploderBase, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ExploderBase>&) {}
};

}  // namespace game
