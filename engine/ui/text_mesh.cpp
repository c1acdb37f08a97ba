/*
 * Measures a text by counting characters and lines, with no glyph data, and tells whether it is
 * shown.
 */
#include "engine/ui/text_mesh.h"

#include <algorithm>

#include "engine/object/game_object.h"

namespace engine {

namespace {

// Characters in a UTF-8 run: every byte that does not continue a sequence.
int CountCharacters(std::string_view line) {
  int count = 0;
  // "é" is the bytes C3 A9: C3 counts and A9, a continuation byte, does not, which gives 1.
  for (char c : line)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

Bounds TextMesh::bounds() const {
  // The loop below counts at least one line, so without this an empty text would get a height.
  if (text_.empty()) return Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
  const Font* font = font_.Get();
  const float advance = font ? font->advance() : Font::kDefaultAdvance;
  const float lineHeight = font ? font->lineHeight() : Font::kDefaultLineHeight;
  int lines = 0;
  int widest = 0;
  std::string_view rest = text_;
  while (true) {
    const size_t end = rest.find('\n');
    // On the last line end is npos and substr takes all that is left, so it is measured before the
    // loop breaks.
    widest = std::max(widest, CountCharacters(rest.substr(0, end)));
    ++lines;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return Bounds(Vector3(0, 0, 0),
                Vector3(static_cast<float>(widest) * advance, static_cast<float>(lines) * lineHeight, 0));
}

bool TextMesh::isShown() const { return visible_ && gameObject() != nullptr && gameObject()->activeInHierarchy(); }

}  // namespace engine
