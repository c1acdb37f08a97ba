#pragma once
// Scratch buffers shared by the whole game on the main thread, for queries that must not
// allocate. A user fills one and empties it again within a single call.

#include <array>
#include <string>
#include <vector>

#include "engine/physics/raycast_hit.h"
#include "engine/routine/routine.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Preallocations {
 public:
  static Preallocations& instance();

  std::array<engine::Collider*, 16> colliderArray{};
  std::array<engine::RaycastHit, 16> raycastHitArray{};
  std::vector<engine::GameObject*> gameObjectList;
  std::string stringFast256;
  // The end-of-frame wait shared by routines.
  engine::WaitForEndOfFrame EndOfFrame;

  static std::vector<engine::GameObject*>& GameObjectList() { return instance().gameObjectList; }

 private:
  Preallocations();
};

}  // namespace game
