#pragma once
// RenderTexture: a texture that cameras, blits and command buffers draw into. No pixels are
// kept; a render texture records its descriptor (size, format, depth buffer, mip maps,
// multisampling, dimension) and whether it has been created.
//
// Temporary render textures: `GetTemporary` hands out a texture of the asked descriptor,
// reusing one released earlier when one matches, so that code taking and releasing a
// temporary every frame allocates nothing once the pool holds it; `ReleaseTemporary` gives it
// back. `outstandingTemporaryCount` is the number handed out and not yet released, which
// tests use to find leaks. Releasing a texture that is no temporary, or one already released,
// is refused with an error. A pooled texture unused for 30 frames is destroyed; the pool goes
// with the World.
//
// Content authors one as an asset (sizes and counts as given are rounded to what the engine
// supports when the texture is created):
//
//   type: RenderTexture
//   fields: {descriptor: {width: 256, height: 256, depthBufferBits: 24, colorFormat: 0}}
//
// `active` is the render target that drawing goes into: Graphics::Blit makes its destination
// active, a camera's render makes its target active, a light's shadow rendering its shadow
// map. Null stands for the screen.

#include <string_view>

#include "engine/render/texture.h"

namespace engine {

// Render target formats, numbered as the engine numbers them.
enum class RenderTextureFormat {
  ARGB32 = 0,
  Depth = 1,
  ARGBHalf = 2,
  Shadowmap = 3,
  RGB565 = 4,
  ARGB4444 = 5,
  ARGB1555 = 6,
  Default = 7,
  ARGB2101010 = 8,
  DefaultHDR = 9,
  ARGB64 = 10,
  ARGBFloat = 11,
  RGFloat = 12,
  RGHalf = 13,
  RFloat = 14,
  RHalf = 15,
  R8 = 16,
};

// How colour values are stored: Default follows the project's colour space (linear here, so
// the texture stores sRGB colour).
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };

struct RenderTextureDescriptor {
  AERIE_STRUCT(RenderTextureDescriptor)
  static void Describe(TypeBuilder<RenderTextureDescriptor>& t);

  int width = 0;
  int height = 0;
  int volumeDepth = 1;
  int depthBufferBits = 0;  // 0, 16, 24 or 32
  RenderTextureFormat colorFormat = RenderTextureFormat::Default;
  bool sRGB = true;
  bool useMipMap = false;
  bool autoGenerateMips = true;
  int msaaSamples = 1;  // 1, 2, 4 or 8
  TextureDimension dimension = TextureDimension::Tex2D;

  RenderTextureDescriptor() = default;
  RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::Default, int depth = 0)
      : width(w), height(h), depthBufferBits(depth), colorFormat(format) {}

  friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture final : public Texture {
  AERIE_OBJECT(RenderTexture, Texture)
 public:
  static void Describe(TypeBuilder<RenderTexture>& t);

  RenderTexture() = default;
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default,
                RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);

  int width() const override { return desc_.width; }
  int height() const override { return desc_.height; }
  TextureDimension dimension() const override { return desc_.dimension; }
  int mipmapCount() const override;
  int depth() const { return desc_.depthBufferBits; }
  RenderTextureFormat format() const { return desc_.colorFormat; }
  bool sRGB() const { return desc_.sRGB; }
  bool useMipMap() const { return desc_.useMipMap; }
  int antiAliasing() const { return desc_.msaaSamples; }
  const RenderTextureDescriptor& descriptor() const { return desc_; }
  // The descriptor can change only while the texture is not created (an error otherwise).
  void SetDescriptor(const RenderTextureDescriptor& descriptor);

  // Creating happens on first use too (a blit into it, a camera rendering into it).
  bool Create();
  void Release() { created_ = false; }
  bool IsCreated() const { return created_; }
  bool isTemporary() const { return temporary_; }

  static RenderTexture* active();
  static void SetActive(RenderTexture* target);

  // A temporary texture of that size and kind; null, with an error, for a size that is not
  // positive.
  static RenderTexture* GetTemporary(int width, int height, int depthBuffer = 0,
                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                     RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                     int antiAliasing = 1);
  static RenderTexture* GetTemporary(const RenderTextureDescriptor& descriptor);
  static void ReleaseTemporary(RenderTexture* texture);
  // Handed out and not released.
  static int outstandingTemporaryCount();
  // Released and kept for reuse.
  static int pooledTemporaryCount();

 private:
  static void Normalize(RenderTextureDescriptor& d);
  // Destroys pooled temporaries unused for a while and forgets destroyed ones.
  static void TrimPool();

  RenderTextureDescriptor desc_;
  bool created_ = false;
  bool temporary_ = false;
  bool inUse_ = false;  // a temporary that is handed out
  int releasedFrame_ = 0;
};

}  // namespace engine
