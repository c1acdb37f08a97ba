#pragma once
// PlayerHandTriggerInventoryWorldInteractionPlacement: puts an item from the inventory at a
// spot in the world. The panel lists the items of `whiteList` (or every item when it is
// empty, and copies made from a listed item); the chosen one is spawned at a random one of
// `targets`. While the panel is open for it the trigger's hint parent is hidden and its
// animator told, and the hands are dropped when the panel closes.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction.h"

namespace game {

class PlayerHandTriggerInventoryWorldInteractionPlacement : public PlayerHandTriggerInventoryWorldInteraction {
  AERIE_COMPONENT(PlayerHandTriggerInventoryWorldInteractionPlacement, PlayerHandTriggerInventoryWorldInteraction)

 public:
  using PlayerHandTrigger::OnHandPressed;

  static void Describe(engine::TypeBuilder<PlayerHandTriggerInventoryWorldInteractionPlacement>& t);

  // Any item with an empty white list; else a listed item or one made from a listed item.
  bool CanUseItem(const InventoryItem* item) override;
  // Spawns the item's pickup at a random target.
  void UseItem(const InventoryItem* item) override;
  // Highlights and hint only while the panel is not open for a world interaction.
  void HandEntered() override;
  void OnHandPressed(PlayerToolHand* pth) override;
  // The world-interaction press-release, then as if the hand had left.
  void OnHandPressRelease(PlayerToolHand* pth) override;
  // Animator back, hint parent shown again, every hand dropped without HandLeft.
  void OnRootClosed() override;

  std::vector<engine::Ref<InventoryItem>> whiteList;
  std::vector<engine::Ref<engine::Transform>> targets;
  engine::Ref<engine::Animator> anim;
  std::string onHandPressedAnimTrigger;
  std::string onCloseUIAnimTrigger;
  engine::Ref<engine::GameObject> interactHintParent;
};

}  // namespace game
