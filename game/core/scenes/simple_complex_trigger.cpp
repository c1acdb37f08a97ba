/*
 * Folds the enter and exit events of several child volumes into one pair of calls for a single
 * collider. Children forward their events with their index, and the parent keeps one mask bit for
 * each child the current collider is inside. An entry on an empty mask starts a visit and clearing
 * the last bit ends it; Notify passes both to the handlers resolved in Awake.
 */
#include "game/core/scenes/simple_complex_trigger.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"

namespace game {

namespace {
// The handler interface of an authored reference: the object itself, or for a scene object the
// first of its components that offers it.
ISimpleComplexTriggerHandler* HandlerOf(engine::Object* o) {
  if (o == nullptr) return nullptr;
  if (auto* h = dynamic_cast<ISimpleComplexTriggerHandler*>(o)) return h;
  if (auto* go = dynamic_cast<engine::GameObject*>(o)) {
    for (engine::Component* c : go->components()) {
      if (auto* h = dynamic_cast<ISimpleComplexTriggerHandler*>(c)) return h;
    }
  }
  return nullptr;
}
}  // namespace

void SimpleComplexTrigger::Awake() {
  engine::Object* objects[2] = {handler.Get(), handler2.Get()};
  for (int i = 0; i < 2; ++i) {
    resolved_[i] = HandlerOf(objects[i]);
    // The reference is kept beside the raw interface pointer so that Notify can skip a handler
    // whose object reference has become null.
    resolvedObjects_[i] = resolved_[i] != nullptr ? objects[i] : nullptr;
  }
}

void SimpleComplexTrigger::Notify(bool enter, engine::Collider* other) {
  for (int i = 0; i < 2; ++i) {
    if (resolved_[i] == nullptr || resolvedObjects_[i].Get() == nullptr) continue;
    if (enter) {
      resolved_[i]->OnSCTriggerEnter(other);
    } else {
      resolved_[i]->OnSCTriggerExit(other);
    }
  }
}

void SimpleComplexTrigger::ChildEnter(int childIndex, engine::Collider* other) {
  if (childIndex < 0 || childIndex > 31) {
    engine::Debug::LogError("SimpleComplexTrigger: child index " + std::to_string(childIndex) + " is outside 0 to 31",
                            this);
    return;
  }
  if (childMask == 0) {
    currentCollider = other;
    Notify(true, other);
  }
  // With the collider in children 0 and 2 the mask is 5; leaving 0 makes it 4, and leaving 2 makes
  // it 0, which ends the visit.
  if (other == currentCollider.Get()) childMask |= 1u << childIndex;
}

void SimpleComplexTrigger::ChildExit(int childIndex, engine::Collider* other) {
  if (childIndex < 0 || childIndex > 31) return;
  if (other != currentCollider.Get() || childMask == 0) return;
  childMask &= ~(1u << childIndex);
  if (childMask == 0) {
    // Cleared before the handlers run, so an entry they cause finds the trigger free.
    currentCollider.Reset();
    Notify(false, other);
  }
}

void SimpleComplexTriggerChild::OnTriggerEnter(engine::Collider* other) {
  if (SimpleComplexTrigger* p = parent.Get()) p->ChildEnter(childIndex, other);
}

void SimpleComplexTriggerChild::OnTriggerExit(engine::Collider* other) {
  if (SimpleComplexTrigger* p = parent.Get()) p->ChildExit(childIndex, other);
}

}  // namespace game
