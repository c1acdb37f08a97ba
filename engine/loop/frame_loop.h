#pragma once
// The frame loop as data: an ordered list of stages, each an ordered list of named steps.
// Every piece of engine work is a step, so a loop without a stage runs none of that stage's
// work. The engine's default loop (`FrameLoop::Default()`), in order:
//
//   Initialization   "PlayerUpdateTime" (advances Time, counts the physics steps due)
//   EarlyUpdate      "UpdatePreloading" (loaded scene data is integrated), "UpdateInputManager"
//   FixedUpdate      run once per physics step due: "ScriptRunDelayedStartupFrame",
//                    "ScriptRunBehaviourFixedUpdate", "PhysicsFixedUpdate" (simulation and
//                    contact callbacks), "ScriptRunDelayedFixedFrameRate" (routines waiting
//                    for the physics step)
//   PreUpdate        "AIUpdate"
//   Update           "ScriptRunDelayedStartupFrame" (Start), "ScriptRunBehaviourUpdate",
//                    "ScriptRunDelayedDynamicFrameRate" (routines), "ScriptRunDelayedTasks"
//                    (delayed invocations), "DirectorUpdate"
//   PreLateUpdate    "AIUpdatePostScript" (navigation agents move), "DirectorUpdateAnimation",
//                    "ScriptRunBehaviourLateUpdate"
//   PostLateUpdate   "PlayerSendFrameStarted", "UpdateAllRenderers", "UpdateAudio",
//                    "PlayerEndOfFrame" (routines waiting for the end of the frame),
//                    "CompleteScheduledJobs" (while time is simulated, every scheduled job is
//                    completed), "DestroyPendingObjects" (deferred destroys)
//
// Other engine modules attach their work to these steps with World::AddStepHandler (the
// scene module to "UpdatePreloading", physics to "PhysicsFixedUpdate", rendering (video
// players, reflection probes and every camera's render) to "UpdateAllRenderers", audio to
// "UpdateAudio", ...), so the handlers run wherever the step is in the installed loop and
// not at all when it is gone.
//
// A loop is a value: copy the default, edit the copy, install it (World::SetFrameLoop). The
// default stays apart from the installed loop. A step or stage that throws is logged and the
// loop goes on with the next step.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StageKind {
  Initialization,
  EarlyUpdate,
  FixedUpdate,  // run once per physics step due in the frame
  PreUpdate,
  Update,
  PreLateUpdate,
  PostLateUpdate,
  Custom,  // inserted by the game; runs once per frame
};

struct FrameStep {
  std::string name;
  std::function<void()> run;
};

struct FrameStage {
  std::string name;
  StageKind kind = StageKind::Custom;
  std::vector<FrameStep> steps;

  // The first step whose name contains `text`; -1 when none.
  int FindStep(std::string_view text) const;
  // Inserts before or after the first step whose name contains `text`; false (and no
  // change) when there is none.
  bool InsertBefore(std::string_view text, FrameStep step);
  bool InsertAfter(std::string_view text, FrameStep step);
  // Moves the first step whose name contains `text` to the front; false when there is none.
  bool MoveToFront(std::string_view text);
  bool RemoveStep(std::string_view text);
};

class FrameLoop {
 public:
  // A fresh copy of the engine's default loop.
  static FrameLoop Default();

  std::vector<FrameStage>& stages() { return stages_; }
  const std::vector<FrameStage>& stages() const { return stages_; }

  // The first stage of this kind (or, for Find(name), with this name); null when none.
  FrameStage* Find(StageKind kind);
  const FrameStage* Find(StageKind kind) const;
  FrameStage* Find(std::string_view name);
  bool Has(StageKind kind) const { return Find(kind) != nullptr; }

  // Edits; each returns false (changing nothing) when the named stage is missing.
  bool RemoveStage(StageKind kind);
  // Replaces the stage's steps by one step (the stage keeps its name and kind).
  bool ReplaceStage(StageKind kind, FrameStep step);
  // Inserts `stage` directly after the first stage of `after`.
  bool InsertStageAfter(StageKind after, FrameStage stage);
  void AddStage(FrameStage stage) { stages_.push_back(std::move(stage)); }

  // One line per stage: "Update: ScriptRunDelayedStartupFrame, ScriptRunBehaviourUpdate, ...".
  std::string Describe() const;

 private:
  std::vector<FrameStage> stages_;
};

}  // namespace engine
