#pragma once
// The minimal conversation starter that the conversation trigger calls: it starts its
// conversation unless that one runs, and counts the starts. The conversation subsystem
// replaces it with the starter that picks the first entry whose requirements are met.

#include "engine/object/behaviour.h"
#include "game/story/conversation/ink_conversation.h"

namespace game {

class InkConversationStarter : public engine::Behaviour {
  AERIE_COMPONENT(InkConversationStarter, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<InkConversationStarter>& t) { t.Field("ink", &InkConversationStarter::ink); }

  // Starts the conversation; nothing while it runs.
  void StartConversation() {
    InkConversation* conversation = ink.Get();
    if (conversation != nullptr && conversation->storyIsRunning()) return;
    if (conversation != nullptr) conversation->running = true;
    ++starts;
  }

  engine::Ref<InkConversation> ink;
  int starts = 0;
};

}  // namespace game
