#pragma once
// Camera: the view settings the game changes (culling mask, occlusion culling, clip planes,
// field of view, aspect, projection, multisampling, target) and its rendering. `main()` is
// the first enabled camera, in creation order, whose object is active and tagged
// "MainCamera"; it is looked up without allocating, since code may ask for it every frame.
//
// Rendering (no pixels): each frame the render step renders every enabled camera on an
// active object, by depth (ties by creation order). One camera's render, in order:
//   1. "OnPreCull" to the camera's object, then the `onPreCull` callbacks;
//   2. culling: "OnWillRenderObject" to the object of each visible renderer (enabled, active,
//      on a layer in the culling mask), in renderer creation order;
//   3. "OnPreRender" to the camera's object, then the `onPreRender` callbacks (the global
//      notification before any camera renders);
//   4. the shadows of every light that casts them (Light::RenderShadows);
//   5. the camera's command buffers at their events, in kForwardEventOrder;
//   6. "OnPostRender" to the camera's object, then the `onPostRender` callbacks.
// The messages reach the enabled components of the object that handle them (a handler is a
// method registered under the message's name). `current()` is the camera rendering, null
// outside a render. During the command buffers the
// active render target is the camera's target texture (null: the screen).
//
// Conversions: viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top
// right; screen coordinates are pixels of the camera's pixel size (its target texture's, or
// the screen's, see Screen::SetResolution); z is the distance in front of the camera along
// its forward axis. The camera's transform gives position and rotation (its scale is
// ignored). `aspect` follows the pixel size until set, and again after ResetAspect.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/render/command_buffer.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
  AERIE_COMPONENT(Camera, Behaviour)
 public:
  static void Describe(TypeBuilder<Camera>& t);

  Camera();
  ~Camera() override;

  static constexpr const char* kMainCameraTag = "MainCamera";
  static Camera* main();
  // Every enabled camera of an active object, in creation order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();
  // The same into a caller's buffer, without allocating: returns how many were written.
  static int GetAllCameras(std::span<Camera*> out);
  // The camera rendering now; null outside a render.
  static Camera* current();

  // Called with the camera at each render (see above). They go with the World.
  static CallbackList<Camera*>& onPreCull();
  static CallbackList<Camera*>& onPreRender();
  static CallbackList<Camera*>& onPostRender();

  int32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(int32_t mask) { cullingMask_ = mask; }
  bool useOcclusionCulling() const { return useOcclusionCulling_; }
  void SetUseOcclusionCulling(bool value) { useOcclusionCulling_ = value; }
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float value);
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float value);
  // Vertical field of view in degrees, kept within 1e-5 to 179 as the engine does.
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float depth() const { return depth_; }
  void SetDepth(float value) { depth_ = value; }

  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool value) { orthographic_ = value; }
  // Half the view's height in world units, for an orthographic camera.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float value) { orthographicSize_ = value; }
  // Width over height: the pixel size's until set; a value that is not positive is refused.
  float aspect() const;
  void SetAspect(float value);
  void ResetAspect() { aspectSet_ = false; }
  bool allowMSAA() const { return allowMSAA_; }
  void SetAllowMSAA(bool value) { allowMSAA_ = value; }
  bool allowHDR() const { return allowHDR_; }
  void SetAllowHDR(bool value) { allowHDR_ = value; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
  // Renders into this texture instead of the screen (null: the screen).
  RenderTexture* targetTexture() const;
  void SetTargetTexture(RenderTexture* texture);
  int pixelWidth() const;
  int pixelHeight() const;

  // World to camera space (right-handed: the camera looks down -z, as the engine's view
  // matrix), and the projection (OpenGL style, as the engine's).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  // From the near plane through the point, away from the camera.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // Command buffers by event; a buffer added twice runs twice. Null is refused with an error.
  void AddCommandBuffer(CameraEvent evt, std::shared_ptr<CommandBuffer> buffer);
  // Removes every attachment of the buffer at that event.
  void RemoveCommandBuffer(CameraEvent evt, const CommandBuffer* buffer);
  void RemoveCommandBuffers(CameraEvent evt);
  void RemoveAllCommandBuffers();
  std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent evt) const;
  int commandBufferCount() const { return static_cast<int>(buffers_.size()); }

  // The events at which a camera's buffers run, in order.
  static constexpr std::array<CameraEvent, 17> kForwardEventOrder{CameraEvent::BeforeDepthTexture,
                                                                  CameraEvent::AfterDepthTexture,
                                                                  CameraEvent::BeforeDepthNormalsTexture,
                                                                  CameraEvent::AfterDepthNormalsTexture,
                                                                  CameraEvent::BeforeForwardOpaque,
                                                                  CameraEvent::AfterForwardOpaque,
                                                                  CameraEvent::BeforeImageEffectsOpaque,
                                                                  CameraEvent::AfterImageEffectsOpaque,
                                                                  CameraEvent::BeforeSkybox,
                                                                  CameraEvent::AfterSkybox,
                                                                  CameraEvent::BeforeForwardAlpha,
                                                                  CameraEvent::AfterForwardAlpha,
                                                                  CameraEvent::BeforeHaloAndLensFlares,
                                                                  CameraEvent::AfterHaloAndLensFlares,
                                                                  CameraEvent::BeforeImageEffects,
                                                                  CameraEvent::AfterImageEffects,
                                                                  CameraEvent::AfterEverything};

  // Renders the camera now (the render step calls this for each camera; so may code).
  void Render();
  // Renders so far.
  int renderCount() const { return renderCount_; }

 private:
  struct Attached {
    CameraEvent evt;
    std::shared_ptr<CommandBuffer> buffer;
  };
  // The camera's point for a viewport point (x, y in 0..1, z distance), in its local space.
  Vector3 ViewportToLocal(const Vector3& viewport) const;

  int32_t cullingMask_ = -1;
  bool useOcclusionCulling_ = true;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  float fieldOfView_ = 60.0f;
  float depth_ = 0.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float aspect_ = 1.0f;
  bool aspectSet_ = false;
  bool allowMSAA_ = true;
  bool allowHDR_ = true;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.192f, 0.302f, 0.475f, 0.0f};
  Ref<RenderTexture> targetTexture_;
  std::vector<Attached> buffers_;
  int renderCount_ = 0;
};

}  // namespace engine
