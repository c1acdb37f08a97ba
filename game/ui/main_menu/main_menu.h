#pragma once
// The minimal main menu that the start-up and quit flows work with: it enters menu mode when it
// is created and, on a slot choice, reads the slot and brings the slot's scenes in behind the
// loading screen, in the order the real menu will keep. The user-interface subsystem replaces
// it with the 3D main menu; until then a slot is chosen by calling OnStartNormalGame or
// OnStartExplorationMode (the app does, from its command line).

#include <string>

#include "engine/object/behaviour.h"

namespace game {

class MainMenu : public engine::Behaviour {
  AERIE_COMPONENT(MainMenu, engine::Behaviour)

 public:
  static MainMenu* instance();

  // Ignored while the menu is loading.
  void OnStartNormalGame() { StartSlot("NORMAL"); }
  void OnStartExplorationMode() { StartSlot("EXPLORE"); }

  static inline bool MainMenuOpen = false;
  bool loading = false;
  bool waitingForSaveData = false;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartSlot(const std::string& slot);
};

}  // namespace game
