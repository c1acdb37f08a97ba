#pragma once
// MeshFilter: names the mesh that the plain renderer beside it draws.
//
//   - type: MeshFilter
//     fields: {sharedMesh: {asset: Rock}}

#include "engine/object/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter final : public Component {
  AERIE_COMPONENT(MeshFilter, Component)
 public:
  static void Describe(TypeBuilder<MeshFilter>& t) { t.Field("sharedMesh", &MeshFilter::sharedMesh_); }

  // The mesh asset (none when unset or destroyed).
  Mesh* sharedMesh() const { return sharedMesh_.Get(); }
  void SetSharedMesh(Mesh* mesh) { sharedMesh_ = mesh; }

 private:
  Ref<Mesh> sharedMesh_;
};

}  // namespace engine
