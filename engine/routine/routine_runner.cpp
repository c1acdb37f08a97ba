/*
 * Runs started routines and delayed calls on behalf of behaviours. Start runs a routine up to its
 * first wait, Advance records what it waits for, and the Resume passes ask Ready which entries may
 * go on in their phase. Stopped and finished entries are only marked dead at first, because a
 * routine body may start or stop others in the middle of a pass; Compact erases them once nothing
 * is being resumed. Delayed calls are marked and swept in the same way, with a depth counter of
 * their own.
 */
#include "engine/routine/routine_runner.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace engine {

// Entries are held by pointer, so the reference Advance works on stays valid when a routine body
// starts another one and `entries_` grows.
struct RoutineRunner::Entry {
  uint32_t id = 0;
  const Behaviour* owner = nullptr;
  std::vector<Routine> stack;  // the top runs; those below wait for it
  YieldKind wait = YieldKind::Nothing;
  double until = 0.0;
  int frame = 0;
  uint64_t fixedStep = 0;
  CustomYieldInstruction* custom = nullptr;
  Coroutine waitFor;
  bool dead = false;
};

struct RoutineRunner::Pending {
  const Behaviour* owner = nullptr;
  Ref<Behaviour> ownerRef;
  std::string method;
  std::function<void()> call;
  double at = 0.0;
  float repeat = 0.0f;
  bool dead = false;
};

RoutineRunner::RoutineRunner() = default;
RoutineRunner::~RoutineRunner() { Clear(); }

Coroutine RoutineRunner::Start(Behaviour* owner, Routine routine) {
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->stack.push_back(std::move(routine));
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  Advance(ref);
  // The handle is made before Compact, which frees the entry if the routine has already finished;
  // `ref` must not be used after that.
  Coroutine c(ref.id);
  Compact();
  return c;
}

void RoutineRunner::Advance(Entry& e) {
  ++resumeDepth_;
  const TimeState& t = World::Current().time();
  while (!e.dead) {
    bool yielded = false;
    try {
      yielded = e.stack.back().MoveNext();
    } catch (const std::exception& ex) {
      // An exception from a nested routine ends the whole entry: the routines below it on the
      // stack are not resumed and do not see it.
      Debug::LogException(ex, e.owner);
      e.dead = true;
    } catch (...) {
      Debug::LogException("unknown exception in a routine", e.owner);
      e.dead = true;
    }
    if (e.dead) break;  // failed, or stopped from inside its own step
    if (!yielded) {
      e.stack.pop_back();
      if (e.stack.empty()) e.dead = true;
      continue;  // the parent goes on in the same step
    }
    YieldInstruction& y = e.stack.back().Current();
    if (y.IsRoutine()) {
      // The nested routine starts in this same step. If A yields B, the stack goes from [A] to [A,
      // B]; when B ends it is [A] again and A continues after its yield.
      e.stack.push_back(y.TakeRoutine());
      continue;
    }
    e.wait = y.kind();
    e.frame = t.frameCount;
    e.fixedStep = fixedSteps_;
    e.custom = y.custom();
    e.waitFor = y.coroutine();
    // At game time 10, a wait of 0.5 seconds is due at 10.5.
    if (e.wait == YieldKind::Seconds) e.until = t.time + y.seconds();
    if (e.wait == YieldKind::SecondsRealtime) e.until = t.realtime + y.seconds();
    break;
  }
  --resumeDepth_;
  if (e.dead) dirty_ = true;
}

bool RoutineRunner::Ready(const Entry& e, Phase phase) const {
  if (e.dead) return false;
  const TimeState& t = World::Current().time();
  switch (phase) {
    // ResumeFixed raises the count before it resumes. A routine that yields during step 7 records
    // 7 and goes on in step 8, not again in step 7.
    case Phase::Fixed: return e.wait == YieldKind::FixedUpdate && fixedSteps_ > e.fixedStep;
    case Phase::EndOfFrame: return e.wait == YieldKind::EndOfFrame;
    case Phase::Dynamic: break;
  }
  // A routine that waited in this frame is not resumed before the next one, so even a wait of 0
  // seconds lasts a frame.
  if (t.frameCount <= e.frame) return false;
  switch (e.wait) {
    case YieldKind::Nothing: return true;
    case YieldKind::Seconds: return t.time >= e.until;
    case YieldKind::SecondsRealtime: return t.realtime >= e.until;
    case YieldKind::Custom: return e.custom == nullptr || !e.custom->keepWaiting();
    // A stopped coroutine, or one already erased, also counts as not running and ends the wait.
    case YieldKind::Coroutine: return !IsRunning(e.waitFor);
    default: return false;
  }
}

void RoutineRunner::Resume(Phase phase) {
  // Routines started during this pass have already run their first step.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (Ready(e, phase)) Advance(e);
  }
  Compact();
}

void RoutineRunner::ResumeDynamic() { Resume(Phase::Dynamic); }

void RoutineRunner::ResumeFixed() {
  ++fixedSteps_;
  Resume(Phase::Fixed);
}

void RoutineRunner::ResumeEndOfFrame() { Resume(Phase::EndOfFrame); }

void RoutineRunner::Compact() {
  // Erasing during a resume would shift the entries the outer loop indexes and destroy the routine
  // that is running.
  if (resumeDepth_ > 0 || !dirty_) return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
  dirty_ = false;
}

void RoutineRunner::Stop(Behaviour* owner, Coroutine c) {
  for (auto& e : entries_) {
    // The owner must match too, so a behaviour cannot stop another's routine with its handle.
    if (e->id == c.id() && e->owner == owner && !e->dead) {
      e->dead = true;
      dirty_ = true;
    }
  }
  Compact();
}

void RoutineRunner::StopAll(const Behaviour* owner) {
  for (auto& e : entries_) {
    if (e->owner == owner && !e->dead) {
      e->dead = true;
      dirty_ = true;
    }
  }
  Compact();
}

bool RoutineRunner::IsRunning(Coroutine c) const {
  for (auto& e : entries_) {
    if (e->id == c.id()) return !e->dead;
  }
  return false;
}

size_t RoutineRunner::runningCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->dead ? 0 : 1;
  return n;
}

void RoutineRunner::Invoke(Behaviour* owner, std::string method, std::function<void()> call, float delay,
                           float repeat) {
  auto p = std::make_unique<Pending>();
  p->owner = owner;
  p->ownerRef = owner;
  p->method = std::move(method);
  p->call = std::move(call);
  // A negative delay counts as 0. The call still waits for a RunInvokes pass, and a later one if
  // it was added during a pass.
  p->at = World::Current().time().time + std::max(0.0f, delay);
  p->repeat = repeat;
  invokes_.push_back(std::move(p));
}

void RoutineRunner::CancelInvoke(const Behaviour* owner, std::string_view method) {
  for (auto& p : invokes_) {
    // An empty method name matches all of the owner's calls.
    if (p->owner == owner && (method.empty() || p->method == method)) p->dead = true;
  }
}

bool RoutineRunner::IsInvoking(const Behaviour* owner, std::string_view method) const {
  for (auto& p : invokes_) {
    if (!p->dead && p->owner == owner && (method.empty() || p->method == method) && p->ownerRef) return true;
  }
  return false;
}

void RoutineRunner::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = World::Current().time().time;
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    Pending& p = *invokes_[i];
    if (p.dead) continue;
    Behaviour* owner = p.ownerRef.Get();
    if (owner == nullptr) {
      p.dead = true;
      continue;
    }
    if (now < p.at) continue;
    // The next time is counted from the due time, not from now, so late frames cause no drift. Due
    // at 2.0 with a repeat of 0.5 and now at 3.1, it runs once in this pass and catches up in
    // later ones. Updating before the call lets the call cancel itself.
    if (p.repeat > 0.0f)
      p.at += p.repeat;
    else
      p.dead = true;
    // The entry stays in place until the pass ends (cancelling only marks it).
    ++invokeDepth_;
    World::Guarded(owner, [&] { p.call(); });
    --invokeDepth_;
  }
  if (invokeDepth_ == 0) std::erase_if(invokes_, [](const std::unique_ptr<Pending>& p) { return p->dead; });
}

void RoutineRunner::Clear() {
  // Clear may be called from a running routine or delayed call, whose own entry must survive until
  // it returns; then entries are only marked.
  if (resumeDepth_ > 0) {
    for (auto& e : entries_) e->dead = true;
    dirty_ = true;
  } else {
    entries_.clear();
  }
  if (invokeDepth_ > 0) {
    for (auto& p : invokes_) p->dead = true;
  } else {
    invokes_.clear();
  }
}

}  // namespace engine
