#pragma once
// A resumable piece of work queued on the activation budget (GameObjectAwakeManager).

namespace game {

class IAwakenStep {
 public:
  virtual ~IAwakenStep() = default;
  // One step; true lets more work follow in the same frame, false ends the frame's work.
  virtual bool Step(void* context) = 0;
};

}  // namespace game
