/*
 * Stores and blends values keyed by id, where a missing id reads as zero or null, so only the Has
 * methods tell unset from zero. Put overwrites an existing entry in place and appends otherwise,
 * so an id occurs at most once in a list. Lerp depends on this when it writes into a sheet it is
 * also iterating.
 */
#include "engine/render/shader_property_sheet.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/texture.h"

namespace engine {

float ShaderPropertySheet::GetFloat(int id) const {
  const float* v = Find(floats_, id);
  return v != nullptr ? *v : 0.0f;
}

Color ShaderPropertySheet::GetColor(int id) const {
  const Color* v = Find(colors_, id);
  return v != nullptr ? *v : Color(0, 0, 0, 0);
}

Vector4 ShaderPropertySheet::GetVector(int id) const {
  const Vector4* v = Find(vectors_, id);
  return v != nullptr ? *v : Vector4();
}

void ShaderPropertySheet::SetTexture(int id, Texture* texture) { Put(textures_, id, Ref<Texture>(texture)); }

Texture* ShaderPropertySheet::GetTexture(int id) const {
  const Ref<Texture>* v = Find(textures_, id);
  return v != nullptr ? v->Get() : nullptr;
}

void ShaderPropertySheet::Clear() {
  floats_.clear();
  colors_.clear();
  vectors_.clear();
  textures_.clear();
}

void ShaderPropertySheet::Lerp(const ShaderPropertySheet& a, const ShaderPropertySheet& b, float t) {
  t = Mathf::Clamp01(t);
  // Reading both sides before writing: `a` or `b` may be this sheet.
  for (const auto& e : a.floats_) {
    // An id missing from b reads as 0: the value 4 at t = 0.25 becomes 4 + (0 - 4) * 0.25 = 3.
    const float to = b.GetFloat(e.id);
    SetFloat(e.id, e.value + (to - e.value) * t);
  }
  for (const auto& e : b.floats_) {
    // Ids in a were blended above. When this sheet is b, the check also stops those results from
    // being scaled by t again.
    if (!a.HasFloat(e.id)) SetFloat(e.id, e.value * t);
  }
  for (const auto& e : a.colors_) {
    const Color to = b.GetColor(e.id);
    SetColor(e.id, Color::LerpUnclamped(e.value, to, t));
  }
  for (const auto& e : b.colors_) {
    if (!a.HasColor(e.id)) SetColor(e.id, Color::LerpUnclamped(Color(0, 0, 0, 0), e.value, t));
  }
}

}  // namespace engine
