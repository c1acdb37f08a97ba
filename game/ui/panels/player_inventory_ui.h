#pragma once
// The minimal inventory panel that the hands and the global input step ask: whether the panel
// menu that holds the inventory is open, whether the inventory is the shown panel, the
// collider a held object is dropped onto, the drop-target highlight that grab tools ask
// for, and the opening for a world interaction. The user-interface subsystem replaces it with
// the inventory panel.

#include <algorithm>
#include <vector>

#include "engine/object/world.h"
#include "game/ui/panels/panel_ui_root.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class PlayerHandTriggerInventoryWorldInteraction;

class PlayerInventoryUI : public PanelUIRoot::PanelUIBase {
  AERIE_COMPONENT(PlayerInventoryUI, PanelUIRoot::PanelUIBase)

 public:
  // The panel; none before one is created.
  static PlayerInventoryUI* instance() { return current.Get(); }
  // The panel menu that holds the inventory is open (false without a panel).
  static bool IsRootOpen() {
    const PlayerInventoryUI* ui = instance();
    return ui != nullptr && ui->rootOpen;
  }
  // The inventory is the shown panel (false without a panel).
  static bool IsOpen() {
    const PlayerInventoryUI* ui = instance();
    return ui != nullptr && ui->open;
  }

  // The drop-target highlight, counted by source: on while any source asks for it, off when
  // the last withdraws. A source asks at most once.
  static void SetDropHighlight(bool highlight, const void* source) {
    const auto at = std::find(dropHighlightSources.begin(), dropHighlightSources.end(), source);
    if (highlight && at == dropHighlightSources.end()) dropHighlightSources.push_back(source);
    if (!highlight && at != dropHighlightSources.end()) dropHighlightSources.erase(at);
  }
  static bool DropHighlighted() { return !dropHighlightSources.empty(); }
  static inline std::vector<const void*> dropHighlightSources;

  // The panel is open for a world interaction.
  bool UsingWorldInteraction() const { return usingWorldInteraction; }

  // Opens the panel, without pausing the game, to list only what `worldInteraction` accepts
  // and hand it the item chosen. Ignored while the panel is disabled or cannot open (its root
  // opens or closes). Every opening is counted with whether it will use the world anchor.
  // (A template, so that this header need not include the hand triggers, which read the panel.)
  template <typename WorldInteraction = PlayerHandTriggerInventoryWorldInteraction>
  void OpenInWorldInteractionMode(WorldInteraction* worldInteraction, bool willUseWorldAnchor) {
    if (!isActiveAndEnabled() || PanelUIRoot::openingOrClosing) return;
    currentWorldInteraction = worldInteraction;
    usingWorldInteraction = true;
    willUseWorldAnchorOnOpen = willUseWorldAnchor;
    open = true;
    rootOpen = true;
    ++worldInteractionOpens;
  }
  // The interaction the panel was last opened for, or none.
  engine::Ref<engine::Behaviour> currentWorldInteraction;
  bool willUseWorldAnchorOnOpen = false;
  int worldInteractionOpens = 0;

  // The panel menu root that holds the panel; none when it has none.
  engine::Ref<PanelUIRoot> panelRoot;

  bool rootOpen = false;
  bool usingWorldInteraction = false;
  // The collider on the panel that a held object is dropped onto.
  engine::Ref<engine::Collider> returnItemCollider;

 protected:
  void Awake() override { current = this; }

 private:
  static inline engine::Ref<PlayerInventoryUI> current;
  static inline const int resetHook = engine::World::AddResetHook([] {
    current.Reset();
    dropHighlightSources.clear();
  });
};

}  // namespace game
