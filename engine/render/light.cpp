/*
 * Holds light settings and attached command buffers, and runs those buffers around a shadow pass
 * that is counted rather than drawn. Constructors and destructors keep a shared list of the lights
 * alive. RendersShadowsFor decides whether a camera needs the pass; RenderShadows does not ask it,
 * so the caller has to. RenderShadows makes the shadow map when there is none, moves the active
 * render target along with the events and puts back the earlier target at the end.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {
// Every light alive, in creation order.
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}

constexpr int kShadowMapSize = 2048;
}  // namespace

Light::Light() { Lights().push_back(this); }

// Keeps dead pointers out of the shared list; the remaining lights stay in creation order.
Light::~Light() { std::erase(Lights(), this); }

const std::vector<Light*>& Light::allLights() { return Lights(); }

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type_);
  t.Field("color", &Light::color_);
  t.Field("intensity", &Light::intensity_);
  t.Field("range", &Light::range_);
  t.Field("spotAngle", &Light::spotAngle_);
  t.Field("bounceIntensity", &Light::bounceIntensity_);
  t.Field("shadows", &Light::shadows_);
  t.Field("shadowStrength", &Light::shadowStrength_);
  t.Field("cullingMask", &Light::cullingMask_);
}

void Light::SetIntensity(float value) {
  // Without this check std::max(0.0f, NaN) would quietly store 0, because the comparison with NaN
  // is false.
  if (std::isnan(value)) {
    Debug::LogError("Light intensity must be a number", this);
    return;
  }
  intensity_ = std::max(0.0f, value);
}

void Light::SetShadowStrength(float value) {
  // NaN fails both comparisons of a clamp, so the range alone would not keep it out.
  if (std::isnan(value)) {
    Debug::LogError("Light shadow strength must be a number", this);
    return;
  }
  shadowStrength_ = std::clamp(value, 0.0f, 1.0f);
}

void Light::AddCommandBuffer(LightEvent evt, std::shared_ptr<CommandBuffer> buffer) {
  if (buffer == nullptr) {
    Debug::LogError("Light: a command buffer to add must not be null", this);
    return;
  }
  buffers_.push_back(Attached{evt, std::move(buffer)});
}

void Light::RemoveCommandBuffer(LightEvent evt, const CommandBuffer* buffer) {
  // Event and buffer must both match, so the same buffer attached at another event stays.
  std::erase_if(buffers_, [&](const Attached& a) { return a.evt == evt && a.buffer.get() == buffer; });
}

void Light::RemoveCommandBuffers(LightEvent evt) {
  std::erase_if(buffers_, [&](const Attached& a) { return a.evt == evt; });
}

void Light::RemoveAllCommandBuffers() { buffers_.clear(); }

// The list is a copy, but the buffers in it are shared with the light: recording into one changes
// what the light runs.
std::vector<std::shared_ptr<CommandBuffer>> Light::GetCommandBuffers(LightEvent evt) const {
  std::vector<std::shared_ptr<CommandBuffer>> out;
  for (const Attached& a : buffers_) {
    if (a.evt == evt) out.push_back(a.buffer);
  }
  return out;
}

RenderTexture* Light::shadowMap() const { return shadowMap_.Get(); }

bool Light::RendersShadowsFor(const Camera& camera) const {
  if (!isActiveAndEnabled() || shadows_ == LightShadows::None) return false;
  if (QualitySettings::shadows() == ShadowQuality::Disable) return false;
  // Layer 3 tests bit 8 of the camera's mask. The light's own culling mask plays no part.
  return (camera.cullingMask() & (1 << gameObject()->layer())) != 0;
}

// Runs in the order of attachment. The loop walks buffers_ directly, so a running buffer must not
// lead to one being added to or removed from this light.
void Light::RunBuffers(LightEvent evt, const CommandBufferContext& context) {
  for (const Attached& a : buffers_) {
    if (a.evt == evt) a.buffer->Execute(context);
  }
}

void Light::RenderShadows(Camera& camera) {
  RenderTexture* map = shadowMap_.Get();
  if (map == nullptr) {
    map = new RenderTexture(kShadowMapSize, kShadowMapSize, 24, RenderTextureFormat::Shadowmap,
                            RenderTextureReadWrite::Linear);
    map->SetName(fmt::format("{} shadow map", name()));
    map->Create();
    shadowMap_ = map;
  }
  // Read before anything changes the active target, as it is both the target given to
  // BeforeShadowMap and the one restored at the end.
  RenderTexture* const previous = RenderTexture::active();
  RenderTexture* const cameraTarget = camera.targetTexture();
  const CommandBufferContext before{&camera, this, previous, cameraTarget};
  const CommandBufferContext onMap{&camera, this, map, cameraTarget};
  RunBuffers(LightEvent::BeforeShadowMap, before);
  RenderTexture::SetActive(map);
  RunBuffers(LightEvent::BeforeShadowMapPass, onMap);
  ++shadowRenderCount_;
  lastShadowFrame_ = Time::frameCount();
  RunBuffers(LightEvent::AfterShadowMapPass, onMap);
  RunBuffers(LightEvent::AfterShadowMap, onMap);
  // The shadow map is done; the mask events work on the camera's target, which is null when the
  // camera has none.
  RenderTexture::SetActive(cameraTarget);
  if (type_ == LightType::Directional) {
    const CommandBufferContext mask{&camera, this, cameraTarget, cameraTarget};
    RunBuffers(LightEvent::BeforeScreenspaceMask, mask);
    RunBuffers(LightEvent::AfterScreenspaceMask, mask);
  }
  RenderTexture::SetActive(previous);
}

}  // namespace engine
