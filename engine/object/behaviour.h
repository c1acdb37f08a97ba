#pragma once
// Behaviour: a component that can be enabled and disabled, and that owns resumable routines
// and delayed self-invocations.
//
// Routines started by a behaviour stop when its game object is deactivated or destroyed
// (disabling the behaviour alone does not stop them). Delayed invocations run on game time
// in the update stage and stop when the behaviour is destroyed or `CancelInvoke` is called.

#include <functional>
#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/routine/routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  using ThisType = Behaviour;
  using Super = Component;
  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }

  bool enabled() const { return enabled_; }
  // Runs OnEnable or OnDisable at once when the game object is active in its hierarchy.
  void SetEnabled(bool value);
  bool IsEnabledSelf() const override { return enabled_; }

  // Starts the routine at once, up to its first wait. Refused (with an error, returning an
  // empty handle) while the game object is inactive or the behaviour is being destroyed.
  Coroutine StartCoroutine(Routine routine);
  // Stops a routine of this behaviour; a finished, foreign or empty handle is ignored.
  void StopCoroutine(Coroutine coroutine);
  void StopAllCoroutines();

  // Calls the named method (registered with the type) after `delay` seconds of game time,
  // then every `repeatRate` seconds when it is above 0.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  // The same with a callable.
  void Invoke(std::function<void()> call, float delay);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

 private:
  bool enabled_ = true;
};

}  // namespace engine
