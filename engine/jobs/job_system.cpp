#include "engine/jobs/job_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr uint32_t kNone = 0xffffffffu;

// One scheduled job. Slots are kept and reused, so their lists keep their capacity and a
// steady stream of jobs allocates nothing. Everything but the body is guarded by the
// system's mutex; the body is written before the job is ready and read by whoever claims
// one of its pieces, both under the mutex.
struct Slot {
  uint32_t generation = 1;
  bool live = false;
  JobFunction body;
  int length = 0;
  int batch = 1;
  std::atomic<int64_t> nextBegin{0};  // first index not yet handed out; taken without the lock
  int active = 0;                     // threads running pieces of this job
  int pendingDeps = 0;                // dependencies not yet completed
  uint64_t sequence = 0;              // schedule order
  uint64_t visitMark = 0;
  std::vector<uint32_t> deps;        // slots this job waits for (live when recorded)
  std::vector<uint32_t> successors;  // slots waiting for this job
  bool queued = false;
  uint32_t prevReady = kNone, nextReady = kNone;
  uint32_t nextFree = kNone;
};

// Jobs being run on this thread, innermost last (a thread that waits on a handle runs jobs
// too, so jobs nest). Deeper nesting than the table holds is counted but not recorded.
constexpr int kMaxNesting = 32;
thread_local int t_jobDepth = 0;
thread_local uint32_t t_running[kMaxNesting];
// Scratch for walking a job's dependencies; per thread, as Complete may be called on any.
thread_local std::vector<uint32_t> t_stack;

}  // namespace

namespace detail {

class JobScheduler {
 public:
  JobScheduler() : workerCount_(JobSystem::DefaultWorkerCount()) { finishing_.reserve(16); }
  ~JobScheduler() {
    CompleteAll();
    StopWorkers();
  }

  JobHandle Schedule(JobFunction body, int length, int batch, JobHandle dep) {
    std::unique_lock lock(mutex_);
    if (!started_ && workerCount_ > 0) StartWorkers();
    uint32_t s = AllocSlot();
    Slot& slot = *slots_[s];
    slot.body = std::move(body);
    slot.length = length;
    slot.batch = std::max(batch, 1);
    slot.nextBegin.store(0, std::memory_order_relaxed);
    slot.active = 0;
    slot.pendingDeps = 0;
    slot.sequence = nextSequence_++;
    if (IsLive(dep)) AddDependency(s, dep.slot_);
    JobHandle h(s, slot.generation);
    if (slot.pendingDeps == 0) MakeReady(s);
    return h;
  }

  JobHandle Combine(std::span<const JobHandle> handles) {
    std::unique_lock lock(mutex_);
    uint32_t liveCount = 0;
    JobHandle only;
    for (JobHandle h : handles) {
      if (IsLive(h) && h != only) {
        ++liveCount;
        only = h;
      }
    }
    if (liveCount == 0) return {};
    if (liveCount == 1) return only;
    uint32_t s = AllocSlot();
    Slot& slot = *slots_[s];
    slot.length = 0;
    slot.batch = 1;
    slot.nextBegin.store(0, std::memory_order_relaxed);
    slot.active = 0;
    slot.pendingDeps = 0;
    slot.sequence = nextSequence_++;
    for (JobHandle h : handles) {
      if (IsLive(h) && std::find(slot.deps.begin(), slot.deps.end(), h.slot_) == slot.deps.end())
        AddDependency(s, h.slot_);
    }
    return JobHandle(s, slot.generation);
  }

  bool IsCompleted(JobHandle h) {
    std::unique_lock lock(mutex_);
    return !IsLive(h);
  }

  void Complete(JobHandle h) {
    std::unique_lock lock(mutex_);
    while (IsLive(h)) {
      Closure c = WalkClosure(h.slot_);
      if (c.runningHere) {
        Debug::LogError("JobHandle.Complete: a job cannot wait for itself or for a job that waits for it");
        return;
      } else if (c.claimable != kNone) {
        Work(lock, c.claimable);
      } else if (workerCount_ > 0 || c.runningElsewhere) {
        WaitForChange(lock, finishedCount_, done_);
      } else {
        // In manual mode the earliest job of a live closure is always ready; this is a bug.
        Debug::LogError("JobHandle.Complete: a job can never run");
        return;
      }
    }
  }

  void CompleteAll() {
    if (t_jobDepth > 0) {
      Debug::LogError("JobSystem.CompleteAll cannot be called from inside a job");
      return;
    }
    std::unique_lock lock(mutex_);
    while (liveCount_ > 0) {
      if (readyHead_ != kNone) {
        Work(lock, readyHead_);
      } else if ((workerCount_ > 0 && started_) || runningJobs_ > 0) {
        WaitForChange(lock, finishedCount_, done_);
      } else {
        Debug::LogError("JobSystem.CompleteAll: jobs are left that can never run");
        return;
      }
    }
  }

  void RunScheduledJobs() {
    std::unique_lock lock(mutex_);
    while (readyHead_ != kNone) Work(lock, readyHead_);
  }

  void Kick() {
    std::unique_lock lock(mutex_);
    if (started_) work_.notify_all();
  }

  void SetWorkerCount(int count) {
    if (t_jobDepth > 0) {
      Debug::LogError("JobSystem.SetWorkerCount cannot be called from inside a job");
      return;
    }
    if (count < 0) {
      Debug::LogErrorFormat("JobSystem.SetWorkerCount: {} is not a worker count; using 0", count);
      count = 0;
    }
    CompleteAll();
    StopWorkers();
    std::unique_lock lock(mutex_);
    workerCount_ = count;
  }

  int WorkerCount() {
    std::unique_lock lock(mutex_);
    return workerCount_;
  }

  size_t PendingJobCount() {
    std::unique_lock lock(mutex_);
    return liveCount_;
  }

 private:
  bool IsLive(JobHandle h) const {
    return h.generation_ != 0 && h.slot_ < slots_.size() && slots_[h.slot_]->live &&
           slots_[h.slot_]->generation == h.generation_;
  }

  uint32_t AllocSlot() {
    uint32_t s = freeHead_;
    if (s != kNone) {
      freeHead_ = slots_[s]->nextFree;
    } else {
      s = static_cast<uint32_t>(slots_.size());
      slots_.push_back(std::make_unique<Slot>());
      // Room for the usual few links, so that which slot a job lands in does not decide
      // whether scheduling it allocates.
      slots_.back()->deps.reserve(4);
      slots_.back()->successors.reserve(4);
    }
    Slot& slot = *slots_[s];
    slot.live = true;
    slot.deps.clear();
    slot.successors.clear();
    ++liveCount_;
    return s;
  }

  void AddDependency(uint32_t s, uint32_t dep) {
    slots_[s]->deps.push_back(dep);
    slots_[dep]->successors.push_back(s);
    ++slots_[s]->pendingDeps;
  }

  // The job's dependencies have all completed.
  void MakeReady(uint32_t s) {
    Slot& slot = *slots_[s];
    if (slot.length == 0) {
      // Nothing to run (a combined handle, an empty range): done at once.
      Finish(s);
      return;
    }
    slot.queued = true;
    slot.prevReady = readyTail_;
    slot.nextReady = kNone;
    if (readyTail_ != kNone)
      slots_[readyTail_]->nextReady = s;
    else
      readyHead_ = s;
    readyTail_ = s;
    readyCount_.fetch_add(1, std::memory_order_release);
    if (started_) {
      if (slot.length > slot.batch)
        work_.notify_all();
      else
        work_.notify_one();
    }
  }

  void Unqueue(uint32_t s) {
    Slot& slot = *slots_[s];
    if (slot.prevReady != kNone)
      slots_[slot.prevReady]->nextReady = slot.nextReady;
    else
      readyHead_ = slot.nextReady;
    if (slot.nextReady != kNone)
      slots_[slot.nextReady]->prevReady = slot.prevReady;
    else
      readyTail_ = slot.prevReady;
    slot.queued = false;
    slot.prevReady = slot.nextReady = kNone;
  }

  // Joins the ready job s and runs pieces of it until none is left to hand out. The first
  // piece is taken under the lock, so that a job of one piece leaves the queue at once; the
  // rest are taken without it. The thread that leaves last finishes the job.
  void Work(std::unique_lock<std::mutex>& lock, uint32_t s) {
    Slot& slot = *slots_[s];
    const int64_t length = slot.length, batch = slot.batch;
    if (slot.active++ == 0) ++runningJobs_;
    int64_t begin = slot.nextBegin.fetch_add(batch, std::memory_order_relaxed);
    if (begin + batch >= length) Unqueue(s);
    lock.unlock();
    if (t_jobDepth < kMaxNesting) t_running[t_jobDepth] = s;
    ++t_jobDepth;
    while (begin < length) {
      try {
        slot.body(static_cast<int>(begin), static_cast<int>(std::min(begin + batch, length)));
      } catch (const std::exception& e) {
        Debug::LogException(e);
      } catch (...) {
        Debug::LogException("A job threw an exception that is not a std::exception");
      }
      begin = slot.nextBegin.fetch_add(batch, std::memory_order_relaxed);
    }
    --t_jobDepth;
    lock.lock();
    if (slot.queued) Unqueue(s);
    if (--slot.active == 0) {
      --runningJobs_;
      // Release what the body holds before anyone sees the job as completed. Nobody else
      // touches the body now (the job has left the queue), so this can run unlocked.
      lock.unlock();
      slot.body.Reset();
      lock.lock();
      Finish(s);
    }
  }

  void Finish(uint32_t s) {
    // Completing one job can release a chain of combined handles; walk it without recursion.
    finishing_.clear();
    finishing_.push_back(s);
    while (!finishing_.empty()) {
      uint32_t f = finishing_.back();
      finishing_.pop_back();
      Slot& slot = *slots_[f];
      slot.body.Reset();
      for (uint32_t succ : slot.successors) {
        Slot& next = *slots_[succ];
        if (--next.pendingDeps == 0) {
          if (next.length == 0)
            finishing_.push_back(succ);
          else
            MakeReady(succ);
        }
      }
      slot.successors.clear();
      slot.deps.clear();
      slot.live = false;
      if (++slot.generation == 0) slot.generation = 1;
      slot.nextFree = freeHead_;
      freeHead_ = f;
      --liveCount_;
    }
    finishedCount_.fetch_add(1, std::memory_order_release);
    done_.notify_all();
  }

  struct Closure {
    uint32_t claimable = kNone;     // the earliest scheduled job with a piece to hand out
    bool runningHere = false;       // a job this thread is running (it would wait for itself)
    bool runningElsewhere = false;  // a job another thread is running
  };

  static bool RunningOnThisThread(uint32_t s) {
    for (int i = 0; i < std::min(t_jobDepth, kMaxNesting); ++i)
      if (t_running[i] == s) return true;
    return false;
  }

  // Walks s's dependency closure (s included).
  Closure WalkClosure(uint32_t s) {
    ++visitEpoch_;
    auto& stack = t_stack;
    stack.clear();
    stack.push_back(s);
    slots_[s]->visitMark = visitEpoch_;
    Closure out;
    while (!stack.empty()) {
      uint32_t c = stack.back();
      stack.pop_back();
      Slot& slot = *slots_[c];
      if (slot.queued && (out.claimable == kNone || slot.sequence < slots_[out.claimable]->sequence)) out.claimable = c;
      if (slot.active > 0) {
        if (RunningOnThisThread(c))
          out.runningHere = true;
        else
          out.runningElsewhere = true;
      }
      for (uint32_t d : slot.deps) {
        Slot& dep = *slots_[d];
        // deps are cleared when a job finishes, and a slot on a live job's list is live
        // until it finishes, so a live dep here is the very job that was recorded.
        if (dep.live && dep.visitMark != visitEpoch_ && IsDependencyOf(d, c)) {
          dep.visitMark = visitEpoch_;
          stack.push_back(d);
        }
      }
    }
    return out;
  }

  // Whether the live job in slot d is still the one job c waits for (rather than a new job
  // that reuses a slot finished meanwhile): then c is on its successor list.
  bool IsDependencyOf(uint32_t d, uint32_t c) const {
    const auto& succ = slots_[d]->successors;
    return std::find(succ.begin(), succ.end(), c) != succ.end();
  }

  // Waits (lock held) until the counter moves on: first spinning for a few microseconds
  // without the lock, as waking a sleeping thread costs far more than that, then sleeping on
  // the condition. The counters only move under the lock, so checking one under the lock
  // before sleeping loses no wake-up.
  void WaitForChange(std::unique_lock<std::mutex>& lock, const std::atomic<uint64_t>& counter,
                     std::condition_variable& cv) {
    const uint64_t seen = counter.load(std::memory_order_relaxed);
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
    bool changed = false;
    for (int i = 1; !changed; ++i) {
      changed = counter.load(std::memory_order_acquire) != seen;
      if (i % 64 == 0 && std::chrono::steady_clock::now() > until) break;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    lock.lock();
    if (!changed && counter.load(std::memory_order_relaxed) == seen && !stopping_) cv.wait(lock);
  }

  void StartWorkers() {
    started_ = true;
    stopping_ = false;
    workers_.reserve(static_cast<size_t>(workerCount_));
    for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  }

  void StopWorkers() {
    {
      std::unique_lock lock(mutex_);
      if (!started_) return;
      stopping_ = true;
      work_.notify_all();
    }
    for (auto& t : workers_) t.join();
    std::unique_lock lock(mutex_);
    workers_.clear();
    started_ = false;
    stopping_ = false;
  }

  void WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      while (!stopping_ && readyHead_ == kNone) WaitForChange(lock, readyCount_, work_);
      if (readyHead_ == kNone) return;  // stopping with nothing left
      Work(lock, readyHead_);
    }
  }

  static constexpr int kSpinMicroseconds = 30;

  std::mutex mutex_;
  std::atomic<uint64_t> readyCount_{0};     // jobs queued so far
  std::atomic<uint64_t> finishedCount_{0};  // finishing passes so far
  std::condition_variable work_;            // a job became ready, or the workers are to stop
  std::condition_variable done_;            // a job finished
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<uint32_t> finishing_;
  uint32_t freeHead_ = kNone;
  uint32_t readyHead_ = kNone, readyTail_ = kNone;
  size_t liveCount_ = 0;
  int runningJobs_ = 0;  // jobs some thread is running pieces of
  uint64_t nextSequence_ = 0;
  uint64_t visitEpoch_ = 0;
  std::vector<std::thread> workers_;
  int workerCount_;
  bool started_ = false;
  bool stopping_ = false;
};

}  // namespace detail

namespace {

detail::JobScheduler& Sys() {
  static detail::JobScheduler system;
  return system;
}

}  // namespace

JobHandle JobSystem::ScheduleFunction(JobFunction body, int length, int batchSize, JobHandle dependsOn) {
  if (length < 0) {
    Debug::LogErrorFormat("JobSystem: a batch of {} indices cannot be scheduled", length);
    return dependsOn;
  }
  if (!body) {
    Debug::LogError("JobSystem: a job needs a body");
    return dependsOn;
  }
  return Sys().Schedule(std::move(body), length, batchSize, dependsOn);
}

void JobSystem::CompleteAll() { Sys().CompleteAll(); }
void JobSystem::RunScheduledJobs() { Sys().RunScheduledJobs(); }
void JobSystem::SetWorkerCount(int count) { Sys().SetWorkerCount(count); }
int JobSystem::WorkerCount() { return Sys().WorkerCount(); }
size_t JobSystem::PendingJobCount() { return Sys().PendingJobCount(); }
void JobSystem::Reset() { Sys().SetWorkerCount(DefaultWorkerCount()); }

int JobSystem::DefaultWorkerCount() {
  int hw = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(hw - 1, 1, 8);
}

void JobSystem::Complete(JobHandle h) { Sys().Complete(h); }
bool JobSystem::IsCompleted(JobHandle h) { return Sys().IsCompleted(h); }
JobHandle JobSystem::Combine(std::span<const JobHandle> handles) { return Sys().Combine(handles); }
void JobSystem::Kick() { Sys().Kick(); }

void JobHandle::Complete() const {
  if (generation_ != 0) JobSystem::Complete(*this);
}
bool JobHandle::IsCompleted() const { return generation_ == 0 || JobSystem::IsCompleted(*this); }
JobHandle JobHandle::CombineDependencies(JobHandle a, JobHandle b) {
  JobHandle hs[] = {a, b};
  return JobSystem::Combine(hs);
}
JobHandle JobHandle::CombineDependencies(JobHandle a, JobHandle b, JobHandle c) {
  JobHandle hs[] = {a, b, c};
  return JobSystem::Combine(hs);
}
JobHandle JobHandle::CombineDependencies(std::span<const JobHandle> handles) { return JobSystem::Combine(handles); }
void JobHandle::CompleteAll(std::span<const JobHandle> handles) {
  for (JobHandle h : handles) h.Complete();
}
void JobHandle::ScheduleBatchedJobs() { JobSystem::Kick(); }

}  // namespace engine
