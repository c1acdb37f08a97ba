#pragma once
// Texture: the base of the texture assets (2D textures; render targets and cube maps come
// with the rendering stand-ins that need them). It knows its size; global shader textures and
// material textures refer to any texture through this base.

#include "engine/object/object.h"

namespace engine {

class Texture : public Object {
  AERIE_OBJECT(Texture, Object)
 public:
  virtual int width() const { return 0; }
  virtual int height() const { return 0; }
};

}  // namespace engine
