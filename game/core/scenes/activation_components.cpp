/*
 * Handles the contact, disable and animation-event calls that switch objects, drive an animator or
 * tell listeners. The contact handlers ignore which collider touched and keep no count, so with
 * two colliders inside, an exit by either one already switches the group off. References left
 * unset are skipped throughout.
 */
#include "game/core/scenes/activation_components.h"

namespace game {

void BasicActivationTrigger::OnTriggerEnter(engine::Collider*) {
  for (auto& o : objs) {
    if (o) o->SetActive(true);
  }
}

void BasicActivationTrigger::OnTriggerExit(engine::Collider*) {
  for (auto& o : objs) {
    if (o) o->SetActive(false);
  }
}

void TriggerSetAnimTriggers::OnTriggerEnter(engine::Collider*) {
  if (anim && !enterTrigger.empty()) anim->SetTrigger(enterTrigger);
}

void TriggerSetAnimTriggers::OnTriggerExit(engine::Collider*) {
  if (anim && !exitTrigger.empty()) anim->SetTrigger(exitTrigger);
}

void DeactivateNotify::OnDisable() {
  for (auto& t : notifyTargets) {
    engine::Object* o = t.Get();
    // The cast goes from engine::Object to an unrelated interface, so listeners are found by their
    // runtime type; a null reference or an object without the interface yields null and is passed
    // over.
    if (auto* n = dynamic_cast<IDeactivateNotify*>(o)) n->OnGameObjectDeactivated(gameObject());
  }
}

void AnimatorEvents::Describe(engine::TypeBuilder<AnimatorEvents>& t) {
  t.Method("SetTrigger", &AnimatorEvents::SetTrigger);
  t.Method("ResetTrigger", &AnimatorEvents::ResetTrigger);
  t.Method("SetBool", &AnimatorEvents::SetBool);
  t.Method("UnsetBool", &AnimatorEvents::UnsetBool);
}

void AnimatorEvents::SetTrigger(std::string name) {
  if (anim) anim->SetTrigger(name);
}
void AnimatorEvents::ResetTrigger(std::string name) {
  if (anim) anim->ResetTrigger(name);
}
void AnimatorEvents::SetBool(std::string name) {
  if (anim) anim->SetBool(name, true);
}
void AnimatorEvents::UnsetBool(std::string name) {
  if (anim) anim->SetBool(name, false);
}

}  // namespace game
