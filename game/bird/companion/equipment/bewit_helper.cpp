/*
 * Teleport events and inventory panel events share one pair of handlers. The start handler zeroes
 * the cloth's scales and raises the teleporting flag; the end handler lowers the flag and starts a
 * timer, and Finish then puts back the scales that Awake read.
 */
#include "game/bird/companion/equipment/bewit_helper.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/updater/updater.h"
#include "game/player/teleport/player_teleport.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"

namespace game {

void BewitHelper::Awake() {
  finishAction = TimerManager::Callback(this, &BewitHelper::Finish);
  PlayerTeleport::OnTeleport.Add(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportStart));
  PlayerTeleport::OnTeleportEnd.Add(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportEnd));
  if (const engine::Cloth* c = cloth.Get()) {
    // Read before the handlers can zero them, since these are the values Finish restores.
    worldAccelScale = c->worldAccelerationScale();
    worldVelocityScale = c->worldVelocityScale();
  } else {
    engine::Debug::LogError(fmt::format("BewitHelper on '{}': cloth is not set; the strap is not calmed", name()),
                            this);
  }
  WaitForInventoryPanel();
}

void BewitHelper::OnDestroy() {
  PlayerTeleport::OnTeleport.Remove(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportStart));
  PlayerTeleport::OnTeleportEnd.Remove(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportEnd));
  // The panel handlers were added only if a root was found, so an unset panelRoot leaves nothing
  // to remove here.
  if (PanelUIRoot* root = panelRoot.Get()) {
    root->OnRootOpened.Remove(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportStart));
    root->OnRootClosed.Remove(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportEnd));
  }
}

void BewitHelper::WaitForInventoryPanel() {
  PlayerInventoryUI* ui = PlayerInventoryUI::instance();
  PanelUIRoot* root = ui != nullptr ? ui->panelRoot.Get() : nullptr;
  if (root == nullptr) {
    if (Updater* updater = Updater::instance()) {
      // The queued call may run after the helper is destroyed, so it holds a Ref and checks it
      // instead of using a raw pointer.
      engine::Ref<BewitHelper> self(this);
      updater->AddSingleUpdate([self] {
        if (BewitHelper* helper = self.Get()) helper->WaitForInventoryPanel();
      });
    }
    return;
  }
  panelRoot = root;
  root->OnRootOpened.Add(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportStart));
  root->OnRootClosed.Add(engine::CallbackList<>::Callback(this, &BewitHelper::OnTeleportEnd));
}

void BewitHelper::OnTeleportStart() {
  // The bird above the strap in the hierarchy comes first; the active pet is used only when there
  // is none.
  FlyingPetBrain* bird = GetComponentInParent<FlyingPetBrain>();
  if (bird == nullptr) bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr || !bird->LandedOnHand()) return;
  engine::Cloth* c = cloth.Get();
  if (c == nullptr) return;
  c->SetWorldAccelerationScale(0.0f);
  c->SetWorldVelocityScale(0.0f);
  // Raised only once the cloth has been calmed, so an end whose start was skipped does nothing.
  teleporting = true;
  c->ClearTransformMotion();
}

void BewitHelper::OnTeleportEnd() {
  if (!teleporting) return;
  teleporting = false;
  TimerManager::AddTimer(kSettleTime, finishAction, this);
  if (engine::Cloth* c = cloth.Get()) c->ClearTransformMotion();
}

void BewitHelper::Finish() {
  // A timer from an earlier end can fire during a new move; that move's own end starts another
  // timer to restore the cloth.
  if (teleporting) return;
  engine::Cloth* c = cloth.Get();
  if (c == nullptr) return;
  c->SetWorldAccelerationScale(worldAccelScale);
  c->SetWorldVelocityScale(worldVelocityScale);
  c->ClearTransformMotion();
}

}  // namespace game
