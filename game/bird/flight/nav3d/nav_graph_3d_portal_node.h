#pragma once
// NavGraph3DPortalNode: a small box placed by hand at a narrow passage (a window, a doorway)
// for the cube graph to route the bird through. The baker makes one portal node of it, files
// it under every root cube its box touches, links it to the free cubes it touches and to the
// portals it lists, and records the node index it gave it.

#include <cstdint>
#include <vector>

#include "engine/object/behaviour.h"

namespace game {

class NavGraph3DPortalNode : public engine::Behaviour {
  AERIE_COMPONENT(NavGraph3DPortalNode, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<NavGraph3DPortalNode>& t) {
    t.Field("halfExtent", &NavGraph3DPortalNode::halfExtent);
    t.Field("connections", &NavGraph3DPortalNode::connections);
    t.Field("NodeIndex", &NavGraph3DPortalNode::NodeIndex);
  }

  float halfExtent = 0.5f;
  std::vector<engine::Ref<NavGraph3DPortalNode>> connections;
  int32_t NodeIndex = -1;  // given by the baker
};

}  // namespace game
