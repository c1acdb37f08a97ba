#pragma once
// CollisionSoundType: the kind of surface an object is to bodies that strike it. A body with
// collision sounds picks the sound for the kind of what it hit.

#include <cstdint>

#include "engine/object/behaviour.h"

namespace game {

class CollisionSoundType : public engine::Behaviour {
  AERIE_COMPONENT(CollisionSoundType, engine::Behaviour)
 public:
  enum SoundCollisionTypes : int32_t { DEFAULT = 0, METAL = 1, GROUND = 2, WET = 3, WOOD = 4 };

  static void Describe(engine::TypeBuilder<CollisionSoundType>& t) { t.Field("myType", &CollisionSoundType::myType); }

  SoundCollisionTypes MyType() const { return myType; }

  SoundCollisionTypes myType = DEFAULT;
};

}  // namespace game
