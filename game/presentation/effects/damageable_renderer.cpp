/*
 * Shows damage and buff colour on a renderer by writing shader properties into the property block
 * of its material slots. Awake caches the slot count that both setters loop over, so slots added
 * later are not reached. Without a renderer the setters write nothing.
 */
#include "game/presentation/effects/damageable_renderer.h"

#include "engine/math/mathf.h"
#include "engine/render/shader.h"

namespace game {

void DamageableRenderer::Describe(engine::TypeBuilder<DamageableRenderer>& t) {
  t.Field("rend", &DamageableRenderer::rend);
}

int DamageableRenderer::damagedId() {
  static const int id = engine::Shader::PropertyToID("_Damaged");
  return id;
}

int DamageableRenderer::buffColorId() {
  static const int id = engine::Shader::PropertyToID("_BuffColor");
  return id;
}

void DamageableRenderer::Awake() {
  if (engine::Renderer* r = rend.Get()) slotCount_ = r->materialCount();
}

void DamageableRenderer::SetPercent(float value) {
  if (value == prevValue_) return;
  prevValue_ = value;
  engine::Renderer* r = rend.Get();
  if (r == nullptr) return;
  for (int i = 0; i < slotCount_; ++i) {
    // Reading the slot's block first keeps its other properties, such as the buff colour, when the
    // block is written back.
    r->GetPropertyBlock(block_, i);
    block_.SetFloat(damagedId(), engine::Mathf::Clamp01(value));
    r->SetPropertyBlock(block_, i);
  }
}

void DamageableRenderer::SetBuffColor(const engine::Color& color) {
  engine::Renderer* r = rend.Get();
  if (r == nullptr) return;
  for (int i = 0; i < slotCount_; ++i) {
    r->GetPropertyBlock(block_, i);
    block_.SetColor(buffColorId(), color);
    r->SetPropertyBlock(block_, i);
  }
}

}  // namespace game
