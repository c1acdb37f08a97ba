#pragma once
// Font: a font asset, known by its name. Text objects name the font they draw with; the
// glyphs themselves are not needed here. Every glyph is laid out with the same advance and
// every line takes the same height (in local units of the text), enough for bounds.
//
//   fields: {advance: 0.5, lineHeight: 1.2}

#include "engine/object/object.h"

namespace engine {

class Font final : public Object {
  AERIE_OBJECT(Font, Object)
 public:
  static constexpr float kDefaultAdvance = 0.5f;
  static constexpr float kDefaultLineHeight = 1.0f;

  static void Describe(TypeBuilder<Font>& t) {
    t.Field("advance", &Font::advance_);
    t.Field("lineHeight", &Font::lineHeight_);
  }

  float advance() const { return advance_; }
  void SetAdvance(float value) { advance_ = value; }
  float lineHeight() const { return lineHeight_; }
  void SetLineHeight(float value) { lineHeight_ = value; }

 private:
  float advance_ = kDefaultAdvance;
  float lineHeight_ = kDefaultLineHeight;
};

}  // namespace engine
