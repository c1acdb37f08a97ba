#pragma once
// MaterialPropertyBlock: shader property values that a renderer draws with on top of its
// materials' own, without making a copy of any material. Code fills a block and hands it to
// Renderer::SetPropertyBlock, for the whole renderer or for one material slot; the renderer
// keeps a copy of the values, so the block can be reused for the next renderer.
//
// A plain value (not an engine object): make one and keep it, as a member. Properties go by
// id (Shader::PropertyToID) or by name; reading a property never set answers 0, the zero
// vector, a clear colour or no texture. Ints are kept as floats (see ShaderPropertySheet).

#include <string_view>

#include "engine/render/shader.h"
#include "engine/render/shader_property_sheet.h"

namespace engine {

class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value) { sheet_.SetFloat(id, value); }
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  float GetFloat(int id) const { return sheet_.GetFloat(id); }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }

  void SetInt(int id, int value) { sheet_.SetInt(id, value); }
  void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
  int GetInt(int id) const { return sheet_.GetInt(id); }
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }

  void SetColor(int id, const Color& value) { sheet_.SetColor(id, value); }
  void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
  Color GetColor(int id) const { return sheet_.GetColor(id); }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }

  void SetVector(int id, const Vector4& value) { sheet_.SetVector(id, value); }
  void SetVector(std::string_view name, const Vector4& value) { SetVector(Shader::PropertyToID(name), value); }
  Vector4 GetVector(int id) const { return sheet_.GetVector(id); }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }

  void SetTexture(int id, Texture* texture) { sheet_.SetTexture(id, texture); }
  void SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }
  Texture* GetTexture(int id) const { return sheet_.GetTexture(id); }
  Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

  bool HasProperty(int id) const { return sheet_.Has(id); }
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasFloat(int id) const { return sheet_.HasFloat(id); }
  bool HasColor(int id) const { return sheet_.HasColor(id); }
  bool HasVector(int id) const { return sheet_.HasVector(id); }
  bool HasTexture(int id) const { return sheet_.HasTexture(id); }

  void Clear() { sheet_.Clear(); }
  bool isEmpty() const { return sheet_.empty(); }

  const ShaderPropertySheet& values() const { return sheet_; }
  ShaderPropertySheet& values() { return sheet_; }

 private:
  ShaderPropertySheet sheet_;
};

}  // namespace engine
