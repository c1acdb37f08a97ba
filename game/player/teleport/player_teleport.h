#pragma once
// The minimal teleport that the menu flow and timelines immobilise and the raycast ordering
// service steps, with its move events. The player subsystem replaces it with the teleport
// tool.

#include <algorithm>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"

namespace game {

class PlayerTeleport {
 public:
  // Owners that forbid teleport movement; with addCage also shown as a cage. Turning stays
  // allowed.
  static void AddImmobilizingObject(const void* owner, bool addCage) {
    AddOnce(immobilizers, owner);
    if (addCage) AddOnce(cages, owner);
  }
  // Owners that forbid teleport movement, aiming and turning.
  static void AddFullyImmobilizingObject(const void* owner) { AddOnce(fullImmobilizers, owner); }
  // Takes the owner out of every set; harmless for an owner in none.
  static void RemoveImmobilizingObject(const void* owner) {
    std::erase(immobilizers, owner);
    std::erase(fullImmobilizers, owner);
    std::erase(cages, owner);
  }
  static bool Immobilized() { return !immobilizers.empty() || !fullImmobilizers.empty(); }
  // Turning is forbidden too.
  static bool FullyImmobilized() { return !fullImmobilizers.empty(); }
  static inline std::vector<const void*> immobilizers;
  static inline std::vector<const void*> fullImmobilizers;
  static inline std::vector<const void*> cages;
  // Raised when any move (or snap turn) starts, and when the move or turn has finished.
  static inline engine::CallbackList<> OnTeleport;
  static inline engine::CallbackList<> OnTeleportEnd;
  // The owners and listeners belong to the engine world: its reset lets the teleport go.
  static inline const int resetHook = engine::World::AddResetHook([] {
    immobilizers.clear();
    fullImmobilizers.clear();
    cages.clear();
    OnTeleport.Clear();
    OnTeleportEnd.Clear();
  });

  // The teleport's per-frame step.
  virtual ~PlayerTeleport() = default;
  virtual void DoUpdate() {}

 private:
  static void AddOnce(std::vector<const void*>& set, const void* owner) {
    if (std::find(set.begin(), set.end(), owner) == set.end()) set.push_back(owner);
  }
};

}  // namespace game
