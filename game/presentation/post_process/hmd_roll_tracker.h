#pragma once
// The minimal headset-roll tracker that start-up touches and the particle corrections register
// with. The presentation subsystem replaces it with the tracker that measures the roll.

#include <cstddef>
#include <vector>

namespace game {

class HMDRollTracker {
 public:
  static HMDRollTracker& instance() {
    static HMDRollTracker tracker;
    return tracker;
  }
  // Start-up hook: only makes sure the tracker exists.
  static void Init() { instance(); }
  void AddCorrection(const void* correction) { rollCorrections.push_back(correction); }
  void RemoveCorrection(const void* correction) {
    for (std::size_t i = 0; i < rollCorrections.size(); ++i) {
      if (rollCorrections[i] != correction) continue;
      rollCorrections[i] = rollCorrections.back();
      rollCorrections.pop_back();
      return;
    }
  }

  std::vector<const void*> rollCorrections;
  float roll = 0.0f;
};

}  // namespace game
