#pragma once
// Font: a font asset, known by its name. Text objects name the font they draw with; the
// glyphs themselves are not needed here.

#include "engine/object/object.h"

namespace engine {

class Font final : public Object {
  AERIE_OBJECT(Font, Object)
};

}  // namespace engine
