#pragma once
// DestructionTracking: the totals of the destruction value of everything defeated, which the
// conversation system hands to stories. Not saved; a fresh World starts both at 0.

namespace game {

class DestructionTracking {
 public:
  static DestructionTracking& instance();

  void AddDestruction(float amount) {
    destructionAmountTotal_ += amount;
    destructionAmountSinceReset_ += amount;
  }
  void ResetDestructionCount() { destructionAmountSinceReset_ = 0.0f; }

  float destructionAmountTotal() const { return destructionAmountTotal_; }
  float destructionAmountSinceReset() const { return destructionAmountSinceReset_; }

 private:
  float destructionAmountTotal_ = 0.0f;
  float destructionAmountSinceReset_ = 0.0f;
};

}  // namespace game
