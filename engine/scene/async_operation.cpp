/*
 * Keeps completion callbacks until the operation is done, then calls them in the order they were
 * added.
 */
#include "engine/scene/async_operation.h"

#include <exception>

#include "engine/log/log.h"

namespace engine {

void AsyncOperation::AddCompletedListener(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
  // A second call returns here, so no callback runs twice.
  if (done_) return;
  progress_ = 1.0f;
  done_ = true;
  // A callback may add another: take the list first.
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& cb : callbacks) {
    // A logged exception does not keep the later callbacks from running.
    try {
      cb(*this);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

}  // namespace engine
