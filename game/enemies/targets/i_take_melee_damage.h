#pragma once
// The minimal melee target: what a melee weapon calls on the object it strikes. The melee
// subsystem completes it with the rest of its hit handling.
//
// AddDamage is the weapon's entry and forwards to TakeMeleeDamage, so a target whose own
// AddDamage has the same signature (the damageable's, which melee adds a sound to) can keep
// both.

namespace game {

class ITakeMeleeDamage {
 public:
  virtual ~ITakeMeleeDamage() = default;
  void AddDamage(float amount) { TakeMeleeDamage(amount); }

 protected:
  virtual void TakeMeleeDamage(float amount) = 0;
};

}  // namespace game
