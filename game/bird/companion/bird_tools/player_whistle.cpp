/*
 * Turns hand and gamepad input into orders for the companion bird: fly to the hand, go to an aimed
 * target or circle over a point. Update handles launch, aiming, calls and commands before it picks
 * a target, so a command acts on the target picked in an earlier frame. PickTarget stores the
 * target, the line's end and the pointed direction, and LateUpdate draws the line from them.
 * Interest and look adhesion are registered with other classes while aiming, so both the end of
 * aiming and OnDisable must take them back.
 */
#include "game/bird/companion/bird_tools/player_whistle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/bird/companion/bird_tools/player_whistle_face_trigger.h"
#include "game/bird/companion/bird_tools/whistle_target_base.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/bird_pickup_object_area.h"
#include "game/bird/flight/targets/drop_target_hand.h"
#include "game/bird/flight/targets/fly_to_target_item.h"
#include "game/core/options/options.h"
#include "game/core/timers/time_manager.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/teleport/gamepad_look.h"
#include "game/ui/hud/eye_cursor.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

namespace {

bool GamepadMode() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->GamepadMode();
}

// The right hand's bird-interaction button, which offers an item in gamepad mode.
bool RightHandBirdInteract() {
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  const HandHandlerBase* handler = right != nullptr ? right->handHandler() : nullptr;
  return handler != nullptr && handler->BirdInteract();
}

// Quadratic curve by repeated interpolation: t = 0 gives p0, t = 1 gives p2, and p1 only pulls. At
// t = 0.5 the weights are 0.25, 0.5 and 0.25.
engine::Vector3 Bezier3(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2, float t) {
  return engine::Vector3::Lerp(engine::Vector3::Lerp(p0, p1, t), engine::Vector3::Lerp(p1, p2, t), t);
}

}  // namespace

void PlayerWhistle::Describe(engine::TypeBuilder<PlayerWhistle>& t) {
  t.Field("nearFace", &PlayerWhistle::nearFace);
  t.Field("handLandingTarget", &PlayerWhistle::handLandingTarget);
  t.Field("handPrelandTarget", &PlayerWhistle::handPrelandTarget);
  t.Field("grabHand", &PlayerWhistle::grabHand);
  t.Field("thisGrabHand", &PlayerWhistle::thisGrabHand);
  t.Field("nonGroundTargetMaterial", &PlayerWhistle::nonGroundTargetMaterial);
  t.Field("whistleTargetFuzzySelectAngle", &PlayerWhistle::whistleTargetFuzzySelectAngle);
  t.Field("whistleTargetFuzzyDeselectAngle", &PlayerWhistle::whistleTargetFuzzyDeselectAngle);
  t.Field("fuzzyBlockingLayers", &PlayerWhistle::fuzzyBlockingLayers);
  t.Field("lineMinWidthScale", &PlayerWhistle::lineMinWidthScale);
  t.Field("hand", &PlayerWhistle::hand);
  t.Field("whistleSoundMA", &PlayerWhistle::whistleSoundMA);
  t.Field("otherHand", &PlayerWhistle::otherHand);
  t.Field("isLeft", &PlayerWhistle::isLeft);
  t.Method("SetCallRequiredCount", &PlayerWhistle::SetCallRequiredCount);
  t.Method("ResetExtraWhistleCount", &PlayerWhistle::ResetExtraWhistleCount);
  t.Method("SuppressWhistleCount", &PlayerWhistle::SuppressWhistleCount);
}

void PlayerWhistle::Awake() {
  // Unlike the other tools the whistle keeps its object on: it works whichever tool runs.
  SetUpPointer();
  allowWhistleCountTime = 0.0f;
  whistleBlockers = std::vector<const void*>();
  // DrawLine overwrites the line's start width, so the first one is kept here; scaling the current
  // width would shrink it further with each draw.
  if (const engine::LineRenderer* line = lineRenderer()) lineInitialStartWidth = line->startWidth();
  // The negated test catches NaN along with zero and negatives. DrawLine divides by 1 - cos of
  // this angle, which is 0 at 0 degrees.
  if (!(whistleTargetFuzzyDeselectAngle > 0.0f)) {
    engine::Debug::LogError(fmt::format("PlayerWhistle: '{}' has whistleTargetFuzzyDeselectAngle {}; the pointer "
                                        "line is not thinned towards fuzzily picked targets",
                                        name(), whistleTargetFuzzyDeselectAngle),
                            this);
    thinLine_ = false;
  }
  if (isLeft) left = this;
}

void PlayerWhistle::OnDisable() {
  DropAdhesion();
  FlyingPetBrain::RemoveInterestObject(this);
}

bool PlayerWhistle::unlocked() { return PlayerInventory::instance().IsUnlocked(PlayerInventory::WHISTLE); }

bool PlayerWhistle::pointerUnlocked() {
  return PlayerInventory::instance().IsUnlocked(PlayerInventory::POINTERWHISTLE);
}

// True only with otherHand set, which lets activeHand and startTransform use it without a null
// check.
bool PlayerWhistle::UseSwappedHands() const {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->CanSwapLocomotion() && otherHand &&
         Options::GetOption(Options::VR_SWAP_POINTER_AND_LOCOMOTION_HANDS) == 1;
}

PlayerToolHand* PlayerWhistle::activeHand() const { return UseSwappedHands() ? otherHand.Get() : myHand(); }

engine::Transform* PlayerWhistle::startTransform() const {
  return UseSwappedHands() ? otherHand->Component::transform() : Component::transform();
}

// Aims from the hand in motion mode, or without a camera or manager, and otherwise from the
// camera. The drawn line starts at startTransform either way.
engine::Transform* PlayerWhistle::sourceTransform() {
  const VRModeManager* manager = VRModeManager::instance();
  engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr || manager == nullptr || manager->MotionMode()) return startTransform();
  return cam->transform();
}

bool PlayerWhistle::FlyToHandReady() const {
  const HandHandlerBase* handler = OwnHandler();
  return nearFace || handler == nullptr || !handler->IsMotionControls();
}

engine::Transform* PlayerWhistle::transform() const {
  engine::GameObject* end = LineEnd();
  return end != nullptr ? end->transform() : Component::transform();
}

WhistleTargetBase* PlayerWhistle::CurrentWhistleTarget() const { return currentWhistleTarget.Get(); }

HandHandlerBase* PlayerWhistle::OwnHandler() const {
  const PlayerToolHand* h = myHand();
  return h != nullptr ? h->handHandler() : nullptr;
}

HandHandlerBase* PlayerWhistle::ActiveHandler() const {
  const PlayerToolHand* h = activeHand();
  return h != nullptr ? h->handHandler() : nullptr;
}

void PlayerWhistle::SetGloveWhistle(bool on) {
  if (HandAnimator* glove = hand.Get()) glove->SetWhistle(on);
}

void PlayerWhistle::PlayWhistle() {
  if (whistleSoundMA.empty()) return;
  platform::audio_middleware::SonavixAudio::PlaySound3DAtVector3AndForget(whistleSoundMA,
                                                                          Component::transform()->position(), 1.0f);
}

void PlayerWhistle::SuppressWhistleCount(float duration) {
  // The latest call wins even if it ends sooner: 5 seconds asked at time 10, then 1 second at time
  // 11, allows counting again from 12 and not 15.
  allowWhistleCountTime = engine::Time::timeSinceLevelLoad() + duration;
}

void PlayerWhistle::InternalOnWhistleBlow() {
  if (engine::Time::timeSinceLevelLoad() >= allowWhistleCountTime) ++extraWhistleCount;
  OnWhistleBlow.Invoke();
}

void PlayerWhistle::LeaveFace() {
  nearFace = false;
  // In gamepad mode RequestFlyToHand sets the glove's whistle, not the face trigger, so leaving
  // the face does not clear it.
  if (!GamepadMode()) SetGloveWhistle(false);
}

void PlayerWhistle::DropAdhesion() {
  if (!applyingAdhesion) return;
  GamepadLook::RemoveAdhesionObject(this);
  applyingAdhesion = false;
}

void PlayerWhistle::Update() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  // Read once before Launch, so a bird launched in this frame still counts as on the hand and
  // cannot be called back in the same frame.
  const bool onHand = bird != nullptr && bird->LandedOnHand();
  Launch(onHand);
  Aim();
  CallOrCommand(onHand);
  UpdatePointer();
  if (LineOn()) PickTarget();
  if (!currentWhistleTarget) DropAdhesion();
  // The trigger reports only entering and leaving, so a hand that stays at the face while the bird
  // lands on it has to be cleared here.
  if (nearFace && (onHand || !unlocked())) LeaveFace();
}

void PlayerWhistle::Launch(bool onHand) {
  if (!onHand) return;
  const HandHandlerBase* handler = ActiveHandler();
  if (handler == nullptr || !handler->LaunchBirdDown()) return;
  engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr || TimeManager::instance().timeScale() == 0.0f || PlayerInventoryUI::IsRootOpen()) return;
  engine::Vector3 launch = cam->transform()->forward();
  // Looking up or down shortens the vector, which is not normalised: 60 degrees down leaves a
  // length of 0.5.
  launch.y = 0.0f;
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->OnHandLaunch(launch, nullptr);
}

void PlayerWhistle::Aim() {
  const HandHandlerBase* handler = ActiveHandler();
  const bool wanted = !nearFace && handler != nullptr && (handler->CommandBird() || handler->CommandBirdPreview()) &&
                      !Blocked() && pointerUnlocked();
  if (wanted) {
    // LineOn still holds the last frame's state here, so OnWhistleAim fires once per aim;
    // TurnOnLine has to come after this test.
    if (!LineOn()) {
      OnWhistleAim.Invoke();
      isAiming = true;
    }
    EyeCursor::visible = true;
    TurnOnLine();
    // Repeated on each aiming frame, so a bird that appears after aiming began still gets the
    // interest object.
    if (FlyingPetBrain::pet) FlyingPetBrain::AddInterestObject(this);
    return;
  }
  if (LineOn()) {
    OnWhistleAimStop.Invoke();
    isAiming = false;
    // The target is told but not cleared here, so CallOrCommand can still use it when the release
    // that ended aiming is also the command.
    if (WhistleTargetBase* selected = currentWhistleTarget.Get()) selected->OnWhistleAimAway();
  }
  TurnOffLine();
  DropAdhesion();
  FlyingPetBrain::RemoveInterestObject(this);
}

void PlayerWhistle::CallOrCommand(bool onHand) {
  const HandHandlerBase* own = OwnHandler();
  // A plain call needs FlyToHandReady and a forced one does not. Both come from this whistle's own
  // hand, even when pointing is swapped to the other.
  const bool callPressed = own != nullptr && ((FlyToHandReady() && own->CallBirdDown()) || own->CallBirdForcedDown());
  if (callPressed && !onHand && !Blocked() && unlocked()) {
    // A negative count holds the bird back: at -2, two calls only sound the whistle and raise it
    // to 0, and the third sends the bird.
    if (callRequiredCount < 0) {
      ++callRequiredCount;
    } else {
      WhistleTargetBase::ClearCurrentWhistleTarget();
      RequestFlyToHand();
    }
    InternalOnWhistleBlow();
    PlayWhistle();
    return;
  }

  const HandHandlerBase* active = ActiveHandler();
  if (nearFace || active == nullptr || !active->CommandBirdUp() || Blocked() || !pointerUnlocked()) return;
  // While calls are still owed, a command only sounds the whistle and does not raise
  // callRequiredCount.
  if (callRequiredCount < 0) {
    PlayWhistle();
  } else if (WhistleTargetBase* selected = currentWhistleTarget.Get()) {
    selected->OnWhistleBlow();
    // A command uses the target up, so the next one needs a new pick.
    currentWhistleTarget.Reset();
  } else if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) {
    WhistleTargetBase::ClearCurrentWhistleTarget();
    engine::RaycastHit hit;
    if (GetCurrentHit(hit)) bird->RequestCircleOver(hit.point, false);
  }
  InternalOnWhistleBlow();
}

bool PlayerWhistle::LineOfSight(const engine::Vector3& source, const engine::Vector3& v,
                                const WhistleTargetBase* target) {
  ++lineOfSightRays;
  engine::RaycastHit hit;
  const float length = v.magnitude();
  // The ray ends at the target, so nothing behind it can block. The floor on the divisor avoids
  // dividing by zero for a target at the source.
  if (!engine::Physics::Raycast(source, v / std::max(length, 1e-6f), hit, length, fuzzyBlockingLayers)) return true;
  const engine::Collider* collider = hit.collider();
  // Hitting the target itself is a clear view. Objects are compared directly, so a collider on a
  // child of the target blocks.
  return collider != nullptr && collider->gameObject() == target->gameObject();
}

// A valid target under the pointer ray wins outright; failing that, the visible one at the
// smallest angle within range is taken. Targets and listeners are told only when the choice
// changes.
void PlayerWhistle::PickTarget() {
  WhistleTargetBase* previous = currentWhistleTarget.Get();
  WhistleTargetBase* selected = nullptr;
  engine::Transform* source = sourceTransform();
  const engine::Vector3 sourcePos = source->position();
  const engine::Vector3 forward = source->forward();
  endPos = sourcePos + forward * maxRange;
  isRaycastTargetHit = false;

  engine::RaycastHit hit;
  if (GetCurrentHit(hit)) {
    WhistleTargetBase* hitTarget = currentHitTransform->GetComponent<WhistleTargetBase>();
    if (hitTarget != nullptr && hitTarget->IsValidTarget()) {
      selected = hitTarget;
      endPos = hit.point;
      isRaycastTargetHit = true;
    }
  }
  // Taken before a fuzzy pick moves endPos, so it keeps the pointed direction and DrawLine can
  // bend the line from it. It is measured from startTransform because the ray may start at the
  // camera.
  currentForward = (endPos - startTransform()->position()).normalized();

  if (selected == nullptr) {
    float best = std::numeric_limits<float>::infinity();
    bool keep = false;
    // The previous target may drift past the select angle, which stops flicker at the edge: with
    // 10 and 15 degrees, one held at 12 stays unless another in clear view lies within 10.
    const float keepAngle = std::max(whistleTargetFuzzySelectAngle, whistleTargetFuzzyDeselectAngle);
    for (const engine::Ref<WhistleTargetBase>& entry : WhistleTargetBase::allWhistleTargets) {
      WhistleTargetBase* candidate = entry.Get();
      if (candidate == nullptr || !candidate->IsValidTarget()) continue;
      const engine::Vector3 v = candidate->position() - sourcePos;
      if (v.magnitude() > maxRange) continue;
      const float angle = engine::Vector3::Angle(v, forward);
      if (candidate == previous && angle < keepAngle) {
        if (!LineOfSight(sourcePos, v, candidate)) continue;
        keep = true;
      }
      // Angles are tested first so that a ray is spent only on a candidate that can still win. On
      // equal angles the later one wins.
      if (angle > best || angle > whistleTargetFuzzySelectAngle) continue;
      if (LineOfSight(sourcePos, v, candidate)) {
        selected = candidate;
        best = angle;
      }
    }
    if (keep && selected == nullptr) selected = previous;
  }

  // Stored before the events fire, so a listener that reads CurrentWhistleTarget gets the new one.
  currentWhistleTarget = selected;
  if (selected != previous) {
    OnWhistleTarget.Invoke(selected);
    if (selected != nullptr) selected->OnWhistleAimAt();
    if (previous != nullptr) previous->OnWhistleAimAway();
  }
  if (selected != nullptr) {
    endPos = selected->position();
    engine::LineRenderer* line = lineRenderer();
    if (line != nullptr && nonGroundTargetMaterial) line->SetSharedMaterial(nonGroundTargetMaterial.Get());
    if (!applyingAdhesion) {
      GamepadLook::AddAdhesionObject(this);
      applyingAdhesion = true;
    }
  }
}

void PlayerWhistle::LateUpdate() { DrawLine(); }

void PlayerWhistle::DrawLine() {
  engine::LineRenderer* line = lineRenderer();
  if (line == nullptr || !line->enabled()) return;
  const engine::Vector3 a = startTransform()->position();
  const engine::Vector3 b = endPos;
  const engine::Vector3 d = b - a;
  const float length = d.magnitude();
  // About three points per unit: a length of 4 asks for 13, capped at MAXPOINTS, and 0.2 gives 1,
  // raised to 2. At least 2 are needed for both ends and the division by n - 1.
  const int n = std::clamp(static_cast<int>(3.0f * length + 1.0f), 2, MAXPOINTS);
  // Half the length along the pointed direction, so the line leaves the hand the way it points and
  // then curves to its end.
  const engine::Vector3 control = a + currentForward.normalized() * (length * 0.5f);
  points[0] = a;
  for (int i = 1; i < n - 1; ++i) {
    points[static_cast<size_t>(i)] = Bezier3(a, control, b, static_cast<float>(i) / static_cast<float>(n - 1));
  }
  points[static_cast<size_t>(n - 1)] = b;
  pointCount = n;

  float width = lineInitialStartWidth;
  if (!isRaycastTargetHit && thinLine_) {
    // Both values are 1 - cos of an angle, so t grows from 0 straight ahead to 1 at the deselect
    // angle. At 60 degrees full is 0.5, and a bend of 0.25 gives t = 0.5, halfway down to
    // lineMinWidthScale.
    const float bend = 1.0f - engine::Vector3::Dot(currentForward, d.normalized());
    const float full = 1.0f - std::cos(whistleTargetFuzzyDeselectAngle * engine::Mathf::Deg2Rad);
    const float t = engine::Mathf::Clamp01(bend / full);
    width *= engine::Mathf::Lerp(1.0f, lineMinWidthScale, t);
  }
  line->SetStartWidth(width);
  line->SetUseWorldSpace(true);
  line->SetPositionCount(n);
  // The span stops at n, which leaves out points that a longer line left in the array.
  line->SetPositions(std::span<const engine::Vector3>(points.data(), static_cast<size_t>(n)));
}

void PlayerWhistle::RequestFlyToHand() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  const bool gamepad = GamepadMode();
  if (gamepad) SetGloveWhistle(true);

  PlayerGrabObject* grab = grabHand.Get();
  const BirdPickupObjectArea* area = BirdPickupObjectArea::instance.Get();
  const bool gamepadOffer = gamepad && RightHandBirdInteract();

  // An item held up in the other hand.
  if (PlayerPickupableObject* item = grab != nullptr ? grab->HeldPickup() : nullptr;
      item != nullptr && !item->blockHandRaise && item->GetComponent<PeckTarget>() != nullptr &&
      ((area != nullptr && area->InArea(item->Component::transform()->position())) || gamepadOffer)) {
    // An item that already has the component keeps its own radius, height and tolerance; only
    // circle and requestedInHand are set at each offer.
    FlyToTargetItem* target = item->GetComponent<FlyToTargetItem>();
    if (target == nullptr) {
      target = item->gameObject()->AddComponent<FlyToTargetItem>();
      target->circleRadius = 8.0f;
      target->extraTargetHeight = 10.0f;
      target->reachTolerance = 0.1f;
    }
    target->circle = false;
    target->requestedInHand = true;
    bird->RequestFlyToTarget(target, false);
    return;
  }

  // The bird brings what it carries to the hand.
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  const BirdPickupableObject* carried = bird->HeldObject();
  const DropTargetHand* drop = DropTargetHand::instance.Get();
  // Needs grabHand empty, the right hand on its grab tool and a droppable load; the cast gives
  // null for another tool or none.
  if (grab != nullptr && !grab->HeldObject && right != nullptr &&
      dynamic_cast<PlayerGrabObject*>(right->CurrentTool()) != nullptr && carried != nullptr &&
      carried->GetComponent<BirdDroppableObject>() != nullptr && drop != nullptr && drop->FlyTarget() != nullptr &&
      ((area != nullptr && area->InArea(drop->FlyTarget()->Component::transform()->position())) || gamepadOffer)) {
    bird->RequestFlyToTarget(drop->FlyTarget(), false);
    return;
  }

  // The glove straight away, or the pre-landing point in front of the player first.
  FlyToTarget* landing = handLandingTarget.Get();
  FlyToTarget* preland = handPrelandTarget.Get();
  FlyToTarget* chosen = landing;
  // With either target missing, the landing target goes to the bird as it is, null included.
  if (landing != nullptr && preland != nullptr) {
    const FlyBehaviourBase* follower = bird->flyTo.Get();
    const auto* path = dynamic_cast<const FlyTo*>(follower);
    // Without a FlyTo follower stats stays null, the sphere cast is skipped and the pre-landing
    // point is chosen.
    const FlyStats* stats = path != nullptr ? path->Stats() : nullptr;
    const bool flyingToGlove = follower != nullptr && follower->FollowTarget() == landing;
    const bool wobbling = stats != nullptr && stats->WobbleChangeTime > 0.0f;
    bool blocked = false;
    if (!flyingToGlove && !wobbling && stats != nullptr) {
      const engine::Vector3 from = landing->Component::transform()->position();
      const engine::Vector3 v = preland->Component::transform()->position() - from;
      engine::RaycastHit hit;
      // Sweeps from the glove to the pre-landing point; an obstacle between them sends the bird to
      // the glove directly.
      blocked = engine::Physics::SphereCast(from, stats->obstacleCastRadius, v.normalized(), hit, v.magnitude(),
                                            stats->obstacleLayers, engine::QueryTriggerInteraction::Ignore);
    }
    if (!flyingToGlove && !wobbling && !blocked) chosen = preland;
  }
  bird->RequestFlyToHand(chosen);
}

void PlayerWhistle::OnTriggerEnter(engine::Collider* other) {
  if (other == nullptr || other->GetComponent<PlayerWhistleFaceTrigger>() == nullptr) return;
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr || GamepadMode() || !unlocked()) return;
  // A bird already perched on this landing target has no need of a call, so nearFace stays off.
  const engine::Transform* perch = bird->LandedAt();
  if (perch != nullptr && handLandingTarget && perch == handLandingTarget->Component::transform()) return;
  nearFace = true;
  SetGloveWhistle(true);
  const HandHandlerBase* own = OwnHandler();
  const PlayerGrabObject* grab = thisGrabHand.Get();
  // Reads CallBird and not CallBirdDown: a button pressed before the hand reached the face was
  // passed over by CallOrCommand, and takes effect on arrival.
  if (own != nullptr && own->CallBird() && !Blocked() && !bird->LandedOnHand() &&
      (grab == nullptr || !grab->HeldObject)) {
    WhistleTargetBase::ClearCurrentWhistleTarget();
    RequestFlyToHand();
    InternalOnWhistleBlow();
    PlayWhistle();
  }
}

void PlayerWhistle::OnTriggerExit(engine::Collider* other) {
  // Other colliders leaving the trigger must not end the near-face state.
  if (other != nullptr && other->GetComponent<PlayerWhistleFaceTrigger>() != nullptr) LeaveFace();
}

}  // namespace game
