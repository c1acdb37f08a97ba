#pragma once
// MaintainBodyOffsetBase: the family of components that keep a body object (the player's body
// and what hangs on it) under the head, facing the way the player faces. Each kind places its
// object in `OnMove`, run in the late stage of every frame, after the head has moved.

#include "engine/object/behaviour.h"

namespace game {

class MaintainBodyOffsetBase : public engine::Behaviour {
  AERIE_COMPONENT(MaintainBodyOffsetBase, engine::Behaviour)

 public:
  virtual void OnMove() {}

 protected:
  void LateUpdate() override { OnMove(); }
};

}  // namespace game
