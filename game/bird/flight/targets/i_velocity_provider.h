#pragma once
// The current world velocity of a moving target, read when a drop is aimed to lead it.

#include "engine/math/vector3.h"

namespace game {

class IVelocityProvider {
 public:
  virtual ~IVelocityProvider() = default;
  virtual engine::Vector3 Velocity() const = 0;
};

}  // namespace game
