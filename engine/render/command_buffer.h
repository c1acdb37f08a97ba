#pragma once
// CommandBuffer: a list of rendering commands that runs at a point of a camera's or a light's
// rendering (Camera::AddCommandBuffer, Light::AddCommandBuffer) or at once
// (Graphics::ExecuteCommandBuffer). Commands here: global shader values (textures, colours,
// floats, vectors), written into the global table of engine/render/shader.h when the buffer
// runs, and DrawRenderer, recorded as a draw of the frame (Graphics::drawRendererCalls).
//
// A global texture is given as a render target: a texture, or a built-in target resolved
// when the buffer runs. CurrentActive is the target active at that moment (a light's shadow
// map in its shadow events, the camera's target in the camera's events; none for the
// screen); CameraTarget is the rendering camera's target texture (none for the screen).
// Other built-in targets are not modelled and resolve to none.
//
// Cameras and lights hold their buffers by shared ownership, so a buffer stays valid while it
// is attached, whoever made it. A buffer runs its commands in the order they were added;
// `Clear` empties it. Adding commands allocates; running a buffer allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/object/object.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class Light;
class Material;
class Renderer;
class RenderTexture;

// Built-in render targets, numbered as the engine numbers them.
enum class BuiltinRenderTextureType {
  None = 0,
  CurrentActive = 1,
  CameraTarget = 2,
  Depth = 3,
  DepthNormals = 4,
  ResolvedDepth = 5,
  MotionVectors = 20,
};

// The points of a camera's rendering where command buffers run, numbered as the engine
// numbers them. Cameras here render forward: the deferred-only points (G-buffer, lighting,
// reflections, final pass) never run. See Camera::kForwardEventOrder.
enum class CameraEvent {
  BeforeDepthTexture = 0,
  AfterDepthTexture = 1,
  BeforeDepthNormalsTexture = 2,
  AfterDepthNormalsTexture = 3,
  BeforeGBuffer = 4,
  AfterGBuffer = 5,
  BeforeLighting = 6,
  AfterLighting = 7,
  BeforeFinalPass = 8,
  AfterFinalPass = 9,
  BeforeForwardOpaque = 10,
  AfterForwardOpaque = 11,
  BeforeImageEffectsOpaque = 12,
  AfterImageEffectsOpaque = 13,
  BeforeSkybox = 14,
  AfterSkybox = 15,
  BeforeForwardAlpha = 16,
  AfterForwardAlpha = 17,
  BeforeImageEffects = 18,
  AfterImageEffects = 19,
  AfterEverything = 20,
  BeforeReflections = 21,
  AfterReflections = 22,
  BeforeHaloAndLensFlares = 23,
  AfterHaloAndLensFlares = 24,
};

// The points of a light's rendering where command buffers run. The shadow-map events run
// each time the light renders its shadows; the screen-space mask events only for directional
// lights; the per-pass events once per shadow pass (one here).
enum class LightEvent {
  BeforeShadowMap = 0,
  AfterShadowMap = 1,
  BeforeScreenspaceMask = 2,
  AfterScreenspaceMask = 3,
  BeforeShadowMapPass = 4,
  AfterShadowMapPass = 5,
};

// A render target: a built-in one or a texture.
class RenderTargetIdentifier {
 public:
  RenderTargetIdentifier() = default;
  RenderTargetIdentifier(BuiltinRenderTextureType type) : type_(type) {}  // NOLINT(implicit)
  RenderTargetIdentifier(Texture* texture);                               // NOLINT(implicit)

  BuiltinRenderTextureType builtin() const { return type_; }
  // The texture given (none for a built-in target, or once it is destroyed).
  Texture* texture() const { return texture_.Get(); }
  bool isTexture() const { return isTexture_; }

 private:
  BuiltinRenderTextureType type_ = BuiltinRenderTextureType::None;
  Ref<Texture> texture_;
  bool isTexture_ = false;
};

// Where a buffer runs: what CurrentActive and CameraTarget resolve to.
struct CommandBufferContext {
  Camera* camera = nullptr;
  Light* light = nullptr;
  RenderTexture* activeTarget = nullptr;
  RenderTexture* cameraTarget = nullptr;
};

class CommandBuffer {
 public:
  enum class CommandKind { SetGlobalTexture, SetGlobalColor, SetGlobalFloat, SetGlobalVector, DrawRenderer };
  struct Command {
    CommandKind kind = CommandKind::SetGlobalFloat;
    int propertyId = 0;
    RenderTargetIdentifier target;
    Color color;
    float value = 0.0f;
    Vector4 vector;
    Ref<Renderer> renderer;
    Ref<Material> material;
    int submeshIndex = 0;
    int shaderPass = -1;
  };

  CommandBuffer() = default;
  explicit CommandBuffer(std::string_view name) : name_(name) {}
  static std::shared_ptr<CommandBuffer> Make(std::string_view name = {}) {
    return std::make_shared<CommandBuffer>(name);
  }

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }

  void SetGlobalTexture(int id, const RenderTargetIdentifier& target);
  void SetGlobalTexture(std::string_view name, const RenderTargetIdentifier& target);
  void SetGlobalColor(int id, const Color& value);
  void SetGlobalColor(std::string_view name, const Color& value);
  void SetGlobalFloat(int id, float value);
  void SetGlobalFloat(std::string_view name, float value);
  void SetGlobalVector(int id, const Vector4& value);
  void SetGlobalVector(std::string_view name, const Vector4& value);
  // Draws the renderer with the material (a null renderer or material is refused with an
  // error when added).
  void DrawRenderer(Renderer* renderer, Material* material, int submeshIndex = 0, int shaderPass = -1);
  void Clear() { commands_.clear(); }

  const std::vector<Command>& commands() const { return commands_; }
  int commandCount() const { return static_cast<int>(commands_.size()); }
  // Times the buffer has run.
  int executionCount() const { return executionCount_; }

  // Runs the commands (cameras, lights and Graphics::ExecuteCommandBuffer call this).
  void Execute(const CommandBufferContext& context);

 private:
  std::string name_;
  std::vector<Command> commands_;
  int executionCount_ = 0;
};

}  // namespace engine
