#pragma once
// The minimal melee target: what a melee weapon calls on the object it strikes. The melee
// subsystem completes it with the rest of its hit handling.

namespace game {

class ITakeMeleeDamage {
 public:
  virtual ~ITakeMeleeDamage() = default;
  virtual void AddDamage(float amount) = 0;
};

}  // namespace game
