#pragma once
// The in-headset loading screen of the persistent scene: a panel placed in front of the player,
// shown while any requester wants it. While it shows, game time stands still, post-processing
// is off and the camera draws only the screen's layers. It goes away on the 32nd dispatcher
// pass after the last request is released, so that the world has settled before it is seen; a
// request during that tail brings it straight back without a flicker.

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/camera.h"
#include "game/core/updater/updater.h"

namespace game {

class LoadingScreen : public engine::Behaviour {
  AERIE_COMPONENT(LoadingScreen, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LoadingScreen>& t);

  static LoadingScreen* instance();
  static void ResetForTests();

  static void ShowLoadingScreen(const void* source);
  static void HideLoadingScreen(const void* source);

  static bool IsShowing() { return startFrame != INT_MAX; }
  // Already shown in an earlier frame, or early in its hide tail.
  static bool screenOnLastFrame();

  static inline std::vector<const void*> showSources;
  static inline int32_t startFrame = INT_MAX;

  static constexpr int32_t kHideFrames = 30;

  // The post-process override service, which sits on the camera (the game's top module fills
  // it: the service is built above the core). With `off`, asks the service on `camera` to switch
  // post-processing off for `host`, skipped when the camera has none; without, withdraws the
  // host's request. Left empty, post-processing is not touched.
  static inline std::function<void(engine::Camera* camera, const void* host, bool off)> postProcessOff;

  engine::Ref<engine::GameObject> loadingScreenUI;
  engine::Ref<engine::Transform> positionTransform;
  engine::Ref<engine::Transform> parentTransform;
  int32_t cullingMask = 0;
  int32_t hideFrames = -1;
  engine::Ref<engine::Camera> currentCamera;
  int32_t prevCullingMask = 0;
  Updater::UpdateHandle finishHideHandle;
  bool holdsTimeModifier = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Show();
  void Hide();
  void FinishHide();
  void RemoveTail();
};

}  // namespace game
