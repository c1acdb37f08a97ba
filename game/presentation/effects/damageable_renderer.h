#pragma once
// DamageableRenderer: feeds a damage amount ("_Damaged", 0 to 1) and a buff colour
// ("_BuffColor") to every material slot of a renderer through a property block. The damage
// model and the bird's brain call it.

#include <limits>

#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"

namespace game {

class DamageableRenderer : public engine::Behaviour {
  AERIE_COMPONENT(DamageableRenderer, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<DamageableRenderer>& t);

  // "_Damaged" = clamp01(value) in every slot; nothing when `value` equals the last value set.
  void SetPercent(float value);
  // "_BuffColor" in every slot, on every call.
  void SetBuffColor(const engine::Color& color);

  engine::Ref<engine::Renderer> rend;

  static int damagedId();
  static int buffColorId();

 protected:
  void Awake() override;

 private:
  int slotCount_ = 0;
  engine::MaterialPropertyBlock block_;
  float prevValue_ = std::numeric_limits<float>::lowest();
};

}  // namespace game
