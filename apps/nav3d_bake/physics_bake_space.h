#pragma once
// The bake's view of a loaded scene: how much of a cube the non-trigger colliders on a set of
// layers fill. A cube no such collider overlaps is free; one that lies wholly inside a single
// collider with an exact inside test (box, sphere, capsule, convex mesh: all eight corners
// inside) is solid; anything else is partly blocked and gets split further (concave meshes and
// terrain are never taken as holding a cube whole, so cubes under them split down to the
// finest level and count as blocked there).

#include <cstdint>
#include <vector>

#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"

namespace engine {
class Collider;
}

namespace nav3d_bake {

class PhysicsBakeSpace : public game::nav3d::BakeSpace {
 public:
  explicit PhysicsBakeSpace(int32_t layerMask);
  game::nav3d::CubeSpace Classify(engine::Vector3 centre, float halfExtent) const override;

 private:
  int32_t layerMask_;
  mutable std::vector<engine::Collider*> hits_;
};

}  // namespace nav3d_bake
