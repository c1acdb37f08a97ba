#pragma once
// Material: a shader with its property values. Shared materials are assets; a renderer's own
// copy (Renderer::material) is a Material made by `CreateCopy`. Properties are recorded by
// id (Shader::PropertyToID), and by name through the same ids, so that tests can read what
// the game wrote; a property never set reads as 0, the zero vector, a clear colour or no
// texture.
//
// Drawing records only: `SetPass` checks the pass against the shader's pass count, counts
// the call and makes the material current for the immediate drawing of GL (engine/render/gl.h).
//
// Content authors one as an asset:
//
//   type: Material
//   fields: {shader: {asset: Sky}, keywords: [PS_BLEND_CUBE], floats: {_TexBlend: 0},
//            colors: {_Tint: [1, 1, 1, 1]}, vectors: {_Offset: [0, 1, 0, 0]},
//            textures: {_Tex: {asset: DaySky}}, enableInstancing: true}

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/object/object.h"
#include "engine/render/shader.h"
#include "engine/render/shader_property_sheet.h"
#include "engine/render/texture.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class Material final : public Object {
  AERIE_OBJECT(Material, Object)
 public:
  static void Describe(TypeBuilder<Material>& t);

  Material() = default;
  explicit Material(Shader* shader) : shader_(shader) {}
  // A new material with the source's shader, queue, properties, keywords and instancing
  // flag, named "<source name> (Instance)".
  static Material* CreateCopy(const Material& source);

  Shader* shader() const { return shader_.Get(); }
  void SetShader(Shader* shader) { shader_ = shader; }

  // The queue set on the material, or its shader's when it keeps the shader's (-1).
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue < -1 ? -1 : queue; }
  int rawRenderQueue() const { return renderQueue_; }

  void SetFloat(int id, float value) { Sheet().SetFloat(id, value); }
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  float GetFloat(int id) const { return Sheet().GetFloat(id); }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  // Ints are kept as floats, as the engine's materials keep them.
  void SetInt(int id, int value) { Sheet().SetInt(id, value); }
  void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
  int GetInt(int id) const { return Sheet().GetInt(id); }
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
  void SetColor(int id, const Color& value) { Sheet().SetColor(id, value); }
  void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
  Color GetColor(int id) const { return Sheet().GetColor(id); }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  void SetVector(int id, const Vector4& value) { Sheet().SetVector(id, value); }
  void SetVector(std::string_view name, const Vector4& value) { SetVector(Shader::PropertyToID(name), value); }
  Vector4 GetVector(int id) const { return Sheet().GetVector(id); }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  void SetTexture(int id, Texture* texture) { Sheet().SetTexture(id, texture); }
  void SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }
  Texture* GetTexture(int id) const { return Sheet().GetTexture(id); }
  Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const { return Sheet().Has(id); }
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

  // The main colour ("_Color") and main texture ("_MainTex").
  Color color() const { return GetColor(kColorName); }
  void SetColor(const Color& value) { SetColor(kColorName, value); }
  Texture* mainTexture() const { return GetTexture(kMainTexName); }
  void SetMainTexture(Texture* texture) { SetTexture(kMainTexName, texture); }
  static constexpr std::string_view kColorName = "_Color";
  static constexpr std::string_view kMainTexName = "_MainTex";

  // Every value as it stands (a draw's snapshot copies these).
  const ShaderPropertySheet& properties() const { return Sheet(); }

  // Every float and colour becomes the interpolation from `start`'s value to `end`'s by t
  // (clamped to 0..1); vectors, textures and keywords stay as they are.
  void Lerp(const Material& start, const Material& end, float t);
  // Takes every property value and keyword of `source` (not its shader or queue).
  void CopyPropertiesFromMaterial(const Material& source);

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& keywords() const { return keywords_; }

  bool enableInstancing() const { return enableInstancing_; }
  void SetEnableInstancing(bool value) { enableInstancing_ = value; }

  // The shader's passes (1 without a shader).
  int passCount() const;
  // Activates a pass for immediate drawing: false, with an error, for a pass the shader does
  // not have. Counted, and the material with its values becomes GL's current one.
  bool SetPass(int pass);
  int setPassCount() const { return setPassCount_; }
  // The pass of the last successful SetPass; -1 before any.
  int lastPass() const { return lastPass_; }

 private:
  // The authored property maps are taken into the sheet on first use.
  ShaderPropertySheet& Sheet() const;

  Ref<Shader> shader_;
  int renderQueue_ = -1;
  mutable ShaderPropertySheet sheet_;
  std::vector<std::string> keywords_;
  bool enableInstancing_ = false;
  int setPassCount_ = 0;
  int lastPass_ = -1;
  // As authored; emptied into `sheet_` on first use.
  mutable std::map<std::string, float> authoredFloats_;
  mutable std::map<std::string, Color> authoredColors_;
  mutable std::map<std::string, Vector4> authoredVectors_;
  mutable std::map<std::string, Ref<Texture>> authoredTextures_;
  mutable bool authoredTaken_ = false;
};

}  // namespace engine
