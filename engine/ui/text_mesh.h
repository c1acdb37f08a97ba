#pragma once
// TextMesh: a text object placed in the world (or in front of the camera). It keeps its
// text, its font and whether it is shown; a hidden text keeps its text. The colour carries
// the text's opacity in its alpha (fades set the alpha alone). The shared material is the
// font's material (outline, glow) that every text with that font and look draws with;
// translated texts swap font and material together. Its local bounds come from a simple
// layout: lines split at '\n', centred on the object's origin both ways, each character one
// font advance wide and each line one font line height tall (the font's defaults without a
// font).
//
//   - type: TextMesh
//     fields: {text: "v0.9", font: {asset: Barlow}, fontSharedMaterial: {asset: BarlowOutline},
//              color: [1, 1, 1, 0.5]}

#include <string>
#include <string_view>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/scene/content_types.h"  // authored colours (header only)
#include "engine/ui/font.h"

namespace engine {

class TextMesh final : public Component {
  AERIE_COMPONENT(TextMesh, Component)
 public:
  static void Describe(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text_);
    t.Field("visible", &TextMesh::visible_);
    t.Field("font", &TextMesh::font_);
    t.Field("fontSharedMaterial", &TextMesh::fontSharedMaterial_);
    t.Field("color", &TextMesh::color_);
  }

  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_ = text; }
  // Shown: visible and the object active in its hierarchy.
  bool visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool isShown() const;
  Font* font() const { return font_.Get(); }
  void SetFont(Font* font) { font_ = font; }
  Material* fontSharedMaterial() const { return fontSharedMaterial_.Get(); }
  void SetFontSharedMaterial(Material* material) { fontSharedMaterial_ = material; }

  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // The laid-out text in local space: centre and size (zero size for an empty text).
  Bounds bounds() const;

  float alpha() const { return color_.a; }
  // Sets the opacity and keeps the colour.
  void SetAlpha(float a) { color_.a = a; }

 private:
  std::string text_;
  bool visible_ = true;
  Ref<Font> font_;
  Ref<Material> fontSharedMaterial_;
  Color color_{1, 1, 1, 1};
};

}  // namespace engine
