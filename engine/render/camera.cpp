/*
 * Keeps a list of living cameras, turns view settings into matrices and point conversions, and
 * runs one camera's render from start to finish. Constructors and destructors maintain the list,
 * and the static lookups scan it. The conversions meet in ViewportToLocal and
 * WorldToViewportPoint, which are inverses of each other; screen and ray versions only wrap them.
 * The current camera and the three callback lists are shared by all cameras and are cleared by a
 * World reset hook. Render sends each message to the camera's own object before it invokes the
 * matching global callbacks.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_step.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// Every camera alive, in creation order.
std::vector<Camera*>& Cameras() {
  // Built on first use, so a camera can register itself whatever the order in which static objects
  // are initialized.
  static std::vector<Camera*> cameras;
  return cameras;
}

struct CameraStatics {
  Camera* current = nullptr;
  CallbackList<Camera*> onPreCull;
  CallbackList<Camera*> onPreRender;
  CallbackList<Camera*> onPostRender;
};

CameraStatics& Statics() {
  static CameraStatics s;
  return s;
}

// The comma expression registers the hook during static initialization and then yields true, so
// the constant exists only for that side effect. Clearing the callbacks keeps those added in one
// world from firing in the next. The camera list is left alone because each destructor removes its
// own entry.
const bool kResetRegistered = (World::AddResetHook([] {
                                 CameraStatics& s = Statics();
                                 s.current = nullptr;
                                 s.onPreCull.Clear();
                                 s.onPreRender.Clear();
                                 s.onPostRender.Clear();
                               }),
                               true);

// The render messages reach the enabled components of an active object that handle them,
// as the engine calls them only on enabled behaviours (unlike SendMessage).
void SendRenderMessage(GameObject* go, std::string_view method) {
  if (!Object::IsAlive(go) || !go->activeInHierarchy()) return;
  const std::vector<Component*>& components = go->components();
  // Index loop: a handler may add components (they hear the next message).
  const size_t count = components.size();
  // The count is taken before any handler runs, so added components wait for the next message. The
  // live size is checked as well because a handler may shrink the list: with a count of 3 and one
  // removal, the loop ends at index 2 instead of reading past the end.
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    Component* c = components[i];
    if (!Object::IsAlive(c) || !c->IsEnabledSelf()) continue;
    const MethodInfo* m = c->GetType().FindMethod(method);
    if (m == nullptr) continue;
    World::Guarded(c, [&] { m->Invoke(c); });
  }
}

const char* const kOnPreCull = "OnPreCull";
const char* const kOnWillRenderObject = "OnWillRenderObject";
const char* const kOnPreRender = "OnPreRender";
const char* const kOnPostRender = "OnPostRender";
}  // namespace

Camera::Camera() {
  // Appending here is what makes the list's order the creation order that main() relies on.
  Cameras().push_back(this);
  RenderStep::EnsureAttached();
}

Camera::~Camera() {
  std::erase(Cameras(), this);
  // Without this, current() would keep pointing at a deleted camera if it were destroyed during
  // its own render.
  if (Statics().current == this) Statics().current = nullptr;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  // The aspect override, the command buffers and the render count have no entry here; they are
  // runtime state that starts from the member defaults.
  t.Field("cullingMask", &Camera::cullingMask_);
  t.Field("useOcclusionCulling", &Camera::useOcclusionCulling_);
  t.Field("nearClipPlane", &Camera::nearClipPlane_);
  t.Field("farClipPlane", &Camera::farClipPlane_);
  t.Field("fieldOfView", &Camera::fieldOfView_);
  t.Field("depth", &Camera::depth_);
  t.Field("orthographic", &Camera::orthographic_);
  t.Field("orthographicSize", &Camera::orthographicSize_);
  t.Field("allowMSAA", &Camera::allowMSAA_);
  t.Field("allowHDR", &Camera::allowHDR_);
  t.Field("clearFlags", &Camera::clearFlags_);
  t.Field("backgroundColor", &Camera::backgroundColor_);
  t.Field("targetTexture", &Camera::targetTexture_);
}

Camera* Camera::main() {
  for (Camera* c : Cameras()) {
    // The alive test comes first so that the other calls are made only on live cameras; a
    // destroyed one can stay listed until its destructor runs.
    if (Object::IsAlive(c) && c->isActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return Object::FindObjectsOfType<Camera>(); }

int Camera::allCamerasCount() {
  int n = 0;
  for (const Camera* c : Cameras()) n += Object::IsAlive(c) && c->isActiveAndEnabled() ? 1 : 0;
  return n;
}

int Camera::GetAllCameras(std::span<Camera*> out) {
  size_t n = 0;
  for (Camera* c : Cameras()) {
    // A full buffer ends the scan and the remaining cameras are dropped: with three enabled
    // cameras and room for two, the first two are written and 2 is returned. Slots past the
    // returned count are left untouched, and allCamerasCount() gives the size that holds them all.
    if (n == out.size()) break;
    if (Object::IsAlive(c) && c->isActiveAndEnabled()) out[n++] = c;
  }
  return static_cast<int>(n);
}

Camera* Camera::current() { return Statics().current; }
CallbackList<Camera*>& Camera::onPreCull() { return Statics().onPreCull; }
CallbackList<Camera*>& Camera::onPreRender() { return Statics().onPreRender; }
CallbackList<Camera*>& Camera::onPostRender() { return Statics().onPostRender; }

void Camera::SetNearClipPlane(float value) {
  // Refuses NaN and both infinities and keeps the previous value, since either would spread into
  // the projection matrix and the near-plane rays.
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
  // Only NaN needs refusing, because std::clamp would pass it through. Infinities are clamped like
  // other numbers, so positive infinity becomes 179.
  if (std::isnan(degrees)) {
    Debug::LogError("Camera field of view must be a number", this);
    return;
  }
  // The limits keep the tangent of the half angle finite and above zero; the viewport conversions
  // multiply and divide by it.
  fieldOfView_ = std::clamp(degrees, 1e-5f, 179.0f);
}

RenderTexture* Camera::targetTexture() const { return targetTexture_.Get(); }
void Camera::SetTargetTexture(RenderTexture* texture) { targetTexture_ = texture; }

int Camera::pixelWidth() const {
  if (const RenderTexture* t = targetTexture()) return t->width();
  return Screen::width();
}

int Camera::pixelHeight() const {
  if (const RenderTexture* t = targetTexture()) return t->height();
  return Screen::height();
}

float Camera::aspect() const {
  if (aspectSet_) return aspect_;
  const int h = pixelHeight();
  // The cast comes before the division, so 1600 by 900 gives about 1.78 and not the integer 1. A
  // height of zero falls back to a square view.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::SetAspect(float value) {
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too. A refused value leaves any earlier override in force.
  if (!(value > 0.0f) || !std::isfinite(value)) {
    Debug::LogError(fmt::format("Camera aspect must be a positive number, got {}", value), this);
    return;
  }
  aspect_ = value;
  aspectSet_ = true;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  // The flip is the right-hand factor, so it applies first: view point (0, 0, -4) becomes local
  // (0, 0, 4), then is rotated and moved. The unit scale matches ViewportToWorldPoint, which also
  // uses position and rotation only.
  const Transform* t = transform();
  // The view space is right-handed: flipping z turns the engine's forward (+z) into -z.
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one) * Matrix4x4::Scale(Vector3(1, 1, -1));
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic_) {
    // The size is half the height, so size 5 with aspect 2 spans -10 to 10 across and -5 to 5 up.
    const float h = orthographicSize_;
    return Matrix4x4::Ortho(-h * a, h * a, -h, h, nearClipPlane_, farClipPlane_);
  }
  return Matrix4x4::Perspective(fieldOfView_, a, nearClipPlane_, farClipPlane_);
}

Vector3 Camera::ViewportToLocal(const Vector3& viewport) const {
  // Maps 0..1 to -1..1, which puts the viewport centre at 0 on the camera's axis.
  const float nx = viewport.x * 2.0f - 1.0f;
  const float ny = viewport.y * 2.0f - 1.0f;
  const float a = aspect();
  if (orthographic_) return {nx * orthographicSize_ * a, ny * orthographicSize_, viewport.z};
  // Half the view's height at distance 1; multiplying by z widens it with depth. At 60 degrees
  // this is about 0.577, so the top edge at distance 10 lies about 5.77 up. The orthographic
  // branch above leaves x and y independent of depth.
  const float halfHeight = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
  return {nx * halfHeight * a * viewport.z, ny * halfHeight * viewport.z, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * ViewportToLocal(viewport);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform* t = transform();
  // Undoes ViewportToWorldPoint in reverse order: position first, then rotation.
  const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
  const float a = aspect();
  float nx, ny;
  if (orthographic_) {
    // A size of zero or less would make the division meaningless, so such a view maps every point
    // to the centre, 0.5.
    nx = orthographicSize_ > 0.0f ? local.x / (orthographicSize_ * a) : 0.0f;
    ny = orthographicSize_ > 0.0f ? local.y / orthographicSize_ : 0.0f;
  } else {
    const float halfHeight = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    // A point in the camera's plane has no projection; it goes to the centre.
    const float z = local.z;
    // Behind the camera z is negative, which mirrors x and y through the centre. The returned z
    // keeps its sign, so callers must check it before using x and y.
    nx = z != 0.0f ? local.x / (z * halfHeight * a) : 0.0f;
    ny = z != 0.0f ? local.y / (z * halfHeight) : 0.0f;
  }
  return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  // At least one pixel, so a zero-sized target cannot cause a division by zero.
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  return {screen.x / w, screen.y / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const Transform* t = transform();
  // The incoming z is ignored; the ray starts on the near plane whatever depth the caller passes.
  const Vector3 onNear = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane_));
  // Orthographic rays are all parallel to forward, while perspective rays fan out from the
  // camera's position. The perspective case relies on a near distance above zero, since at zero
  // the two points coincide and give no direction.
  const Vector3 direction = orthographic_ ? t->forward() : onNear - t->position();
  return Ray(onNear, direction);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::AddCommandBuffer(CameraEvent evt, std::shared_ptr<CommandBuffer> buffer) {
  if (buffer == nullptr) {
    Debug::LogError("Camera: a command buffer to add must not be null", this);
    return;
  }
  // The shared pointer keeps the buffer alive while attached. Buffers at the same event run in the
  // order they were added.
  buffers_.push_back(Attached{evt, std::move(buffer)});
}

void Camera::RemoveCommandBuffer(CameraEvent evt, const CommandBuffer* buffer) {
  // Matches by identity and event together, so the same buffer attached at another event stays.
  std::erase_if(buffers_, [&](const Attached& a) { return a.evt == evt && a.buffer.get() == buffer; });
}

void Camera::RemoveCommandBuffers(CameraEvent evt) {
  std::erase_if(buffers_, [&](const Attached& a) { return a.evt == evt; });
}

void Camera::RemoveAllCommandBuffers() { buffers_.clear(); }

std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent evt) const {
  // A separate list, so a caller may remove buffers while walking it; changing the list itself
  // attaches or detaches nothing.
  std::vector<std::shared_ptr<CommandBuffer>> out;
  for (const Attached& a : buffers_) {
    if (a.evt == evt) out.push_back(a.buffer);
  }
  return out;
}

void Camera::Render() {
  // The enabled state is not checked, so a direct call renders a disabled camera too.
  if (!Object::IsAlive(this) || gameObject() == nullptr) return;
  CameraStatics& s = Statics();
  // A handler may render another camera from inside this render. Saving the outer one lets
  // current() name it again when the inner render ends.
  Camera* const outer = s.current;
  s.current = this;
  ++renderCount_;
  GL::BeginCameraRender();
  GameObject* go = gameObject();

  SendRenderMessage(go, kOnPreCull);
  s.onPreCull.Invoke(this);

  // Culling: every visible renderer hears it is about to be drawn. Index loop: a handler may
  // add renderers (they are not drawn by this camera).
  const std::vector<Renderer*>& renderers = Renderer::allRenderers();
  const size_t rendererCount = renderers.size();
  for (size_t i = 0; i < rendererCount && i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    if (!Object::IsAlive(r) || !r->isVisible()) continue;
    // Each layer is one bit, so layer 5 tests 1 << 5 = 32; the default mask of -1 has every bit
    // set. The message goes out once per renderer, so an object with two visible renderers hears
    // it twice.
    if ((cullingMask_ & (1 << r->gameObject()->layer())) == 0) continue;
    SendRenderMessage(r->gameObject(), kOnWillRenderObject);
  }

  SendRenderMessage(go, kOnPreRender);
  s.onPreRender.Invoke(this);

  const std::vector<Light*>& lights = Light::allLights();
  const size_t lightCount = lights.size();
  // Shadows come after the pre-render handlers, so changes those make to lights count in this
  // render.
  for (size_t i = 0; i < lightCount && i < lights.size(); ++i) {
    Light* l = lights[i];
    if (Object::IsAlive(l) && l->RendersShadowsFor(*this)) l->RenderShadows(*this);
  }

  RenderTexture* const previousActive = RenderTexture::active();
  // Read only now, so a target texture assigned by an earlier handler is used in this same render.
  RenderTexture* const target = targetTexture();
  if (target != nullptr && !target->IsCreated()) target->Create();
  for (CameraEvent evt : kForwardEventOrder) {
    // Scanning the whole list for each event orders buffers by event first and by attachment
    // second, whatever order they were added in.
    for (const Attached& a : buffers_) {
      if (a.evt != evt) continue;
      // Set again before each buffer, because the previous one may have left a different target
      // active.
      RenderTexture::SetActive(target);
      a.buffer->Execute(CommandBufferContext{this, nullptr, target, target});
    }
  }
  // Restored before the post-render handlers, which therefore see the target that was active
  // before the buffers ran.
  RenderTexture::SetActive(previousActive);

  SendRenderMessage(go, kOnPostRender);
  s.onPostRender.Invoke(this);

  GL::EndCameraRender(*this);
  s.current = outer;
}

}  // namespace engine
