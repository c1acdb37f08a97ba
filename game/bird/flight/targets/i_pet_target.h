#pragma once
// Something the bird can notice and turn to: food, the whistle, the hands, peck targets,
// stroking, fly targets. The brain ranks them by priority and by distance from the bird's
// vision bone; the perched bird asks whether it may turn towards them.

#include "engine/object/transform.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

class IPetTarget {
 public:
  virtual ~IPetTarget() = default;

  virtual FlyingPetBrain::Priorities Priority() const = 0;
  // The transform the bird looks at and turns to.
  virtual engine::Transform* transform() const = 0;
  // Metres: the bird notices the target within this distance.
  virtual float noticeRange() const = 0;
  // Metres: the bird drops it as its current interest beyond this distance.
  virtual float ignoreRange() const = 0;
  // The perched bird may start a fixed (animated) body turn towards it at once.
  virtual bool AllowImmediateFixedTurn() const = 0;
  // The perched bird may turn its body towards it at all.
  virtual bool AllowTurn() const = 0;
};

}  // namespace game
