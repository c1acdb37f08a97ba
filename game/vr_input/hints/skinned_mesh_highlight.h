#pragma once
// SkinnedMeshHighlight: the outline highlight on skinned renderers (the bird, creatures); it
// is a mesh highlight, which takes a skinned renderer's own mesh.

#include "game/vr_input/hints/mesh_highlight.h"

namespace game {

class SkinnedMeshHighlight : public MeshHighlight {
  AERIE_COMPONENT(SkinnedMeshHighlight, MeshHighlight)
};

}  // namespace game
