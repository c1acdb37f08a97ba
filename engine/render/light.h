#pragma once
// Light: a light source's settings (kind, colour, intensity, range, shadows, culling mask)
// and the command buffers that run in its rendering.
//
// Shadows: while the light is enabled on an active object, casts shadows (`shadows` not
// None), the quality settings allow shadows and its object's layer is in the camera's culling
// mask, each camera render renders the light's shadow map: the buffers at BeforeShadowMap and
// BeforeShadowMapPass run, the map is rendered (counted), then AfterShadowMapPass and
// AfterShadowMap run with the shadow map as the active target; a directional light then runs
// its screen-space mask events. The shadow map is a render texture the light makes on its
// first shadow render.
//
// Content authors one as a component:
//
//   - type: Light
//     fields: {type: 1, color: [1, 0.95, 0.8, 1], intensity: 1.2, shadows: 2, shadowStrength: 0.8}

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/render/command_buffer.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class Camera;
class RenderTexture;

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3, Disc = 4 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light final : public Behaviour {
  AERIE_COMPONENT(Light, Behaviour)
 public:
  static void Describe(TypeBuilder<Light>& t);

  Light();
  ~Light() override;

  LightType type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  Color color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float intensity() const { return intensity_; }
  // Kept at 0 or above; not a number is refused with an error.
  void SetIntensity(float value);
  float range() const { return range_; }
  void SetRange(float value) { range_ = value; }
  float spotAngle() const { return spotAngle_; }
  void SetSpotAngle(float degrees) { spotAngle_ = degrees; }
  float bounceIntensity() const { return bounceIntensity_; }
  void SetBounceIntensity(float value) { bounceIntensity_ = value; }
  LightShadows shadows() const { return shadows_; }
  void SetShadows(LightShadows value) { shadows_ = value; }
  // Kept within 0 to 1.
  float shadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float value);
  int32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(int32_t mask) { cullingMask_ = mask; }

  // Command buffers by event; a buffer added twice runs twice. Null is refused with an error.
  void AddCommandBuffer(LightEvent evt, std::shared_ptr<CommandBuffer> buffer);
  // Removes every attachment of the buffer at that event.
  void RemoveCommandBuffer(LightEvent evt, const CommandBuffer* buffer);
  void RemoveCommandBuffers(LightEvent evt);
  void RemoveAllCommandBuffers();
  std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(LightEvent evt) const;
  int commandBufferCount() const { return static_cast<int>(buffers_.size()); }

  // Whether a camera render renders this light's shadows now (see above).
  bool RendersShadowsFor(const Camera& camera) const;
  // Shadow renders so far, and the frame of the last (-1 before any).
  int shadowRenderCount() const { return shadowRenderCount_; }
  int lastShadowRenderFrame() const { return lastShadowFrame_; }
  // The shadow map (null before the first shadow render).
  RenderTexture* shadowMap() const;

  // Every light alive, in creation order (the render step walks it).
  static const std::vector<Light*>& allLights();

  // Renders the shadows for a camera: the render step calls this.
  void RenderShadows(Camera& camera);

 private:
  struct Attached {
    LightEvent evt;
    std::shared_ptr<CommandBuffer> buffer;
  };
  void RunBuffers(LightEvent evt, const CommandBufferContext& context);

  LightType type_ = LightType::Point;
  Color color_{1, 1, 1, 1};
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  float spotAngle_ = 30.0f;
  float bounceIntensity_ = 1.0f;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1.0f;
  int32_t cullingMask_ = -1;
  std::vector<Attached> buffers_;
  int shadowRenderCount_ = 0;
  int lastShadowFrame_ = -1;
  Ref<RenderTexture> shadowMap_;
};

}  // namespace engine
