#pragma once
// Cubemap: a texture of six square faces, kept on the CPU like Texture2D: pixels are set and
// read per face (coordinates clamp to the face's edge), `Apply` counts uploads. Reflection
// probes render into cube render textures; code copies those into a Cubemap with
// Graphics::CopyTexture, which is recorded (no pixels move).

#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"

namespace engine {

enum class CubemapFace {
  Unknown = -1,
  PositiveX = 0,
  NegativeX = 1,
  PositiveY = 2,
  NegativeY = 3,
  PositiveZ = 4,
  NegativeZ = 5
};

class Cubemap final : public Texture {
  AERIE_OBJECT(Cubemap, Texture)
 public:
  static void Describe(TypeBuilder<Cubemap>& t);

  static constexpr int kFaceCount = 6;

  Cubemap() = default;
  // Faces of `width` × `width` pixels (a negative size counts as 0), every pixel clear.
  Cubemap(int width, TextureFormat format, bool mipChain);

  int width() const override { return size_; }
  int height() const override { return size_; }
  TextureDimension dimension() const override { return TextureDimension::Cube; }
  int mipmapCount() const override;
  TextureFormat format() const { return format_; }

  // A face outside PositiveX..NegativeZ is refused with an error (reads answer clear).
  Color GetPixel(CubemapFace face, int x, int y) const;
  void SetPixel(CubemapFace face, int x, int y, const Color& color);

  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int applyCount() const { return applyCount_; }
  bool isReadable() const { return readable_; }

 private:
  // The slot of a pixel, or -1 (with an error) for a bad face or an unreadable cube map.
  int Slot(CubemapFace face, int x, int y, const char* what) const;

  int size_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mipChain_ = true;
  bool readable_ = true;
  int applyCount_ = 0;
  mutable std::vector<Color> pixels_;  // face by face; made on first pixel access
};

}  // namespace engine
