/*
 * Runs two polling checks over one shared instance, whose address is the key for the blockers and
 * the loading-screen requests. Quit sets the blockers, swaps the scenes and registers the
 * menu-load check; StartReload and then Reloading lead to the reload check, which takes the
 * blockers off. Both checks use the same update handle, release operation and frame countdown, so
 * only one may be registered at a time.
 */
#include "game/core/scenes/quit_to_main_menu.h"

#include <memory>

#include "engine/object/world.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/teleport/player_teleport.h"
#include "game/story/conversation/hud_convo_message_manager.h"
#include "game/story/conversation/hud_timer.h"
#include "game/ui/hud/objective_notification_ui.h"
#include "game/ui/panels/panel_ui_root.h"

namespace game {

namespace {
std::unique_ptr<QuitToMainMenu>& Instance() {
  static std::unique_ptr<QuitToMainMenu> instance;
  return instance;
}
// Registered during static initialisation, so a world reset also drops the instance with its
// handle, countdown and pending flags.
const int resetHook = engine::World::AddResetHook([] { QuitToMainMenu::ResetForTests(); });
}  // namespace

QuitToMainMenu& QuitToMainMenu::instance() {
  auto& i = Instance();
  if (!i) i = std::make_unique<QuitToMainMenu>();
  return *i;
}

void QuitToMainMenu::ResetForTests() {
  Instance().reset();
  quitting = false;
}

// The quitting flag makes this run once per stay in the menu; ReloadCheck clears it. Calling this
// directly enters menu mode without the loading screen, the scene swap or a check.
void QuitToMainMenu::MenuLoaded() {
  if (quitting) return;
  const void* key = &instance();
  GameSave::AddBlocker(key);
  PlayerTeleport::AddImmobilizingObject(key, false);
  if (handToolsMenuMode) handToolsMenuMode(key, true);
  if (clearPlayerInventory) clearPlayerInventory();
  PanelUIRoot::AddDefaultPanelBlocker(key);
  ObjectiveNotificationUI::Abort();
  if (HudTimer* timer = HudTimer::instance()) timer->Hide();
  if (HudConvoMessageManager* messages = HudConvoMessageManager::instance()) messages->ClearAndPurgeAllMessages();
  quitting = true;
}

void QuitToMainMenu::Quit() {
  if (quitting) return;
  if (mainMenuBlocking) mainMenuBlocking(true);
  HintManager::StopAllHints();
  MenuLoaded();
  if (DkSceneManager* manager = DkSceneManager::instance()) manager->LoadMainMenu();
  QuitToMainMenu& self = instance();
  LoadingScreen::ShowLoadingScreen(&self);
  if (!self.updateHandle.IsValid()) {
    if (Updater* u = Updater::instance()) {
      self.updateHandle = u->AddUpdate([&self] { self.MenuLoadCheck(); });
      self.menuCheckRegistered_ = true;
    }
  }
}

// Must come before Reloading: the flag tells a menu-load check that is still running to leave the
// loading screen up.
void QuitToMainMenu::StartReload() {
  if (clearBirdEquipment) clearBirdEquipment();
  QuitToMainMenu& self = instance();
  self.slotChosen_ = true;
  LoadingScreen::ShowLoadingScreen(&self);
}

void QuitToMainMenu::Reloading() {
  QuitToMainMenu& self = instance();
  if (self.updateHandle.IsValid()) {
    // A slot chosen before the menu-load check has finished: the reload check takes over when
    // it does, otherwise menu mode (and its save blocker) would never be lifted.
    if (self.menuCheckRegistered_) self.reloadPending_ = true;
    return;
  }
  if (Updater* u = Updater::instance()) self.updateHandle = u->AddUpdate([&self] { self.ReloadCheck(); });
}

void QuitToMainMenu::RemoveCheck() {
  if (!updateHandle.IsValid()) return;
  if (Updater* u = Updater::instance()) u->RemoveUpdate(updateHandle);
  updateHandle.Invalidate();
  menuCheckRegistered_ = false;
}

// Returns true until loading and awakening have ended and the asset release is done. A null
// operation means another try on the next pass, and the countdown starts at 2 only once an
// operation exists.
bool QuitToMainMenu::WaitForLoadsAndRelease() {
  if (DkSceneManager::TryingToLoadAnything() || GameObjectAwakeManager::HasObjects()) return true;
  if (!unloadAssetsOp) {
    unloadAssetsOp = GCManager::UnloadUnusedAssets();
    if (!unloadAssetsOp) return true;
    unloadWaitFrame = 2;
  }
  return !unloadAssetsOp->isDone();
}

// After the release, the passes see countdown 2 (forced collection), 1, 0 and then -1, so the
// fourth pass finishes.
void QuitToMainMenu::MenuLoadCheck() {
  if (WaitForLoadsAndRelease()) return;
  if (IVRModeManager* vr = IVRModeManager::instance()) vr->SetUseOcclusionCulling(true);
  if (unloadWaitFrame < 0) {
    unloadAssetsOp.reset();
    // Once a slot has been chosen its request keeps the screen up until the reload ends.
    if (!slotChosen_) LoadingScreen::HideLoadingScreen(this);
    // The handle must be free first: while it is still valid, Reloading would return without
    // registering the reload check.
    RemoveCheck();
    ++menuLoadsFinished;
    if (reloadPending_) {
      reloadPending_ = false;
      Reloading();
    }
    return;
  }
  if (unloadWaitFrame == 2) GCManager::GCNow();
  --unloadWaitFrame;
}

void QuitToMainMenu::ReloadCheck() {
  if (WaitForLoadsAndRelease()) return;
  if (unloadWaitFrame >= 0) {
    if (unloadWaitFrame == 2) GCManager::GCNow();
    --unloadWaitFrame;
    return;
  }
  // This is the address MenuLoaded used, so the removals match its entries.
  const void* key = this;
  GameSave::RemoveBlocker(key);
  PlayerTeleport::RemoveImmobilizingObject(key);
  if (handToolsMenuMode) handToolsMenuMode(key, false);
  if (respawnPlayer) respawnPlayer();
  RemoveCheck();
  PanelUIRoot::RemoveDefaultPanelBlocker(key);
  LoadingScreen::HideLoadingScreen(this);
  if (DkSceneManager* manager = DkSceneManager::instance()) manager->UnrequestLoadingScreenForCurrentLoads();
  // Dropping the operation lets the next flow start its own release; a kept one would count as
  // already done.
  unloadAssetsOp.reset();
  if (mainMenuBlocking) mainMenuBlocking(false);
  quitting = false;
  slotChosen_ = false;
  ++reloadsFinished;
}

}  // namespace game
