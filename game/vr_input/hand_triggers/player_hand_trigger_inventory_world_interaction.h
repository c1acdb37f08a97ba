#pragma once
// PlayerHandTriggerInventoryWorldInteraction: a place in the world that takes an item from the
// inventory. Pressing it with an empty hand opens the inventory panel in world-interaction
// mode; the panel lists only the items CanUseItem accepts and hands the chosen one to
// UseItem. With `rootUIAnchor` set the panel opens anchored there, and the trigger listens to
// the panel root's closing event until the root closes.
//
// The hand counts as empty when its current tool is a grab tool holding nothing; with a
// gamepad controller mode the baton in the hand counts too.

#include <string>

#include "engine/object/transform.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace engine {
class TextMesh;
}  // namespace engine

namespace game {

class InventoryItem;
class PanelUIRoot;

class PlayerHandTriggerInventoryWorldInteraction : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerInventoryWorldInteraction, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerInventoryWorldInteraction>& t);

  // With a gamepad controller mode and the baton in the hand: valid. Otherwise the hand must
  // be empty, the base validity must hold and the inventory panel's root must be closed.
  bool IsValidInteraction(HandInteraction* h) override;
  // With an empty hand, opens the panel for this interaction (anchored at rootUIAnchor when
  // set).
  void OnHandPressRelease(PlayerToolHand* pth) override;

  // Asked by the panel for each item: whether to list it.
  virtual bool CanUseItem(const InventoryItem* /*item*/) { return true; }
  // Called by the panel with the item the player chose.
  virtual void UseItem(const InventoryItem* /*item*/) {}
  // The panel root anchored here starts to close: stops listening to it.
  virtual void OnRootClosed();

  // Writes the translation of interactionNameLocString into `text` and answers true; false,
  // and `text` untouched, without a term.
  bool SetInteractionName(engine::TextMesh* text) const;

  // Where in the world the panel opens; none: where it usually does.
  engine::Ref<engine::Transform> rootUIAnchor;
  // The interaction's name on the panel, a localisation term.
  std::string interactionNameLocString;

 protected:
  // The hand's tool lets it use a world interaction: an empty grab tool, or the baton with a
  // gamepad controller mode.
  static bool ToolAllowsInteraction(const PlayerToolHand* pth);
  // The world-interaction press-release, for kinds that add to it.
  void OpenInventoryPanel(PlayerToolHand* pth);

 private:
  // The root this trigger listens to, while it does.
  engine::Ref<PanelUIRoot> listenedRoot;
};

}  // namespace game
