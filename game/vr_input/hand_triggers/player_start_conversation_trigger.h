#pragma once
// PlayerStartConversationTrigger: a press starts the trigger's conversation on the next
// dispatcher pass. After a press the trigger ignores presses for 2 s, and every conversation
// trigger waits while the shared restart timer runs (the conversations set it to 2 s when
// one ends), so a double press starts one conversation and a press just after a conversation
// ended starts none. With a landing target the bird is set down there once the conversation
// camera has moved the rig (at once when it already has, else after its fade to black).

#include <string>

#include "engine/events/delegate.h"
#include "engine/object/world.h"
#include "game/core/timers/simple_timer.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class ConversationCamera;
class FlyToTarget;
class InkConversationStarter;

class PlayerStartConversationTrigger : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerStartConversationTrigger, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerStartConversationTrigger>& t);

  // Shared by every conversation trigger.
  static inline SimpleTimer globalConversationRestartTimer;

  PlayerStartConversationTrigger();

  ControlHintVerbs ControlHintVerb() const override { return ControlHintVerbs::TALK; }
  bool IsValidInteraction(HandInteraction* h) override;
  // Queues the start; no press event, no pressed mark.
  void OnHandPressed(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;

  engine::Ref<InkConversationStarter> conversationStarter;
  engine::Ref<FlyToTarget> landTarget;
  std::string landTrigger;
  SimpleTimer validTimer;

 private:
  void StartConversation();
  void QueueLanding();
  void Land();
  void OnCameraFadeComplete();

  // The handler on the camera's fade-complete list, and the camera it is on.
  engine::Delegate<void()> fadeHandler_;
  engine::Ref<ConversationCamera> fadeCamera_;

  static inline const int resetHook =
      engine::World::AddResetHook([] { globalConversationRestartTimer = SimpleTimer(); });
};

}  // namespace game
