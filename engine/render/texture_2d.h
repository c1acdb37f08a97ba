#pragma once
// Texture2D: a 2D texture of RGBA pixels, kept on the CPU where code sets and reads them one
// by one (GetPixel, SetPixel). Pixel (0, 0) is the first of the bottom row; a coordinate
// outside the texture clamps to its edge, for reads and writes alike, as the engine's clamp
// mode does. `Apply` uploads nothing here; it only counts.
//
// Content authors one as an asset:
//
//   type: Texture2D
//   fields: {width: 2, height: 1, pixels: [[1, 0, 0, 1], [0, 0, 1, 1]]}   # rows, bottom first
//   fields: {width: 64, height: 64, fill: [0.5, 0.5, 0.5, 1]}              # one colour
//
// A pixel list that is not width × height long is logged and the texture takes the fill
// colour; a negative size counts as 0.

#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class Texture2D final : public Texture {
  AERIE_OBJECT(Texture2D, Texture)
 public:
  static void Describe(TypeBuilder<Texture2D>& t);

  Texture2D() = default;
  // Every pixel clear (all 0).
  Texture2D(int width, int height);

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

  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }

 private:
  // Authored pixels arrive after construction: the list is brought to the size on first use.
  void EnsurePixels() const;

  int width_ = 0;
  int height_ = 0;
  Color fill_;
  mutable std::vector<Color> pixels_;
  mutable bool checked_ = false;
  int applyCount_ = 0;
};

}  // namespace engine
