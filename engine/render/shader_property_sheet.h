#pragma once
// ShaderPropertySheet: shader property values by property id (Shader::PropertyToID), one
// list per kind (floats, colours, vectors, textures). Materials, property blocks and the
// recorded draw calls keep their values in one.
//
// Ints are kept as floats, as the engine's materials and property blocks keep them: SetInt(5)
// reads back as the float 5 and GetInt truncates the float. Colours and vectors are kinds of
// their own: a property set as a colour is not a vector.
//
// Copying a sheet into another reuses the other's storage, so a sheet copied every frame
// (a draw's snapshot of its material) allocates nothing once it has held as many values.

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/object/object.h"

namespace engine {

class Texture;

class ShaderPropertySheet {
 public:
  template <typename T>
  struct Entry {
    int id = 0;
    T value{};
  };

  void SetFloat(int id, float value) { Put(floats_, id, value); }
  float GetFloat(int id) const;
  void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  void SetColor(int id, const Color& value) { Put(colors_, id, value); }
  Color GetColor(int id) const;
  void SetVector(int id, const Vector4& value) { Put(vectors_, id, value); }
  Vector4 GetVector(int id) const;
  // Null clears the value (the property stays set, to none); a destroyed texture reads as none.
  void SetTexture(int id, Texture* texture);
  Texture* GetTexture(int id) const;

  bool HasFloat(int id) const { return Find(floats_, id) != nullptr; }
  bool HasColor(int id) const { return Find(colors_, id) != nullptr; }
  bool HasVector(int id) const { return Find(vectors_, id) != nullptr; }
  bool HasTexture(int id) const { return Find(textures_, id) != nullptr; }
  // Set as any kind.
  bool Has(int id) const { return HasFloat(id) || HasColor(id) || HasVector(id) || HasTexture(id); }

  bool empty() const { return floats_.empty() && colors_.empty() && vectors_.empty() && textures_.empty(); }
  // Forgets every value (the storage stays for the next values).
  void Clear();

  // Every float and colour set in `a` or `b` becomes the interpolation from a's value to b's
  // by t (clamped to 0..1); a value missing on one side counts as 0 (clear for colours).
  // Vectors and textures are left alone, as the engine's material blend does.
  void Lerp(const ShaderPropertySheet& a, const ShaderPropertySheet& b, float t);

  // The values in the order they were first set.
  const std::vector<Entry<float>>& floats() const { return floats_; }
  const std::vector<Entry<Color>>& colors() const { return colors_; }
  const std::vector<Entry<Vector4>>& vectors() const { return vectors_; }
  const std::vector<Entry<Ref<Texture>>>& textures() const { return textures_; }

 private:
  template <typename T>
  static const T* Find(const std::vector<Entry<T>>& list, int id) {
    for (const auto& e : list) {
      if (e.id == id) return &e.value;
    }
    return nullptr;
  }
  template <typename T>
  static void Put(std::vector<Entry<T>>& list, int id, const T& value) {
    for (auto& e : list) {
      if (e.id == id) {
        e.value = value;
        return;
      }
    }
    list.push_back(Entry<T>{id, value});
  }

  std::vector<Entry<float>> floats_;
  std::vector<Entry<Color>> colors_;
  std::vector<Entry<Vector4>> vectors_;
  std::vector<Entry<Ref<Texture>>> textures_;
};

}  // namespace engine
