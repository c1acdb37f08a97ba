#pragma once
// The flow from play to the main menu and, once a save slot has been chosen there, back into
// play. Menu mode blocks saving, holds the player and blocks the tools; the scenes are swapped
// behind the loading screen, unreferenced assets are released, and menu mode is lifted once
// everything has loaded.

#include <cstdint>
#include <functional>

#include "engine/scene/async_operation.h"
#include "game/core/updater/updater.h"

namespace game {

class QuitToMainMenu {
 public:
  static QuitToMainMenu& instance();
  static void ResetForTests();

  static void Quit();
  static void MenuLoaded();
  static void StartReload();
  static void Reloading();

  // Takes the active bird's equipment off (nothing without a bird); the top module fills it
  // with the brain.
  static inline std::function<void()> clearBirdEquipment;
  // Told true when the game quits to the main menu and false once a slot has been reloaded
  // from it; the top module fills it with the hatchling's flight limiter.
  static inline std::function<void(bool blocking)> mainMenuBlocking;
  // Puts the hands' tools into menu mode under `key` (the baton in its menu mode, grabbing and
  // the whistle blocked) or lifts it; the top module fills it with the tools' owner lists.
  static inline std::function<void(const void* key, bool menuMode)> handToolsMenuMode;
  // Empties the player's inventory when the menu has loaded, and brings the player back to
  // full health once a slot has been reloaded; the top module fills both with the player's
  // state.
  static inline std::function<void()> clearPlayerInventory;
  static inline std::function<void()> respawnPlayer;

  static inline bool quitting = false;
  engine::AsyncOperationPtr unloadAssetsOp;
  int32_t unloadWaitFrame = 0;
  Updater::UpdateHandle updateHandle;

  // Completed flows (the app's report).
  int32_t menuLoadsFinished = 0;
  int32_t reloadsFinished = 0;

 private:
  // Steps 1 to 3 of both checks: true while they must wait.
  bool WaitForLoadsAndRelease();
  void MenuLoadCheck();
  void ReloadCheck();
  void RemoveCheck();

  // The registered check is the menu-load check.
  bool menuCheckRegistered_ = false;
  // A slot was chosen (StartReload): the screen stays up until the reload check releases it.
  bool slotChosen_ = false;
  // Reloading came while the menu-load check still ran: the reload check follows it.
  bool reloadPending_ = false;
};

}  // namespace game
