/*
 * Keeps the books for probe renders: a request takes an id from a counter shared by the probes,
 * and unless it finishes at once it waits in the probe's pending list. AdvanceRenders counts faces
 * off that list and drops finished entries, so being absent from it is what IsFinishedRendering
 * reads as done. Requests come from callers, from the first enabling, or from AdvanceRenders
 * itself in EveryFrame mode. Constructors and destructors maintain a global list of live probes.
 */
#include "engine/render/reflection_probe.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/render_step.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {

// Non-owning pointers; the constructor adds and the destructor removes. The function-local static
// is built on first use, so it does not depend on the initialization order of other files.
std::vector<ReflectionProbe*>& Probes() {
  static std::vector<ReflectionProbe*> probes;
  return probes;
}

struct Ids {
  int next = 1;
};

Ids& TheIds() {
  static Ids ids;
  return ids;
}

// The comma expression registers the hook during static initialization; the bool exists to give
// that call a place to run. After a world reset the next render gets id 1 again.
const bool kResetRegistered = (World::AddResetHook([] { TheIds().next = 1; }), true);

constexpr int kFaces = 6;

}  // namespace

ReflectionProbe::ReflectionProbe() {
  Probes().push_back(this);
  RenderStep::EnsureAttached();
}

// Without this the list would keep a dangling pointer. Erasing preserves the order of the
// remaining probes.
ReflectionProbe::~ReflectionProbe() { std::erase(Probes(), this); }

// This is the live list, not a copy: creating or destroying a probe while looping over it
// invalidates the iterators.
const std::vector<ReflectionProbe*>& ReflectionProbe::allProbes() { return Probes(); }

// Lists the settings only. The realtime texture, pending renders, counters and first-enable flag
// are run-time state and stay out.
void ReflectionProbe::Describe(TypeBuilder<ReflectionProbe>& t) {
  t.Field("mode", &ReflectionProbe::mode_);
  t.Field("refreshMode", &ReflectionProbe::refreshMode_);
  t.Field("timeSlicingMode", &ReflectionProbe::timeSlicingMode_);
  t.Field("clearFlags", &ReflectionProbe::clearFlags_);
  t.Field("backgroundColor", &ReflectionProbe::backgroundColor_);
  t.Field("resolution", &ReflectionProbe::resolution_);
  t.Field("hdr", &ReflectionProbe::hdr_);
  t.Field("size", &ReflectionProbe::size_);
  t.Field("center", &ReflectionProbe::center_);
  t.Field("cullingMask", &ReflectionProbe::cullingMask_);
  t.Field("nearClipPlane", &ReflectionProbe::nearClipPlane_);
  t.Field("farClipPlane", &ReflectionProbe::farClipPlane_);
  t.Field("importance", &ReflectionProbe::importance_);
  t.Field("intensity", &ReflectionProbe::intensity_);
  t.Field("shadowDistance", &ReflectionProbe::shadowDistance_);
  t.Field("boxProjection", &ReflectionProbe::boxProjection_);
  t.Field("bakedTexture", &ReflectionProbe::bakedTexture_);
  t.Field("customBakedTexture", &ReflectionProbe::customBakedTexture_);
}

void ReflectionProbe::SetResolution(int size) {
  // A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is 0,
  // while 100 & 99 is 96. The test for size > 0 comes first because 0 would pass the bit test.
  const bool powerOfTwo = size > 0 && (size & (size - 1)) == 0;
  if (!powerOfTwo || size < 16 || size > 2048) {
    Debug::LogError(
        fmt::format("Reflection probe '{}': resolution {} is not a power of two from 16 to 2048", name(), size), this);
    return;
  }
  resolution_ = size;
}

// Uses the position alone, so rotating or scaling the object does not change the box.
Bounds ReflectionProbe::bounds() const { return Bounds(transform()->position() + center_, size_); }

RenderTexture* ReflectionProbe::realtimeTexture() const { return realtimeTexture_.Get(); }
// A texture set here is kept by later renders without a target only while its width equals the
// resolution; otherwise EnsureRealtimeTexture replaces it.
void ReflectionProbe::SetRealtimeTexture(RenderTexture* cube) { realtimeTexture_ = cube; }

Texture* ReflectionProbe::texture() const {
  switch (mode_) {
    case ReflectionProbeMode::Baked: return bakedTexture_.Get();
    case ReflectionProbeMode::Custom: return customBakedTexture_.Get();
    case ReflectionProbeMode::Realtime: return realtimeTexture_.Get();
  }
  // Reached only when mode_ holds a number that matches no enumerator.
  return nullptr;
}

RenderTexture* ReflectionProbe::EnsureRealtimeTexture() {
  RenderTexture* t = realtimeTexture_.Get();
  // Reuse keeps repeated renders from making a new texture. After the resolution goes from 128 to
  // 64 the widths differ, and the next render without a target creates a new cube.
  if (t != nullptr && t->width() == resolution_) return t;
  RenderTextureDescriptor d(resolution_, resolution_,
                            hdr_ ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::ARGB32, 16);
  d.dimension = TextureDimension::Cube;
  d.useMipMap = true;
  t = new RenderTexture(d);
  t->SetName(fmt::format("{} reflection", name()));
  t->Create();
  realtimeTexture_ = t;
  return t;
}

int ReflectionProbe::RenderProbe(RenderTexture* target) {
  const int id = TheIds().next++;
  ++renderCount_;
  if (target == nullptr) EnsureRealtimeTexture();
  // Nothing is queued here, so the id already counts as finished when the caller receives it.
  if (timeSlicingMode_ == ReflectionProbeTimeSlicingMode::NoTimeSlicing) {
    facesRendered_ += kFaces;
    return id;
  }
  const bool allAtOnce = timeSlicingMode_ == ReflectionProbeTimeSlicingMode::AllFacesAtOnce;
  // The slicing choice is stored with the request, so changing the probe's mode later does not
  // affect renders under way.
  pending_.push_back(Pending{id, kFaces, allAtOnce});
  return id;
}

bool ReflectionProbe::IsFinishedRendering(int renderId) const {
  return std::none_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == renderId; });
}

void ReflectionProbe::OnEnable() {
  // OnAwake renders once, the first time the probe is enabled.
  if (refreshMode_ == ReflectionProbeRefreshMode::OnAwake && !awakeRenderDone_ &&
      mode_ == ReflectionProbeMode::Realtime) {
    // Set only when a render really starts: a probe first enabled as Baked and later made Realtime
    // still gets its render at the next enabling.
    awakeRenderDone_ = true;
    RenderProbe();
  }
}

void ReflectionProbe::AdvanceRenders() {
  // Pending renders are left untouched while the probe is off, and they resume where they stopped.
  if (!isActiveAndEnabled()) return;
  if (refreshMode_ == ReflectionProbeRefreshMode::EveryFrame && mode_ == ReflectionProbeMode::Realtime &&
      pending_.empty()) {
    // Started before the loop below, so the new render gets its first face in this same frame.
    // With one face per frame it ends in the sixth, and the next begins in the seventh.
    RenderProbe();
  }
  // Each pending render advances, not just the oldest, so two sliced renders add two faces in one
  // frame.
  for (Pending& p : pending_) {
    const int faces = p.allAtOnce ? p.facesLeft : 1;
    p.facesLeft -= faces;
    facesRendered_ += faces;
  }
  // Done after the loop because erasing inside it would invalidate the iteration.
  std::erase_if(pending_, [](const Pending& p) { return p.facesLeft <= 0; });
}

}  // namespace engine
