/*
 * Passes a behaviour's enable changes to the current World, and its routines and delayed calls to
 * that World's routine runner, with the behaviour itself as the owner. Nothing is timed or queued
 * here. Named calls are looked up in the type's methods and then take the same runner path as
 * callables.
 */
#include "engine/object/behaviour.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/routine/routine_runner.h"

namespace engine {

const TypeInfo& Behaviour::StaticType() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    auto& t = TypeInfo::Build<Behaviour, Component>("Behaviour", 0);
    t.MarkAbstract();
    return t;
  }();
  return info;
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Without a game object the flag still changes, but there is nobody to tell yet.
  if (!IsDestroyed() && gameObject() != nullptr) World::Current().OnBehaviourEnabledChanged(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (IsDestroyed() || gameObject() == nullptr || !gameObject()->activeInHierarchy()) {
    Debug::LogError(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive", name()),
                    this);
    return {};
  }
  // An invalid routine gives an empty handle without an error, unlike the inactive case above.
  if (!routine.valid()) return {};
  return World::Current().routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine coroutine) { World::Current().routines().Stop(this, coroutine); }

void Behaviour::StopAllCoroutines() { World::Current().routines().StopAll(this); }

void Behaviour::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0.0f); }

void Behaviour::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  // The name is resolved now, so a misspelt method is reported at this call and not after the
  // delay.
  const MethodInfo* m = GetType().FindMethod(method);
  if (m == nullptr) {
    Debug::LogError(fmt::format("Trying to Invoke method: {}.{} couldn't be called.", GetType().name(), method), this);
    return;
  }
  // The reference is checked at each call, so a behaviour that has gone by then is skipped.
  Ref<Behaviour> self(this);
  World::Current().routines().Invoke(
      this, std::string(method),
      [self, m] {
        if (Behaviour* b = self.Get()) m->Invoke(b);
      },
      delay, repeatRate);
}

void Behaviour::Invoke(std::function<void()> call, float delay) {
  // Callables are stored under an empty name. The overloads that take a name ignore an empty one,
  // so a callable can't be cancelled or queried through them.
  World::Current().routines().Invoke(this, {}, std::move(call), delay, 0.0f);
}

void Behaviour::CancelInvoke() { World::Current().routines().CancelInvoke(this); }
void Behaviour::CancelInvoke(std::string_view method) {
  if (!method.empty()) World::Current().routines().CancelInvoke(this, method);
}
bool Behaviour::IsInvoking() const { return World::Current().routines().IsInvoking(this); }
bool Behaviour::IsInvoking(std::string_view method) const {
  return !method.empty() && World::Current().routines().IsInvoking(this, method);
}

}  // namespace engine
