#pragma once
// SkinnedMeshRenderer: a renderer that draws a mesh deformed by bones (the bird, the hands).
// It names its mesh itself rather than through a mesh filter. No bones are modelled here.
//
//   - type: SkinnedMeshRenderer
//     fields: {sharedMesh: {asset: BirdBody}, sharedMaterials: [{asset: Feathers}]}

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
  AERIE_COMPONENT(SkinnedMeshRenderer, Renderer)
 public:
  static void Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh_);
  }

  // The mesh asset (none when unset or destroyed).
  Mesh* sharedMesh() const { return sharedMesh_.Get(); }
  void SetSharedMesh(Mesh* mesh) { sharedMesh_ = mesh; }

 private:
  Ref<Mesh> sharedMesh_;
};

}  // namespace engine
