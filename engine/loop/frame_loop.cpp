/*
 * Builds the default frame loop and implements the edits on stages and their steps. A default step
 * holds only a name and asks the current World to run that name, so the work lives in the World's
 * handlers and this code decides order and presence. Edits look up their target first and return
 * false before changing anything when it is missing. Lookups are linear and take the first match,
 * which matters because step names can repeat across stages and a custom stage may share a kind.
 */
#include "engine/loop/frame_loop.h"

#include <algorithm>

#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"

namespace engine {

// Matches by substring, so a short text can hit an earlier step than intended: in the default
// Update stage "ScriptRunDelayed" finds "ScriptRunDelayedStartupFrame" at 0. An empty text matches
// the first step, if there is one.
int FrameStage::FindStep(std::string_view text) const {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].name.find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

bool FrameStage::InsertBefore(std::string_view text, FrameStep step) {
  int i = FindStep(text);
  if (i < 0) return false;
  steps.insert(steps.begin() + i, std::move(step));
  return true;
}

bool FrameStage::InsertAfter(std::string_view text, FrameStep step) {
  int i = FindStep(text);
  if (i < 0) return false;
  // When the match is the last step, i + 1 is the end position and the insert appends.
  steps.insert(steps.begin() + i + 1, std::move(step));
  return true;
}

bool FrameStage::MoveToFront(std::string_view text) {
  int i = FindStep(text);
  if (i < 0) return false;
  // Rotating only the range up to i keeps the other steps in order: with i = 2, A B C D becomes C
  // A B D. A swap would also displace A.
  std::rotate(steps.begin(), steps.begin() + i, steps.begin() + i + 1);
  return true;
}

bool FrameStage::RemoveStep(std::string_view text) {
  int i = FindStep(text);
  if (i < 0) return false;
  steps.erase(steps.begin() + i);
  return true;
}

namespace {

FrameStep EngineStep(const char* name) {
  // The lambda owns a copy of the name, so it doesn't depend on the caller's pointer.
  // World::Current() is called on each run, not at creation, so a loop can be built before the
  // world it will run in.
  return FrameStep{name, [n = std::string(name)] { World::Current().RunStep(n); }};
}

FrameStage MakeStage(const char* name, StageKind kind, std::initializer_list<const char*> steps) {
  FrameStage s;
  s.name = name;
  s.kind = kind;
  for (const char* n : steps) s.steps.push_back(EngineStep(n));
  return s;
}

// While time is simulated every job scheduled in a frame is done by the frame's end, so a run
// never depends on how fast the worker threads are; handlers of the step run after that.
FrameStep CompleteScheduledJobsStep() {
  return FrameStep{"CompleteScheduledJobs", [] {
                     if (Time::mode() == TimeMode::Simulated) JobSystem::CompleteAll();
                     World::Current().RunStep("CompleteScheduledJobs");
                   }};
}

}  // namespace

FrameLoop FrameLoop::Default() {
  FrameLoop loop;
  loop.stages_.push_back(MakeStage("Initialization", StageKind::Initialization, {"PlayerUpdateTime"}));
  loop.stages_.push_back(MakeStage("EarlyUpdate", StageKind::EarlyUpdate, {"UpdatePreloading", "UpdateInputManager"}));
  loop.stages_.push_back(MakeStage("FixedUpdate", StageKind::FixedUpdate,
                                   {"ScriptRunDelayedStartupFrame", "ScriptRunBehaviourFixedUpdate",
                                    "PhysicsFixedUpdate", "ScriptRunDelayedFixedFrameRate"}));
  loop.stages_.push_back(MakeStage("PreUpdate", StageKind::PreUpdate, {"AIUpdate"}));
  loop.stages_.push_back(MakeStage("Update", StageKind::Update,
                                   {"ScriptRunDelayedStartupFrame", "ScriptRunBehaviourUpdate",
                                    "ScriptRunDelayedDynamicFrameRate", "ScriptRunDelayedTasks", "DirectorUpdate"}));
  loop.stages_.push_back(MakeStage("PreLateUpdate", StageKind::PreLateUpdate,
                                   {"AIUpdatePostScript", "DirectorUpdateAnimation", "ScriptRunBehaviourLateUpdate"}));
  FrameStage post = MakeStage(
      "PostLateUpdate", StageKind::PostLateUpdate,
      {"PlayerSendFrameStarted", "UpdateAllRenderers", "UpdateAudio", "PlayerEndOfFrame", "DestroyPendingObjects"});
  // Placed here, jobs scheduled earlier in a simulated frame finish before the deferred destroys
  // run, so they don't outlast objects they may use. The anchor step is in the list just above, so
  // the result needs no check.
  post.InsertBefore("DestroyPendingObjects", CompleteScheduledJobsStep());
  loop.stages_.push_back(std::move(post));
  return loop;
}

// The pointer refers into the stage vector, so adding, inserting or removing a stage can
// invalidate it. Look the stage up again after such an edit.
FrameStage* FrameLoop::Find(StageKind kind) {
  for (auto& s : stages_) {
    if (s.kind == kind) return &s;
  }
  return nullptr;
}

const FrameStage* FrameLoop::Find(StageKind kind) const {
  for (auto& s : stages_) {
    if (s.kind == kind) return &s;
  }
  return nullptr;
}

FrameStage* FrameLoop::Find(std::string_view name) {
  for (auto& s : stages_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool FrameLoop::RemoveStage(StageKind kind) {
  for (auto it = stages_.begin(); it != stages_.end(); ++it) {
    if (it->kind == kind) {
      // Erasing invalidates the iterator, so the loop has to end here. One call removes one stage,
      // even if others share the kind.
      stages_.erase(it);
      return true;
    }
  }
  return false;
}

bool FrameLoop::ReplaceStage(StageKind kind, FrameStep step) {
  FrameStage* s = Find(kind);
  if (s == nullptr) return false;
  // The old steps are dropped only once the stage is found, and only the steps change, so later
  // lookups by kind or name still find it.
  s->steps.clear();
  s->steps.push_back(std::move(step));
  return true;
}

bool FrameLoop::InsertStageAfter(StageKind after, FrameStage stage) {
  for (auto it = stages_.begin(); it != stages_.end(); ++it) {
    if (it->kind == after) {
      // After the last stage, it + 1 is the end position and the new stage is appended.
      stages_.insert(it + 1, std::move(stage));
      return true;
    }
  }
  return false;
}

std::string FrameLoop::Describe() const {
  std::string out;
  for (const auto& s : stages_) {
    out += s.name;
    out += ":";
    for (size_t i = 0; i < s.steps.size(); ++i) {
      // The first step follows the colon after a space and later ones follow a comma, so a stage
      // without steps prints as its name and a colon.
      out += i == 0 ? " " : ", ";
      out += s.steps[i].name;
    }
    out += "\n";
  }
  return out;
}

}  // namespace engine
