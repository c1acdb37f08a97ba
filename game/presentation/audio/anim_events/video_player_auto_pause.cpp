/*
 * Ties a video's playback to this object's enabled state. OnEnable either plays at once or asks
 * for preparation and registers WaitForPrepared with the Updater. updateHandle marks that
 * registration, and starting the video from the check, disabling and destroying all end in
 * Unregister.
 */
#include "game/presentation/audio/anim_events/video_player_auto_pause.h"

namespace game {

void VideoPlayerAutoPause::Describe(engine::TypeBuilder<VideoPlayerAutoPause>& t) {
  t.Field("videoPlayer", &VideoPlayerAutoPause::videoPlayer);
  t.Method("Prepare", &VideoPlayerAutoPause::Prepare);
  t.Method("Stop", &VideoPlayerAutoPause::Stop);
}

VideoPlayerAutoPause::VideoPlayerAutoPause() {
  // The callback captures a raw `this`, so it must be unregistered before the object goes away;
  // OnDestroy sees to that.
  onUpdate = [this] { WaitForPrepared(); };
}

void VideoPlayerAutoPause::Prepare() {
  if (engine::VideoPlayer* player = videoPlayer.Get()) player->Prepare();
}

void VideoPlayerAutoPause::Stop() {
  if (engine::VideoPlayer* player = videoPlayer.Get()) player->Stop();
}

void VideoPlayerAutoPause::OnEnable() {
  engine::VideoPlayer* player = videoPlayer.Get();
  if (player == nullptr || !player->isActiveAndEnabled()) return;
  if (player->isPrepared()) {
    player->Play();
    return;
  }
  player->Prepare();
  // A valid handle means the check is already registered; adding another would lose the first
  // handle.
  if (updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updateHandle = updater->AddUpdate(onUpdate);
}

void VideoPlayerAutoPause::OnDisable() {
  if (engine::VideoPlayer* player = videoPlayer.Get()) player->Pause();
  Unregister();
}

void VideoPlayerAutoPause::OnDestroy() { Unregister(); }

void VideoPlayerAutoPause::WaitForPrepared() {
  engine::VideoPlayer* player = videoPlayer.Get();
  if (player == nullptr) {
    Unregister();
    return;
  }
  if (!player->isPrepared()) return;
  player->Play();
  Unregister();
}

void VideoPlayerAutoPause::Unregister() {
  if (!updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
  // The handle is cleared even when there is no Updater left to remove it from.
  updateHandle.Invalidate();
}

}  // namespace game
