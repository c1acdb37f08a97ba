#pragma once
// Material: a shader with its property values. Shared materials are assets; a renderer's own
// copy (Renderer::material) is a Material made by `CreateCopy`. Properties are recorded by
// name so that tests can read what the game wrote.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/object/object.h"
#include "engine/render/shader.h"

namespace engine {

class Material final : public Object {
  AERIE_OBJECT(Material, Object)
 public:
  static void Describe(TypeBuilder<Material>& t);

  Material() = default;
  explicit Material(Shader* shader) : shader_(shader) {}
  // A new material with the source's shader, queue, properties and keywords, named
  // "<source name> (Instance)".
  static Material* CreateCopy(const Material& source);

  Shader* shader() const { return shader_.Get(); }
  void SetShader(Shader* shader) { shader_ = shader; }

  // The queue set on the material, or its shader's when it keeps the shader's (-1).
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue < -1 ? -1 : queue; }
  int rawRenderQueue() const { return renderQueue_; }

  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  float GetFloat(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value) { colors_[std::string(name)] = value; }
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value) { vectors_[std::string(name)] = value; }
  Vector4 GetVector(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  Ref<Shader> shader_;
  int renderQueue_ = -1;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::vector<std::string> keywords_;
};

}  // namespace engine
