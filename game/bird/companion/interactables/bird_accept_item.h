#pragma once
// The minimal item the bird accepts from the hand (in the areas of its types). The
// companionship subsystem replaces it with the items handed to the bird.

#include "engine/object/behaviour.h"
#include "game/bird/companion/interactables/bird_accept_item_area.h"

namespace game {

class BirdAcceptItem : public engine::Behaviour {
  AERIE_COMPONENT(BirdAcceptItem, engine::Behaviour)

 public:
  // The item was handed to the bird; the base only counts it.
  virtual void AcceptItem() { ++accepted; }

  BirdAcceptItemAreaType AcceptAreaType = BirdAcceptItemAreaType::ANY;
  int accepted = 0;
};

}  // namespace game
