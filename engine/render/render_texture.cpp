/*
 * Keeps the state of render textures and lends temporary ones from a shared pool. Each way in that
 * takes a descriptor from code normalizes it, so a request and a pooled texture can be compared
 * field by field. GetTemporary takes a match out of the free list or makes a new texture, and
 * ReleaseTemporary puts it back stamped with the current frame. Nothing runs per frame to clean
 * up: TrimPool is called from the pool's own operations. The pool, the count of textures handed
 * out and the active target are static and are cleared with the World.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"

namespace engine {

namespace {

constexpr int kIdleFramesBeforeFree = 30;

// Holds Refs rather than raw pointers, because a pooled or active texture can be destroyed
// elsewhere and must then read as null.
struct Pool {
  std::vector<Ref<RenderTexture>> free;  // released temporaries, oldest first
  int outstanding = 0;
  Ref<RenderTexture> active;
};

Pool& ThePool() {
  static Pool p;
  return p;
}

// The comma expression registers the hook during static initialization and yields true. The hook
// only drops the references and the count; it destroys no texture itself.
const bool kResetRegistered = (World::AddResetHook([] {
                                 Pool& p = ThePool();
                                 p.free.clear();
                                 p.outstanding = 0;
                                 p.active.Reset();
                               }),
                               true);

}  // namespace

void RenderTextureDescriptor::Describe(TypeBuilder<RenderTextureDescriptor>& t) {
  t.Field("width", &RenderTextureDescriptor::width);
  t.Field("height", &RenderTextureDescriptor::height);
  t.Field("volumeDepth", &RenderTextureDescriptor::volumeDepth);
  t.Field("depthBufferBits", &RenderTextureDescriptor::depthBufferBits);
  t.Field("colorFormat", &RenderTextureDescriptor::colorFormat);
  t.Field("sRGB", &RenderTextureDescriptor::sRGB);
  t.Field("useMipMap", &RenderTextureDescriptor::useMipMap);
  t.Field("autoGenerateMips", &RenderTextureDescriptor::autoGenerateMips);
  t.Field("msaaSamples", &RenderTextureDescriptor::msaaSamples);
  t.Field("dimension", &RenderTextureDescriptor::dimension);
}

// An authored descriptor is written straight into `desc_`, past the constructors and
// SetDescriptor, which is why Create normalizes again.
void RenderTexture::Describe(TypeBuilder<RenderTexture>& t) {
  t.Field("descriptor", &RenderTexture::desc_);
  t.Field("wrapMode", &RenderTexture::wrapMode_);
  t.Field("filterMode", &RenderTexture::filterMode_);
}

void RenderTexture::TrimPool() {
  Pool& p = ThePool();
  const int now = Time::frameCount();
  for (size_t i = 0; i < p.free.size();) {
    RenderTexture* t = p.free[i].Get();
    // Strictly greater: a texture released in frame 100 is still kept in frame 130 and goes in
    // frame 131.
    const bool idle = t != nullptr && now - t->releasedFrame_ > kIdleFramesBeforeFree;
    if (t == nullptr || idle) {
      // Erasing moves the next entry into slot i, so i advances only when an entry is kept.
      p.free.erase(p.free.begin() + static_cast<std::ptrdiff_t>(i));
      if (idle) Object::DestroyImmediate(t);
    } else {
      ++i;
    }
  }
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite) {
  desc_.width = width;
  desc_.height = height;
  desc_.depthBufferBits = depth;
  desc_.colorFormat = format;
  // Default and sRGB both give an sRGB texture; only Linear turns it off.
  desc_.sRGB = readWrite != RenderTextureReadWrite::Linear;
  Normalize(desc_);
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : desc_(descriptor) { Normalize(desc_); }

void RenderTexture::Normalize(RenderTextureDescriptor& d) {
  // A negative size becomes 0, not 1, so that Create can still refuse it.
  d.width = std::max(d.width, 0);
  d.height = std::max(d.height, 0);
  d.volumeDepth = std::max(d.volumeDepth, 1);
  // Rounds down to a supported depth: 40 gives 32, 20 gives 16 and 8 gives 0.
  d.depthBufferBits = d.depthBufferBits >= 32 ? 32 : d.depthBufferBits >= 24 ? 24 : d.depthBufferBits >= 16 ? 16 : 0;
  // Rounds down as well, but never below one sample: 6 gives 4, 3 gives 2 and 0 gives 1.
  d.msaaSamples = d.msaaSamples >= 8 ? 8 : d.msaaSamples >= 4 ? 4 : d.msaaSamples >= 2 ? 2 : 1;
}

int RenderTexture::mipmapCount() const { return desc_.useMipMap ? FullMipCount(desc_.width, desc_.height) : 1; }

void RenderTexture::SetDescriptor(const RenderTextureDescriptor& descriptor) {
  if (created_) {
    Debug::LogError(fmt::format("Render texture '{}': the descriptor cannot change while it is created", name()), this);
    return;
  }
  desc_ = descriptor;
  Normalize(desc_);
}

bool RenderTexture::Create() {
  Normalize(desc_);
  if (desc_.width <= 0 || desc_.height <= 0) {
    Debug::LogError(fmt::format("Render texture '{}': {}x{} cannot be created", name(), desc_.width, desc_.height),
                    this);
    return false;
  }
  created_ = true;
  return true;
}

RenderTexture* RenderTexture::active() { return ThePool().active.Get(); }
void RenderTexture::SetActive(RenderTexture* target) { ThePool().active = target; }

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int antiAliasing) {
  RenderTextureDescriptor d(width, height, format, depthBuffer);
  d.sRGB = readWrite != RenderTextureReadWrite::Linear;
  d.msaaSamples = antiAliasing;
  return GetTemporary(d);
}

RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
  if (descriptor.width <= 0 || descriptor.height <= 0) {
    Debug::LogError(
        fmt::format("A temporary render texture of {}x{} cannot be made", descriptor.width, descriptor.height));
    return nullptr;
  }
  RenderTextureDescriptor d = descriptor;
  // Pooled descriptors are normalized, so the request must be too: a depth of 20 becomes 16 and
  // can then match a pooled 16.
  Normalize(d);
  // Trimming before the search means an overdue texture is destroyed and not handed out again.
  TrimPool();
  Pool& p = ThePool();
  // The most recently released match first: it is the one most likely still warm.
  for (size_t i = p.free.size(); i-- > 0;) {
    RenderTexture* t = p.free[i].Get();
    if (t != nullptr && t->desc_ == d) {
      p.free.erase(p.free.begin() + static_cast<std::ptrdiff_t>(i));
      t->inUse_ = true;
      ++p.outstanding;
      return t;
    }
  }
  auto* t = new RenderTexture(d);
  t->SetName(fmt::format("TempBuffer {}x{}", d.width, d.height));
  t->temporary_ = true;
  t->inUse_ = true;
  t->Create();
  ++p.outstanding;
  return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  if (texture == nullptr) return;
  // The alive check comes first, so that no field of a destroyed texture is read.
  if (!Object::IsAlive(texture) || !texture->temporary_) {
    Debug::LogError(fmt::format("Render texture '{}' is not a temporary texture and cannot be released as one",
                                Object::IsAlive(texture) ? texture->name() : std::string("(destroyed)")));
    return;
  }
  if (!texture->inUse_) {
    Debug::LogError(fmt::format("Temporary render texture '{}' was already released", texture->name()), texture);
    return;
  }
  Pool& p = ThePool();
  texture->inUse_ = false;
  texture->releasedFrame_ = Time::frameCount();
  --p.outstanding;
  // A texture back in the pool must not remain the drawing target, as its next user may be other
  // code.
  if (p.active.Get() == texture) p.active.Reset();
  // Adding at the back keeps the list oldest first, which the backward search in GetTemporary
  // relies on.
  p.free.emplace_back(texture);
  TrimPool();
}

int RenderTexture::outstandingTemporaryCount() { return ThePool().outstanding; }

int RenderTexture::pooledTemporaryCount() {
  // Trims first, so merely asking for the count can destroy overdue textures.
  TrimPool();
  return static_cast<int>(ThePool().free.size());
}

}  // namespace engine
