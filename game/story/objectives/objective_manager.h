#pragma once
// The minimal objective manager that the scene triggers and the farm plots ask: which
// objectives are loaded and which are complete. The quests subsystem replaces it with the
// saved objective states.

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
  // The objective is in the loaded set (false for an empty one).
  bool IsObjectiveLoaded(const ObjectiveDefinition* od) const { return od != nullptr && loaded.count(od) > 0; }
  void CompleteObjective(const ObjectiveDefinition* od) {
    if (od != nullptr) complete.insert(od);
  }

  std::set<const ObjectiveDefinition*> complete;
  std::set<const ObjectiveDefinition*> loaded;
};

}  // namespace game
