#pragma once
// NavMeshSurface: asks for a navigation mesh of one agent type over its scene. When the scene
// loads, the mesh takes the scene's solid colliders (no triggers, none riding on a body that
// is not kinematic) on the surface's layers, active or not, in creation order; their surface
// is of `defaultArea` unless a NavMeshModifier says otherwise. The mesh is built then, not
// baked: see NavMeshBuilder.
//
// Authored fields: agentTypeID (an agent type of the navigation settings), layerMask (layers
// whose colliders count, all by default), defaultArea (0 to 15; area 1 leaves the colliders
// out of the walkable surface but lets them block).

#include "engine/object/behaviour.h"

namespace engine {

class NavMeshSurface : public Behaviour {
  AERIE_COMPONENT(NavMeshSurface, Behaviour)

 public:
  static void Describe(TypeBuilder<NavMeshSurface>& t);

  int agentTypeID() const { return agentTypeID_; }
  void SetAgentTypeID(int id) { agentTypeID_ = id; }
  int layerMask() const { return layerMask_; }
  void SetLayerMask(int mask) { layerMask_ = mask; }
  int defaultArea() const { return defaultArea_; }
  void SetDefaultArea(int area) { defaultArea_ = area; }

 private:
  int agentTypeID_ = 0;
  int layerMask_ = -1;
  int defaultArea_ = 0;
};

}  // namespace engine
