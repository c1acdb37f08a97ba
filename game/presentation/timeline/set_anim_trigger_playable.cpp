/*
 * Fires animator triggers at the two ends of a clip. The asset's four name lists are copied into a
 * SetAnimTriggerPlay; its first frame with an animator fires the start lists, and its pause fires
 * the end lists. The cached animator links the two and also marks the start as done.
 */
#include "game/presentation/timeline/set_anim_trigger_playable.h"

#include "engine/scene/content_types.h"

namespace game {

void SetAnimTriggerPlayable::Describe(engine::TypeBuilder<SetAnimTriggerPlayable>& t) {
  t.Field("setTriggersOnStart", &SetAnimTriggerPlayable::setTriggersOnStart);
  t.Field("resetTriggersOnStart", &SetAnimTriggerPlayable::resetTriggersOnStart);
  t.Field("setTriggersOnEnd", &SetAnimTriggerPlayable::setTriggersOnEnd);
  t.Field("resetTriggersOnEnd", &SetAnimTriggerPlayable::resetTriggersOnEnd);
}

std::unique_ptr<engine::PlayableBehaviour> SetAnimTriggerPlayable::CreateBehaviour(engine::GameObject*) const {
  auto play = std::make_unique<SetAnimTriggerPlay>();
  play->setTriggersOnStart = setTriggersOnStart;
  play->resetTriggersOnStart = resetTriggersOnStart;
  play->setTriggersOnEnd = setTriggersOnEnd;
  play->resetTriggersOnEnd = resetTriggersOnEnd;
  return play;
}

void SetAnimTriggerPlay::ProcessFrame(const engine::PlayableFrame& frame) {
  // A cached animator means the start triggers have been fired, so later frames do nothing.
  if (cachedAnimator) return;
  auto* animator = dynamic_cast<engine::Animator*>(frame.boundObject);
  // Nothing is cached here, so the next frame tries the binding again.
  if (animator == nullptr) return;
  cachedAnimator = animator;
  for (const std::string& name : setTriggersOnStart) animator->SetTrigger(name);
  for (const std::string& name : resetTriggersOnStart) animator->ResetTrigger(name);
}

void SetAnimTriggerPlay::OnBehaviourPause(const engine::PlayableFrame&) {
  engine::Animator* animator = cachedAnimator.Get();
  // Cleared before the end triggers: a second pause then finds no animator and fires nothing, and
  // the next play fires its start triggers again.
  cachedAnimator.Reset();
  if (animator == nullptr) return;
  for (const std::string& name : setTriggersOnEnd) animator->SetTrigger(name);
  for (const std::string& name : resetTriggersOnEnd) animator->ResetTrigger(name);
}

}  // namespace game
