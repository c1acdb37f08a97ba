#pragma once
// Builds its director's playable graph one frame after it starts and reports the cost to the
// frame-expense registry meanwhile, so that streaming and scene activation keep out of the
// way. With `playOnAwake`, or after `Play`, the expense stays declared over a countdown of
// three dispatcher frames, the frames in which the timeline's first frames play. It never
// starts the director itself: the director's own settings or the scene's wiring do.
//
//   - type: TimelineSlowStartup
//     fields: {director: {ref: 1, component: PlayableDirector}, playOnAwake: true}

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/timeline/playable_director.h"
#include "game/core/updater/updater.h"

namespace game {

class TimelineSlowStartup : public engine::Behaviour {
  AERIE_COMPONENT(TimelineSlowStartup, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TimelineSlowStartup>& t);

  // What building and starting a timeline is declared to cost.
  static constexpr float kExpense = 10.0f;
  // Frames the countdown waits before its last; it runs once more than this.
  static constexpr int32_t kWaitFrames = 2;

  // Declares the expense and starts the countdown; ignored while the countdown runs.
  void Play();

  engine::Ref<engine::PlayableDirector> director;
  bool playOnAwake = false;
  int32_t waitFrames = 0;
  Updater::UpdateHandle updateHandle;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void AfterStart();
  void StartCountdown();
  void Countdown();
};

}  // namespace game
