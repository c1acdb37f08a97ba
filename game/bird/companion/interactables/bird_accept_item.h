#pragma once
// BirdAcceptItem: something the player can hand to the perched bird. The grab tool hands it
// over instead of dropping it when the item is inside one of the bird's accept areas of the
// item's type (see BirdAcceptItemArea). The kinds decide what the bird does with it.

#include "engine/object/type_info.h"
#include "game/bird/companion/interactables/bird_accept_item_area.h"
#include "game/bird/companion/interactables/peck_target.h"

namespace game {

class BirdAcceptItem : public PeckTarget {
  AERIE_COMPONENT(BirdAcceptItem, PeckTarget)

 public:
  static void Describe(engine::TypeBuilder<BirdAcceptItem>& t) {
    t.Field("acceptAreaType", &BirdAcceptItem::acceptAreaType);
  }

  // The item was handed to the bird; the base does nothing.
  virtual void AcceptItem() {}

  BirdAcceptItemAreaType AcceptAreaType() const { return acceptAreaType; }

  // The areas in which it may be handed over.
  BirdAcceptItemAreaType acceptAreaType = BirdAcceptItemAreaType::ANY;
};

}  // namespace game
