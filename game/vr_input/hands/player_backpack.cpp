/*
 * Publishes one backpack's collider and magnetize target through statics, so other code can reach
 * them without a reference to the backpack. A backpack that wakes later replaces both values.
 */
#include "game/vr_input/hands/player_backpack.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace game {

namespace {

// Statics outlive the objects of a world, so this hook, added during static initialization, clears
// them at each reset.
const int resetHook = engine::World::AddResetHook([] {
  PlayerBackpack::ItemCount = 0;
  PlayerBackpack::MagnetizeTarget.Reset();
  PlayerBackpack::BackpackCollider.Reset();
});

}  // namespace

void PlayerBackpack::Describe(engine::TypeBuilder<PlayerBackpack>& t) {
  t.Field("magnetizeTarget", &PlayerBackpack::magnetizeTarget);
}

void PlayerBackpack::Awake() {
  BackpackCollider = GetComponent<engine::Collider>();
  if (!BackpackCollider) {
    engine::Debug::LogError(
        fmt::format("PlayerBackpack: '{}' has no collider; the grab tool will not find the backpack", name()), this);
  }
  MagnetizeTarget = magnetizeTarget;
}

}  // namespace game
