#include "engine/render/material.h"

#include <algorithm>

namespace engine {

void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("shader", &Material::shader_);
  t.Field("renderQueue", &Material::renderQueue_);
  t.Field("keywords", &Material::keywords_);
}

Material* Material::CreateCopy(const Material& source) {
  auto* m = new Material(source.shader());
  m->SetName(source.name() + " (Instance)");
  m->renderQueue_ = source.renderQueue_;
  m->floats_ = source.floats_;
  m->colors_ = source.colors_;
  m->vectors_ = source.vectors_;
  m->keywords_ = source.keywords_;
  return m;
}

int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  const Shader* s = shader();
  return s != nullptr ? s->renderQueue() : Shader::kGeometryQueue;
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : 0.0f;
}

Color Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it != colors_.end() ? it->second : Color(0, 0, 0, 0);
}

Vector4 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it != vectors_.end() ? it->second : Vector4();
}

bool Material::HasProperty(std::string_view name) const {
  return floats_.find(name) != floats_.end() || colors_.find(name) != colors_.end() ||
         vectors_.find(name) != vectors_.end();
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
