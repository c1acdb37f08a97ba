/*
 * Ties a damageable's waking and destruction to its place in the save system's list.
 */
#include "game/player/damage/damageable_auto_save.h"

#include "game/core/save/game_save.h"

namespace game {

void DamageableAutoSave::Describe(engine::TypeBuilder<DamageableAutoSave>& t) {
  t.Field("saveImmediate", &DamageableAutoSave::saveImmediate);
}

void DamageableAutoSave::Awake() {
  Damageable::Awake();
  GameSave::AddSaveObject(this);
  registered_ = true;
  Load();
  // Runs after Load, so a stone loaded as defeated gets no handler and its record is not written
  // again.
  if (saveImmediate && !defeated()) {
    OnDefeated.Add(engine::Delegate<void(Damageable*)>(this, &DamageableAutoSave::HandleOnDefeated));
  }
}

void DamageableAutoSave::OnDestroy() {
  if (registered_) GameSave::RemoveSaveObject(this);
  registered_ = false;
  Damageable::OnDestroy();
}

void DamageableAutoSave::HandleOnDefeated(Damageable* /*anotherThis*/) { Save(); }

}  // namespace game
