#pragma once
// Texture: the base of the texture assets (2D textures, render textures, cube maps). It
// knows its size, its kind (dimension), its mip levels and how it is sampled; global shader
// textures and material textures refer to any texture through this base.

#include "engine/object/object.h"

namespace engine {

enum class TextureDimension { Unknown = -1, None = 0, Any = 1, Tex2D = 2, Tex3D = 3, Cube = 4, Tex2DArray = 5 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Object {
  AERIE_OBJECT(Texture, Object)
 public:
  virtual int width() const { return 0; }
  virtual int height() const { return 0; }
  virtual TextureDimension dimension() const { return TextureDimension::Tex2D; }
  // Mip levels, the full-size one included: 1 without mip maps.
  virtual int mipmapCount() const { return 1; }

  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

  // The mip levels of a full chain for a size: 1 + floor(log2(largest side)); 1 for an empty size.
  static int FullMipCount(int width, int height);

 protected:
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  FilterMode filterMode_ = FilterMode::Bilinear;
};

}  // namespace engine
