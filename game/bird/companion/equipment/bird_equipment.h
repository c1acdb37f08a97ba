#pragma once
// BirdEquipment: a piece of gear the bird wears (a hat, a claw piece, a bell, a material set,
// the piece that switches its form). It lies in the world or in the player's hand as something
// that interests the bird, with its whistle target on and its grab collider enlarged; the
// player holds it to the perched bird, which pecks it and puts it on through the brain and its
// equipment manager. Worn, it sits in one or more of the bird's sockets, gives the bird its
// buffs, keeps its colliders off and its body kinematic, and may set an animator bool, edit the
// bird's stroke animations and run scene wiring. It comes off into the backpack (replaced, used
// from the inventory, timed out, cleared) or into the player's hand (picked off the bird).
//
// Gear objects are pooled instances: each listens to its pool entry's return.

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <string>
#include <vector>

#include "engine/object/type_info.h"
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"
#include "game/bird/companion/equipment/bird_material_set.h"
#include "game/bird/companion/interactables/bird_accept_item.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/timers/simple_timer.h"
#include "game/core/timers/timer_manager.h"
#include "game/player/damage/complete_buff_definition.h"
#include "game/world/items/player_pickupable_object.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class BirdEquipmentManager;

class BirdEquipment : public BirdAcceptItem, public PlayerPickupableObject::IPickup {
  AERIE_COMPONENT(BirdEquipment, BirdAcceptItem)

 public:
  static void Describe(engine::TypeBuilder<BirdEquipment>& t);

  // The bird's sockets; also the index into the manager's socket arrays.
  enum BirdEquipSocket : int32_t {
    HEAD = 0,
    JAW = 1,
    SPINE = 2,
    RIGHTCLAW43 = 3,
    RIGHTCLAW33 = 4,
    RIGHTCLAW23 = 5,
    RIGHTCLAW13 = 6,
    LEFTCLAW43 = 7,
    LEFTCLAW33 = 8,
    LEFTCLAW23 = 9,
    LEFTCLAW13 = 10,
    NOSE = 11,
    SCARFSPINE2 = 12,
    SCARFNECK = 13,
    TRANSFORMATION = 14,
    RIGHTANKLE = 15,
    LEFTANKLE = 16,
    EYE1 = 17,
    ITEM01 = 18,
    ITEM02 = 19,
    ITEM03 = 20,
    HAT01 = 21,
    MATERIALS = 22,
    MOUSTACHE = 23,
    MAX = 24,
  };

  // Scene wiring told when the gear is put on and taken off (run instead of its Execute).
  class IEquip : public IExec {
   public:
    virtual void Equipped() = 0;
    virtual void Unequipped() = 0;
  };

  // Seconds after being taken off during which the bird will not peck it again.
  static constexpr float kInterestUnequipTime = 1.2f;

  // As a pet target: noticed within 4 m, ignored beyond 5 m, as important as food.
  float ignoreRange() const override { return 5.0f; }
  float noticeRange() const override { return 4.0f; }
  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::food; }
  // The base condition, not worn, the bird carries nothing, the bird did not just lose it, and
  // equipping is not prevented.
  bool CanPeck() const override;
  // The bird pecked it: it leaves the inventory and the hand and the brain puts it on. Nothing
  // while equipping is prevented.
  void OnPeck(bool instant) override;
  // The player handed it over: a peck. Nothing while equipping is prevented.
  void AcceptItem() override;

  // Picked by the player: off the bird into the hand when worn; the bird may want it again.
  void OnPickup(PlayerPickupableObject* pickup) override;
  // The sockets it occupies: `socketCount` of them, each with the transform that goes there.
  virtual BirdEquipSocket GetSocket(int index) const;
  virtual int socketCount() const { return 1; }
  virtual engine::Transform* GetTransform(int index) const;
  // Put on by the manager: buffs, colliders, animator, whistle target, scene wiring, timer.
  virtual void Equipped();
  // Taken off: into the backpack (`returnToBackpack`) or left to the hand.
  virtual void Unequipped(bool returnToBackpack);

  // Runs OnPostEquip after the brain put it on.
  void PostEquip();
  // Appends the stroke animations it adds that `list` lacks; removes those it excludes.
  void AddExtraStrokeData(std::vector<StrokePet::StrokeData>& list) const;
  void RemoveExcludedStrokeData(std::vector<StrokePet::StrokeData>& list) const;

  // Its pool entry (found when it starts; a template that never started looks it up).
  game::PooledPrefab* PooledPrefab() const;
  bool IsEquipped() const { return equipped; }
  // Timed gear is never saved.
  bool CannotSave() const { return autoUnequipTime > 0.0f; }
  BirdMaterialSet* MaterialSet() const { return materialSet.Get(); }
  PlayerPickupableObject* Pickup() const { return pickupObject.Get(); }
  // The object name of its pickup's inventory item; empty without one.
  const std::string& InventoryItemName() const;
  // The manager that put it on last.
  BirdEquipmentManager* Wearer() const;
  void SetWearer(BirdEquipmentManager* manager);

  bool equipped = false;
  std::vector<CompleteBuffDefinition> buffs;
  engine::Ref<PlayerPickupableObject> pickupObject;
  engine::Ref<game::PooledPrefab> pooledPrefab;
  std::vector<engine::Ref<engine::Collider>> disableOnEquip;
  std::vector<engine::Ref<engine::Behaviour>> disableOnEquip2;
  engine::Ref<BirdMaterialSet> materialSet;
  // Scene wiring: an IExec; the latter two may be an IEquip.
  engine::Ref<engine::Object> OnPostEquip;
  engine::Ref<engine::Object> OnEquipped;
  engine::Ref<engine::Object> OnUnequipped;
  TimerManager::Callback UnequipAction;
  BirdEquipSocket socketType = HEAD;
  // Animator bool set while worn and trigger fired when put on (none when empty).
  std::string equipBool;
  std::string equipTrigger;
  std::vector<std::string> excludeStrokeTriggers;
  std::vector<StrokePet::StrokeData> addedStrokeTriggers;
  // Above 0: taken off that many seconds after being put on.
  float autoUnequipTime = 0.0f;
  bool buffsAdded = false;
  bool interestAdded = false;
  SimpleTimer interestUnequipTimer;
  engine::Ref<WhistleTargetFlyTo> whistleTarget;
  bool instantEquip = false;
  bool autoUnequipTimerExpired = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The brain of the bird that wears it (or would): its wearer's, else the active bird's.
  FlyingPetBrain* Brain() const;

 private:
  void TimedUnequip();
  void OnReturnedToPool();
  void AddInterest();
  void RemoveInterest();
  void AddBuffs();
  void RemoveBuffs();
  void SetWorn(bool worn);
  void SetWhistleTarget(bool on);
  static void RunWiring(engine::Object* wiring, bool equipped);

  engine::Ref<BirdEquipmentManager> wearer;
};

}  // namespace game
