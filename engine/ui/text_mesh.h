#pragma once
// TextMesh: a text object placed in the world (or in front of the camera). It keeps its
// text, its font and whether it is shown; a hidden text keeps its text.

#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/ui/font.h"

namespace engine {

class TextMesh final : public Component {
  AERIE_COMPONENT(TextMesh, Component)
 public:
  static void Describe(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text_);
    t.Field("visible", &TextMesh::visible_);
    t.Field("font", &TextMesh::font_);
  }

  const std::string& text() const { return text_; }
  void SetText(std::string_view text) { text_ = text; }
  // Shown: visible and the object active in its hierarchy.
  bool visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool isShown() const;
  Font* font() const { return font_.Get(); }
  void SetFont(Font* font) { font_ = font; }

 private:
  std::string text_;
  bool visible_ = true;
  Ref<Font> font_;
};

}  // namespace engine
