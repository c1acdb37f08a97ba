#pragma once
// The minimal objective manager that the scene triggers ask. The quests subsystem replaces it
// with the saved objective states.

#include <set>

namespace game {

class ObjectiveDefinition;

class ObjectiveManager {
 public:
  enum ObjectiveState { INCOMPLETE = 0, COMPLETE = 1, FAILED = 2 };

  static ObjectiveManager& instance() {
    static ObjectiveManager manager;
    return manager;
  }
  // False for an empty objective.
  static bool IsObjectiveComplete(const ObjectiveDefinition* od) {
    return od != nullptr && instance().complete.count(od) > 0;
  }
  // INCOMPLETE for an objective the manager holds nothing of (and for an empty one).
  static ObjectiveState GetObjectiveState(const ObjectiveDefinition* od) {
    return IsObjectiveComplete(od) ? COMPLETE : INCOMPLETE;
  }
  void CompleteObjective(const ObjectiveDefinition* od) {
    if (od != nullptr) complete.insert(od);
  }

  std::set<const ObjectiveDefinition*> complete;
};

}  // namespace game
