#pragma once
// The minimal conversation: whether its story runs, and the answers chosen in it. The
// conversation subsystem replaces it with the conversation over its ink story.

#include <vector>

#include "engine/object/behaviour.h"

namespace game {

class InkConversation : public engine::Behaviour {
  AERIE_COMPONENT(InkConversation, engine::Behaviour)

 public:
  // The conversation's story runs.
  bool storyIsRunning() const { return running; }

  bool running = false;

  // Picks choice `option` of the current story and continues it. Each choice is recorded.
  void ChooseOption(int option) { chosenOptions.push_back(option); }
  std::vector<int> chosenOptions;
};

}  // namespace game
