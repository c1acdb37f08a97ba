/*
 * Carries a slot choice from the menu into the game in two stages. StartSlot raises the flags,
 * starts the reload and names the slot; a later Update, once GameSave is no longer busy, reloads
 * the data and swaps the scenes in one go. Awake and OnDestroy keep the shared instance and
 * MainMenuOpen in step.
 */
#include "game/ui/main_menu/main_menu.h"

#include "engine/object/world.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/load_initial_scene.h"
#include "game/core/scenes/quit_to_main_menu.h"

namespace game {

namespace {
engine::Ref<MainMenu>& Instance() {
  static engine::Ref<MainMenu> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] {
  Instance().Reset();
  MainMenu::MainMenuOpen = false;
});
}  // namespace

MainMenu* MainMenu::instance() { return Instance().Get(); }

void MainMenu::Awake() {
  Instance() = this;
  MainMenuOpen = true;
  QuitToMainMenu::MenuLoaded();
}

void MainMenu::OnDestroy() {
  // An older menu destroyed after a newer one woke must not clear the newer one's registration.
  if (Instance().Get() == this) {
    Instance().Reset();
    MainMenuOpen = false;
  }
}

void MainMenu::StartSlot(const std::string& slot) {
  if (loading) return;
  // ReloadSave: the menu closes and waits for the slot's data.
  MainMenuOpen = false;
  loading = true;
  waitingForSaveData = true;
  QuitToMainMenu::StartReload();
  GameSave::SetSaveSlot(slot);
}

void MainMenu::Update() {
  if (!waitingForSaveData || GameSave::IsBusy()) return;
  // Cleared first so the swap runs once per choice; loading stays true, so this menu takes no
  // further choice.
  waitingForSaveData = false;
  GameSave::ReloadAll();
  if (DkSceneManager* manager = DkSceneManager::instance()) manager->UnloadScene(DkSceneManager::kMainMenuScene);
  if (LoadInitialScene* loader = LoadInitialScene::instance()) loader->GentleLoadScene(true);
  QuitToMainMenu::Reloading();
  GCManager::GCNow();
}

}  // namespace game
