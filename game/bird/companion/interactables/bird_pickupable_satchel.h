#pragma once
// BirdPickupableSatchel: a pouch the bird carries. Taken from its pool it shows its closed
// look; pecked, it shows its carried look, with a one-off effect when it was closed, and its
// hint teaches grabbing it until that is learned, then dropping it.

#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"

namespace game {

class GetPooledPrefabBase;

class BirdPickupableSatchel : public BirdPickupableObject {
  AERIE_COMPONENT(BirdPickupableSatchel, BirdPickupableObject)

 public:
  static void Describe(engine::TypeBuilder<BirdPickupableSatchel>& t);

  void OnPeck(bool instant) override;
  void OnPeckHint(bool forced) override;

  // Shown once the bird has it, and shown until then.
  engine::Ref<engine::GameObject> activateOnPickup;
  engine::Ref<engine::GameObject> deactivateOnPickup;
  // Spawns the pickup effect.
  engine::Ref<GetPooledPrefabBase> onPickupEffect;

 protected:
  void Awake() override;

 private:
  // Taken from its pool: back to its closed look.
  void OnTakenFromPool();
};

}  // namespace game
