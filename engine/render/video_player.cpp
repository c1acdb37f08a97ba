/*
 * Moves video players through preparation and playback one frame at a time. Enabling a player adds
 * it to a process-wide list and makes sure the current World has a step handler, which calls
 * UpdateAll to step the listed players. A step either adds to a playing player's time or counts a
 * preparation down; the countdown's end raises the event and then starts a waiting play.
 */
#include "engine/render/video_player.h"

#include <algorithm>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/world.h"

namespace engine {

namespace {

struct Players {
  std::vector<Ref<VideoPlayer>> active;  // enabled players; a disabled one leaves a gap
  int stepping = 0;
  bool gaps = false;
  World* steppedWorld = nullptr;  // the World whose "UpdateAllRenderers" steps the players
};

Players& ThePlayers() {
  static Players p;
  return p;
}

// Clearing `steppedWorld` makes the next OnEnable add the step handler again, even if the new
// World has the same address as the old one.
const bool kResetRegistered = (World::AddResetHook([] {
                                 Players& p = ThePlayers();
                                 p.active.clear();
                                 p.gaps = false;
                                 p.steppedWorld = nullptr;
                               }),
                               true);

void HookIntoEngine() {
  Players& p = ThePlayers();
  World& w = World::Current();
  if (p.steppedWorld == &w) return;
  p.steppedWorld = &w;
  w.AddStepHandler("UpdateAllRenderers", [] { VideoPlayer::UpdateAll(Time::unscaledDeltaTime()); });
}

}  // namespace

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& t) { t.Field("prepareFrames", &VideoPlayer::prepareFrames_); }

void VideoPlayer::Prepare() {
  if (prepared_ || preparing_) return;
  preparing_ = true;
  // At least one frame, so 0 or -2 becomes 1 and completion is raised from Step, not from inside
  // Prepare.
  framesLeft_ = std::max(prepareFrames_, 1);
}

void VideoPlayer::Play() {
  paused_ = false;
  if (prepared_) {
    playing_ = true;
    return;
  }
  playWhenPrepared_ = true;
  Prepare();
}

void VideoPlayer::Pause() {
  // An idle player does not become paused. The preparation itself is not stopped, only the play
  // that waits for it.
  if (playing_ || playWhenPrepared_) paused_ = true;
  playing_ = false;
  playWhenPrepared_ = false;
}

void VideoPlayer::Stop() {
  preparing_ = false;
  prepared_ = false;
  playing_ = false;
  playWhenPrepared_ = false;
  paused_ = false;
  framesLeft_ = 0;
  time_ = 0.0;
}

void VideoPlayer::Step(float unscaledDelta) {
  if (playing_) {
    time_ += unscaledDelta;
    return;
  }
  // With 3 frames the count goes 2, 1, 0, so the third step completes the preparation.
  if (!preparing_ || --framesLeft_ > 0) return;
  preparing_ = false;
  prepared_ = true;
  prepareCompleted.Invoke(this);
  // A handler may have played, paused or stopped the player.
  if (playWhenPrepared_ && prepared_) {
    playWhenPrepared_ = false;
    playing_ = true;
  }
}

void VideoPlayer::UpdateAll(float unscaledDelta) {
  Players& p = ThePlayers();
  ++p.stepping;
  // Players enabled during the pass start stepping next frame.
  const size_t n = p.active.size();
  for (size_t i = 0; i < n; ++i) {
    VideoPlayer* player = p.active[i].Get();
    if (player == nullptr) continue;
    World::Guarded(player, [&] { player->Step(unscaledDelta); });
  }
  if (--p.stepping == 0 && p.gaps) {
    std::erase_if(p.active, [](const Ref<VideoPlayer>& r) { return !r; });
    p.gaps = false;
  }
}

void VideoPlayer::OnEnable() {
  HookIntoEngine();
  ThePlayers().active.emplace_back(this);
}

void VideoPlayer::OnDisable() {
  Players& p = ThePlayers();
  for (auto& r : p.active) {
    if (r.Get() == this) {
      r.Reset();
      p.gaps = true;
    }
  }
  // During a pass the gap has to stay: erasing would shift the entries that UpdateAll is indexing.
  // The outermost pass removes it at its end.
  if (p.stepping == 0 && p.gaps) {
    std::erase_if(p.active, [](const Ref<VideoPlayer>& r) { return !r; });
    p.gaps = false;
  }
}

}  // namespace engine
