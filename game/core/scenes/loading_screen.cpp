/*
 * Shows a panel while the list of requesters is not empty and keeps it up for a short tail
 * afterwards. The first request calls Show, which pauses time and takes over the camera; the last
 * release calls Hide, which registers FinishHide on the updater to count passes and then undo
 * this. The list and the start frame are static, so requests can come before the component exists.
 * A start frame of INT_MAX means that nobody wants the screen.
 */
#include "game/core/scenes/loading_screen.h"

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/core/timers/time_manager.h"
#include "game/core/updater/perf_watch/perf_watch.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

namespace {
engine::Ref<LoadingScreen>& Instance() {
  static engine::Ref<LoadingScreen> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { LoadingScreen::ResetForTests(); });
}  // namespace

void LoadingScreen::Describe(engine::TypeBuilder<LoadingScreen>& t) {
  t.Field("loadingScreenUI", &LoadingScreen::loadingScreenUI);
  t.Field("positionTransform", &LoadingScreen::positionTransform);
  t.Field("parentTransform", &LoadingScreen::parentTransform);
  t.Field("cullingMask", &LoadingScreen::cullingMask);
}

LoadingScreen* LoadingScreen::instance() { return Instance().Get(); }

void LoadingScreen::ResetForTests() {
  Instance().Reset();
  showSources.clear();
  startFrame = INT_MAX;
}

bool LoadingScreen::screenOnLastFrame() {
  // False in the frame of the show itself, and while hidden, because INT_MAX is not below the
  // frame count.
  if (startFrame < engine::Time::frameCount()) return true;
  LoadingScreen* s = instance();
  // The countdown starts at 30 and drops by one a pass: after 24 passes it is 6 and this holds,
  // after 25 it is 5 and it does not.
  return s != nullptr && s->finishHideHandle.IsValid() && s->hideFrames > 5;
}

void LoadingScreen::ShowLoadingScreen(const void* source) {
  // A source is listed once however often it asks, so one release is enough.
  if (std::find(showSources.begin(), showSources.end(), source) != showSources.end()) return;
  showSources.push_back(source);
  if (showSources.size() == 1 && instance() != nullptr) instance()->Show();
}

void LoadingScreen::HideLoadingScreen(const void* source) {
  std::erase(showSources, source);
  if (showSources.empty() && instance() != nullptr) instance()->Hide();
}

void LoadingScreen::Awake() {
  if (loadingScreenUI) loadingScreenUI->SetActive(false);
  Instance() = this;
  startFrame = INT_MAX;
  if (parentTransform) transform()->SetParent(parentTransform.Get(), false);
  PerfWatch::loadingScreenOnLastFrame = [] { return LoadingScreen::screenOnLastFrame(); };
  // Catches up on requests made before this component existed.
  if (!showSources.empty()) Show();
}

void LoadingScreen::OnDestroy() {
  // The tail's callback holds this pointer, so it must be gone before the component is.
  RemoveTail();
  if (holdsTimeModifier) TimeManager::instance().RemoveMod(this);
  holdsTimeModifier = false;
  if (postProcessOff) postProcessOff(currentCamera.Get(), this, false);
  if (instance() == this) {
    Instance().Reset();
    startFrame = INT_MAX;
    PerfWatch::loadingScreenOnLastFrame = nullptr;
  }
}

void LoadingScreen::RemoveTail() {
  if (!finishHideHandle.IsValid()) return;
  if (Updater* u = Updater::instance()) u->RemoveUpdate(finishHideHandle);
  finishHideHandle.Invalidate();
}

void LoadingScreen::Show() {
  RemoveTail();
  if (positionTransform) {
    engine::Vector3 forward = positionTransform->forward();
    // Keeps the panel upright when the player looks up or down. A forward of (0, 1, 0) flattens to
    // zero length, which gives no direction to face, hence the identity.
    forward.y = 0.0f;
    const engine::Quaternion facing =
        forward.sqrMagnitude() > 1e-8f ? engine::Quaternion::LookRotation(forward) : engine::Quaternion::identity;
    transform()->SetPositionAndRotation(positionTransform->position(), facing);
  }
  if (loadingScreenUI) loadingScreenUI->SetActive(true);
  // A show during the tail finds the pause still held; a second modifier would not match the
  // single removal in FinishHide.
  if (!holdsTimeModifier) {
    TimeManager::instance().AddMod(this, 0.0f);
    holdsTimeModifier = true;
  }
  startFrame = engine::Time::frameCount();
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    if (IVRModeManager* vr = IVRModeManager::instance()) camera = vr->ActiveConfig().camera.Get();
  }
  if (camera != nullptr && currentCamera.Get() != camera) {
    if (postProcessOff) postProcessOff(camera, this, true);
    // Saved just when a new camera is taken over. On a camera already held, this would read the
    // screen's own mask and FinishHide would restore that.
    prevCullingMask = camera->cullingMask();
    camera->SetCullingMask(cullingMask);
    currentCamera = camera;
  } else if (camera != nullptr) {
    // The tail of the previous show was cancelled: the camera is still ours.
    if (postProcessOff) postProcessOff(camera, this, true);
    camera->SetCullingMask(cullingMask);
  }
}

void LoadingScreen::Hide() {
  // IsShowing is false from here on, although the panel, the pause and the culling mask stay until
  // FinishHide is through.
  startFrame = INT_MAX;
  if (!finishHideHandle.IsValid()) {
    if (Updater* u = Updater::instance()) finishHideHandle = u->AddUpdate([this] { FinishHide(); });
  }
  // A further release during the tail reuses the registered callback and starts the count again.
  // Passes are counted because game time is paused.
  hideFrames = kHideFrames;
  if (currentCamera && postProcessOff) postProcessOff(currentCamera.Get(), this, false);
}

void LoadingScreen::FinishHide() {
  if (IsShowing()) {
    RemoveTail();
    return;
  }
  // The test sees 30 on the first pass and 0 on the 31st, both of which return; the 32nd sees -1
  // and goes on.
  if (hideFrames-- >= 0) return;
  RemoveTail();
  if (holdsTimeModifier) TimeManager::instance().RemoveMod(this);
  holdsTimeModifier = false;
  if (loadingScreenUI) loadingScreenUI->SetActive(false);
  if (engine::Camera* camera = currentCamera.Get()) camera->SetCullingMask(prevCullingMask);
  currentCamera.Reset();
}

}  // namespace game
