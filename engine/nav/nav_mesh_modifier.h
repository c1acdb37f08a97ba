#pragma once
// NavMeshModifier: changes how the colliders of its object and of the objects below it go
// into navigation meshes (the nearest modifier up the hierarchy decides): `ignoreFromBuild`
// leaves them out; `overrideArea` gives their surface `area` (0 to 15) in place of the
// surface's default area.

#include "engine/object/behaviour.h"

namespace engine {

class NavMeshModifier : public Behaviour {
  AERIE_COMPONENT(NavMeshModifier, Behaviour)

 public:
  static void Describe(TypeBuilder<NavMeshModifier>& t);

  bool overrideArea() const { return overrideArea_; }
  void SetOverrideArea(bool value) { overrideArea_ = value; }
  int area() const { return area_; }
  void SetArea(int area) { area_ = area; }
  bool ignoreFromBuild() const { return ignoreFromBuild_; }
  void SetIgnoreFromBuild(bool value) { ignoreFromBuild_ = value; }

 private:
  bool overrideArea_ = false;
  int area_ = 0;
  bool ignoreFromBuild_ = false;
};

}  // namespace engine
