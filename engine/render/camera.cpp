#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

namespace {
// Every camera alive, in creation order.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() { std::erase(Cameras(), this); }

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("cullingMask", &Camera::cullingMask_);
  t.Field("useOcclusionCulling", &Camera::useOcclusionCulling_);
  t.Field("nearClipPlane", &Camera::nearClipPlane_);
  t.Field("farClipPlane", &Camera::farClipPlane_);
  t.Field("fieldOfView", &Camera::fieldOfView_);
  t.Field("depth", &Camera::depth_);
}

Camera* Camera::main() {
  for (Camera* c : Cameras()) {
    if (Object::IsAlive(c) && c->isActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return Object::FindObjectsOfType<Camera>(); }

void Camera::SetNearClipPlane(float value) {
  if (!std::isfinite(value)) {
    Debug::LogError(fmt::format("Camera near clip plane must be finite, got {}", value), this);
    return;
  }
  nearClipPlane_ = value;
}

void Camera::SetFarClipPlane(float value) {
  if (!std::isfinite(value)) {
    Debug::LogError(fmt::format("Camera far clip plane must be finite, got {}", value), this);
    return;
  }
  farClipPlane_ = value;
}

void Camera::SetFieldOfView(float degrees) {
  if (std::isnan(degrees)) {
    Debug::LogError("Camera field of view must be a number", this);
    return;
  }
  fieldOfView_ = std::clamp(degrees, 1e-5f, 179.0f);
}

}  // namespace engine
