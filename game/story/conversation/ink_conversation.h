#pragma once
// The minimal conversation: whether its story runs. The conversation subsystem replaces it
// with the conversation over its ink story.

#include "engine/object/behaviour.h"

namespace game {

class InkConversation : public engine::Behaviour {
  AERIE_COMPONENT(InkConversation, engine::Behaviour)

 public:
  // The conversation's story runs.
  bool storyIsRunning() const { return running; }

  bool running = false;
};

}  // namespace game
