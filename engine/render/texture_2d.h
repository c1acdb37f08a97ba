#pragma once
// Texture2D: a 2D texture of RGBA pixels, kept on the CPU where code sets and reads them one
// by one (GetPixel, SetPixel). Pixel (0, 0) is the first of the bottom row; a coordinate
// outside the texture clamps to its edge, for reads and writes alike, as the engine's clamp
// mode does. `Apply` uploads nothing here; it counts the uploads and remembers whether the
// last one rebuilt the mip maps. After an upload that makes it no longer readable, reading or
// writing pixels is refused with an error (the pixels stay as they were) and so is another
// upload.
//
// The pixel format and the mip chain are recorded: a texture with a mip chain (the default,
// as the engine's) has 1 + floor(log2(largest side)) levels.
//
// Content authors one as an asset:
//
//   type: Texture2D
//   fields: {width: 2, height: 1, pixels: [[1, 0, 0, 1], [0, 0, 1, 1]]}   # rows, bottom first
//   fields: {width: 64, height: 64, fill: [0.5, 0.5, 0.5, 1]}              # one colour
//   fields: {width: 64, height: 1, format: 4, mipChain: false, linear: false, wrapMode: 1}
//
// A pixel list that is not width × height long is logged and the texture takes the fill
// colour; a negative size counts as 0.

#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

// The pixel formats, numbered as the engine numbers them.
enum class TextureFormat {
  Alpha8 = 1,
  ARGB4444 = 2,
  RGB24 = 3,
  RGBA32 = 4,
  ARGB32 = 5,
  RGB565 = 7,
  R16 = 9,
  DXT1 = 10,
  DXT5 = 12,
  RGBA4444 = 13,
  BGRA32 = 14,
  RHalf = 15,
  RGHalf = 16,
  RGBAHalf = 17,
  RFloat = 18,
  RGFloat = 19,
  RGBAFloat = 20,
  R8 = 63,
};

class Texture2D final : public Texture {
  AERIE_OBJECT(Texture2D, Texture)
 public:
  static void Describe(TypeBuilder<Texture2D>& t);

  Texture2D() = default;
  // Every pixel clear (all 0).
  Texture2D(int width, int height);
  Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear = false);

  int width() const override { return width_; }
  int height() const override { return height_; }

  // The pixel at (x, y), each coordinate clamped into the texture; clear for an empty texture
  // (where a write does nothing).
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Every pixel, row by row from the bottom; SetPixels refuses (with an error) a list that is
  // not width × height long.
  const std::vector<Color>& GetPixels() const;
  bool SetPixels(std::vector<Color> pixels);
  // Every pixel the one colour.
  void Fill(const Color& color);
  // A new size with every pixel clear.
  void Reinitialize(int width, int height);

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  // Colour data in linear space (no sRGB conversion on sampling).
  bool linear() const { return linear_; }
  int mipmapCount() const override;

  // Uploads the pixels (counted). With `makeNoLongerReadable` the pixels leave the CPU: later
  // pixel access and uploads are refused with an error.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // Uploads so far.
  int applyCount() const { return applyCount_; }
  bool lastApplyUpdatedMipmaps() const { return lastApplyUpdatedMipmaps_; }
  bool isReadable() const { return readable_; }

 private:
  // Authored pixels arrive after construction: the list is brought to the size on first use.
  void EnsurePixels() const;
  // False, with an error naming `what`, once the texture is no longer readable.
  bool CheckReadable(const char* what) const;

  int width_ = 0;
  int height_ = 0;
  Color fill_;
  mutable std::vector<Color> pixels_;
  mutable bool checked_ = false;
  int applyCount_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mipChain_ = true;
  bool linear_ = false;
  bool readable_ = true;
  bool lastApplyUpdatedMipmaps_ = false;
};

}  // namespace engine
