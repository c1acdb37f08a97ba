#pragma once
// SpriteRenderer: draws a sprite with a tint colour (a blob shadow's alpha, a marker's tint).
// Here it keeps the colour and the flips for tests to read.
//
//   - type: SpriteRenderer
//     fields: {color: [1, 1, 1, 0.5]}

#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class SpriteRenderer final : public Renderer {
  AERIE_COMPONENT(SpriteRenderer, Renderer)
 public:
  static void Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("color", &SpriteRenderer::color_);
    t.Field("flipX", &SpriteRenderer::flipX_);
    t.Field("flipY", &SpriteRenderer::flipY_);
  }

  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool value) { flipX_ = value; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool value) { flipY_ = value; }

 private:
  Color color_{1, 1, 1, 1};
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
