/*
 * Keeps a shader reference together with property values, keywords and a render queue, and copies
 * or blends them between materials. Property values live in one sheet that is reached through
 * Sheet(), which first moves in whatever content authored. Queue and pass count are asked of the
 * shader when needed, with fallbacks when there is none.
 */
#include "engine/render/material.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/gl.h"

namespace engine {

void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("shader", &Material::shader_);
  t.Field("renderQueue", &Material::renderQueue_);
  t.Field("keywords", &Material::keywords_);
  t.Field("enableInstancing", &Material::enableInstancing_);
  t.Field("floats", &Material::authoredFloats_);
  t.Field("colors", &Material::authoredColors_);
  t.Field("vectors", &Material::authoredVectors_);
  t.Field("textures", &Material::authoredTextures_);
}

// Setters come through here too, so authored values are in the sheet before code writes its own
// and cannot overwrite them later. The members are mutable because const getters can trigger the
// move.
ShaderPropertySheet& Material::Sheet() const {
  if (!authoredTaken_) {
    authoredTaken_ = true;
    for (const auto& [name, v] : authoredFloats_) sheet_.SetFloat(Shader::PropertyToID(name), v);
    for (const auto& [name, v] : authoredColors_) sheet_.SetColor(Shader::PropertyToID(name), v);
    for (const auto& [name, v] : authoredVectors_) sheet_.SetVector(Shader::PropertyToID(name), v);
    for (const auto& [name, v] : authoredTextures_) sheet_.SetTexture(Shader::PropertyToID(name), v.Get());
    authoredFloats_.clear();
    authoredColors_.clear();
    authoredVectors_.clear();
    authoredTextures_.clear();
  }
  return sheet_;
}

Material* Material::CreateCopy(const Material& source) {
  auto* m = new Material(source.shader());
  m->SetName(source.name() + " (Instance)");
  m->renderQueue_ = source.renderQueue_;
  // Sheet() on both sides brings in the source's authored values even if nothing has read them
  // yet.
  m->Sheet() = source.Sheet();
  m->keywords_ = source.keywords_;
  m->enableInstancing_ = source.enableInstancing_;
  return m;
}

int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  const Shader* s = shader();
  return s != nullptr ? s->renderQueue() : Shader::kGeometryQueue;
}

void Material::Lerp(const Material& start, const Material& end, float t) {
  Sheet().Lerp(start.Sheet(), end.Sheet(), t);
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
  if (&source == this) return;
  Sheet() = source.Sheet();
  keywords_ = source.keywords_;
}

void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps an enabled keyword from being added twice.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

int Material::passCount() const {
  const Shader* s = shader();
  return s != nullptr ? s->passCount() : 1;
}

bool Material::SetPass(int pass) {
  // With 2 passes, 0 and 1 are valid. A refused pass leaves the counter, the last pass and GL's
  // current material untouched.
  if (pass < 0 || pass >= passCount()) {
    Debug::LogError(fmt::format("Material '{}': pass {} does not exist (the shader has {})", name(), pass, passCount()),
                    this);
    return false;
  }
  ++setPassCount_;
  lastPass_ = pass;
  GL::SetCurrentPass(this, pass);
  return true;
}

}  // namespace engine
