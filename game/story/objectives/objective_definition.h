#pragma once
// The minimal objective definition: an authored asset that names one objective and serves
// only as a key of the objective manager. The quests subsystem replaces it with the objective
// definitions.

#include "engine/scene/scriptable_object.h"

namespace game {

class ObjectiveDefinition : public engine::ScriptableObject {
  AERIE_OBJECT(ObjectiveDefinition, engine::ScriptableObject)

 public:
  static void Describe(engine::TypeBuilder<ObjectiveDefinition>& /*t*/) {}
};

}  // namespace game
