/*
 * Turns requests to the bird into a target for its path follower, and picks what it looks at. A
 * request made during the command lock-out goes into a single slot, and Update replays it once the
 * lock-out is over; otherwise it passes the checks for exhaustion and a carried load, reaches the
 * follower and is announced to listeners. Exhaustion diverts most requests to a landing on the
 * ground. Each Update also chooses an interest from the shared list and, when a flying bird's
 * boredom timer has run out, asks the activity manager for something to do. Awake must run first,
 * since it finds the components the rest relies on.
 */
#include "game/bird/flight/brain/flying_pet_brain.h"

#include "game/bird/companion/interactables/stroke_pet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/nav/nav_mesh.h"
#include "engine/object/type_info.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"
#include "game/bird/flight/brain/bored_bird_activity_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/i_head_look.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/core/timers/timer_manager.h"
#include "game/core/vr_services/vr_services.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/audio/music/music_manager.h"

namespace game {

namespace {

// Hashes the base name and then its numbered variants: with N = 3, "preland" gives "preland",
// "preland1" and "preland2". A non-zero first entry marks the family as filled, so a later call
// returns at once.
template <size_t N>
void FillFamily(std::array<int32_t, N>& family, const char* baseName) {
  if (family[0] != 0) return;
  family[0] = engine::Animator::StringToHash(baseName);
  for (size_t i = 1; i < N; ++i) {
    family[i] = engine::Animator::StringToHash(std::string(baseName) + std::to_string(i));
  }
}

bool GamepadMode() {
  const IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr && vr->GamepadMode();
}

// The player's head, from the active rig; none without a rig.
engine::Transform* PlayerHead() {
  const IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr ? vr->ActiveConfig().head.Get() : nullptr;
}

// Squared distance from the vision bone to the target.
float SquaredRange(const engine::Vector3& from, const IPetTarget* target) {
  // A target without a transform counts as infinitely far, so a finite notice or ignore range
  // leaves it out.
  const engine::Transform* t = target->transform();
  return t != nullptr ? (t->position() - from).sqrMagnitude() : std::numeric_limits<float>::infinity();
}

FlyingPetBrain::InterestEntry EntryFor(IPetTarget* ipt) {
  FlyingPetBrain::InterestEntry e;
  e.target = ipt;
  // The interface pointer alone cannot tell whether its object still exists, so the component
  // behind it is kept as owner. The owned flag separates a target whose owner has gone from one
  // that never was a component.
  if (auto* component = dynamic_cast<engine::Component*>(ipt)) {
    e.owner = component;
    e.owned = true;
  }
  return e;
}

// Both in metres for LandOnGround: the spot is first placed at the candidate distance from the
// player's head, then moved to the nav mesh within the search radius.
constexpr float kGroundSearchRadius = 5.0f;
constexpr float kGroundCandidateDistance = 4.0f;
// The answer to a call to the hand comes half a second late, and calls within a second of the last
// answered one get no further answer.
constexpr float kHandVoiceDelay = 0.5f;
constexpr float kHandVoiceInterval = 1.0f;

}  // namespace

// "OnTakeOff" is also the message name that ForceLandImmediate sends, so the two strings have to
// stay the same.
void FlyingPetBrain::Describe(engine::TypeBuilder<FlyingPetBrain>& t) {
  t.Field("circleTarget", &FlyingPetBrain::circleTarget);
  t.Field("dropTarget", &FlyingPetBrain::dropTarget);
  t.Field("groundLandingTarget", &FlyingPetBrain::groundLandingTarget);
  t.Field("defaultCircleAlt", &FlyingPetBrain::defaultCircleAlt);
  t.Field("hurtCircleAlt", &FlyingPetBrain::hurtCircleAlt);
  t.Field("visionBone", &FlyingPetBrain::visionBone);
  t.Field("animator", &FlyingPetBrain::animator);
  t.Field("handLaunchBoredTime", &FlyingPetBrain::handLaunchBoredTime);
  t.Field("changeTargetSound", &FlyingPetBrain::changeTargetSound);
  t.Field("changeTargetSoundWithNeedles", &FlyingPetBrain::changeTargetSoundWithNeedles);
  t.Field("goToHandSound", &FlyingPetBrain::goToHandSound);
  t.Field("attackSound", &FlyingPetBrain::attackSound);
  t.Field("refuseCommandSound", &FlyingPetBrain::refuseCommandSound);
  t.Field("birdAudio", &FlyingPetBrain::birdAudio);
  t.Field("strokePet", &FlyingPetBrain::strokePet);
  t.Field("birdHandStance", &FlyingPetBrain::birdHandStance);
  t.Field("birdHandTrigger", &FlyingPetBrain::birdHandTrigger);
  t.Field("birdAttackSlashPrefab", &FlyingPetBrain::birdAttackSlashPrefab);
  t.Field("needleParents", &FlyingPetBrain::needleParents);
  t.Field("needlePrefab", &FlyingPetBrain::needlePrefab);
  t.Field("birdBodyEffectsTransform", &FlyingPetBrain::birdBodyEffectsTransform);
  t.Field("birdNeedlePullFeathersPrefab", &FlyingPetBrain::birdNeedlePullFeathersPrefab);
  t.Field("birdHurtFeathersPrefab", &FlyingPetBrain::birdHurtFeathersPrefab);
  t.Field("birdHurtEffectMinDamage", &FlyingPetBrain::birdHurtEffectMinDamage);
  t.Field("buffable", &FlyingPetBrain::buffable);
  t.Method("OnTakeOff", &FlyingPetBrain::OnTakeOff);
  DescribeBody(t);
}

void FlyingPetBrain::FillTriggerFamilies() {
  FillFamily(prelandTriggers, "preland");
  FillFamily(takeoffTriggers, "takeoff");
  FillFamily(landEndTriggers, "landend");
  FillFamily(landEndHandTriggers, "landend_hand");
}

void FlyingPetBrain::Awake() {
  FillTriggerFamilies();
  // References found here are filled in mostly where the field is still empty, so one that was
  // assigned beforehand wins over the lookup.
  flyTo = GetComponent<FlyBehaviourBase>();
  if (!body) body = GetComponent<engine::Rigidbody>();
  // The brain that wakes takes over as the active bird, the one that FlyToTarget's commands act
  // on.
  pet = this;
  // The brain's own targets move on their own, wherever the bird is sent.
  if (FlyToTarget* circle = circleTarget.Get()) circle->transform()->SetParent(nullptr, true);
  if (FlyToDropTarget* drop = dropTarget.Get()) drop->transform()->SetParent(nullptr, true);
  if (FlyToTarget* ground = groundLandingTarget.Get()) ground->transform()->SetParent(nullptr, true);
  // The perch is found by its interface but stored as a behaviour; the cast gives null when there
  // is none, and the bird then counts as not landed.
  if (!landedBehaviour) landedBehaviour = dynamic_cast<engine::Behaviour*>(GetComponent<IPerch>());
  // The interest list is shared by both brains and outlives either: a brain created late (the
  // hatchling woken at the first switch to it) keeps what was registered before it.
  if (interestingTargets.capacity() == 0) interestingTargets.reserve(10);
  if (!damageable) damageable = GetComponent<BirdDamageable>();
  // Added when absent, so the subscription below has something to attach to. Elsewhere the
  // reference is still checked, as the component can be destroyed before the brain.
  if (!damageable) damageable = gameObject()->AddComponent<BirdDamageable>();
  damageable->OnBirdExhausted.Add(engine::Delegate<void()>(this, &FlyingPetBrain::OnBirdExhausted));
  // Finished from the start: the first command is never stored.
  commandLockout.finishTime = std::numeric_limits<float>::lowest();
  if (!animator) animator = GetComponentInChildren<engine::Animator>();
  if (!buffable) buffable = GetComponent<BuffableLocalTimers>();
  if (!birdAudio) birdAudio = GetComponent<BirdAudioEffects>();
  if (!strokePet) strokePet = GetComponentInChildren<StrokePet>();
  if (!lookAt) lookAt = dynamic_cast<engine::Behaviour*>(GetComponentInChildren<IHeadLook>());

  // Checked after the lookups above, so an animator found among the children is not reported. A
  // missing field is logged and does not stop the brain from waking.
  const struct {
    bool missing;
    const char* field;
  } required[] = {{!circleTarget, "circleTarget"},
                  {!dropTarget, "dropTarget"},
                  {!groundLandingTarget, "groundLandingTarget"},
                  {!visionBone, "visionBone"},
                  {!animator, "animator"}};
  for (const auto& r : required) {
    if (r.missing) {
      engine::Debug::LogError(fmt::format("FlyingPetBrain on '{}': no {}; the commands that need it do nothing",
                                          gameObject()->name(), r.field),
                              this);
    }
  }
}

void FlyingPetBrain::OnDestroy() {
  if (BirdDamageable* health = damageable.Get()) {
    // Has to name the same object and method as the subscription in Awake, or the delegate would
    // stay behind and point at a destroyed brain.
    health->OnBirdExhausted.Remove(engine::Delegate<void()>(this, &FlyingPetBrain::OnBirdExhausted));
  }
}

void FlyingPetBrain::Update() {
  // Comes first, so that a stored command replayed in this frame has already reset the boredom
  // timer when the boredom check below reads it.
  ReplayStoredCommand();
  if (BirdDamageable* health = damageable.Get()) health->Update();
  UpdateHealthDisplay();
  ChooseInterest();
  // The bird looks for an activity only in the air, with a timer that was set and has run out,
  // while not exhausted and with an enabled follower. A cleared timer is not a finished one: a
  // target without a boredom time never bores the bird.
  if (!Landed() && boredomTimer.SetAndFinished() && !(damageable && damageable->exhausted) && flyTo &&
      flyTo->enabled()) {
    // The remaining time falls below zero after the timer runs out, so negating it gives the time
    // spent bored: -3 becomes 3 seconds.
    const float bored = -boredomTimer.Remaining();
    if (BoredBirdActivityBase* activity =
            BoredBirdActivityManager::instance.ChooseActivity(transform()->position(), bored)) {
      // Cleared before the activity runs, because the activity may request a target that sets the
      // timer anew; clearing afterwards would wipe that out.
      boredomTimer.Clear();
      activity->DoActivity();
    }
  }
  UpdateBuffGlow();
  UpdateHeldObjectHint();
}

bool FlyingPetBrain::IsHandTarget(const FlyToTarget* target) {
  if (target == nullptr) return false;
  // By name: the glove's perch lives with the targets that know the hands, which code reading
  // the brain need not link.
  static const engine::TypeInfo* handType = engine::TypeRegistry::Find("FlyToTargetHand");
  return handType != nullptr && target->IsA(*handType);
}

bool FlyingPetBrain::LeadsToHand(const FlyToTarget* target) {
  // Looks one link ahead only: a target whose next is the hand counts, but one that reaches the
  // hand through two further targets does not.
  return target != nullptr && (IsHandTarget(target) || IsHandTarget(target->flyToAfterReach.Get()));
}

void FlyingPetBrain::SetAnimTriggers(const int32_t* hashes, size_t count, bool set) {
  engine::Animator* anim = animator.Get();
  if (anim == nullptr) return;
  for (size_t i = 0; i < count; ++i) {
    if (set) {
      anim->SetTrigger(hashes[i]);
    } else {
      anim->ResetTrigger(hashes[i]);
    }
  }
}

// Guards the start of a command: a null is logged with the command's name and the caller returns
// before it has changed any state. The untyped pointer lets one check serve every kind of target.
bool FlyingPetBrain::Needs(const void* what, const char* command, const char* field) const {
  if (what != nullptr) return true;
  engine::Debug::LogError(
      fmt::format("FlyingPetBrain on '{}': {} without {}; ignored", gameObject()->name(), command, field), this);
  return false;
}

// ---------------------------------------------------------------------------------------
// Commands

void FlyingPetBrain::RequestFlyToHand(FlyToTarget* hand) {
  if (!Needs(hand, "RequestFlyToHand", "a hand")) return;
  if (LockedOut()) {
    // There is one slot for every kind of command, so a later request during the same lock-out
    // replaces this one.
    savedLockoutTarget = engine::Ref<FlyToTarget>(hand);
    return;
  }
  SendToHand(hand, true, true);
}

void FlyingPetBrain::RequestFlyToHandNoAnim(FlyToTarget* hand) {
  if (!Needs(hand, "RequestFlyToHandNoAnim", "a hand")) return;
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<FlyToTarget>(hand);
    return;
  }
  // Voice without the whistle pose. The choice is not stored with a command held back by the
  // lock-out.
  SendToHand(hand, true, false);
}

void FlyingPetBrain::ForceFlyToHand(FlyToTarget* hand) {
  if (!Needs(hand, "ForceFlyToHand", "a hand")) return;
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<FlyToTarget>(hand);
    return;
  }
  // The silent call: the pose without the voice.
  SendToHand(hand, false, true);
}

void FlyingPetBrain::ForceFlyToHandNoAnim(FlyToTarget* hand) {
  if (!Needs(hand, "ForceFlyToHandNoAnim", "a hand")) return;
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<FlyToTarget>(hand);
    return;
  }
  SendToHand(hand, false, false);
}

// The common path of the four calls to the hand, entered after the null and lock-out checks. There
// is no test for exhaustion, so an exhausted bird still comes to the hand.
void FlyingPetBrain::SendToHand(FlyToTarget* hand, bool voice, bool pose) {
  // Before the follower is retargeted, because a load in the talons is let go for a target the
  // bird lands at.
  DropFromTalonsFor(hand);
  SetFollowerTarget(hand, false);
  // The timer is set only when a voice is scheduled, so repeated calls do not push it back: with
  // calls at 0, 0.6 and 1.2 seconds, the first and third are answered.
  if (voice && delayedHandResponseTimer.UnsetOrFinished()) {
    TimerManager::AddTimer(kHandVoiceDelay, TimerManager::Callback(this, &FlyingPetBrain::PlayDelayedHandVoice), this);
    delayedHandResponseTimer.Set(kHandVoiceInterval);
  }
  if (pose) {
    if (GamepadMode() && hooks.setLeftGloveWhistle != nullptr) hooks.setLeftGloveWhistle(true);
    AnnounceTarget(hand);
  } else {
    // Listeners hear of the new target even when the pose is left out.
    onFlyTargetChanged.Invoke(hand);
  }
  // A call to the hand ends both boredom and a hunt, so no activity chosen from the old timer can
  // draw the bird away.
  boredomTimer.Clear();
  hunting = false;
  MusicManager::SetHunting(false);
}

void FlyingPetBrain::PlayDelayedHandVoice() {
  // Runs half a second after the call, by which time the bird may have been switched off.
  if (!gameObject()->activeInHierarchy()) return;
  PlayVoice(goToHandSound);
}

void FlyingPetBrain::PlayVoice(const std::string& sound) {
  if (BirdAudioEffects* audio = birdAudio.Get()) audio->PlayBirdVoice(sound);
}

void FlyingPetBrain::AnnounceTarget(FlyToTarget* target) {
  // Set on every announcement in gamepad mode, so the whistle pose also ends here when the new
  // target does not lead to the hand.
  if (GamepadMode() && hooks.setLeftGloveWhistle != nullptr) hooks.setLeftGloveWhistle(LeadsToHand(target));
  onFlyTargetChanged.Invoke(target);
}

bool FlyingPetBrain::CarriesInTalons() const {
  const BirdPickupableObject* held = HeldObject();
  return held != nullptr && held->carryType == BirdPickupableObject::TALONS;
}

void FlyingPetBrain::DropFromTalonsFor(const FlyToTarget* target) {
  // Only a target the bird lands at makes it let go; on the way to a circling point it keeps its
  // load.
  if (target != nullptr && target->landAt && CarriesInTalons()) DropNow();
}

bool FlyingPetBrain::CarriesDroppableFor(const FlyToTarget* target) const {
  const BirdPickupableObject* carried = HeldObject();
  if (carried == nullptr || target == nullptr) return false;
  const BirdDroppableObject* droppable = carried->droppable.Get();
  // The kinds are bit flags and one shared bit is enough. For instance, a load of kind 2 suits a
  // target that takes 6 (2 & 6 = 2) but not one that takes 4 (2 & 4 = 0).
  return droppable != nullptr &&
         (static_cast<int32_t>(droppable->TargetType()) & static_cast<int32_t>(target->dropTarget)) != 0;
}

void FlyingPetBrain::SetUpDropTarget(FlyToTarget* target) {
  // Callers must have a drop target and a true answer from CarriesDroppableFor, since neither the
  // held object nor its droppable is checked here.
  FlyToDropTarget* drop = dropTarget.Get();
  const BirdDroppableObject* droppable = HeldObject()->droppable.Get();
  drop->transform()->SetPosition(target->transform()->position());
  drop->SetLinkedTarget(target);
  drop->MinDropHeight = droppable->MinDropHeight();
  // With the kind copied, the drop target itself now matches the load, which is why
  // RequestFlyToTarget must not set it up for itself.
  drop->dropTarget = target->dropTarget;
}

// The general request, also used by circling, by attacks that become drops, and by replayed
// commands. The target may be swapped for the drop target on the way, and a bird on the hand may
// be made to wait for a toss.
void FlyingPetBrain::RequestFlyToTarget(FlyToTarget* target, bool silent) {
  if (!Needs(target, "RequestFlyToTarget", "a target")) return;
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<FlyToTarget>(target);
    return;
  }
  hunting = false;
  MusicManager::SetHunting(false);
  // An exhausted bird refuses and goes to the ground instead, unless the target allows exhausted
  // birds. The refusal comes before the boredom timer and the drop target are touched here.
  if (damageable && damageable->exhausted && !target->validWhenExhausted) {
    if (!silent) PlayVoice(refuseCommandSound);
    LandOnGround();
    return;
  }
  boredomTimer.Clear();
  FlyToTarget* drop = dropTarget.Get();
  // A load that fits the target is flown to the drop target placed above it. The first test
  // matters when RequestAttack has already made the swap: without it the drop target would be
  // linked to itself.
  if (target != drop && drop != nullptr && CarriesDroppableFor(target)) {
    SetUpDropTarget(target);
    target = drop;
  }
  IPerch* landed = Perch();
  const FlyToTarget* perch = flyTo ? flyTo->FollowTarget() : nullptr;
  // On a hand that requires a toss, the target is handed to the perch and the follower is not sent
  // yet; neither voice nor announcement happens now. A current target with
  // landedIgnoreAcceleration skips the wait, since a toss would not be felt there. LandedOnHand
  // being true also means that landed is not null.
  if (LandedOnHand() && landed->RequireTossFromHand() && !(perch != nullptr && perch->landedIgnoreAcceleration)) {
    // Lets the waiting bird look at where it is to go: a FlyToTarget has command priority and is
    // noticed at any distance.
    AddInterestObject(target);
    landed->SetFlyTarget(target);
  } else {
    DropFromTalonsFor(target);
    SetFollowerTarget(target, false);
    if (!silent) PlayVoice(ChangeTargetSound());
    AnnounceTarget(target);
  }
  // Reads the target after a possible swap, so a drop uses the drop target's own boredom time.
  // Zero leaves the timer cleared.
  if (target->boredomTime > 0.0f) boredomTimer.Set(target->boredomTime);
}

void FlyingPetBrain::RequestCircleOver(const engine::Vector3& pos, bool silent) {
  if (LockedOut()) {
    // Stored as a position rather than as the circle target, which could be moved by then.
    savedLockoutTarget = pos;
    return;
  }
  hunting = false;
  MusicManager::SetHunting(false);
  if (damageable && damageable->exhausted) {
    if (!silent) PlayVoice(refuseCommandSound);
    LandOnGround();
    return;
  }
  // Checked only after the exhaustion branch, because landing on the ground can do without the
  // circle target.
  FlyToTarget* circle = circleTarget.Get();
  if (!Needs(circle, "RequestCircleOver", "a circle target")) return;
  circle->transform()->SetPosition(pos);
  // The height raises the planning goal, not the target itself: a point at height 2 with an
  // altitude of 10 is circled at 12, if the target has no further offset.
  circle->extraTargetHeight = defaultCircleAlt;
  RequestFlyToTarget(circle, silent);
  // The change of target is voiced a second time for a circle.
  if (!silent) PlayVoice(ChangeTargetSound());
}

void FlyingPetBrain::RequestAttack(PetAttackTarget* target) {
  if (!Needs(target, "RequestAttack", "a target")) return;
  // The bird follows the attack target's fly target, so an attack without one is ignored before
  // anything is stored.
  PetAttackFlyTo* dive = target->FlyTo();
  if (!Needs(dive, "RequestAttack", "the attack target's fly target")) return;
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<PetAttackTarget>(target);
    return;
  }
  if (damageable && damageable->exhausted) {
    PlayVoice(refuseCommandSound);
    LandOnGround();
    return;
  }
  // A fitting load turns the attack into a drop. This comes before the hunt is begun, because
  // RequestFlyToTarget would end it again.
  if (dropTarget && CarriesDroppableFor(dive)) {
    SetUpDropTarget(dive);
    RequestFlyToTarget(dropTarget.Get(), false);
    return;
  }
  if (target->isHunt) {
    hunting = true;
    MusicManager::SetHunting(true);
  }
  SetFollowerTarget(dive, false);
  PlayVoice(attackSound);
  AnnounceTarget(dive);
}

void FlyingPetBrain::NotifyPlayerAttacked(PetAttackTarget* attacker) {
  // Exhaustion is tested here although RequestAttack tests it too: there it would lead to a
  // refusal and send the bird off the hand to the ground.
  if (LandedOnHand() && !(damageable && damageable->exhausted)) RequestAttack(attacker);
}

// Sends the bird to a random spot near the player, or to circle above if no ground is found. It
// sets the follower's target directly, because RequestFlyToTarget calls this method for an
// exhausted bird and the two could call each other without end.
void FlyingPetBrain::LandOnGround() {
  boredomTimer.Clear();
  if (CarriesInTalons()) DropNow();
  engine::Transform* head = PlayerHead();
  const engine::Vector3 headPos = head != nullptr ? head->position() : transform()->position();
  // Only the yaw is random, so the candidate lies level with the head, 4 m away in some direction.
  const float yaw = engine::Random::value() * 360.0f;
  const engine::Vector3 candidate =
      headPos + engine::Quaternion::Euler(0.0f, yaw, 0.0f) * engine::Vector3::forward * kGroundCandidateDistance;
  engine::NavMeshHit hit;
  FlyToTarget* ground = groundLandingTarget.Get();
  if (ground != nullptr &&
      engine::NavMesh::SamplePosition(candidate, hit, kGroundSearchRadius, engine::NavMesh::AllAreas)) {
    ground->transform()->SetPosition(hit.position);
    SetFollowerTarget(ground, true);
    AnnounceTarget(ground);
    return;
  }
  FlyToTarget* circle = circleTarget.Get();
  if (!Needs(circle, "LandOnGround", "a circle target")) return;
  const engine::Camera* cam = engine::Camera::main();
  // The fallback circles over the main camera, or over the head position without one, at the
  // altitude for a hurt bird.
  circle->transform()->SetPosition(cam != nullptr ? cam->transform()->position() : headPos);
  circle->extraTargetHeight = hurtCircleAlt;
  SetFollowerTarget(circle, false);
  AnnounceTarget(circle);
}

void FlyingPetBrain::ForceLandImmediate(FlyToTarget* target, const std::string& anim, float lockoutDuration,
                                        bool allowSameTarget, bool setLandend, bool ignoresAll) {
  if (!Needs(target, "ForceLandImmediate", "a target")) return;
  engine::Transform* perch = target->transform();
  // A bird already on this perch keeps its state untouched, including the lock-out, unless the
  // caller allows the same target.
  if (LandedAt() == perch && !allowSameTarget) return;
  lockoutIgnoresAll = ignoresAll;
  if (ignoresAll) savedLockoutTarget = std::monostate{};
  // Sent before the follower is moved, while the old perch is still the current one, so that the
  // bird's components learn it has left. Landing again on the same perch sends nothing.
  if (LandedAt() != nullptr && LandedAt() != perch) gameObject()->SendMessage("OnTakeOff");
  ForceFollowerLanding(target);
  if (!anim.empty()) {
    if (engine::Animator* a = animator.Get()) {
      a->SetTrigger(anim);
      // Without the landing-end flag a second trigger is set beside the requested one. With an
      // empty animation name neither is set.
      if (!setLandend) a->SetTrigger("pretakeoff");
    }
  }
  commandLockout.Set(lockoutDuration);
  // Commands stored up to now are dropped, including one that came in while the landing was being
  // carried out. What is stored from here on belongs to the new lock-out.
  savedLockoutTarget = std::monostate{};
}

// Ends the lock-out early without touching the stored command, which the next Update then replays
// or discards.
void FlyingPetBrain::AbortLinkup() { commandLockout.Finish(); }

void FlyingPetBrain::OnHandLaunch(const engine::Vector3& launchVec, FlyToTarget* /*flytarget*/) {
  // False means the follower was about to take off and has taken over the launch. Otherwise the
  // bird circles over its present position.
  if (!FollowerHandLaunch(launchVec)) return;
  RequestCircleOver(transform()->position(), false);
  // Set after the request, which clears the boredom timer.
  boredomTimer.Set(handLaunchBoredTime);
}

void FlyingPetBrain::ReplayStoredCommand() {
  if (LockedOut()) return;
  // During such a lock-out requests are still stored, but they are thrown away when it ends. The
  // flag is reset so that it covers one lock-out only.
  if (lockoutIgnoresAll) {
    savedLockoutTarget = std::monostate{};
    lockoutIgnoresAll = false;
  }
  if (std::holds_alternative<std::monostate>(savedLockoutTarget)) return;
  // Taken out and cleared before the command runs, since the command may itself store a new one.
  // The explicit reset is needed because a moved-from variant still holds its old alternative.
  SavedCommand stored = std::move(savedLockoutTarget);
  savedLockoutTarget = std::monostate{};
  if (const auto* point = std::get_if<engine::Vector3>(&stored)) {
    RequestCircleOver(*point, false);
  } else if (const auto* attack = std::get_if<engine::Ref<PetAttackTarget>>(&stored)) {
    // The target may have been destroyed during the wait; the command then lapses.
    if (PetAttackTarget* a = attack->Get()) RequestAttack(a);
  } else if (const auto* target = std::get_if<engine::Ref<FlyToTarget>>(&stored)) {
    if (FlyToTarget* t = target->Get()) {
      // Whichever call to the hand stored it, the replay has the voice and the pose.
      if (IsHandTarget(t)) {
        RequestFlyToHand(t);
      } else {
        RequestFlyToTarget(t, false);
      }
    }
  }
}

void FlyingPetBrain::OnBirdExhausted() {
  // A perched bird already rests, and one on its way to the hand is allowed to arrive. Any other
  // flight is broken off.
  if (Landed() || IsHandTarget(flyTo ? flyTo->FollowTarget() : nullptr)) return;
  LandOnGround();
}

// ---------------------------------------------------------------------------------------
// Interest

void FlyingPetBrain::AddInterestObject(IPetTarget* ipt) {
  if (ipt == nullptr) return;
  for (const InterestEntry& e : interestingTargets) {
    // Only a live entry counts as a duplicate; a dead one with the same address must not keep a
    // new target out.
    if (e.target == ipt && e.Alive()) return;
  }
  interestingTargets.push_back(EntryFor(ipt));
}

void FlyingPetBrain::RemoveInterestObject(IPetTarget* ipt) {
  if (ipt == nullptr) return;
  // A live entry first: a destroyed one may share the address of a newer target.
  auto it = std::find_if(interestingTargets.begin(), interestingTargets.end(),
                         [ipt](const InterestEntry& e) { return e.target == ipt && e.Alive(); });
  if (it == interestingTargets.end()) {
    // A target may be removed after its entry has stopped counting as alive, so a dead entry with
    // this address is accepted next.
    it = std::find_if(interestingTargets.begin(), interestingTargets.end(),
                      [ipt](const InterestEntry& e) { return e.target == ipt; });
  }
  if (it != interestingTargets.end()) interestingTargets.erase(it);
  // The active bird forgets it at once; the other one at its next interest choice.
  if (FlyingPetBrain* brain = pet.Get(); brain != nullptr && brain->currentInterest.target == ipt) {
    brain->currentInterest = InterestEntry{};
  }
}

bool FlyingPetBrain::hasInterestedObject() const { return currentInterest.Alive(); }

bool FlyingPetBrain::IsInterestTarget(const IPetTarget* ipt) const {
  return ipt != nullptr && std::any_of(interestingTargets.begin(), interestingTargets.end(),
                                       [ipt](const InterestEntry& e) { return e.target == ipt && e.Alive(); });
}

IPetTarget* FlyingPetBrain::CurrentInterest() const {
  // The stored pointer does not turn null when its target is destroyed, so it is given out only
  // while the entry is alive.
  return currentInterest.Alive() ? currentInterest.target : nullptr;
}

void FlyingPetBrain::Pickup(IPetTarget* ipt) {
  // A bird that already holds something takes no interest in a further thing to pick up.
  if (HeldObject() == nullptr) AddInterestObject(ipt);
}

// First decides whether the current interest is kept, then goes through the list for a better one
// while clearing out dead entries, and last tells the perch where to turn. Distances are compared
// squared throughout, which spares the square roots.
void FlyingPetBrain::ChooseInterest() {
  const engine::Transform* eye = visionBone.Get();
  const engine::Vector3 from = eye != nullptr ? eye->position() : transform()->position();
  float threshold = std::numeric_limits<float>::max();
  if (currentInterest.target != nullptr) {
    // Must come before the range test, which calls into the target and may do so only while it
    // exists.
    bool keep = currentInterest.Alive();
    if (keep) {
      // Held by the ignore range but gained by the notice range. With 10 and 20 m, a target at 15
      // m is kept if it is already the interest but is not picked up anew.
      const float ignore = currentInterest.target->ignoreRange();
      keep = SquaredRange(from, currentInterest.target) <= ignore * ignore;
    }
    if (keep) {
      // The target may have left the list without this brain being told, since removal clears only
      // the active bird's interest.
      keep = std::any_of(interestingTargets.begin(), interestingTargets.end(),
                         [this](const InterestEntry& e) { return e.target == currentInterest.target && e.Alive(); });
    }
    if (keep) {
      // A rival of equal priority must be clearly nearer, which stops the gaze from flickering
      // between two. With the current one at 10 m the limit is 100 / 2 = 50, so the rival has to
      // be within about 7.07 m.
      threshold = SquaredRange(from, currentInterest.target) / 2.0f;
    } else {
      currentInterest = InterestEntry{};
    }
  }
  for (size_t i = 0; i < interestingTargets.size();) {
    const InterestEntry& e = interestingTargets[i];
    if (!e.Alive()) {
      // The index stays put after an erase, as the next entry has moved into this place. Erasing
      // keeps the vector's capacity.
      interestingTargets.erase(interestingTargets.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    IPetTarget* candidate = e.target;
    const float range = SquaredRange(from, candidate);
    const float notice = candidate->noticeRange();
    // An infinite notice range passes at every distance, as for a FlyToTarget.
    if (range <= notice * notice) {
      if (currentInterest.target != nullptr) {
        const int have = currentInterest.target->Priority();
        const int offered = candidate->Priority();
        // A higher priority wins at any distance within its notice range, and a lower one never
        // displaces the current interest. Distance decides only between equals.
        if ((offered == have && range < threshold) || offered > have) {
          currentInterest = e;
          threshold = range;
        }
      } else {
        currentInterest = e;
      }
    }
    ++i;
  }
  // Passed on every frame, so the perch also learns when the interest is gone.
  if (IPerch* landed = Perch()) {
    if (IPetTarget* current = CurrentInterest()) {
      landed->SetTurnToTarget(current->transform(), current->AllowImmediateFixedTurn(), current->AllowTurn());
    } else {
      landed->SetTurnToTarget(nullptr, true, false);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Perch, pecking and petting

bool FlyingPetBrain::Landed() const {
  const IPerch* landed = Perch();
  return landed != nullptr && landed->landed();
}

bool FlyingPetBrain::LandedOnHand() const {
  const IPerch* landed = Perch();
  return landed != nullptr && landed->landedOnHand();
}

// Null in flight, which ForceLandImmediate reads as having no perch to leave. Landed is true only
// with a perch, so the second call can be dereferenced.
engine::Transform* FlyingPetBrain::LandedAt() const { return Landed() ? Perch()->PerchTransform() : nullptr; }

void FlyingPetBrain::FireOnLandedEvent(engine::Transform* perch) { OnLandedEvent.Invoke(perch); }

void FlyingPetBrain::StartDig() {
  if (engine::Animator* a = animator.Get()) a->SetTrigger("dig");
  // A landing-end trigger that is still waiting would otherwise stay set beside the dig.
  ResetAnimTrigger(landEndTriggers);
}

void FlyingPetBrain::OnPetAttack(PetAttackFlyTo* target) {
  ++petAttacks;
  lastPetAttack = target;
}

// The reverse of the cast in Awake: stored as a behaviour, used through its interface. A bird
// without a head look gives null, so it reports no pecking.
IHeadLook* FlyingPetBrain::HeadLook() const { return dynamic_cast<IHeadLook*>(lookAt.Get()); }

bool FlyingPetBrain::Pecking() const {
  const IHeadLook* look = HeadLook();
  return look != nullptr && look->Pecking();
}

PeckTarget* FlyingPetBrain::CurrentlyPecking() const {
  const IHeadLook* look = HeadLook();
  return look != nullptr ? look->CurrentPeckTarget() : nullptr;
}

void FlyingPetBrain::PeckNow(PeckTarget* target, bool ignoreRange, bool instantPeck) {
  // Pecking on request works only from the hand; elsewhere the call does nothing.
  if (!LandedOnHand()) return;
  if (IHeadLook* look = HeadLook()) look->PeckNow(target, ignoreRange, instantPeck);
}

bool FlyingPetBrain::CanPet() const {
  const BirdDamageable* health = damageable.Get();
  // Petting needs free talons and beak, no needles left in the bird and no blocker. A bird without
  // a health component counts as having no needles.
  return HeldObject() == nullptr && (health == nullptr || health->needleCount() == 0) && pettingBlockers.empty();
}

// The pointer serves only as an identity and is not dereferenced. The same object may be added
// more than once and then has to be removed as many times.
void FlyingPetBrain::AddPettingBlocker(const void* obj) { pettingBlockers.push_back(obj); }

void FlyingPetBrain::RemovePettingBlocker(const void* obj) {
  const auto it = std::find(pettingBlockers.begin(), pettingBlockers.end(), obj);
  if (it != pettingBlockers.end()) pettingBlockers.erase(it);
}

// ---------------------------------------------------------------------------------------
// Forwarders and accessors

void FlyingPetBrain::OnPlayerTeleport() {
  if (IPerch* landed = Perch()) landed->OnPlayerTeleport();
}

void FlyingPetBrain::OnMotionFPSMove() {
  if (IPerch* landed = Perch()) landed->OnMotionMove();
}

engine::Transform* FlyingPetBrain::VisionBone() const { return visionBone.Get(); }
engine::Animator* FlyingPetBrain::Anim() const { return animator.Get(); }
BirdAudioEffects* FlyingPetBrain::BirdAudio() const { return birdAudio.Get(); }

const std::string& FlyingPetBrain::ChangeTargetSound() const {
  const BirdDamageable* health = damageable.Get();
  // Returns a reference to one of the brain's own fields, so it must not outlive the brain.
  return health != nullptr && health->needleCount() > 0 ? changeTargetSoundWithNeedles : changeTargetSound;
}

void FlyingPetBrain::OnTakeOff() {
  // Forgotten before the listeners run, so one that sets a new object to pick up keeps it.
  takeoffPickupObject.Reset();
  onTakeOff.Invoke();
}

// The path follower's side of the commands. A bird without one is left where it is.
void FlyingPetBrain::SetFollowerTarget(FlyToTarget* target, bool restart) {
  if (FlyBehaviourBase* follower = flyTo.Get()) follower->SetFollowTarget(target, restart);
}

void FlyingPetBrain::ForceFollowerLanding(FlyToTarget* target) {
  if (FlyBehaviourBase* follower = flyTo.Get()) follower->ForceLanding(target);
}

bool FlyingPetBrain::FollowerHandLaunch(const engine::Vector3& launchVec) {
  FlyBehaviourBase* follower = flyTo.Get();
  // True tells OnHandLaunch that it must deal with the launch itself, also when there is no
  // follower. Only before a take-off does the launch vector go to the manoeuvres.
  if (follower == nullptr || !follower->IsPreTakeoff()) return true;
  follower->maneuvers->SetHandLaunch(launchVec);
  return false;
}

void FlyingPetBrain::SetFollowerStats(bool highest) {
  FlyBehaviourBase* follower = flyTo.Get();
  if (follower == nullptr) return;
  if (highest) {
    follower->SetHighestStats();
  } else {
    follower->SetLowestStats();
  }
}

// Takes an absolute frame number, not a count of frames.
void FlyingPetBrain::SuppressDisruptUntil(int frame) {
  if (FlyBehaviourBase* follower = flyTo.Get()) follower->SuppressDisruptUntil(frame);
}

}  // namespace game
