#pragma once
// DamageableAutoSave: a damageable that persists itself. At creation it registers with the
// save system and loads its record; with `saveImmediate` an undefeated one writes its defeat
// to the save the moment it happens.

#include "game/player/damage/damageable.h"

namespace game {

class DamageableAutoSave : public Damageable {
  AERIE_COMPONENT(DamageableAutoSave, Damageable)

 public:
  static void Describe(engine::TypeBuilder<DamageableAutoSave>& t);

  void HandleOnDefeated(Damageable* anotherThis);

  bool saveImmediate = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace game
