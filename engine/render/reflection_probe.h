#pragma once
// ReflectionProbe: captures the surroundings into a cube texture that reflective materials
// sample. Nothing is drawn; a probe records its settings and the renders asked of it.
//
// Rendering: `RenderProbe` starts a render and returns its id (ids are positive and never
// repeat within a World). The render step advances the renders of every enabled probe on an
// active object once per frame: time-sliced one face at a time (IndividualFaces), a render
// takes six frames, one face each; AllFacesAtOnce renders every face in the next frame;
// NoTimeSlicing finishes at once, in the call. `IsFinishedRendering(id)` tells whether that
// render is done (true for an id the probe never started). A realtime probe renders into its
// realtime texture, a cube render texture of its resolution made on its first render, unless
// a target is given. Refresh modes: OnAwake renders once when first enabled, EveryFrame
// starts a render each frame none is running, ViaScripting only on request.
//
// `texture` is what materials sample: the baked texture for a baked probe, the custom one
// for a custom probe, the realtime texture for a realtime probe.

#include <cstdint>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/render/texture.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class RenderTexture;

enum class ReflectionProbeMode { Baked = 0, Realtime = 1, Custom = 2 };
enum class ReflectionProbeRefreshMode { OnAwake = 0, EveryFrame = 1, ViaScripting = 2 };
enum class ReflectionProbeTimeSlicingMode { AllFacesAtOnce = 0, IndividualFaces = 1, NoTimeSlicing = 2 };
enum class ReflectionProbeClearFlags { Skybox = 1, SolidColor = 2 };

class ReflectionProbe final : public Behaviour {
  AERIE_COMPONENT(ReflectionProbe, Behaviour)
 public:
  static void Describe(TypeBuilder<ReflectionProbe>& t);

  ReflectionProbe();
  ~ReflectionProbe() override;

  ReflectionProbeMode mode() const { return mode_; }
  void SetMode(ReflectionProbeMode mode) { mode_ = mode; }
  ReflectionProbeRefreshMode refreshMode() const { return refreshMode_; }
  void SetRefreshMode(ReflectionProbeRefreshMode mode) { refreshMode_ = mode; }
  ReflectionProbeTimeSlicingMode timeSlicingMode() const { return timeSlicingMode_; }
  void SetTimeSlicingMode(ReflectionProbeTimeSlicingMode mode) { timeSlicingMode_ = mode; }
  ReflectionProbeClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(ReflectionProbeClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }

  // Face size in pixels: a power of two from 16 to 2048 (another value is refused with an
  // error).
  int resolution() const { return resolution_; }
  void SetResolution(int size);
  bool hdr() const { return hdr_; }
  void SetHdr(bool value) { hdr_ = value; }
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& size) { size_ = size; }
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& center) { center_ = center; }
  // The box it affects, in world space (centre offset from the object's position).
  Bounds bounds() const;
  int32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(int32_t mask) { cullingMask_ = mask; }
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float value) { nearClipPlane_ = value; }
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float value) { farClipPlane_ = value; }
  int importance() const { return importance_; }
  void SetImportance(int value) { importance_ = value; }
  float intensity() const { return intensity_; }
  void SetIntensity(float value) { intensity_ = value; }
  float shadowDistance() const { return shadowDistance_; }
  void SetShadowDistance(float value) { shadowDistance_ = value; }
  bool boxProjection() const { return boxProjection_; }
  void SetBoxProjection(bool value) { boxProjection_ = value; }

  Texture* bakedTexture() const { return bakedTexture_.Get(); }
  void SetBakedTexture(Texture* cube) { bakedTexture_ = cube; }
  Texture* customBakedTexture() const { return customBakedTexture_.Get(); }
  void SetCustomBakedTexture(Texture* cube) { customBakedTexture_ = cube; }
  // Null before the first realtime render.
  RenderTexture* realtimeTexture() const;
  void SetRealtimeTexture(RenderTexture* cube);
  Texture* texture() const;

  // Starts a render (see above); the target, when given, replaces the realtime texture for
  // this render.
  int RenderProbe(RenderTexture* target = nullptr);
  bool IsFinishedRendering(int renderId) const;
  // Renders started so far, and faces rendered so far.
  int renderCount() const { return renderCount_; }
  int facesRendered() const { return facesRendered_; }

  // Every probe alive, in creation order, and one frame of their renders (the render step).
  static const std::vector<ReflectionProbe*>& allProbes();
  void AdvanceRenders();

 protected:
  void OnEnable() override;

 private:
  struct Pending {
    int id = 0;
    int facesLeft = 6;
    bool allAtOnce = false;
  };
  RenderTexture* EnsureRealtimeTexture();

  ReflectionProbeMode mode_ = ReflectionProbeMode::Baked;
  ReflectionProbeRefreshMode refreshMode_ = ReflectionProbeRefreshMode::OnAwake;
  ReflectionProbeTimeSlicingMode timeSlicingMode_ = ReflectionProbeTimeSlicingMode::AllFacesAtOnce;
  ReflectionProbeClearFlags clearFlags_ = ReflectionProbeClearFlags::Skybox;
  Color backgroundColor_{0.192f, 0.302f, 0.475f, 0.0f};
  int resolution_ = 128;
  bool hdr_ = true;
  Vector3 size_{10, 10, 10};
  Vector3 center_;
  int32_t cullingMask_ = -1;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  int importance_ = 1;
  float intensity_ = 1.0f;
  float shadowDistance_ = 100.0f;
  bool boxProjection_ = false;
  Ref<Texture> bakedTexture_;
  Ref<Texture> customBakedTexture_;
  Ref<RenderTexture> realtimeTexture_;
  std::vector<Pending> pending_;
  bool awakeRenderDone_ = false;
  int renderCount_ = 0;
  int facesRendered_ = 0;
};

}  // namespace engine
