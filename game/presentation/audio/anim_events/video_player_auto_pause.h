#pragma once
// VideoPlayerAutoPause: plays a video player while this object is enabled and pauses it while
// it is not. A video that is not ready yet is prepared first and started by a per-frame check
// once it is.

#include "engine/object/behaviour.h"
#include "engine/render/video_player.h"
#include "game/core/updater/updater.h"

namespace game {

class VideoPlayerAutoPause : public engine::Behaviour {
  AERIE_COMPONENT(VideoPlayerAutoPause, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<VideoPlayerAutoPause>& t);

  VideoPlayerAutoPause();

  void Prepare();
  void Stop();

  engine::Ref<engine::VideoPlayer> videoPlayer;
  Updater::UpdateHandle updateHandle;
  Updater::Callback onUpdate;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The per-frame check: plays the video once it is prepared, then unregisters itself.
  void WaitForPrepared();
  void Unregister();
};

}  // namespace game
