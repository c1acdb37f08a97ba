/*
 * Forwards name, tag and messages to the owning game object, and runs the content and physics
 * callbacks that a component's type overrides. The type's callback mask decides whether a callback
 * is called at all. Each accessor here copes with a component that has no game object yet.
 */
#include "engine/object/component.h"

#include <exception>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace engine {

const TypeInfo& Component::StaticType() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    auto& t = TypeInfo::Build<Component, Object>("Component", 0);
    t.MarkAbstract();
    return t;
  }();
  return info;
}

Component::Component() = default;

// GetType is virtual, so this reads the mask of the most derived type. An override inherited from
// an intermediate class counts too, since its member pointer type differs from Component's.
bool Component::HearsAfterDeserialize() const { return (GetType().callbackMask() & kCbOnAfterDeserialize) != 0; }

void Component::NotifyAfterDeserialize() {
  if (!HearsAfterDeserialize()) return;
  // Whatever is thrown is logged here, so one faulty component can't cut short a scene build or a
  // copy that notifies many.
  try {
    OnAfterDeserialize();
  } catch (const std::exception& e) {
    Debug::LogException(e, this);
  } catch (...) {
    Debug::LogException("unknown exception", this);
  }
}

void Component::NotifyBeforeSerialize() {
  if ((GetType().callbackMask() & kCbOnBeforeSerialize) == 0) return;
  try {
    OnBeforeSerialize();
  } catch (const std::exception& e) {
    Debug::LogException(e, this);
  } catch (...) {
    Debug::LogException("unknown exception", this);
  }
}
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  // The function returns a reference, so the empty answer needs storage that outlives the call.
  static const std::string kNone;
  return gameObject_ ? gameObject_->name() : kNone;
}

void Component::SetName(std::string_view name) {
  if (gameObject_) gameObject_->SetName(name);
}

const std::string& Component::tag() const {
  static const std::string kNone;
  return gameObject_ ? gameObject_->tag() : kNone;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const {
  return gameObject_ != nullptr && gameObject_->activeInHierarchy() && IsEnabledSelf() && !IsDestroyed();
}

void Component::SendMessage(std::string_view method, const Argument& arg, bool requireReceiver) const {
  if (gameObject_) gameObject_->SendMessage(method, arg, requireReceiver);
}

// State is checked at each dispatch because an earlier callback may have destroyed or deactivated
// the object. A type that overrides only OnTriggerExit has mask 1 << 11 = 2048; an Enter event
// tests 1 << 9, gets 0 and calls nothing.
void Component::DispatchTrigger(TriggerEvent e, Collider* other) {
  const uint32_t mask = GetType().callbackMask();
  if (IsDestroyed() || gameObject_ == nullptr || !gameObject_->activeInHierarchy()) return;
  switch (e) {
    case TriggerEvent::Enter:
      if (mask & kCbOnTriggerEnter) World::Guarded(this, [&] { OnTriggerEnter(other); });
      break;
    case TriggerEvent::Stay:
      if (mask & kCbOnTriggerStay) World::Guarded(this, [&] { OnTriggerStay(other); });
      break;
    case TriggerEvent::Exit:
      if (mask & kCbOnTriggerExit) World::Guarded(this, [&] { OnTriggerExit(other); });
      break;
  }
}

// Follows the same rules as DispatchTrigger, with the collision bits 12 to 14.
void Component::DispatchCollision(TriggerEvent e, const Collision& collision) {
  const uint32_t mask = GetType().callbackMask();
  if (IsDestroyed() || gameObject_ == nullptr || !gameObject_->activeInHierarchy()) return;
  switch (e) {
    case TriggerEvent::Enter:
      if (mask & kCbOnCollisionEnter) World::Guarded(this, [&] { OnCollisionEnter(collision); });
      break;
    case TriggerEvent::Stay:
      if (mask & kCbOnCollisionStay) World::Guarded(this, [&] { OnCollisionStay(collision); });
      break;
    case TriggerEvent::Exit:
      if (mask & kCbOnCollisionExit) World::Guarded(this, [&] { OnCollisionExit(collision); });
      break;
  }
}

}  // namespace engine
