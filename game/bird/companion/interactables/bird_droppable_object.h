#pragma once
// The minimal droppable object: a thing the bird carries and can drop so that it falls onto a
// target, with the kinds of target it is dropped on and the least height it is dropped from.
// The companionship subsystem replaces it with the release itself.

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class BirdDroppableObject : public engine::Behaviour {
  AERIE_COMPONENT(BirdDroppableObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdDroppableObject>& t) {
    t.Field("targetType", &BirdDroppableObject::targetType);
    t.Field("minDropHeight", &BirdDroppableObject::minDropHeight);
  }

  // Stored as plain integers and compared by a bitwise AND. The values are not powers of two:
  // GROUND (3) shares bits with both enemy kinds, and that overlap is how content uses them.
  enum DropTargetType : int32_t { NONE = 0, ENEMYMECHANICAL = 1, ENEMYORGANIC = 2, GROUND = 3, PLAYER = 4 };

  // Whether an object of type `object` is dropped on a target accepting `target`.
  static bool DropsOn(DropTargetType object, DropTargetType target) {
    return (static_cast<int32_t>(object) & static_cast<int32_t>(target)) != 0;
  }

  DropTargetType TargetType() const { return targetType; }
  float MinDropHeight() const { return minDropHeight; }

  DropTargetType targetType = NONE;
  float minDropHeight = 0.0f;
};

}  // namespace game
