#pragma once
// What a damageable object calls, once, on each object of its authored on-defeat list when it
// is defeated.

namespace game {

class IOnDefeat {
 public:
  virtual ~IOnDefeat() = default;
  virtual void OnDefeated() = 0;
};

}  // namespace game
