#pragma once
// Shader: a named shader asset. Nothing is drawn here; a shader only carries its name, the
// render queue that materials using it default to and its number of passes. `Find` looks a
// shader up by its name among the loaded shader assets (content assets of type Shader, or
// ones made by `Create`).
//
// The global shader table is recorded here too: the values every shader may read (floats,
// ints, vectors, vector arrays, colours, textures) and the global keywords, set and read by
// property id or by name. `PropertyToID` gives each name one id for the whole run of the
// program, so ids kept in statics stay right across Worlds; the values and keywords go with
// the World. Reading a value never set answers the engine's default: 0, the zero vector, a
// clear colour (all 0), no texture, an empty array. Each kind has its own slot per id.
//
// A vector array keeps the length it was first set with, as the engine's does: a longer
// array is cut to that length, a shorter one overwrites only its own entries. So an array set
// every frame is copied into the same storage.

#include <span>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/object/object.h"

namespace engine {

class Texture;

class Shader final : public Object {
  AERIE_OBJECT(Shader, Object)
 public:
  static void Describe(TypeBuilder<Shader>& t) {
    t.Field("renderQueue", &Shader::renderQueue_);
    t.Field("passCount", &Shader::passCount_);
  }

  static constexpr int kGeometryQueue = 2000;

  // The first live shader of that exact name, or null.
  static Shader* Find(std::string_view name);
  static Shader* Create(std::string_view name, int renderQueue = kGeometryQueue);

  int renderQueue() const { return renderQueue_; }
  // The passes a material of this shader can activate (Material::SetPass); at least 1.
  int passCount() const { return passCount_ < 1 ? 1 : passCount_; }
  void SetPassCount(int count) { passCount_ = count; }

  // The id of a property (or keyword) name: the same id for the same name for the whole run;
  // ids are never 0.
  static int PropertyToID(std::string_view name);

  static void SetGlobalFloat(int id, float value);
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(int id);
  static float GetGlobalFloat(std::string_view name);

  static void SetGlobalInt(int id, int value);
  static void SetGlobalInt(std::string_view name, int value);
  static int GetGlobalInt(int id);
  static int GetGlobalInt(std::string_view name);

  static void SetGlobalVector(int id, const Vector4& value);
  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static Vector4 GetGlobalVector(int id);
  static Vector4 GetGlobalVector(std::string_view name);

  static void SetGlobalVectorArray(int id, std::span<const Vector4> values);
  static void SetGlobalVectorArray(std::string_view name, std::span<const Vector4> values);
  // The array as it stands (empty when never set); valid until the next set of that array.
  static const std::vector<Vector4>& GetGlobalVectorArray(int id);
  static const std::vector<Vector4>& GetGlobalVectorArray(std::string_view name);

  static void SetGlobalColor(int id, const Color& value);
  static void SetGlobalColor(std::string_view name, const Color& value);
  static Color GetGlobalColor(int id);
  static Color GetGlobalColor(std::string_view name);

  // Null clears the texture; a destroyed texture reads as none.
  static void SetGlobalTexture(int id, Texture* texture);
  static void SetGlobalTexture(std::string_view name, Texture* texture);
  static Texture* GetGlobalTexture(int id);
  static Texture* GetGlobalTexture(std::string_view name);

  static void EnableKeyword(std::string_view keyword);
  static void EnableKeyword(int id);
  static void DisableKeyword(std::string_view keyword);
  static void DisableKeyword(int id);
  static bool IsKeywordEnabled(std::string_view keyword);
  static bool IsKeywordEnabled(int id);

  // Forgets every global value and keyword (the ids stay); run by World::Reset.
  static void ResetGlobals();

 private:
  int renderQueue_ = kGeometryQueue;
  int passCount_ = 1;
};

}  // namespace engine
