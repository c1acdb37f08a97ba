/*
 * Counts mip levels by halving the larger side down to 1: 5 x 3 gives 5, 2, 1, so 3.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace engine {

int Texture::FullMipCount(int width, int height) {
  int side = std::max(width, height);
  if (side <= 0) return 1;
  int levels = 1;
  while (side > 1) {
    side >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace engine
