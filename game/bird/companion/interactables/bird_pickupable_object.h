#pragma once
// BirdPickupableObject: a thing the bird picks up in its beak or talons, carries, brings to the
// hand and may drop. It lies in the world as something that interests the bird (its whistle
// target on), is carried (the brain's held object, its whistle target off) or waits in its
// pool. The bird takes it by pecking it, from the ground or from the hand, or when the player
// hands it over; the brain does the carrying itself (bones, offsets, fetching, release).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/type_info.h"
#include "game/bird/companion/interactables/bird_accept_item.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class PooledPrefab;
class RegrowablePrefab;

class BirdPickupableObject : public BirdAcceptItem {
  AERIE_COMPONENT(BirdPickupableObject, BirdAcceptItem)

 public:
  static void Describe(engine::TypeBuilder<BirdPickupableObject>& t);

  enum CarryType : int32_t { BEAK = 0, TALONS = 1 };

  // Where it sits in the beak or talons for one of the bird's body types.
  struct OffsetData {
    AERIE_STRUCT(OffsetData)
    static void Describe(engine::TypeBuilder<OffsetData>& t) {
      t.Field("localPosition", &OffsetData::localPosition);
      t.Field("localRotation", &OffsetData::localRotation);
    }

    engine::Vector3 localPosition;
    engine::Quaternion localRotation = engine::Quaternion::identity;
  };

  // As a pet target: noticed within 4 m, ignored beyond 5 m, with its authored priority.
  float ignoreRange() const override { return 5.0f; }
  float noticeRange() const override { return 4.0f; }
  FlyingPetBrain::Priorities Priority() const override { return priority; }
  // Only while the bird carries nothing else.
  bool CanPeck() const override;
  // The bird pecked it: it takes it, tells its regrower it was picked, and points the player at
  // the hint when it was lying free.
  void OnPeck(bool instant) override;
  // Handed over by the player: the bird takes it.
  void AcceptItem() override;

  // Asks for the hint on taking the item from the bird, unless the bird sits on the hand.
  virtual void OnPeckHint(bool forced);
  // The brain tells it that the bird took it, and that the bird let it go.
  virtual void Pickup();
  virtual void LetGo();

  const std::string& BirdHoldTrigger() const { return birdHoldTrigger; }
  bool RetainWorldOrientation() const { return retainWorldOrientation; }
  bool AutoFetch() const { return autoFetchable; }
  const std::vector<engine::Ref<engine::Collider>>& IgnoreColliders() const { return ignoreColliders; }

  FlyingPetBrain::Priorities priority = FlyingPetBrain::interest;
  CarryType carryType = BEAK;
  // The animator trigger the brain fires while the bird holds it.
  std::string birdHoldTrigger;
  // The brain keeps its world orientation when it attaches it.
  bool retainWorldOrientation = false;
  // The brain may bring it to the hand on its own.
  bool autoFetchable = false;
  // Scene wiring (an IExec) run when the bird takes it.
  engine::Ref<engine::Object> OnPickupExec;
  // Hold offsets, one per body type (indexed by the bird's hand stance).
  std::vector<OffsetData> birdBodyTypeOffsets;
  // Colliders kept from hitting the bird while it is carried.
  std::vector<engine::Ref<engine::Collider>> ignoreColliders;

  // Found on the same object when created (its WhistleTargetFlyTo, found by type name: the
  // whistle's targets build above the brain).
  engine::Ref<engine::Behaviour> whistleTarget;
  engine::Ref<RegrowablePrefab> regrowable;
  engine::Ref<PooledPrefab> pooledPrefab;
  // Its droppable side, or none.
  engine::Ref<BirdDroppableObject> droppable;

 protected:
  void Awake() override;

  // Back in its pool: a bird carrying it lets go first.
  void OnReturnedToPool();
};

}  // namespace game
