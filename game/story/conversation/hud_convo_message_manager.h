#pragma once
// The minimal conversation HUD message queue that the quit-to-menu flow, the save pump and
// the save points call. The conversation subsystem replaces it with the real HUD queue.

#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace game {

class InkConversation;

class HudConvoMessageManager {
 public:
  static HudConvoMessageManager* instance() { return current; }
  static inline HudConvoMessageManager* current = nullptr;

  // One queued message with what came with it.
  struct Message {
    std::string text;
    bool interruptible = false;
    std::vector<std::string> responses;
    InkConversation* responseHandler = nullptr;
    bool noHandTrigger = false;
    const engine::Texture* icon = nullptr;
  };

  // Queues a HUD message (played at once when none shows): whether a later message may cut
  // it short, the answers offered with it and the conversation that takes the answer,
  // whether the hand press that skips it is left out, and its icon (or none).
  void AddMessage(const std::string& message, bool interruptible, const std::vector<std::string>& responses,
                  InkConversation* responseHandler, bool noHandTrigger, const engine::Texture* icon) {
    queue.push_back(message);
    messages.push_back(Message{message, interruptible, responses, responseHandler, noHandTrigger, icon});
  }
  // One update of the queue while the reduced frame loop of a save runs.
  void SaveUpdate() { ++saveUpdates; }
  // Empties the queue and clears the current message.
  void ClearAndPurgeAllMessages() {
    queue.clear();
    messages.clear();
  }

  // The texts queued, and each message in full.
  std::vector<std::string> queue;
  std::vector<Message> messages;
  int saveUpdates = 0;
};

}  // namespace game
