#pragma once
// The minimal gamepad look: the owners near which gamepad turning slows down (aim adhesion).
// The player subsystem replaces it with the gamepad turning.

#include <algorithm>
#include <vector>

#include "engine/object/world.h"

namespace game {

class GamepadLook {
 public:
  // Owners of aim adhesion; no duplicates. Turning slows down near them while any is listed.
  static void AddAdhesionObject(const void* owner) {
    if (std::find(adhesionObjects.begin(), adhesionObjects.end(), owner) == adhesionObjects.end())
      adhesionObjects.push_back(owner);
  }
  static void RemoveAdhesionObject(const void* owner) { std::erase(adhesionObjects, owner); }
  static bool HasAdhesion() { return !adhesionObjects.empty(); }
  static inline std::vector<const void*> adhesionObjects;
  // The owners belong to the engine world: its reset lets the look go.
  static inline const int resetHook = engine::World::AddResetHook([] { adhesionObjects.clear(); });
};

}  // namespace game
