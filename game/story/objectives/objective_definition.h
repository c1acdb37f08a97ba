#pragma once
// The minimal objective definition: an authored asset that names one objective and serves
// as a key of the objective manager, which it can start and complete. The quests subsystem
// replaces it with the objective definitions.

#include "engine/scene/scriptable_object.h"
#include "game/story/objectives/objective_manager.h"

namespace game {

class ObjectiveDefinition : public engine::ScriptableObject {
  AERIE_OBJECT(ObjectiveDefinition, engine::ScriptableObject)

 public:
  static void Describe(engine::TypeBuilder<ObjectiveDefinition>& /*t*/) {}

  // Starts the objective: the manager holds it as loaded.
  void LoadObjective() const { ObjectiveManager::instance().loaded.insert(this); }
  void CompleteObjective() const { ObjectiveManager::instance().CompleteObjective(this); }
};

}  // namespace game
