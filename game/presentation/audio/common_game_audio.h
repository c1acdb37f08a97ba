#pragma once
// CommonGameAudio: the sounds of game events that no scene object owns. Every item added to
// the player's inventory plays "inventory_additem", following the audio listener.

#include "engine/object/behaviour.h"

namespace game {

class InventoryItem;

class CommonGameAudio : public engine::Behaviour {
  AERIE_COMPONENT(CommonGameAudio, engine::Behaviour)

 public:
  static constexpr const char* kItemAddedSound = "inventory_additem";

  void OnAddItem(const InventoryItem* item, int count);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
};

}  // namespace game
