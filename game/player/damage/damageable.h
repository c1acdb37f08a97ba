#pragma once
// The minimal damageable: a damage fraction that defeats the object at 1, with the events
// raised on defeat and when a reset ends it. A defeat switches the component off; a reset
// clears the damage and leaves the component off. The combat subsystem replaces it with the
// full damage model (stuns, immobilisers, sounds, effects, renderers and the save).

#include <memory>  // before the callback list, which uses std::shared_ptr

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class Damageable : public engine::Behaviour {
  AERIE_COMPONENT(Damageable, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<Damageable>& t) {
    t.Field("damagePercentPerBirdHit", &Damageable::damagePercentPerBirdHit);
  }

  // Raises the damage; at 1 or more the object is defeated. Nothing once defeated.
  void AddDamage(float amount) {
    if (defeated_) return;
    damage += amount;
    if (damage >= 1.0f) Defeat();
  }
  void OnBirdHit() { AddDamage(damagePercentPerBirdHit); }
  void Defeat() { DefeatNoDestruction(); }
  // Once: the component goes off, the object counts as defeated and OnDefeated is raised.
  void DefeatNoDestruction() {
    if (defeated_) return;
    SetEnabled(false);
    defeated_ = true;
    OnDefeated.Invoke(this);
  }
  // Undamaged again; OnEndDefeated is raised when it had been defeated. The component stays
  // as it is (a defeat left it off).
  void Reset() {
    const bool wasDefeated = defeated_;
    defeated_ = false;
    damage = 0.0f;
    if (wasDefeated) OnEndDefeated.Invoke(this);
  }

  bool defeated() const { return defeated_; }

  float damagePercentPerBirdHit = 0.25f;
  float damage = 0.0f;

  engine::CallbackList<Damageable*> OnDefeated;
  engine::CallbackList<Damageable*> OnEndDefeated;

 private:
  bool defeated_ = false;
};

}  // namespace game
