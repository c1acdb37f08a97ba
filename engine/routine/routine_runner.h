#pragma once
// RoutineRunner: the World's started routines (Behaviour::StartCoroutine) and delayed
// invocations (Behaviour::Invoke).
//
// A started routine runs at once to its first wait. Afterwards it resumes in the frame-loop
// step that matches what it yielded:
//   nothing, seconds, real-time seconds, a wait object, a coroutine   "ScriptRunDelayedDynamicFrameRate"
//   the physics-step marker                                           "ScriptRunDelayedFixedFrameRate"
//   end of frame                                                      "PlayerEndOfFrame"
// never in the frame (or physics step) in which it yielded. A nested routine runs at once,
// inside its parent's step, and the parent goes on in the same step when it ends. Routines
// resume in the order they were started. An exception ends the routine and is logged with
// its behaviour as context.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

class Behaviour;

class RoutineRunner {
 public:
  RoutineRunner();
  ~RoutineRunner();

  Coroutine Start(Behaviour* owner, Routine routine);
  void Stop(Behaviour* owner, Coroutine c);
  void StopAll(const Behaviour* owner);
  bool IsRunning(Coroutine c) const;
  size_t runningCount() const;

  // The frame-loop steps.
  void ResumeDynamic();  // once per frame
  void ResumeFixed();    // after each physics step
  void ResumeEndOfFrame();

  // Delayed invocations on game time.
  void Invoke(Behaviour* owner, std::string method, std::function<void()> call, float delay, float repeat);
  void CancelInvoke(const Behaviour* owner, std::string_view method = {});
  bool IsInvoking(const Behaviour* owner, std::string_view method = {}) const;
  void RunInvokes();  // "ScriptRunDelayedTasks"

  // Drops everything without running (World teardown).
  void Clear();

 private:
  struct Entry;
  struct Pending;
  enum class Phase { Dynamic, Fixed, EndOfFrame };

  // Runs the entry's top routine until it waits or the entry ends.
  void Advance(Entry& e);
  bool Ready(const Entry& e, Phase phase) const;
  void Resume(Phase phase);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Pending>> invokes_;
  uint32_t nextId_ = 1;
  int invokeDepth_ = 0;
  uint64_t fixedSteps_ = 0;
  int resumeDepth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
