#pragma once
// PostProcessOverrideManager: the camera component that keeps track of who asks for
// post-processing to be reduced or switched off (a modal menu, the loading screen). The highest
// request is the current override level; the list and the level are shared by every manager and
// outlive any one of them. While enabled, the manager switches its camera's post-processing layer
// off, so the camera renders without post-processing; when disabled, a post-processing volume it
// owns is destroyed. The level is bookkeeping for the callers: no profile is swapped.
//
//   - type: PostProcessOverrideManager
//     fields: {modalUIProfile: ..., offProfile: ...}

#include <cstdint>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"

namespace engine {
class Camera;
}

namespace game {

class PostProcessOverrideManager : public engine::Behaviour {
  AERIE_COMPONENT(PostProcessOverrideManager, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PostProcessOverrideManager>& t);

  // A higher value wins.
  enum PostProcessOverride { NONE = 0, MODALUI = 1, OFF = 2 };

  struct PostProcessOverrideData {
    const void* host = nullptr;
    PostProcessOverride type = NONE;
  };

  static void AddPostProcessOverride(const PostProcessOverrideData& data);
  // Removes the first request of `host` (none: nothing happens) by moving the last request into
  // its place; the level drops to the highest remaining request when the removed one held it.
  static void RemovePostProcessOverride(const void* host);
  // The largest requested level, NONE without requests.
  static PostProcessOverride HighestOverride();
  static void SetOverride(PostProcessOverride type) { currentOverride = type; }
  // Kept for the profile-swapping callers; they change nothing.
  void SetOverride(engine::PostProcessProfile* profile) { (void)profile; }
  void SetLoading(bool loading) { (void)loading; }
  void SetLoadingInternal() {}

  // The loading screen's request through its hook: with `off`, an OFF request for `host` when
  // `camera` carries a manager (skipped otherwise); without, the host's request is withdrawn.
  static void LoadingScreenRequest(engine::Camera* camera, const void* host, bool off);

  static void ResetForTests();

  static inline PostProcessOverride currentOverride = NONE;
  static inline std::vector<PostProcessOverrideData> overriders;

  engine::Ref<engine::PostProcessProfile> modalUIProfile;
  engine::Ref<engine::PostProcessProfile> offProfile;
  int32_t _layer = 23;
  engine::Ref<engine::PostProcessVolume> ppVolume;
  engine::Ref<engine::PostProcessLayer> postProcessLayer;
  bool wasLoading = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool layerLookedUp_ = false;
};

}  // namespace game
