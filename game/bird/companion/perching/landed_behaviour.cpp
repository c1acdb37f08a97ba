/*
 * Keeps the perched bird on whatever it landed on, turns its body and feet, and launches it when
 * the perch is tossed. OnLanded records the target, refills the sample ring and enables the
 * component, and OnTakeOff disables it again. In between, Step runs at most once a frame: player
 * turn, finger hop, perch following with toss detection, body turn, look, then the leash to the
 * player. The stages share landTargetLandedRotation, the perch rotation already accounted for, and
 * accumulatedFeetDelta, the twist the feet still carry. Step ends early once a stage has handed
 * the bird to the brain for a launch.
 */
#include "game/bird/companion/perching/landed_behaviour.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/perching/hand_landing_finger_targets.h"
#include "game/bird/companion/perching/pet_look_at.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/core/options/options.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/player_state/player_spawning.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/ui/maps/megamap_icon.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

using engine::Quaternion;
using engine::Vector3;

// Degrees of accumulated feet twist that count as full deflection: the feet floats are divided by
// it, so 30 degrees gives 0.5, and going past it on one axis starts a shuffle.
constexpr float kShuffleAngle = 60.0f;
// Hand accelerations above this (200 m/s^2, squared) are tracking glitches.
constexpr float kMaxHandAccelerationSq = 40000.0f;

float Now() { return engine::Time::timeSinceLevelLoad(); }

Vector3 Flat(Vector3 v) {
  v.y = 0.0f;
  return v;
}

// Maps an angle into the signed half-turn range, so an Euler reading of 350 becomes -10.
float Wrap180(float a) { return engine::Mathf::DeltaAngle(0.0f, a); }

// Signed yaw about world up from `from` to the horizontal direction `to` (0 when `to` has no
// horizontal part).
float YawTo(const Vector3& from, const Vector3& to) {
  const Vector3 flat = Flat(to);
  if (flat.sqrMagnitude() == 0.0f) return 0.0f;
  return Vector3::SignedAngle(Flat(from), flat, Vector3::up);
}

engine::Transform* RigRoot() {
  const IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr ? vr->ActiveConfig().teleportRoot.Get() : nullptr;
}

bool MotionMode() {
  const IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr && vr->MotionMode();
}

// A missing target, hand or handler gives null. Callers take null as a hand without motion: no
// acceleration and no toss.
HandHandlerBase* HandlerOf(const FlyToTargetHand* hand) {
  const PlayerToolHand* toolHand = hand != nullptr ? hand->Hand() : nullptr;
  return toolHand != nullptr ? toolHand->handHandler() : nullptr;
}

}  // namespace

void LandedBehaviour::Describe(engine::TypeBuilder<LandedBehaviour>& t) {
  t.Field("velRange", &LandedBehaviour::velRange);
  t.Field("allowedPerchAcceleration", &LandedBehaviour::allowedPerchAcceleration);
  t.Field("maxTurnRate", &LandedBehaviour::maxTurnRate);
  t.Field("maxTurnAccel", &LandedBehaviour::maxTurnAccel);
  t.Field("takeOffInitialSpeed", &LandedBehaviour::takeOffInitialSpeed);
  t.Field("minLaunchSpeed", &LandedBehaviour::minLaunchSpeed);
  t.Field("anim", &LandedBehaviour::anim);
  t.Field("requireTossFromHand", &LandedBehaviour::requireTossFromHand);
  t.Field("landingTurnWait", &LandedBehaviour::landingTurnWait);
  t.Field("feetYawPercent", &LandedBehaviour::feetYawPercent);
  t.Field("defaultLookAtPoints", &LandedBehaviour::defaultLookAtPoints);
  t.Field("defaultLookAtPointMinInterval", &LandedBehaviour::defaultLookAtPointMinInterval);
  t.Field("defaultLookAtPointMaxInterval", &LandedBehaviour::defaultLookAtPointMaxInterval);
  t.Field("fixedTurnTime", &LandedBehaviour::fixedTurnTime);
  t.Field("fixedTurnAngleThreshold", &LandedBehaviour::fixedTurnAngleThreshold);
  t.Field("fixedTurnAngle", &LandedBehaviour::fixedTurnAngle);
  t.Field("forceQuickTurn", &LandedBehaviour::forceQuickTurn);
  t.Field("knuckleHopSpeed", &LandedBehaviour::knuckleHopSpeed);
  t.Field("knuckleHopTime", &LandedBehaviour::knuckleHopTime);
  t.Field("knuckleHopHapticStrength", &LandedBehaviour::knuckleHopHapticStrength);
  t.Field("mapIcon", &LandedBehaviour::mapIcon);
  t.Method("OnLanded", &LandedBehaviour::OnLanded);
  t.Method("OnTakeOff", &LandedBehaviour::OnTakeOff);
}

// ---------------------------------------------------------------------------------------
// Creation, landing and take-off

void LandedBehaviour::Awake() {
  // The component stays off until OnLanded enables it. landedOnHand() also tests enabled(), so it
  // answers false while the bird is not perched.
  SetEnabled(false);
  // The estimates index the ring with velRange - 1 and -velRange, so the value must fit the ring.
  // A velRange of 1 compares the newest sample with itself, which gives zero velocity.
  if (velRange < 1 || velRange > kSamples) {
    engine::Debug::LogError(
        fmt::format("LandedBehaviour {}: velRange {} is outside 1..{}; clamped", name(), velRange, kSamples), this);
    velRange = std::clamp(velRange, 1, kSamples);
  }
  // FingerHop casts the strength to uint16_t, where a value outside this range would wrap to an
  // unrelated one.
  if (knuckleHopHapticStrength < 0 || knuckleHopHapticStrength > 65535) {
    engine::Debug::LogError(fmt::format("LandedBehaviour {}: knuckleHopHapticStrength {} is outside 0..65535; clamped",
                                        name(), knuckleHopHapticStrength),
                            this);
    knuckleHopHapticStrength = std::clamp(knuckleHopHapticStrength, 0, 65535);
  }
  if (defaultLookAtPoints.empty()) {
    engine::Debug::LogError(
        fmt::format("LandedBehaviour {}: defaultLookAtPoints is empty; the perched bird has no idle look", name()),
        this);
  }
  if (!lookAt) lookAt = GetComponent<PetLookAt>();
  brain_ = GetComponent<FlyingPetBrain>();
  tiltFeetFBAnimFloat = engine::Animator::StringToHash("tiltfeetFB");
  facingFeetAnimFloat = engine::Animator::StringToHash("facingfeet");
  tiltFeetLRAnimFloat = engine::Animator::StringToHash("tiltfeetLR");
  landedangvelAnimFloat = engine::Animator::StringToHash("landedangvel");
  shuffleAnimBool = engine::Animator::StringToHash("shuffle");
}

// Prefers the brain on the bird's own object and falls back to the shared pet, so the result can
// still be null.
FlyingPetBrain* LandedBehaviour::Brain() const {
  if (FlyingPetBrain* own = brain_.Get()) return own;
  return FlyingPetBrain::pet.Get();
}

FlyToTargetHand* LandedBehaviour::LandedHand() const { return dynamic_cast<FlyToTargetHand*>(landedFlyTarget.Get()); }

// landTarget and landedFlyTarget keep their values after a take-off, so the enabled() test is what
// ends a hand landing.
bool LandedBehaviour::landedOnHand() const { return enabled() && landTarget && LandedHand() != nullptr; }

bool LandedBehaviour::CanTurnOnLandingSpot() const {
  const FlyToTarget* t = landedFlyTarget.Get();
  return t == nullptr || !t->lockLandedRotation;
}

// On a hand the handler decides, and a hand without a handler or motion controls cannot arm a
// toss. On other perches the target's own flag decides.
bool LandedBehaviour::ignoreAcceleration() const {
  if (landedOnHand()) {
    const HandHandlerBase* handler = HandlerOf(LandedHand());
    return handler == nullptr || !handler->IsMotionControls();
  }
  const FlyToTarget* t = landedFlyTarget.Get();
  return t != nullptr && t->landedIgnoreAcceleration;
}

void LandedBehaviour::SetMapIconShown(bool shown) {
  if (MegamapIcon* icon = mapIcon.Get()) icon->SetShown(shown);
}

// Starts a perch stay. The order matters near the end: landedFlyTarget is assigned after the
// landed message and event have gone out, and landedOnHand() answers for this landing only from
// then on.
void LandedBehaviour::OnLanded(FlyToTarget* target) {
  if (target == nullptr) {
    engine::Debug::LogError(fmt::format("LandedBehaviour {}: landed on no fly target; ignored", name()), this);
    return;
  }
  knuckleHopTimer.Clear();
  knuckleHopComplete = false;
  angularVelocity = 0.0f;
  const bool onHand = dynamic_cast<FlyToTargetHand*>(target) != nullptr;
  if (engine::Animator* a = anim.Get()) {
    FlyingPetBrain* brain = Brain();
    if (onHand) {
      if (brain != nullptr) brain->SetAnimTrigger(FlyingPetBrain::landEndHandTriggers);
      SetMapIconShown(false);
    } else if (target->landTrigger.empty()) {
      if (brain != nullptr) brain->SetAnimTrigger(FlyingPetBrain::landEndTriggers);
    } else {
      a->SetTrigger(target->landTrigger);
    }
    if (brain != nullptr) {
      brain->ResetAnimTrigger(FlyingPetBrain::prelandTriggers);
      brain->ResetAnimTrigger(FlyingPetBrain::takeoffTriggers);
    }
    if (const PlayerToolHand* left = PlayerToolHand::leftHand.Get()) {
      if (HandAnimator* glove = left->Anim()) glove->SetPreland(false);
    }
    a->SetBool("landed", true);
    a->SetFloat("landedangvel", angularVelocity);
  }

  landingTurnWaitTimer.Set(landingTurnWait);
  pendingLaunch = false;
  landedTime = Now();
  SetEnabled(true);
  landTarget = target->transform();
  // Fills the whole ring with one position and time. The estimates return zero when their time
  // difference is zero, so samples from the previous perch cannot look like a sudden jump and
  // throw the bird off.
  const PositionData start{target->OverrideAccelTrackingPosition(), Now()};
  for (int i = 0; i < kSamples; ++i) pos.Insert(start);
  target->gameObject()->SendMessage("OnPetLandedMessage");
  flyTarget.Reset();
  maxLaunchSpeed = 0.0f;
  // Baseline for FollowPerch, which measures the perch's rotation from here.
  landTargetLandedRotation = target->transform()->rotation();
  if (FlyingPetBrain* brain = Brain()) {
    brain->FireOnLandedEvent(target->transform());
  } else {
    FlyingPetBrain::OnLandedEvent.Invoke(target->transform());
  }
  landedFlyTarget = target;
  initialTurnTo = target->turnToFaceOnLanding;
  // Takes the rig's present heading as the baseline, otherwise the first Step would treat turns
  // made since the last hand perch as a fresh snap turn.
  if (landedOnHand()) {
    if (const engine::Transform* root = RigRoot()) lastTeleportRootForward = Flat(root->forward());
  }
}

// Ends a running hop and has the hand target put back under its parent, since the hop detaches it.
// Without a running hop it does nothing, so calling it twice is harmless.
void LandedBehaviour::AbortFingerHop() {
  if (!knuckleHopTimer.IsSet()) return;
  knuckleHopTimer.Clear();
  if (FlyToTargetHand* hand = LandedHand()) hand->ResetParent();
}

void LandedBehaviour::OnTakeOff() {
  // Has to come before SetEnabled(false), because landedOnHand() is false on a disabled component.
  if (landedOnHand()) AbortFingerHop();
  SetMapIconShown(true);
  useQuickTurn = false;
  if (engine::Transform* perch = landTarget.Get()) {
    perch->gameObject()->SendMessage("OnPetTakeoffMessage");
    // Cleared after the take-off message, so the flag is still up while the message is delivered
    // and does not carry over to a later take-off.
    if (FlyToTarget* t = landedFlyTarget.Get()) t->skipTakeoffOnce = false;
  }
  SetEnabled(false);
  pendingLaunch = false;
  if (engine::Animator* a = anim.Get()) {
    a->SetBool("landed", false);
    a->SetBool("mantling", false);
    a->SetBool("shuffle", false);
  }
  flyTarget.Reset();
  maxLaunchSpeed = 0.0f;
  accumulatedFeetDelta = Vector3::zero;
}

void LandedBehaviour::OnDisable() {
  // Covers being switched off by other means than OnTakeOff: the hand target would stay detached
  // and this object's petting blocker would stay registered.
  AbortFingerHop();
  ReleasePettingBlocker();
}

void LandedBehaviour::ReleasePettingBlocker() {
  // The flag pairs each added blocker with one removal, however often this is called.
  if (!pettingBlocked) return;
  FlyingPetBrain::RemovePettingBlocker(this);
  pettingBlocked = false;
}

// ---------------------------------------------------------------------------------------
// Operations

void LandedBehaviour::SetTurnToTarget(engine::Transform* t, bool allowImmediateFixedTurn, bool allowTurn) {
  // The permission is updated even when the target stays the same. The 0.7 s delay before an
  // animated fixed turn restarts only on a change of target, so repeating the call every frame
  // does not postpone the turn forever.
  turnTargetAllowTurn = allowTurn;
  if (turnToTarget.Get() == t) return;
  turnToTarget = t;
  allowFixedTurnTimer.Set(allowImmediateFixedTurn ? 0.0f : 0.7f);
}

void LandedBehaviour::ForgetTurnToTarget(engine::Transform* t) {
  // Clears the target only if it is still the given one, so a caller that lets go late does not
  // drop somebody else's target.
  if (t != nullptr && turnToTarget.Get() == t) turnToTarget.Reset();
}

// Sets the goal that Turn uses when there is no usable turnToTarget, with a tolerance of 1 degree.
// The quick-turn flag outlasts the turn itself; OnTakeOff clears it.
void LandedBehaviour::ForceQuickTurn(engine::Transform* target) {
  useQuickTurn = true;
  initialTurnTo = target;
}

void LandedBehaviour::ForceQuickTurnToDefault() {
  if (const FlyToTarget* t = landedFlyTarget.Get()) ForceQuickTurn(t->turnToFaceOnLanding.Get());
}

void LandedBehaviour::ReallyForceQuickTurnToDefault() {
  ForceQuickTurnToDefault();
  // A usable turnToTarget would make Turn discard initialTurnTo, so it is ignored for 1.5 s to
  // give the default direction a chance.
  ignoreTurnTarget.Set(1.5f);
}

void LandedBehaviour::BlockFixedTurn(float duration) {
  // A block can be extended but not shortened: with 2 s left, a request for 1 s changes nothing,
  // while a request for 3 s restarts the timer at 3 s.
  if (externalAllowFixedTurnTimer.SetAndNotFinished() && externalAllowFixedTurnTimer.Remaining() >= duration) return;
  externalAllowFixedTurnTimer.Set(duration);
}

float LandedBehaviour::CalculateDefaultAngle() const {
  const FlyToTarget* t = landedFlyTarget.Get();
  const engine::Transform* face = t != nullptr ? t->turnToFaceOnLanding.Get() : nullptr;
  if (face == nullptr) return 0.0f;
  const engine::Transform* own = transform();
  return YawTo(own->forward(), face->position() - own->position());
}

// A teleport moves the hand abruptly, which would read as a toss. Both hold-off times used by
// DetectToss restart here, and a pending launch is dropped because it would bypass those checks.
void LandedBehaviour::OnPlayerTeleport() {
  landedTime = Now();
  pendingLaunch = false;
  teleportTime = engine::Time::fixedTime();
}

void LandedBehaviour::OnMotionMove() { OnPlayerTeleport(); }

// ---------------------------------------------------------------------------------------
// Estimates

void LandedBehaviour::AddSample(const Vector3& p) { pos.Insert(PositionData{p, Now()}); }

// Mean velocity over the newest velRange samples. With velRange 4 it compares samples -1 and -4,
// three intervals apart. Equal times, as right after landing, give zero.
Vector3 LandedBehaviour::ApproximateVel() const {
  const PositionData& newest = pos.Get(-1);
  const PositionData& old = pos.Get(-velRange);
  const float dt = newest.time - old.time;
  if (dt == 0.0f) return Vector3::zero;
  return (newest.pos - old.pos) / dt;
}

// On a hand the controller's own reading is used, and one above the glitch limit counts as zero,
// not as the limit. Elsewhere the estimate comes from the mean velocities of the oldest and the
// newest velRange samples in the ring.
Vector3 LandedBehaviour::ApproximateAcceleration() const {
  if (landedOnHand()) {
    const HandHandlerBase* handler = HandlerOf(LandedHand());
    if (handler == nullptr) return Vector3::zero;
    const Vector3 a = handler->acceleration();
    return a.sqrMagnitude() > kMaxHandAccelerationSq ? Vector3::zero : a;
  }
  const PositionData& oldA = pos.Get(velRange - 1);
  const PositionData& oldB = pos.Get(0);
  const PositionData& newA = pos.Get(-1);
  const PositionData& newB = pos.Get(-velRange);
  const float dtOld = oldA.time - oldB.time;
  const float dtNew = newA.time - newB.time;
  if (dtOld == 0.0f || dtNew == 0.0f) return Vector3::zero;
  const Vector3 vOld = (oldA.pos - oldB.pos) / dtOld;
  const Vector3 vNew = (newA.pos - newB.pos) / dtNew;
  const float span = pos.Get((velRange - 1) / 2).time - pos.Get(-(velRange / 2)).time;
  if (span == 0.0f) return Vector3::zero;
  return (vNew - vOld) / span;
}

// ---------------------------------------------------------------------------------------
// The per-frame step

void LandedBehaviour::LateUpdate() { Step(); }

// Lets other code run the perch step ahead of LateUpdate. The frame check in Step then makes that
// frame's LateUpdate do nothing. A direct call bypasses the engine's enabled check, so it is made
// here.
void LandedBehaviour::UpdateNow() {
  if (isActiveAndEnabled()) Step();
}

bool LandedBehaviour::ShuffleRunning() const { return Now() <= shuffleStartTime + shuffleDuration; }

void LandedBehaviour::StartShuffle() {
  // A running shuffle is not restarted, so calls on every frame of a long turn do not stretch it.
  if (ShuffleRunning()) return;
  shuffleStartTime = Now();
  shuffle_ = true;
}

// Written by name: the hashes resolve only against parameters the animator declares.
void LandedBehaviour::SetAnimFloat(std::string_view name, float value) {
  if (engine::Animator* a = anim.Get()) a->SetFloat(name, value);
}

void LandedBehaviour::Step() {
  const int frame = engine::Time::frameCount();
  // One step per frame, whichever of LateUpdate and UpdateNow comes first. A second one would add
  // another sample with the same time and apply the turn again.
  if (frame == lastUpdateFrame) return;
  lastUpdateFrame = frame;
  const float dt = engine::Time::deltaTime();
  engine::Transform* own = transform();
  reorientTurning_ = false;
  const bool onHand = landedOnHand();

  // The player turned (a snap turn moves the rig root): the bird turns with the player, and
  // the turn does not count as perch rotation.
  if (onHand) {
    if (const engine::Transform* root = RigRoot()) {
      const Vector3 f = Flat(root->forward());
      float yaw = 0.0f;
      if (f != lastTeleportRootForward && lastTeleportRootForward.sqrMagnitude() > 0.0f && f.sqrMagnitude() > 0.0f) {
        yaw = Vector3::SignedAngle(lastTeleportRootForward, f, Vector3::up);
      }
      lastTeleportRootForward = f;
      if (yaw != 0.0f) {
        const Quaternion turn = Quaternion::AngleAxis(yaw, Vector3::up);
        const Vector3 forward = Flat(turn * own->forward()).normalized();
        if (forward.sqrMagnitude() > 0.0f) own->SetRotation(Quaternion::LookRotation(forward, Vector3::up));
        // The baseline gets the same yaw. If the rig snaps 45 degrees and the glove turns with it,
        // the difference FollowPerch measures stays zero and the feet do not twist.
        landTargetLandedRotation = turn * landTargetLandedRotation;
      }
    }
  }

  // True means the hop ran out of time and the bird has been launched, so the rest of the perch
  // step no longer applies.
  if (onHand && knuckleHopSpeed > 0.0f && FingerHop(dt)) return;

  const FlyToTarget* perchTarget = landedFlyTarget.Get();
  // This test also guarantees the landTarget that FollowPerch dereferences unchecked. While a hop
  // runs there is no following and no toss detection.
  if ((perchTarget != nullptr && !perchTarget->bindToLand) || !landTarget || knuckleHopTimer.IsSet()) {
    shuffle_ = false;
  } else {
    if (FollowPerch()) return;  // tossed off
  }
  perchTarget = landedFlyTarget.Get();
  const bool hopping = knuckleHopTimer.IsSet();

  // Runs after FollowPerch so that the spot's exact pose replaces the share of yaw FollowPerch
  // gave the body.
  if (!CanTurnOnLandingSpot() && perchTarget != nullptr && perchTarget->bindToLand && !hopping) {
    const engine::Transform* spot = perchTarget->transform();
    own->SetPositionAndRotation(spot->position(), spot->rotation());
  }
  if (hopping) {
    if (const engine::Transform* perch = landTarget.Get()) own->SetPosition(perch->position());
  }
  // Turn comes after FollowPerch because it works on the turn target and feet twist set there. It
  // waits out the landing delay and is skipped on spots with a locked rotation.
  if (landingTurnWaitTimer.UnsetOrFinished() && CanTurnOnLandingSpot() && !hopping) Turn(dt);

  if (engine::Animator* a = anim.Get()) {
    a->SetFloat("landedangvel", angularVelocity);
    a->SetBool("shuffle", shuffle_);
  }
  // Chooses the look target before DoUpdate below uses it. Look updates are held back while the
  // follower prepares a take-off or is taking off.
  Look();
  Leash();
  const FlyBehaviourBase* follower = brain_ ? brain_->flyTo.Get() : GetComponent<FlyBehaviourBase>();
  if (follower == nullptr || (!follower->IsPreTakeoff() && !follower->TakingOff())) {
    if (PetLookAt* look = lookAt.Get()) look->DoUpdate();
  }
  if (engine::Animator* a = anim.Get()) {
    if (const MusicManager* music = MusicManager::instance()) a->SetBool("mantling", music->IsInCombat);
  }
}

// Moves the bird to another finger by moving its landing target. A hop starts when UpdateTarget
// reports true in motion mode, and its timer then runs for the full knuckleHopTime even if the
// finger is reached sooner. Returns true only when the time ran out first and the bird was
// launched.
bool LandedBehaviour::FingerHop(float dt) {
  HandLandingFingerTargets* fingers = HandLandingFingerTargets::instance.Get();
  engine::Transform* perch = landTarget.Get();
  if (!knuckleHopTimer.IsSet() && !IsFixedTurning() && landingTurnWaitTimer.UnsetOrFinished() && fingers != nullptr) {
    const bool higher = fingers->UpdateTarget(true);
    if (higher && MotionMode() && perch != nullptr) {
      knuckleHopComplete = false;
      if (engine::Animator* a = anim.Get()) a->SetTrigger("knucklehop");
      knuckleHopTimer.Set(knuckleHopTime);
      // Detached from the hand, so that only the steps below move it towards the finger.
      perch->SetParent(nullptr, true);
    }
  }
  if (knuckleHopTimer.SetAndFinished()) {
    knuckleHopTimer.Clear();
    // The finger was not reached in time. At a speed of 0.5 m/s and a time of 0.3 s, for example,
    // that happens when it is more than about 0.15 m away. The target returns to its parent and
    // the bird leaves with zero launch velocity.
    if (!knuckleHopComplete) {
      if (FlyToTargetHand* hand = LandedHand()) hand->ResetParent();
      if (FlyToTarget* t = landedFlyTarget.Get()) t->skipTakeoffOnce = true;
      if (FlyingPetBrain* brain = Brain()) brain->OnHandLaunch(Vector3::zero, flyTarget.Get());
      return true;
    }
    if (knuckleHopHapticStrength != 0) {
      if (const PlayerToolHand* left = PlayerToolHand::leftHand.Get()) {
        if (HandHandlerBase* handler = left->handHandler())
          handler->TriggerHapticPulse(static_cast<uint16_t>(knuckleHopHapticStrength));
      }
    }
  }
  if (knuckleHopTimer.IsSet() && !knuckleHopComplete && perch != nullptr && fingers != nullptr) {
    if (engine::Transform* finger = fingers->currentTarget.Get()) {
      // The finger's position is read again each frame, so a moving finger is chased. The last
      // step ends exactly on the finger, which is what the comparison below waits for.
      const Vector3 next = Vector3::MoveTowards(perch->position(), finger->position(), knuckleHopSpeed * dt);
      perch->SetPosition(next);
      if (next == finger->position()) {
        knuckleHopComplete = true;
        // From here the landing target is carried by the finger, and the bird with it.
        perch->SetParent(finger, false);
        perch->SetLocalPosition(Vector3::zero);
        perch->SetLocalRotation(Quaternion::identity);
      }
    }
  }
  return false;
}

// Puts the bird on the perch and splits the perch's rotation between body and feet. Returns true
// when the bird was tossed, in which case neither its pose nor the feet have been touched this
// frame.
bool LandedBehaviour::FollowPerch() {
  engine::Transform* own = transform();
  engine::Transform* perch = landTarget.Get();
  const FlyToTarget* perchTarget = landedFlyTarget.Get();
  FlyBehaviourBase* follower = brain_ ? brain_->flyTo.Get() : GetComponent<FlyBehaviourBase>();

  // Before the take-off the bird turns towards where it will fly.
  if (follower != nullptr && follower->IsPreTakeoff()) {
    engine::Transform* nav = nullptr;
    if (perchTarget != nullptr && perchTarget->reorientDuringTakeoff) {
      if (const auto* route = dynamic_cast<const FlyTo*>(follower)) nav = route->NavTargetTransform();
    }
    if (nav != nullptr) {
      // Written directly and not through SetTurnToTarget, so neither the fixed-turn delay nor the
      // turn permission changes. The flag below triples the turn acceleration for this frame.
      turnToTarget = nav;
      reorientTurning_ = true;
    } else {
      const FlyToTarget* next = follower->FollowTarget();
      turnToTarget = next != nullptr ? next->transform() : nullptr;
    }
  }

  FlyToTarget* tracked = landedFlyTarget.Get();
  // The sample goes in before DetectToss so that its velocity includes this frame. The tracked
  // point comes from the target and may differ from where the bird sits.
  AddSample(tracked != nullptr ? tracked->OverrideAccelTrackingPosition() : own->position());
  if (DetectToss()) return true;

  own->SetPosition(perch->position());

  const float now = Now();
  // Part-way through a shuffle the feet count as replanted. The sum is cleared on each remaining
  // frame of the shuffle, so it then holds just that frame's twist.
  if (now <= shuffleStartTime + shuffleDuration && now - shuffleStartTime > resetAccumulatedFeetDeltaTime) {
    accumulatedFeetDelta = Vector3::zero;
  }

  // The perch's rotation since it was last accounted for, in the bird's own axes.
  const Quaternion r = perch->rotation() * Quaternion::Inverse(landTargetLandedRotation);
  float angle = 0.0f;
  Vector3 axis = Vector3::up;
  r.ToAngleAxis(angle, axis);
  // In the bird's own axes x is forward-back tilt, y is yaw and z is sideways tilt, whichever way
  // the bird faces on the perch.
  const Vector3 localAxis = own->InverseTransformDirection(axis);
  const Vector3 euler = Quaternion::AngleAxis(angle, localAxis).eulerAngles();
  // Without the wrap a tilt of -5 degrees would arrive as 355 and set off a shuffle at once.
  const float p = Wrap180(euler.x);
  float y = Wrap180(euler.y);
  const float q = Wrap180(euler.z);

  const engine::Transform* target = turnToTarget.Get();
  if (landingTurnWaitTimer.UnsetOrFinished() &&
      (target == nullptr ||
       std::abs(y + YawTo(own->forward(), target->position() - own->position())) < normalDesiredMaxAngle)) {
    // The body takes part of the yaw and the feet keep the rest. With feetYawPercent 0.25 and 8
    // degrees of yaw, the body turns 6 and the feet keep 2. When the condition above fails, the
    // feet take all 8.
    const float bodyYaw = y * (1.0f - feetYawPercent);
    own->Rotate(Vector3::up, bodyYaw, false);
    y -= bodyYaw;
  }

  accumulatedFeetDelta += Vector3(p, y, q);
  const bool overTurned = std::abs(accumulatedFeetDelta.x) > kShuffleAngle ||
                          std::abs(accumulatedFeetDelta.y) > kShuffleAngle ||
                          std::abs(accumulatedFeetDelta.z) > kShuffleAngle;
  if (overTurned && !ShuffleRunning()) shuffleStartTime = now;
  // Assigned on every followed frame, so a finished shuffle switches itself off here. Turn may
  // still change the flag before it reaches the animator.
  shuffle_ = ShuffleRunning() || overTurned;

  // Moves the baseline up to now, so the next frame adds only new rotation to the sum.
  landTargetLandedRotation = perch->rotation();
  SetAnimFloat("tiltfeetFB", accumulatedFeetDelta.x / kShuffleAngle);
  SetAnimFloat("facingfeet", accumulatedFeetDelta.y / kShuffleAngle);
  SetAnimFloat("tiltfeetLR", accumulatedFeetDelta.z / -kShuffleAngle);
  return false;
}

// A toss has two phases. Strong acceleration together with enough speed arms it, and the launch
// follows once the speed has dropped more than 0.1 below its peak, so a peak of 3.0 fires at 2.85.
// The conditions below guard only the arming: an armed toss goes on even if the acceleration
// fades.
bool LandedBehaviour::DetectToss() {
  if (!pendingLaunch) {
    const FlyToTarget* t = landedFlyTarget.Get();
    const bool allowed =
        ApproximateAcceleration().sqrMagnitude() >= allowedPerchAcceleration * allowedPerchAcceleration &&
        Now() >= landedTime + 0.1f && engine::Time::fixedTime() >= teleportTime + 0.2f &&
        !(t != nullptr && t->noHandLaunch) && Options::GetOption(Options::BIRD_HAND_LAUNCH) > 0;
    if (!allowed) return false;
  }
  const Vector3 v = ApproximateVel();
  const float speed = v.magnitude();
  if (v.sqrMagnitude() > minLaunchSpeed * minLaunchSpeed && !ignoreAcceleration()) {
    pendingLaunch = true;
    maxLaunchSpeed = std::max(maxLaunchSpeed, speed);
  }
  if (!pendingLaunch || speed >= maxLaunchSpeed - 0.1f) return false;

  // Direction comes from the current velocity, size from the peak, so the slowdown that triggers
  // the launch does not weaken it.
  Vector3 launch = v.normalized() * maxLaunchSpeed;
  pendingLaunch = false;
  const Vector3 forward = transform()->forward();
  const Vector3 flatV = Flat(v);
  // A throw within 60 degrees of the bird's heading gets an extra push forward and up. For a level
  // bird and a takeOffInitialSpeed of 2, that adds about 1.79 forward and 0.89 up. Other throws go
  // out as thrown.
  if (flatV.sqrMagnitude() > 0.0f && Vector3::Angle(forward, flatV) < 60.0f) {
    launch += Vector3(forward.x, 0.5f, forward.z).normalized() * takeOffInitialSpeed;
  }
  if (FlyToTarget* t = landedFlyTarget.Get()) t->skipTakeoffOnce = true;
  if (FlyingPetBrain* brain = Brain()) brain->OnHandLaunch(launch, flyTarget.Get());
  return true;
}

// Turns the body in one of two ways: an animated fixed turn of a set angle, or a smooth turn
// driven by angularVelocity. Without a goal, a quick-turning bird only works off the twist in its
// feet.
void LandedBehaviour::Turn(float dt) {
  engine::Transform* own = transform();
  const engine::Vector3 localUp = Vector3::up;

  // An animated fixed turn runs for its time and then snaps to its full angle.
  if (fixedTurnTimer.SetAndFinished()) {
    ReleasePettingBlocker();
    fixedTurnTimer.Clear();
    // Computed from the stored start rotation and not added up frame by frame, so the turn ends at
    // its exact angle at any frame rate.
    own->SetLocalRotation(fixedTurnStart * Quaternion::AngleAxis(fixedTurnAngle * fixedTurnDirection, localUp));
    fixedTurnDirection = 0.0f;
  } else if (fixedTurnTimer.IsSet()) {
    // With a turn time of 0.5 s and 0.2 s remaining the fraction is 0.6, so a 90 degree turn
    // stands at 54. A turn time of zero counts as complete and avoids a division by zero.
    const float fraction =
        fixedTurnTime > 0.0f ? std::clamp(1.0f - fixedTurnTimer.Remaining() / fixedTurnTime, 0.0f, 1.0f) : 1.0f;
    own->SetLocalRotation(fixedTurnStart *
                          Quaternion::AngleAxis(fixedTurnAngle * fraction * fixedTurnDirection, localUp));
  }
  const bool fixedRunning = fixedTurnTimer.IsSet();
  const bool quick = forceQuickTurn || useQuickTurn;

  engine::Transform* goal = turnToTarget.Get();
  // An inactive target is dropped unless its tag exempts it. This affects the body only: Look
  // still passes turnToTarget to the head.
  if (goal != nullptr &&
      ((!goal->gameObject()->activeInHierarchy() && !goal->gameObject()->CompareTag("IgnoreInactiveTurn")) ||
       !turnTargetAllowTurn || ignoreTurnTarget.SetAndNotFinished())) {
    goal = nullptr;
  }
  float limit = normalDesiredMaxAngle;
  // A usable target cancels the landing direction for good. Otherwise the landing direction is
  // followed with a tolerance of 1 degree in place of the normal limit.
  if (goal != nullptr) {
    initialTurnTo.Reset();
  } else if (engine::Transform* initial = initialTurnTo.Get()) {
    goal = initial;
    limit = 1.0f;
  }
  if (quick && !fixedRunning) limit = 1.0f;

  if (goal != nullptr && landTarget) {
    const float angle = YawTo(own->forward(), goal->position() - own->position());
    const float k = reorientTurning_ ? 3.0f : 1.0f;
    // Change of turn speed this frame. With maxTurnAccel 360 at 72 frames a second it is 5 degrees
    // per second, or 15 while reorienting for take-off.
    const float step = dt * k * maxTurnAccel;
    if (angle > limit) {
      angularVelocity += step;
      StartShuffle();
    } else if (angle < -limit) {
      angularVelocity -= step;
      StartShuffle();
    } else {
      angularVelocity = engine::Mathf::MoveTowards(angularVelocity, 0.0f, step);
      if (angularVelocity == 0.0f) initialTurnTo.Reset();
    }

    // Checked in the same call that finishes a turn, so turns can chain. With a threshold of 45
    // and a fixed angle of 90, a goal 170 degrees to the right has 80 left after the first turn,
    // and a second one starts at once.
    if (!fixedTurnTimer.IsSet() && allowFixedTurnTimer.UnsetOrFinished() &&
        externalAllowFixedTurnTimer.UnsetOrFinished()) {
      const char* trigger = nullptr;
      if (angle > fixedTurnAngleThreshold) {
        trigger = "fixedturnright";
        fixedTurnDirection = 1.0f;
      } else if (angle < -fixedTurnAngleThreshold) {
        trigger = "fixedturnleft";
        fixedTurnDirection = -1.0f;
      }
      if (trigger != nullptr) {
        if (engine::Animator* a = anim.Get()) a->SetTrigger(trigger);
        if (!pettingBlocked) {
          FlyingPetBrain::AddPettingBlocker(this);
          pettingBlocked = true;
        }
        fixedTurnTimer.Set(fixedTurnTime);
        fixedTurnStart = own->localRotation();
      }
    }

    if (UseQuickTurn()) {
      angularVelocity = std::clamp(angularVelocity, -maxTurnRate, maxTurnRate);
      const float turn = dt * angularVelocity;
      // The step would meet or pass the goal, for example 4 degrees of turn with 3 left. The bird
      // then faces the goal exactly and stops, where it would otherwise swing back and forth
      // across it.
      const bool reaches = angle == 0.0f || (engine::Mathf::Sign(turn) == engine::Mathf::Sign(angle) && turn != 0.0f &&
                                             std::abs(turn) >= std::abs(angle));
      if (reaches) {
        const Vector3 towards = Flat(goal->position() - own->position()).normalized();
        if (towards.sqrMagnitude() > 0.0f) own->SetRotation(Quaternion::LookRotation(towards, Vector3::up));
        angularVelocity = 0.0f;
        initialTurnTo.Reset();
      } else {
        own->Rotate(own->up(), turn, false);
      }
      // Levels the bird again, because rotating about its own up axis keeps any tilt it had.
      const Vector3 forward = Flat(own->forward()).normalized();
      if (forward.sqrMagnitude() > 0.0f) own->SetRotation(Quaternion::LookRotation(forward, Vector3::up));
      landTargetLandedRotation = landTarget->rotation();
    } else {
      // Without a quick turn only the fixed turn rotates the body here, so the speed built up
      // above is discarded and the shuffle flag is cleared.
      angularVelocity = 0.0f;
      shuffle_ = false;
    }
    return;
  }

  if (goal == nullptr && quick) {
    const PetLookAt* look = lookAt.Get();
    const float feetYaw = accumulatedFeetDelta.y;
    const float lookX = look != nullptr ? look->currentLookX : 0.0f;
    if (fixedRunning) {
      // The fixed turn sets the rotation from its stored start, so nothing else may turn the body
      // while it runs.
      angularVelocity = 0.0f;
    } else if (feetYaw != 0.0f && lookX != 0.0f && (feetYaw > 0.0f) == (lookX > 0.0f)) {
      const float dir = feetYaw > 0.0f ? 1.0f : -1.0f;
      angularVelocity = std::clamp(angularVelocity + dt * maxTurnAccel * dir, -maxTurnRate, maxTurnRate);
      float turn = dt * angularVelocity;
      // The body turns no further than the twist left in the feet, and the same amount leaves the
      // sum: with 10 degrees of twist, a 2 degree turn leaves 8.
      if (std::abs(turn) > std::abs(feetYaw)) turn = feetYaw;
      own->Rotate(Vector3::up, turn, false);
      accumulatedFeetDelta.y -= turn;
      if (const engine::Transform* perch = landTarget.Get()) landTargetLandedRotation = perch->rotation();
      SetAnimFloat("facingfeet", accumulatedFeetDelta.y / kShuffleAngle);
    } else {
      angularVelocity = 0.0f;
    }
    return;
  }
  angularVelocity = 0.0f;
}

void LandedBehaviour::Look() {
  // Idle look points change only while there is no turn target. The last one is kept and used
  // again when the target goes away.
  if (!turnToTarget && defaultLookSwitchTimer.UnsetOrFinished() && !defaultLookAtPoints.empty()) {
    const int count = static_cast<int>(defaultLookAtPoints.size());
    // The index must stay below count, so this relies on the integer Range leaving out its upper
    // bound.
    currentDefaultLookAt = defaultLookAtPoints[static_cast<size_t>(engine::Random::Range(0, count))];
    defaultLookSwitchTimer.Set(engine::Random::Range(defaultLookAtPointMinInterval, defaultLookAtPointMaxInterval));
  }
  if (PetLookAt* look = lookAt.Get()) look->currentLook = turnToTarget ? turnToTarget : currentDefaultLookAt;
}

// Sends the bird off when the player has moved too far from the perch. Nothing happens without an
// enabled follower, during a take-off, or before the player has spawned.
void LandedBehaviour::Leash() {
  FlyingPetBrain* brain = Brain();
  const FlyBehaviourBase* follower = brain_ ? brain_->flyTo.Get() : GetComponent<FlyBehaviourBase>();
  const FlyToTarget* perchTarget = landedFlyTarget.Get();
  if (brain == nullptr || follower == nullptr || !follower->enabled() || follower->TakingOff() ||
      perchTarget == nullptr) {
    return;
  }
  const IVRModeManager* vr = IVRModeManager::instance();
  const engine::Transform* head = vr != nullptr ? vr->ActiveConfig().head.Get() : nullptr;
  if (head == nullptr || !PlayerSpawning::SpawnSucceeded()) return;
  // Height is ignored: a perch 30 m up and 5 m to the side counts as 5 m away. Exactly at the
  // leash distance the bird stays.
  if (Flat(transform()->position() - head->position()).magnitude() <= perchTarget->landedLeashDist) return;
  const BirdPickupableObject* held = brain->HeldObject();
  FlyToTarget* hand =
      FlyingPetBrain::hooks.leftHandLandingTarget != nullptr ? FlyingPetBrain::hooks.leftHandLandingTarget() : nullptr;
  // A bird holding something fetchable brings it to the hand if the option is on and a hand target
  // exists. In every other case it is asked to circle over the player.
  if (held != nullptr && held->autoFetchable && Options::GetOption(Options::AUTOFETCH) > 0 && hand != nullptr) {
    brain->ForceFlyToHandNoAnim(hand);
  } else {
    brain->RequestCircleOver(head->position(), false);
  }
}

}  // namespace game
