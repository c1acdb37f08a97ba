#pragma once
// The minimal conversation HUD message queue that the quit-to-menu flow, the save pump and
// the save points call. The conversation subsystem replaces it with the real HUD queue.

#include <string>
#include <vector>

namespace game {

class HudConvoMessageManager {
 public:
  static HudConvoMessageManager* instance() { return current; }
  static inline HudConvoMessageManager* current = nullptr;

  // Queues a HUD message (played at once when none shows).
  void AddMessage(const std::string& message, bool interruptible = false) {
    (void)interruptible;
    queue.push_back(message);
  }
  // One update of the queue while the reduced frame loop of a save runs.
  void SaveUpdate() { ++saveUpdates; }
  // Empties the queue and clears the current message.
  void ClearAndPurgeAllMessages() { queue.clear(); }

  std::vector<std::string> queue;
  int saveUpdates = 0;
};

}  // namespace game
