#pragma once
// BirdMaterialSet: the body and feather materials a piece of gear in the MATERIALS socket puts
// on the bird, one entry per body: entry 0 for the grown bird, entry 1 for the hatchling.

#include <vector>

#include "engine/object/type_info.h"
#include "engine/render/material.h"
#include "engine/scene/scriptable_object.h"

namespace game {

class BirdMaterialSet : public engine::ScriptableObject {
  AERIE_OBJECT(BirdMaterialSet, engine::ScriptableObject)

 public:
  struct MaterialSetForBody {
    AERIE_STRUCT(MaterialSetForBody)
    static void Describe(engine::TypeBuilder<MaterialSetForBody>& t) {
      t.Field("bodyMaterials", &MaterialSetForBody::bodyMaterials);
      t.Field("feathersMaterials", &MaterialSetForBody::feathersMaterials);
    }

    std::vector<engine::Ref<engine::Material>> bodyMaterials;
    std::vector<engine::Ref<engine::Material>> feathersMaterials;
  };

  static void Describe(engine::TypeBuilder<BirdMaterialSet>& t) { t.Field("bodySets", &BirdMaterialSet::bodySets); }

  std::vector<MaterialSetForBody> bodySets;
};

}  // namespace game
