/*
 * Holds pixels row by row in a CPU list whose length is made to match the size before pixels are
 * used. The sized constructors go through Reinitialize, which builds the list directly. A texture
 * filled through its described fields is brought into shape by EnsurePixels on first use, which is
 * why the pixel methods call it first. Apply can end readability, and nothing in this class
 * restores it.
 */
#include "engine/render/texture_2d.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

void Texture2D::Describe(TypeBuilder<Texture2D>& t) {
  t.Field("width", &Texture2D::width_);
  t.Field("height", &Texture2D::height_);
  t.Field("fill", &Texture2D::fill_);
  t.Field("pixels", &Texture2D::pixels_);
  t.Field("format", &Texture2D::format_);
  t.Field("mipChain", &Texture2D::mipChain_);
  t.Field("linear", &Texture2D::linear_);
  t.Field("wrapMode", &Texture2D::wrapMode_);
  t.Field("filterMode", &Texture2D::filterMode_);
}

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : format_(format), mipChain_(mipChain), linear_(linear) {
  Reinitialize(width, height);
}

int Texture2D::mipmapCount() const {
  EnsurePixels();
  // EnsurePixels has already raised a negative authored size to 0, and an empty size counts as one
  // level.
  return mipChain_ ? FullMipCount(width_, height_) : 1;
}

bool Texture2D::CheckReadable(const char* what) const {
  if (readable_) return true;
  Debug::LogError(fmt::format("Texture '{}' is not readable: {} is refused", name(), what), this);
  return false;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  // The check precedes the count, so a refused upload is not counted, while the upload that ends
  // readability still is.
  if (!CheckReadable("Apply")) return;
  ++applyCount_;
  // Asking for mip maps has no effect on a texture without a mip chain.
  lastApplyUpdatedMipmaps_ = updateMipmaps && mipChain_;
  if (makeNoLongerReadable) readable_ = false;
}

void Texture2D::EnsurePixels() const {
  if (checked_) return;
  // Set first so the check runs once, even when the list turns out not to fit.
  checked_ = true;
  auto* self = const_cast<Texture2D*>(this);
  // Sizes are raised to 0 before the multiplication, because a negative int cast to size_t would
  // become a huge count.
  self->width_ = std::max(width_, 0);
  self->height_ = std::max(height_, 0);
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (pixels_.size() == count) return;
  // An empty list is the normal case of a texture authored by its fill colour, so it is filled
  // without an error.
  if (!pixels_.empty()) {
    Debug::LogError(fmt::format("Texture '{}': {} pixels do not fill {}x{}; every pixel takes the fill colour", name(),
                                pixels_.size(), width_, height_),
                    this);
  }
  pixels_.assign(count, fill_);
}

Color Texture2D::GetPixel(int x, int y) const {
  EnsurePixels();
  if (!CheckReadable("GetPixel")) return Color(0, 0, 0, 0);
  // Must come before the clamps: with a size of 0 the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  if (width_ == 0 || height_ == 0) return Color(0, 0, 0, 0);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  EnsurePixels();
  if (!CheckReadable("SetPixel")) return;
  if (width_ == 0 || height_ == 0) return;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

const std::vector<Color>& Texture2D::GetPixels() const {
  EnsurePixels();
  CheckReadable("GetPixels");
  return pixels_;
}

bool Texture2D::SetPixels(std::vector<Color> pixels) {
  EnsurePixels();
  if (!CheckReadable("SetPixels")) return false;
  // EnsurePixels has run, so the current list length equals width times height.
  if (pixels.size() != pixels_.size()) {
    Debug::LogError(fmt::format("Texture '{}': {} pixels do not fill {}x{}", name(), pixels.size(), width_, height_),
                    this);
    return false;
  }
  pixels_ = std::move(pixels);
  return true;
}

void Texture2D::Fill(const Color& color) {
  EnsurePixels();
  if (!CheckReadable("Fill")) return;
  fill_ = color;
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void Texture2D::Reinitialize(int width, int height) {
  // The list built here fits by construction, so a later EnsurePixels must not run its
  // authored-data check. Old pixels are dropped, and the new ones are all 0 whatever the fill
  // colour.
  checked_ = true;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color(0, 0, 0, 0));
}

}  // namespace engine
