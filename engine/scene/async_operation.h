#pragma once
// AsyncOperation: the handle of work the engine does over frames (a scene load or unload,
// the release of unreferenced assets). The caller may hold it as long as it likes; the
// engine drives it from the "UpdatePreloading" step.
//
// A scene load runs to 0.9 and then waits while `allowSceneActivation` is false; once it is
// allowed, the scene is integrated in a later "UpdatePreloading" step and the operation
// reaches 1 and isDone. `completed` is called once, when the operation is done (a callback
// added after that is called at once).

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  float progress() const { return progress_; }
  bool isDone() const { return done_; }

  bool allowSceneActivation() const { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

  // Loads of higher priority are read first; activation still follows request order.
  int priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }

  void AddCompletedListener(std::function<void(AsyncOperation&)> callback);

  // Used by the engine.
  void SetProgress(float progress) { progress_ = progress; }
  // Marks the operation done (progress 1) and calls the completion callbacks once.
  void Complete();

 private:
  float progress_ = 0.0f;
  bool done_ = false;
  bool allowSceneActivation_ = true;
  int priority_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
