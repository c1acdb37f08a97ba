#pragma once
// CustomBuildOptionsRef: the scene component that installs the build-options asset when it
// is created (the first one created wins).

#include "engine/object/behaviour.h"
#include "game/core/options/custom_build_options.h"

namespace game {

class CustomBuildOptionsRef : public engine::Behaviour {
  AERIE_COMPONENT(CustomBuildOptionsRef, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<CustomBuildOptionsRef>& t) {
    t.Field("customBuildOptions", &CustomBuildOptionsRef::customBuildOptions);
  }

  engine::Ref<CustomBuildOptions> customBuildOptions;

 protected:
  void Awake() override { CustomBuildOptions::SetInstance(customBuildOptions.Get()); }
};

}  // namespace game
