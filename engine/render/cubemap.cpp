/*
 * Stores the six faces of a cube texture in one flat pixel array and guards access to it. GetPixel
 * and SetPixel both go through Slot, which validates the request, creates the array when needed
 * and returns an index. Apply moves no pixels: it counts the call and can end readability, after
 * which all three are refused.
 */
#include "engine/render/cubemap.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

void Cubemap::Describe(TypeBuilder<Cubemap>& t) {
  t.Field("width", &Cubemap::size_);
  t.Field("format", &Cubemap::format_);
  t.Field("mipChain", &Cubemap::mipChain_);
  t.Field("wrapMode", &Cubemap::wrapMode_);
  t.Field("filterMode", &Cubemap::filterMode_);
}

Cubemap::Cubemap(int width, TextureFormat format, bool mipChain)
    : size_(std::max(width, 0)), format_(format), mipChain_(mipChain) {
  // Set in the body because an inherited member cannot appear in this class's initializer list.
  wrapMode_ = TextureWrapMode::Clamp;
}

int Cubemap::mipmapCount() const { return mipChain_ ? FullMipCount(size_, size_) : 1; }

int Cubemap::Slot(CubemapFace face, int x, int y, const char* what) const {
  const int f = static_cast<int>(face);
  if (f < 0 || f >= kFaceCount) {
    Debug::LogError(fmt::format("Cube map '{}': {} of face {}, which it does not have", name(), what, f), this);
    return -1;
  }
  if (!readable_) {
    Debug::LogError(fmt::format("Cube map '{}' is not readable: {} is refused", name(), what), this);
    return -1;
  }
  const int size = std::max(size_, 0);
  // An empty cube map has no slot to give; this case returns -1 without logging.
  if (size == 0) return -1;
  const size_t faceArea = static_cast<size_t>(size) * static_cast<size_t>(size);
  // A size mismatch, as on first access, rebuilds all six faces as clear and discards earlier
  // pixels.
  if (pixels_.size() != faceArea * kFaceCount) pixels_.assign(faceArea * kFaceCount, Color(0, 0, 0, 0));
  x = std::clamp(x, 0, size - 1);
  y = std::clamp(y, 0, size - 1);
  // With size 4, face PositiveY (2), x 1 and y 3, the slot is 16 * 2 + 3 * 4 + 1 = 45.
  return static_cast<int>(faceArea * static_cast<size_t>(f) + static_cast<size_t>(y) * size + x);
}

Color Cubemap::GetPixel(CubemapFace face, int x, int y) const {
  const int slot = Slot(face, x, y, "GetPixel");
  return slot < 0 ? Color(0, 0, 0, 0) : pixels_[static_cast<size_t>(slot)];
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, const Color& color) {
  const int slot = Slot(face, x, y, "SetPixel");
  if (slot >= 0) pixels_[static_cast<size_t>(slot)] = color;
}

void Cubemap::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (!readable_) {
    Debug::LogError(fmt::format("Cube map '{}' is not readable: Apply is refused", name()), this);
    return;
  }
  ++applyCount_;
  if (makeNoLongerReadable) readable_ = false;
}

}  // namespace engine
