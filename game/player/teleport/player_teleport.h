#pragma once
// The minimal teleport that the menu flow immobilises and the raycast ordering service steps.
// The player subsystem replaces it with the teleport tool.

#include <algorithm>
#include <vector>

#include "engine/object/world.h"

namespace game {

class PlayerTeleport {
 public:
  // Owners that forbid teleport movement; with addCage also shown as a cage.
  static void AddImmobilizingObject(const void* owner, bool addCage) {
    if (std::find(immobilizers.begin(), immobilizers.end(), owner) == immobilizers.end()) immobilizers.push_back(owner);
    if (addCage && std::find(cages.begin(), cages.end(), owner) == cages.end()) cages.push_back(owner);
  }
  // Harmless for an owner in no set.
  static void RemoveImmobilizingObject(const void* owner) {
    std::erase(immobilizers, owner);
    std::erase(cages, owner);
  }
  static bool Immobilized() { return !immobilizers.empty(); }
  static inline std::vector<const void*> immobilizers;
  static inline std::vector<const void*> cages;
  // The owners belong to the engine world: its reset lets the teleport go.
  static inline const int resetHook = engine::World::AddResetHook([] {
    immobilizers.clear();
    cages.clear();
  });

  // The teleport's per-frame step.
  virtual ~PlayerTeleport() = default;
  virtual void DoUpdate() {}
};

}  // namespace game
