#pragma once
// Camera: the view settings the game changes (culling mask, occlusion culling, clip planes,
// field of view, enabled). `main()` is the first enabled camera, in creation order, whose
// object is active and tagged "MainCamera"; it is looked up without allocating, since code
// may ask for it every frame.

#include <cstdint>
#include <vector>

#include "engine/object/behaviour.h"

namespace engine {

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

 private:
  int32_t cullingMask_ = -1;
  bool useOcclusionCulling_ = true;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  float fieldOfView_ = 60.0f;
  float depth_ = 0.0f;
};

}  // namespace engine
