#pragma once
// VideoPlayer: plays a video on its object. There is no picture here; the player keeps the
// state the game drives and reads.
//
// `Prepare` starts getting the video ready; it is ready (`isPrepared`) after `prepareFrames`
// frames (authored, 3 by default; at least one frame), when `prepareCompleted` is raised with
// the player. `Play` on a prepared player plays at once; on one that is not, it prepares it
// and plays once it is ready. `Pause` holds playback (and a play waiting for the preparation)
// where it is; `Stop` ends playback, puts the time back to 0 and lets the preparation go, so
// the next play prepares again. While playing, `time` advances by the real (unscaled) frame
// time. Players are stepped in the "UpdateAllRenderers" step of the frame loop, only while
// active and enabled: a disabled player neither prepares nor advances, and keeps its state.

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"

namespace engine {

class VideoPlayer final : public Behaviour {
  AERIE_COMPONENT(VideoPlayer, Behaviour)
 public:
  static void Describe(TypeBuilder<VideoPlayer>& t);

  void Prepare();
  void Play();
  void Pause();
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // Seconds played since the last Stop.
  double time() const { return time_; }

  int prepareFrames() const { return prepareFrames_; }
  void SetPrepareFrames(int frames) { prepareFrames_ = frames; }

  // Raised once each preparation finishes, before a waiting play starts.
  CallbackList<VideoPlayer*> prepareCompleted;

  // Steps every active and enabled player by one frame of `unscaledDelta` seconds (the
  // frame loop's step does this).
  static void UpdateAll(float unscaledDelta);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Step(float unscaledDelta);

  int prepareFrames_ = 3;
  bool preparing_ = false;
  int framesLeft_ = 0;
  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  bool paused_ = false;
  double time_ = 0.0;
};

}  // namespace engine
