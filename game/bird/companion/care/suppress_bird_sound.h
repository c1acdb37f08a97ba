#pragma once
// SuppressBirdSound: a global mute for the bird's voice. The voice is silent while any
// suppressor object is registered; a component with `onEnable` registers itself while it is
// enabled, and scene wiring may call Suppress and Unsupress directly. Registering an object
// twice has no further effect.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class SuppressBirdSound : public engine::Behaviour {
  AERIE_COMPONENT(SuppressBirdSound, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SuppressBirdSound>& t);

  static void AddSuppressObject(const void* obj);
  static void RemoveSuppressObject(const void* obj);
  static bool IsSuppressed() { return !suppressObjects.empty(); }

  void Suppress() { AddSuppressObject(this); }
  void Unsupress() { RemoveSuppressObject(this); }

  bool onEnable = false;

  static inline std::vector<const void*> suppressObjects = [] {
    std::vector<const void*> v;
    v.reserve(4);
    return v;
  }();
  static inline const int resetHook = engine::World::AddResetHook([] { suppressObjects.clear(); });

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
