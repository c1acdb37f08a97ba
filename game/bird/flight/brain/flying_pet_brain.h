#pragma once
// FlyingPetBrain: the component at the root of the bird and the bird's facade to the rest of
// the game. Every command that sends the bird somewhere enters here; the brain takes it now,
// stores it while a command lock-out runs, or refuses it while the bird is exhausted, turns it
// into a fly target for the path follower, plays the bird's voice and announces the new
// target. Each frame it replays a stored command, chooses what the bird is interested in,
// tells the perched bird where to look and starts a boredom activity. It also keeps what the
// bird carries in its beak or talons, what it ate, its equipment, the abilities its buffs
// give it with their glow, its health display, and the activation of one of the two birds
// (grown bird and hatchling) as the active `pet`.
//
// The brain links below the hands, the items, the fly targets, the path follower and the
// flight model (they all read it). It reaches them through virtual calls on what it is given
// (the follower, fly targets), through the `IHandPickup` interface of hand pickups, and
// through `hooks`, which the top module fills at start-up.

#include <array>
#include <cstdint>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <string>
#include <variant>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/i_perch.h"
#include "game/core/timers/simple_timer.h"
#include "game/player/damage/buff_definition.h"

namespace engine {
class Animator;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

// A place the bird can fly to and land on.
class FlyToTarget;
// The bird's path follower.
class FlyBehaviourBase;
// Something the bird may take interest in.
class IPetTarget;
// Something the bird can be sent to attack (the enemies' attack target), and the fly target
// it dives on.
class PetAttackTarget;
class PetAttackFlyTo;
// The brain's target for dropping a carried object onto another target.
class FlyToDropTarget;
// Food the bird can peck (the companionship subsystem's).
class PeckTarget;
// The bird's buffs.
class BuffableLocalTimers;
// The bird's stroke area.
class StrokePet;
// Things the bird carries in its beak or talons, food it eats and the gear it wears.
class BirdPickupableObject;
class BirdEatObject;
class BirdEquipment;
class IBirdEquipmentManager;
// The bird's voice and its head look.
class BirdAudioEffects;
class IHeadLook;
// Health bars and the renderers that show damage and buff colour.
class UIBarBase;
class DamageableRenderer;

class FlyingPetBrain : public engine::Behaviour {
  AERIE_COMPONENT(FlyingPetBrain, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FlyingPetBrain>& t);

  // How much a target matters to the bird when it chooses what to look at; higher wins.
  enum Priorities : int32_t { interest = 0, food = 1, command = 2, currentAction = 3 };

  // The brain of the bird active in the world, or none. Each brain sets it when created.
  static inline engine::Ref<FlyingPetBrain> pet;

  // Animator trigger families, filled with the animator's hashes by the first brain created:
  // "preland", "preland1" .. "preland4"; "takeoff" .. "takeoff6"; "landend" .. "landend4";
  // "landend_hand" .. "landend_hand4". They are set and reset as families.
  static inline std::array<int32_t, 5> prelandTriggers{};
  static inline std::array<int32_t, 7> takeoffTriggers{};
  static inline std::array<int32_t, 5> landEndTriggers{};
  static inline std::array<int32_t, 5> landEndHandTriggers{};
  // Fills every family whose first entry is still 0.
  static void FillTriggerFamilies();
  // Sets (resets) every trigger of a family on the bird's animator; nothing without one.
  template <size_t N>
  void SetAnimTrigger(const std::array<int32_t, N>& hashes) {
    SetAnimTriggers(hashes.data(), N, true);
  }
  template <size_t N>
  void ResetAnimTrigger(const std::array<int32_t, N>& hashes) {
    SetAnimTriggers(hashes.data(), N, false);
  }

  // Commands. While the command lock-out runs, the calls to the hand, RequestFlyToTarget,
  // RequestAttack and RequestCircleOver are stored (only the last one survives) and replayed
  // by the next frame after it ends. The hand calls differ only in the voice and the glove's
  // pose, which the bird's voice and glove add; all four send the bird to `hand`.
  void RequestFlyToHand(FlyToTarget* hand);
  void RequestFlyToHandNoAnim(FlyToTarget* hand);
  void ForceFlyToHand(FlyToTarget* hand);
  void ForceFlyToHandNoAnim(FlyToTarget* hand);
  // Sends the bird to `target`, announcing it through onFlyTargetChanged; a target with a
  // boredom time arms the boredom timer with it.
  void RequestFlyToTarget(FlyToTarget* target, bool silent);
  // Sends the bird to circle `defaultCircleAlt` above `pos` on the brain's circle target.
  void RequestCircleOver(const engine::Vector3& pos, bool silent);
  // Sends the bird to dive on the attack target's fly target; a hunt switches hunting on.
  void RequestAttack(PetAttackTarget* target);
  // An enemy attacked the player: the bird perched on the hand strikes back.
  void NotifyPlayerAttacked(PetAttackTarget* attacker);
  // Puts the bird onto `target` at once (unless it already sits there and `allowSameTarget`
  // is false) and starts a command lock-out of `lockoutDuration` seconds; with
  // `lockoutIgnoresAll` the commands stored during it are dropped when it ends.
  void ForceLandImmediate(FlyToTarget* target, const std::string& anim, float lockoutDuration, bool allowSameTarget,
                          bool setLandend, bool lockoutIgnoresAll);
  // Ends the command lock-out now.
  void AbortLinkup();
  void SetBoredomTimer(float secs) { boredomTimer.Set(secs); }
  // The bird is tossed off the hand: the launch rides on the next maneuver and the bird
  // circles over where it is, bored after `handLaunchBoredTime`.
  void OnHandLaunch(const engine::Vector3& launchVec, FlyToTarget* flytarget);
  // The lock-out has ended: drop or replay the stored command (run at the start of each
  // frame's update).
  void ReplayStoredCommand();
  bool LockedOut() const { return !commandLockout.finished(); }

  // The flight model is about to take off: the take-off anticipation plays.
  void OnPreTakeoff();
  // The path follower uses its highest flight stats once the hatchling's limits are lifted
  // (the HIGH_BABY_STATS unlock), otherwise its lowest.
  void RefreshBirdStats();
  // Recomputes what the buffs give the bird: the sonar range, digging, showing collectables,
  // shock-proofing, damage, stealth and the shop discount. The buff holder, the equipment and
  // food call it.
  void UpdateBirdBuffs();

  // Whether `target` is the glove's perch (a FlyToTargetHand), and whether it leads there: it
  // is one or its flyToAfterReach is.
  static bool IsHandTarget(const FlyToTarget* target);
  static bool LeadsToHand(const FlyToTarget* target);
  // A new maneuver must not play the flight-disruption animation up to `frame`: the path
  // follower keeps the later of its frame and this one.
  void SuppressDisruptUntil(int frame);

  // The bird is perched on the player's hand.
  bool LandedOnHand() const;

  // What the bird carries in its beak or talons, or none. Written only by the carrying calls.
  BirdPickupableObject* HeldObject() const;
  // The bird carries nothing, has no needles stuck and nothing blocks petting.
  bool CanPet() const;
  // Releases the carried object over `flyToDrop` with `initialVelocity`: false when nothing
  // is carried or it is not dropped on that kind of target. When the follower was flying to
  // `flyToDrop` the bird goes on silently to its linked target, or circles over it without
  // one.
  bool TryDropOn(FlyToDropTarget* flyToDrop, const engine::Vector3& initialVelocity);
  // The last automatic fetch of a carried object happened in this frame.
  bool FetchingThisFrame() const;
  // The dive struck `target`: a hook for what follows a hit; nothing follows yet but the
  // count of strikes and the last one struck.
  void OnPetAttack(PetAttackFlyTo* target);
  int petAttacks = 0;
  engine::Ref<PetAttackFlyTo> lastPetAttack;

  // The bird's head look is within a peck.
  bool Pecking() const;
  // Makes the bird peck `target` now through its head look; only while it is perched on the
  // hand.
  void PeckNow(PeckTarget* target, bool ignoreRange, bool instantPeck);
  // The transform of the bird's current perch, or none when it is not perched.
  engine::Transform* LandedAt() const;
  // The glove pose trigger to fire while the bird is on that hand.
  const std::string& BirdHandTrigger() const { return birdHandTrigger; }
  // The bird's hand stance, a HandAnimator::BirdHandStance value (adult 0, baby 1).
  int32_t BirdHandStance() const { return birdHandStance; }

  // The bird's health, perching behaviour (a component implementing IPerch) and stroke area.
  engine::Ref<BirdDamageable> damageable;
  engine::Ref<engine::Behaviour> landedBehaviour;
  // The perching behaviour as the perch interface, or none.
  IPerch* Perch() const { return dynamic_cast<IPerch*>(landedBehaviour.Get()); }
  engine::Ref<StrokePet> strokePet;

  // The path follower on the bird (found when the brain is created), the bird's body and
  // animator, and its buffs (the scene's, else the holder on the bird).
  engine::Ref<FlyBehaviourBase> flyTo;
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<engine::Animator> animator;
  engine::Ref<BuffableLocalTimers> buffable;

  // The brain's own circle target, moved to wherever the bird is told to circle.
  engine::Ref<FlyToTarget> circleTarget;
  float defaultCircleAlt = 0.0f;
  float handLaunchBoredTime = 3.0f;

  // Command lock-out (finished when the brain is created) and the one stored command: a
  // target (hand or other), an attack target, or a circle point.
  SimpleTimer commandLockout;
  bool lockoutIgnoresAll = false;
  using SavedCommand =
      std::variant<std::monostate, engine::Ref<FlyToTarget>, engine::Ref<PetAttackTarget>, engine::Vector3>;
  SavedCommand savedLockoutTarget;
  // Unset while the bird is not bored.
  SimpleTimer boredomTimer;
  // Hunting music is on (an attack on a hunt target).
  bool hunting = false;

  // Raised with the new fly target whenever a command sets the bird's fly target.
  static inline engine::CallbackList<FlyToTarget*> onFlyTargetChanged;
  // Raised when the bird takes off from any perch.
  static inline engine::CallbackList<> onTakeOff;
  // The listeners belong to the engine world: its reset drops them and the active bird.
  static inline const int eventsResetHook = engine::World::AddResetHook([] {
    onFlyTargetChanged.Clear();
    onTakeOff.Clear();
    pet.Reset();
  });

  // Places the bird at `position` with `rotation` and makes it the active bird with its object
  // switched on. With no landing target it takes off and circles over the player's head; with
  // one it lands there at once.
  void ActivateBird(const engine::Vector3& position, const engine::Quaternion& rotation, FlyToTarget* landTarget);

  std::string birdHandTrigger;
  int32_t birdHandStance = 0;

  // ======================================================================================
  // The declarations below are the brain's whole interface. Those not yet defined are being
  // built; the stand-in members above that they replace go when they are.
  // ======================================================================================

  // --- Commands (more) ---
  // Lands the bird on the ground near the player, or circles over the player's view when no
  // ground is found.
  void LandOnGround();

  // --- Interest ---
  // Everything that may interest the bird, shared by both brains; destroyed entries are
  // purged by the walk. A target that is a component is watched through its object, so one
  // destroyed without removing itself is never read.
  struct InterestEntry {
    IPetTarget* target = nullptr;
    engine::Ref<engine::Component> owner;
    bool owned = false;
    bool Alive() const { return target != nullptr && (!owned || owner.Get() != nullptr); }
  };
  static inline std::vector<InterestEntry> interestingTargets;
  static void AddInterestObject(IPetTarget* ipt);
  static void RemoveInterestObject(IPetTarget* ipt);
  // The bird has a current interest; `ipt` is registered (and not destroyed).
  bool hasInterestedObject() const;
  bool IsInterestTarget(const IPetTarget* ipt) const;
  // Adds the object as an interest while nothing is carried.
  void Pickup(IPetTarget* ipt);
  IPetTarget* CurrentInterest() const;
  // The interest choice of the frame, from the vision bone, and the perched bird's look.
  void ChooseInterest();

  // --- Perch and animation ---
  // The perched-bird component is enabled.
  bool Landed() const;
  // Raises OnLandedEvent(perch).
  void FireOnLandedEvent(engine::Transform* perch);
  // Triggers "dig" and resets the land-end family.
  void StartDig();

  // --- Pecking and petting ---
  PeckTarget* CurrentlyPecking() const;
  static void AddPettingBlocker(const void* obj);
  static void RemovePettingBlocker(const void* obj);
  static inline std::vector<const void*> pettingBlockers;

  // --- Forwarders to the perched bird ---
  void OnPlayerTeleport();
  void OnMotionFPSMove();

  // --- Accessors ---
  engine::Transform* VisionBone() const;
  engine::Animator* Anim() const;
  // The equipment manager (a component implementing IBirdEquipmentManager), or none.
  IBirdEquipmentManager* EquipmentManager() const;
  BirdAudioEffects* BirdAudio() const;
  // The change-target sound with needles stuck in the bird, else the plain one.
  const std::string& ChangeTargetSound() const;

  // --- Scene fields of the commands ---
  engine::Ref<FlyToDropTarget> dropTarget;
  engine::Ref<FlyToTarget> groundLandingTarget;
  float hurtCircleAlt = 0.0f;
  engine::Ref<engine::Transform> visionBone;
  std::string changeTargetSound;
  std::string changeTargetSoundWithNeedles;
  std::string goToHandSound;
  std::string attackSound;
  std::string refuseCommandSound;
  engine::Ref<BirdAudioEffects> birdAudio;
  // Read by the bird's health and the attack targets.
  engine::Ref<engine::GameObject> birdAttackSlashPrefab;
  std::vector<engine::Ref<engine::Transform>> needleParents;
  engine::Ref<engine::GameObject> needlePrefab;
  engine::Ref<engine::Transform> birdBodyEffectsTransform;
  engine::Ref<engine::GameObject> birdNeedlePullFeathersPrefab;
  engine::Ref<engine::GameObject> birdHurtFeathersPrefab;
  float birdHurtEffectMinDamage = 0.01f;
  // The head look (a component implementing IHeadLook), and it as that interface, or none.
  engine::Ref<engine::Behaviour> lookAt;
  IHeadLook* HeadLook() const;
  // Limits the delayed call-to-hand voice to once a second.
  SimpleTimer delayedHandResponseTimer;
  // What the bird is interested in now (its entry, so that a destroyed one is never read).
  InterestEntry currentInterest;

  // --- Static events ---
  static inline engine::CallbackList<> OnFedEvent;
  static inline engine::CallbackList<> OnStoreDiscountChanged;
  static inline engine::CallbackList<> OnHeldObjectChanged;
  static inline engine::CallbackList<bool> OnShowCollectables;
  static inline engine::CallbackList<engine::Transform*> OnLandedEvent;
  // The shared interest and petting lists and the landing listeners belong to the world too.
  static inline const int commandsResetHook = engine::World::AddResetHook([] {
    interestingTargets.clear();
    pettingBlockers.clear();
    OnLandedEvent.Clear();
  });

  // --- Carrying ---
  bool HasBomb() const;
  bool IsHolding(const engine::Object* obj) const;
  bool FinishPickup(BirdPickupableObject* pickup, bool allowAutoFetch);
  void ReleaseHeldObject();
  void DestroyHeldObject();
  void DropNow();

  // --- Eating ---
  void OnEat();
  // Food from the world (a BirdEatObject): it goes to the food socket and the fed event fires.
  void OnEat(PeckTarget* eatObj);
  float lastEatTime = 0.0f;

  // --- Equipment ---
  void Equip(BirdEquipment* equipment);
  void Unequip(BirdEquipment* equipment);
  void ClearEquipment();

  // --- Buffs and abilities ---
  void ShowBuffEffects(BuffDefinition::BuffCategory category);
  void ShowHealOnTouchEffects();
  bool CanDig() const;
  void SetCanDig(bool value);
  float DigSpeed() const;
  void SetDigSpeed(float value);
  bool ShowCollectables() const;
  void SetShowCollectables(bool value);
  bool ShockProof() const;
  void SetShockProof(bool value);
  float DamageBuff() const;
  void SetDamageBuff(float value);
  float Stealth() const;
  void SetStealth(float value);
  static float StoreDiscount();
  static void SetStoreDiscount(float value);

  // --- Activation ---
  void ActivateBird(engine::Transform* position, FlyToTarget* landTarget);
  void ActivateBird(engine::Transform* position, const engine::Quaternion& rotation, FlyToTarget* landTarget);
  void DeactivateBird();

  // --- Development aids ---
  void FullHealthBird();
  void ZeroHealthBird();
  void ZeroHealthBirdFullNeedles();

  // --- Frame steps of the body, run by Update (health display, buff glow fade, the hint on
  // a carried collectable) ---
  void UpdateHealthDisplay();
  void UpdateBuffGlow();
  void UpdateHeldObjectHint();

  // --- Scene fields of the body ---
  engine::Ref<engine::Transform> holdObjectBone;
  engine::Ref<engine::Transform> talonHoldObjectBone;
  engine::Ref<engine::GameObject> meatObj;
  engine::Ref<engine::Transform> foodSocket;
  std::vector<engine::Ref<UIBarBase>> healthBars;
  std::vector<engine::Ref<DamageableRenderer>> damageableRenderers;
  // The bird's equipment manager (read through EquipmentManager()).
  engine::Ref<engine::Behaviour> equipmentManager;
  std::vector<engine::Ref<engine::ParticleSystem>> healthBuffEffects;
  std::vector<engine::Color> buffColors;
  engine::Ref<engine::ParticleSystem> healOnTouchEffect;

  // --- Kept by the body ---
  engine::Ref<BirdPickupableObject> takeoffPickupObject;
  // The frame of the last automatic fetch (-1: none yet).
  int fetchFrame = -1;
  SimpleTimer buffGlowTimer;
  engine::Color buffColor = engine::Color::white;
  static inline SimpleTimer forcedHeldObjectHintTimer;

  // What the brain asks of the subsystems above it that it reaches through no object: the
  // top module fills these at start-up; unfilled, they do nothing.
  struct Hooks {
    // The left glove's whistle pose flag (gamepad mode announcements).
    void (*setLeftGloveWhistle)(bool on);
    // The left glove's take-off anticipation (its PreTakeoff flag), when it has an animator.
    void (*setLeftGlovePreTakeoff)(bool on);
    // The landing target of the glove hand's whistle, or none.
    FlyToTarget* (*leftHandLandingTarget)();
    // Every whistle target re-checks what it needs of the bird (its held object, dig ability,
    // shock-proof flag or damage buff changed).
    void (*updateAllWhistleRequirements)();
  };
  static inline Hooks hooks{};

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Hands the target to the path follower; `restart` forgets the previous target so that the
  // follower starts again even for the same one.
  void SetFollowerTarget(FlyToTarget* target, bool restart);
  // Places the bird onto `target` at once.
  void ForceFollowerLanding(FlyToTarget* target);
  // Hands a toss launch to the follower: false when it went into a take-off at once.
  bool FollowerHandLaunch(const engine::Vector3& launchVec);
  void SetFollowerStats(bool highest);
  // The call to the hand shared by its four variants.
  void SendToHand(FlyToTarget* hand, bool voice, bool pose);
  // Announces a new target: the glove's whistle pose in gamepad mode, then onFlyTargetChanged.
  void AnnounceTarget(FlyToTarget* target);
  // The bird carries its load in its talons.
  bool CarriesInTalons() const;
  // The talon drop check before the bird leaves for a target that lands.
  void DropFromTalonsFor(const FlyToTarget* target);
  // The bird carries a droppable object that takes this kind of drop target.
  bool CarriesDroppableFor(const FlyToTarget* target) const;
  // Moves the drop target over `target`, linked to it, with the carried object's drop height.
  void SetUpDropTarget(FlyToTarget* target);
  void PlayVoice(const std::string& sound);
  void PlayDelayedHandVoice();
  void OnBirdExhausted();
  // Logs that a command needs `what` and got none; false then.
  bool Needs(const void* what, const char* command, const char* field) const;
  void SetAnimTriggers(const int32_t* hashes, size_t count, bool set);
  void OnTakeOff();
  // The authored fields of the body: bones, meat and food socket, health display, equipment,
  // glow effects and colours.
  static void DescribeBody(engine::TypeBuilder<FlyingPetBrain>& t);
  // Stores the carried object and tells whoever watches it; a collectable starts its hint.
  void SetHeldObject(BirdPickupableObject* pickup);
  // The land-end animation after an activation onto a perch: the hand family on the hand, the
  // perch's own land trigger, else the land-end family; and the bird counts as landed.
  void PlayActivationLandEnd();

  engine::Ref<BirdPickupableObject> heldObject;
  bool canDig = false;
  bool showCollectables = false;
  bool shockProof = false;
  float digSpeed = 0.0f;
  float damageBuff = 0.0f;
  float stealth = 1.0f;
  static inline float storeDiscount = 1.0f;
  // The body's statics and listeners belong to the engine world too.
  static inline const int bodyResetHook = engine::World::AddResetHook([] {
    forcedHeldObjectHintTimer.Clear();
    storeDiscount = 1.0f;
    OnFedEvent.Clear();
    OnStoreDiscountChanged.Clear();
    OnHeldObjectChanged.Clear();
    OnShowCollectables.Clear();
  });
};

}  // namespace game
