#include "game/core/pools/get_pooled_prefab_on_enable.h"

#include "engine/object/game_object.h"

namespace game {

namespace {
// The delay before an instance left behind by a deactivated getter object goes back.
constexpr float kInactiveReturnDelay = 0.1f;
}  // namespace

void GetPooledPrefabOnEnable::OnDisable() {
  PooledPrefab* held = instance.Get();
  if (held == nullptr) return;
  switch (despawnMode) {
    case DespawnMode::ONDISABLE: ReturnToPool(); break;
    case DespawnMode::TIMEDONDISABLE:
      held->SetReturnTimer(despawnTime);
      OnInstanceReturned();
      break;
    case DespawnMode::ONDISABLEWITHINACTIVECHECK:
      if (gameObject()->activeInHierarchy()) {
        ReturnToPool();  // only the getter was switched off
      } else {
        // The getter's object is being deactivated: the instance is switched off with it and
        // parked a moment later, outside the deactivation.
        held->SetReturnTimer(kInactiveReturnDelay);
        held->gameObject()->SetActive(false);
        OnInstanceReturned();
      }
      break;
    case DespawnMode::TIMED:
    case DespawnMode::NONE: return;
  }
  if (spawnOnce) RemoveSelf();
}

}  // namespace game
