#pragma once
// The frame-time watchdog. Hooks in the frame loop measure every frame and keep the last 82 in
// a ring; when their sum shows frames running long it first declares an overload expense of
// 20 (so deferrable work holds back) and, if it gets worse, turns shadows off until frames
// recover. It also reports the engine's preloading time of each frame as preload expense.
// It acts only while the player has spawned and no loading screen was up in the last frame.

#include <cstdint>
#include <functional>

#include "engine/loop/stopwatch.h"
#include "engine/object/behaviour.h"
#include "engine/ui/text_mesh.h"
#include "game/core/containers/circular_buffer.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class PerfWatch : public engine::Behaviour {
  AERIE_COMPONENT(PerfWatch, engine::Behaviour)

 public:
  static constexpr int framesInBuffer = 82;
  static constexpr int usecPerFrameMax = 27777;
  static constexpr int dropFramesBeforeCompensation = 2;
  static constexpr int dropFramesBeforePanic = 4;
  static constexpr int64_t compensateAtTime =
      static_cast<int64_t>(framesInBuffer + dropFramesBeforeCompensation) * usecPerFrameMax;
  static constexpr int64_t panicAtTime = static_cast<int64_t>(framesInBuffer + dropFramesBeforePanic) * usecPerFrameMax;
  static constexpr float secondsToClear = 0.25f;

  struct FrameData {
    int32_t frameDelta = 0;  // microseconds
    int32_t frameWait = 0;   // microseconds
    FrameData() = default;
    // From milliseconds, rounded to the nearest microsecond (halves to even).
    FrameData(float frameDeltaMs, float frameWaitMs);
  };

  // The handle of the overload expense.
  class PerfWatchOverload {
   public:
    const char* ToString() const { return "PerfWatchOverload"; }
  };

  // The four frame-loop hooks; the save system's loop set-up places them.
  static void OnPreUpdatePreloading();
  static void OnPostUpdatePreloading();
  static void OnWaitForLastFrame();
  static void OnAfterFrameStart();

  static void IgnoreNextFrame();

  static int64_t LastPreloadingTicks();
  static int64_t PrevPreloadingTicks();
  static float LastFrameWaitTimeMS();
  static float PrevFrameWaitTimeMS();
  static float TimeSinceStartLastRender();
  static const CircularBuffer<FrameData>& GetFrameDeltas();
  static int64_t totalUsecInBuffer();
  static float lastFrameDelta();

  static PerfWatch* instance();

  // Handler of the VR mode manager's quality-change event.
  void OnQualityChange(bool before, bool vr);

  // What the watch reads of later code: whether the loading screen showed in the last frame.
  // The loading screen installs it; until then no loading screen ever shows.
  static std::function<bool()> loadingScreenOnLastFrame;

  // Forgets all static state (tests only).
  static void ResetForTests();

  static void Describe(engine::TypeBuilder<PerfWatch>& t) {
    t.Field("textMesh", &PerfWatch::textMesh);
    t.Field("selfDisable", &PerfWatch::selfDisable);
  }

  // An on-screen text object, hidden at creation.
  engine::Ref<engine::TextMesh> textMesh;
  // When on, the watch does not act.
  bool selfDisable = false;
  PerfWatchOverload perfWatchOverload;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
