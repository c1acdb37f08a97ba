/*
 * Holds one update-list registration and runs its steps from there, skipping the hands or the
 * teleport when they are unset.
 */
#include "game/core/startup/raycast_update_order.h"

#include "engine/object/world.h"
#include "game/enemies/creature_anim/leg_contact_manager.h"
#include "game/enemies/drones/drone_raycast_manager.h"
#include "game/player/teleport/player_teleport.h"

namespace game {

namespace {
const int resetHook = engine::World::AddResetHook([] { RaycastUpdateOrder::ResetForTests(); });
}  // namespace

void RaycastUpdateOrder::ResetForTests() {
  teleport = nullptr;
  updateHandle.Invalidate();
}

void RaycastUpdateOrder::Init() {
  // A valid handle means already registered; with no Updater yet the handle stays invalid, so a
  // later call tries again.
  if (updateHandle.IsValid()) return;
  if (Updater* u = Updater::instance()) updateHandle = u->AddUpdate(&RaycastUpdateOrder::OnUpdate);
}

void RaycastUpdateOrder::OnUpdate() {
  if (handInteractions) handInteractions();
  if (teleport != nullptr) teleport->DoUpdate();
  LegContactManager::instance().DoUpdate();
  DroneRaycastManager::DoUpdate();
}

}  // namespace game
