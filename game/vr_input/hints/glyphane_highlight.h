#pragma once
// GlyphaneHighlight: a highlight that recolours a world text: `highlightColor` while
// highlighted, otherwise `normalColor`, which is the colour the text had when the highlight was
// created.

#include "engine/math/color.h"
#include "engine/scene/content_types.h"  // authored colours (header only)
#include "engine/ui/text_mesh.h"
#include "game/vr_input/hints/highlight_base.h"

namespace game {

class GlyphaneHighlight : public HighlightBase {
  AERIE_COMPONENT(GlyphaneHighlight, HighlightBase)

 public:
  static void Describe(engine::TypeBuilder<GlyphaneHighlight>& t) {
    t.Field("textMesh", &GlyphaneHighlight::textMesh);
    t.Field("highlightColor", &GlyphaneHighlight::highlightColor);
    t.Field("normalColor", &GlyphaneHighlight::normalColor);
  }

  void SetHighlight(bool highlight) override {
    if (engine::TextMesh* mesh = textMesh.Get()) mesh->SetColor(highlight ? highlightColor : normalColor);
  }

  engine::Ref<engine::TextMesh> textMesh;
  engine::Color highlightColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  engine::Color normalColor;

 protected:
  void Awake() override {
    if (const engine::TextMesh* mesh = textMesh.Get()) normalColor = mesh->color();
  }
};

}  // namespace game
