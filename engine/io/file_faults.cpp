/*
 * Keeps one error and one remaining count per operation kind in a process-wide table: tests arm an
 * entry, and the file code uses it up call by call.
 */
#include "engine/io/file_faults.h"

#include <atomic>
#include <mutex>

namespace engine {
namespace {

constexpr int kOps = static_cast<int>(FileOp::SetTime) + 1;

struct Faults {
  std::mutex mutex;
  int error[kOps] = {};
  int count[kOps] = {};
  std::atomic<bool> any{false};
};

Faults& State() {
  static Faults f;
  return f;
}

}  // namespace

void FileFaults::Fail(FileOp op, int error, int count) {
  auto& f = State();
  std::lock_guard lock(f.mutex);
  f.error[static_cast<int>(op)] = error;
  f.count[static_cast<int>(op)] = count;
  f.any = true;
}

void FileFaults::Clear() {
  auto& f = State();
  std::lock_guard lock(f.mutex);
  for (int i = 0; i < kOps; ++i) f.count[i] = 0;
  f.any = false;
}

int FileFaults::Take(FileOp op) {
  auto& f = State();
  // With nothing armed since the last Clear, file calls leave here without taking the mutex.
  if (!f.any.load()) return 0;
  std::lock_guard lock(f.mutex);
  int i = static_cast<int>(op);
  if (f.count[i] <= 0) return 0;
  --f.count[i];
  return f.error[i];
}

}  // namespace engine
