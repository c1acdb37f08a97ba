/*
 * Times each frame with stopwatches and turns the results into load signals for the rest of the
 * game. The hook after the frame start does most of the work: it closes the measurement of the
 * last frame, updates the ring and its running sum, then compares the sum with two limits and
 * enters, renews or leaves the overload and panic states. All measurements are static and shared,
 * so they go on without a component; the states need a live instance. Both wait hooks must run in
 * order, since the second reads the stopwatch the first one starts.
 */
#include "game/core/updater/perf_watch/perf_watch.h"

#include <cmath>

#include "engine/object/world.h"
#include "engine/render/quality_settings.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/player_state/player_spawning.h"

namespace game {

namespace {

// The watch's static state: one per program.
struct WatchState {
  engine::Stopwatch stopWatch;
  engine::Stopwatch waitForFrameStopwatch;
  engine::Stopwatch preloadStopwatch;
  CircularBuffer<PerfWatch::FrameData> frameDeltas{PerfWatch::framesInBuffer};
  int64_t totalUsecInBuffer = 0;
  float lastFrameDelta = 0.0f;
  float waitForFrameFinishTime = 0.0f;
  float prevWaitForFrameFinishTime = 0.0f;
  SimpleTimerReal compensationTimer;
  SimpleTimerReal panicTimer;
  bool ignoringNextFrame = false;
  engine::ShadowQuality defaultShadowQuality = engine::ShadowQuality::All;
  bool shadowsSet = false;
  int64_t lastPreloadingTicks = 0;
  int64_t prevPreloadingTicks = 0;
  engine::Ref<PerfWatch> instance;
};

// Built on first use, so the state exists whenever a static initialiser or a reset hook first asks
// for it.
WatchState& State() {
  static WatchState state;
  return state;
}
const int resetHook = engine::World::AddResetHook([] { PerfWatch::ResetForTests(); });

// Stops a running stopwatch and gives its milliseconds; a stopwatch that was not running
// (the first frame, or a hook that did not run) gives 0.
float StopAndRead(engine::Stopwatch& watch) {
  if (!watch.IsRunning()) return 0.0f;
  watch.Stop();
  // Stopping the watch makes the next read give 0 unless the hook has restarted it, so an old time
  // is not counted twice.
  return static_cast<float>(static_cast<double>(watch.ElapsedTicks()) / engine::Stopwatch::kTicksPerMillisecond);
}

int32_t ToMicroseconds(float ms) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(ms * 1000.0f))); }

}  // namespace

std::function<bool()> PerfWatch::loadingScreenOnLastFrame;

PerfWatch::FrameData::FrameData(float frameDeltaMs, float frameWaitMs)
    : frameDelta(ToMicroseconds(frameDeltaMs)), frameWait(ToMicroseconds(frameWaitMs)) {}

void PerfWatch::OnPreUpdatePreloading() { State().preloadStopwatch.Restart(); }

void PerfWatch::OnPostUpdatePreloading() {
  WatchState& s = State();
  s.prevPreloadingTicks = s.lastPreloadingTicks;
  s.lastPreloadingTicks = s.preloadStopwatch.ElapsedTicks();
  // A tick is 100 ns, so 10000 make a millisecond. At exactly 10000 ticks the expense is still 0;
  // 30000 ticks give 3.
  float ms = static_cast<float>(s.lastPreloadingTicks) / 10000.0f;
  ExpensiveOperationManager::SetPreloadExpense(ms > 1.0f ? ms : 0.0f);
}

void PerfWatch::OnWaitForLastFrame() { State().waitForFrameStopwatch.Restart(); }

void PerfWatch::IgnoreNextFrame() { State().ignoringNextFrame = true; }

void PerfWatch::OnAfterFrameStart() {
  WatchState& s = State();
  s.lastFrameDelta = StopAndRead(s.stopWatch);
  s.stopWatch.Restart();

  s.prevWaitForFrameFinishTime = s.waitForFrameFinishTime;
  s.waitForFrameFinishTime = StopAndRead(s.waitForFrameStopwatch);

  // An ignored frame still updates the last delta and the wait times; only the ring and its sum
  // pass over it.
  if (s.ignoringNextFrame) {
    s.ignoringNextFrame = false;
  } else {
    // The oldest entry must leave the sum before the insert overwrites it. Working with the stored
    // whole microseconds keeps the sum exactly equal to the ring's contents, with no rounding
    // drift.
    s.totalUsecInBuffer -= s.frameDeltas.Get(0).frameDelta;
    s.frameDeltas.Insert(FrameData(s.lastFrameDelta, s.waitForFrameFinishTime));
    s.totalUsecInBuffer += s.frameDeltas.Get(-1).frameDelta;
  }

  PerfWatch* watch = s.instance.Get();
  if (watch == nullptr) return;
  const bool loadingScreen = loadingScreenOnLastFrame && loadingScreenOnLastFrame();
  const bool watching = PlayerSpawning::SpawnSucceeded() && !loadingScreen && !watch->selfDisable;

  // The limit is 84 * 27777 = 2333268 microseconds over 82 frames, an average of about 28455 a
  // frame.
  if (watching && s.totalUsecInBuffer >= compensateAtTime) {
    // The expense is declared only on entering the state, to match the single removal below; later
    // long frames just push the end back.
    if (!s.compensationTimer.IsSet()) {
      ExpensiveOperationManager::AddExpensiveOperation(&watch->perfWatchOverload, 20.0f);
    }
    s.compensationTimer.Set(secondsToClear);
  }
  // The panic limit is 86 * 27777 = 2388822, above the overload limit, so a panicking frame also
  // renews the overload.
  if (watching && s.totalUsecInBuffer >= panicAtTime) {
    if (!s.panicTimer.IsSet()) engine::QualitySettings::SetShadows(engine::ShadowQuality::Disable);
    s.panicTimer.Set(secondsToClear);
  }
  if (s.panicTimer.IsSet() && (s.panicTimer.finished() || !watching)) {
    s.panicTimer.Clear();
    engine::QualitySettings::SetShadows(s.defaultShadowQuality);
  }
  if (s.compensationTimer.IsSet() && (s.compensationTimer.finished() || !watching)) {
    ExpensiveOperationManager::RemoveExpensiveOperation(&watch->perfWatchOverload);
    s.compensationTimer.Clear();
  }
}

void PerfWatch::OnQualityChange(bool before, bool /*vr*/) {
  WatchState& s = State();
  // The default goes back before the change so that shadows turned off by a panic are not read
  // afterwards as the new default.
  if (before) {
    if (s.shadowsSet) engine::QualitySettings::SetShadows(s.defaultShadowQuality);
  } else {
    s.defaultShadowQuality = engine::QualitySettings::shadows();
    s.shadowsSet = true;
  }
}

int64_t PerfWatch::LastPreloadingTicks() { return State().lastPreloadingTicks; }
int64_t PerfWatch::PrevPreloadingTicks() { return State().prevPreloadingTicks; }
float PerfWatch::LastFrameWaitTimeMS() { return State().waitForFrameFinishTime; }
float PerfWatch::PrevFrameWaitTimeMS() { return State().prevWaitForFrameFinishTime; }
float PerfWatch::TimeSinceStartLastRender() {
  return static_cast<float>(static_cast<double>(State().waitForFrameStopwatch.ElapsedTicks()) /
                            engine::Stopwatch::kTicksPerMillisecond);
}
const CircularBuffer<PerfWatch::FrameData>& PerfWatch::GetFrameDeltas() { return State().frameDeltas; }
int64_t PerfWatch::totalUsecInBuffer() { return State().totalUsecInBuffer; }
float PerfWatch::lastFrameDelta() { return State().lastFrameDelta; }
PerfWatch* PerfWatch::instance() { return State().instance.Get(); }

void PerfWatch::ResetForTests() {
  State() = WatchState();
  // This callback lives outside the state struct, so it needs its own reset.
  loadingScreenOnLastFrame = nullptr;
}

void PerfWatch::Awake() {
  if (engine::TextMesh* text = textMesh.Get()) text->SetVisible(false);
  // The watch that woke last is the one the hooks act for.
  State().instance = engine::Ref<PerfWatch>(this);
  if (IVRModeManager* vr = IVRModeManager::instance()) {
    vr->OnQualityChange.Add(engine::Delegate<void(bool, bool)>(this, &PerfWatch::OnQualityChange));
  }
  // Records the current shadow setting as the one to restore after a panic.
  OnQualityChange(false, true);
}

void PerfWatch::OnDestroy() {
  if (IVRModeManager* vr = IVRModeManager::instance()) {
    vr->OnQualityChange.Remove(engine::Delegate<void(bool, bool)>(this, &PerfWatch::OnQualityChange));
  }
}

}  // namespace game
