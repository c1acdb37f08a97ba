#pragma once
// A fly target on an item held in the player's hand. While the bird was called to the item in
// the hand, the item must stay held up (in the pick-up area) for the bird to take it; lowered,
// the target turns into a circle target until it is raised again.

#include "engine/log/log.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/targets/bird_pickup_object_area.h"

namespace game {

class FlyToTargetItem : public FlyToTarget {
  AERIE_COMPONENT(FlyToTargetItem, FlyToTarget)

 public:
  static void Describe(engine::TypeBuilder<FlyToTargetItem>& t) {
    t.Field("requestedInHand", &FlyToTargetItem::requestedInHand);
  }

  // Asked by the flight model while the bird flies to the item: false (and circling) while an
  // item requested in the hand is held too low. A scene without a pick-up area sets no height:
  // that is logged once per target and the item counts as held up.
  bool CheckValid() {
    if (requestedInHand) {
      const BirdPickupObjectArea* area = BirdPickupObjectArea::instance.Get();
      if (area == nullptr) {
        if (!reportedMissingArea_) {
          reportedMissingArea_ = true;
          engine::Debug::LogWarningFormat("FlyToTargetItem {}: no BirdPickupObjectArea, the item counts as held up",
                                          name());
        }
      } else if (!area->InArea(transform()->position())) {
        circle = true;
        return false;
      }
    }
    circle = false;
    return true;
  }

  bool requestedInHand = false;

 private:
  bool reportedMissingArea_ = false;
};

}  // namespace game
