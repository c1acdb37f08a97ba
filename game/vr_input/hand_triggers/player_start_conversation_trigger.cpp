/*
 * Turns a hand press into a conversation start, and then into a landing of the bird, over several
 * dispatcher passes. OnHandPressed only sets the trigger's own timer and queues StartConversation;
 * that starts the conversation and, with a landing target, either queues Land or first waits for
 * the camera's fade event. The shared restart timer is read both at the press and at the queued
 * start, because it may begin in between.
 */
#include "game/vr_input/hand_triggers/player_start_conversation_trigger.h"

#include "game/bird/flight/brain/fly_to_target.h"
#include "game/core/updater/updater.h"
#include "game/story/conversation/conversation_camera.h"
#include "game/story/conversation/ink_conversation_starter.h"

namespace game {

namespace {

// Runs `call` on the trigger at the next dispatcher pass, unless the trigger is gone by then.
template <typename F>
void QueueOnTrigger(PlayerStartConversationTrigger* trigger, F call) {
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;
  // The closure keeps a Ref and not the raw pointer, because the trigger can be destroyed before
  // the pass runs.
  const engine::Ref<PlayerStartConversationTrigger> self(trigger);
  updater->AddSingleUpdate([self, call] {
    if (PlayerStartConversationTrigger* t = self.Get()) call(t);
  });
}

}  // namespace

void PlayerStartConversationTrigger::Describe(engine::TypeBuilder<PlayerStartConversationTrigger>& t) {
  t.Field("conversationStarter", &PlayerStartConversationTrigger::conversationStarter);
  t.Field("landTarget", &PlayerStartConversationTrigger::landTarget);
  t.Field("landTrigger", &PlayerStartConversationTrigger::landTrigger);
}

PlayerStartConversationTrigger::PlayerStartConversationTrigger()
    : fadeHandler_(this, &PlayerStartConversationTrigger::OnCameraFadeComplete) {}

bool PlayerStartConversationTrigger::IsValidInteraction(HandInteraction* h) {
  if (!PlayerHandTrigger::IsValidInteraction(h)) return false;
  if (!globalConversationRestartTimer.UnsetOrFinished() || !validTimer.UnsetOrFinished()) return false;
  const InkConversationStarter* starter = conversationStarter.Get();
  const InkConversation* conversation = starter != nullptr ? starter->ink.Get() : nullptr;
  return conversation == nullptr || !conversation->storyIsRunning();
}

void PlayerStartConversationTrigger::OnHandPressed(PlayerToolHand* /*pth*/) {
  if (validTimer.SetAndNotFinished() || globalConversationRestartTimer.SetAndNotFinished()) return;
  // Set before the start is queued, so a second press in the same frame already finds it running
  // and queues nothing.
  validTimer.Set(2.0f);
  QueueOnTrigger(this, [](PlayerStartConversationTrigger* t) { t->StartConversation(); });
}

void PlayerStartConversationTrigger::StartConversation() {
  if (globalConversationRestartTimer.SetAndNotFinished()) return;
  // A missing starter skips only the conversation; the landing below still goes ahead.
  if (InkConversationStarter* starter = conversationStarter.Get()) starter->StartConversation();
  if (!landTarget) return;
  ConversationCamera* camera = ConversationCamera::instance.Get();
  // Without a conversation camera nothing moves the rig, so there is nothing to wait for.
  if (camera == nullptr || camera->SwitchComplete()) {
    QueueLanding();
    return;
  }
  // Contains keeps the handler on the list once when a second start comes before the fade, so one
  // fade queues one landing.
  if (!camera->OnFadeComplete.Contains(fadeHandler_)) camera->OnFadeComplete.Add(fadeHandler_);
  fadeCamera_ = camera;
}

void PlayerStartConversationTrigger::OnCameraFadeComplete() {
  // Taken off here so that later fades of the same camera set nothing down.
  if (ConversationCamera* camera = fadeCamera_.Get()) camera->OnFadeComplete.Remove(fadeHandler_);
  fadeCamera_.Reset();
  QueueLanding();
}

void PlayerStartConversationTrigger::QueueLanding() {
  QueueOnTrigger(this, [](PlayerStartConversationTrigger* t) { t->Land(); });
}

void PlayerStartConversationTrigger::Land() {
  if (FlyToTarget* target = landTarget.Get()) target->ForceLandHere(landTrigger);
}

}  // namespace game
