#pragma once
// Mesh: a mesh asset. No vertices are kept here; a mesh carries its name and its number of
// submeshes (the parts drawn with one material slot each), which is what code that draws a
// renderer again (an outline pass) needs to know. A negative authored count reads as 0.
//
// Content authors one as an asset:
//
//   type: Mesh
//   fields: {subMeshCount: 3}

#include <algorithm>

#include "engine/object/object.h"

namespace engine {

class Mesh final : public Object {
  AERIE_OBJECT(Mesh, Object)
 public:
  static void Describe(TypeBuilder<Mesh>& t) { t.Field("subMeshCount", &Mesh::subMeshCount_); }

  int subMeshCount() const { return std::max(subMeshCount_, 0); }
  void SetSubMeshCount(int count) { subMeshCount_ = count; }

 private:
  int subMeshCount_ = 1;
};

}  // namespace engine
