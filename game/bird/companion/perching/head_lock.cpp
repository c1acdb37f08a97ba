/*
 * Each frame this code decides whether the bird's head may be held at a point that moves with the
 * player's eyes, and turns the answer into four animator blends. `Update` only registers
 * `PreLateUpdate`, which does the work: it places the body, checks the landing, interest, area and
 * angle conditions, then advances `lockState`. Failed lock conditions go to `Release`, while a
 * completed lock goes to `SetHeadPosition`. The lock point is stored as an offset from the eye
 * point, so it has to be rebuilt from that offset before use. The gamepad mode shares this step
 * and pairs everything it switches on with a matching switch-off.
 */
#include "game/bird/companion/perching/head_lock.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/perching/head_lock_area.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/player/teleport/player_teleport.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

using engine::Vector3;

void HeadLock::Describe(engine::TypeBuilder<HeadLock>& t) {
  t.Field("transitionSpeed", &HeadLock::transitionSpeed);
  t.Field("maneuvers", &HeadLock::maneuvers);
  t.Field("stickyTime", &HeadLock::stickyTime);
  t.Field("brain", &HeadLock::brain);
  t.Field("strokePet", &HeadLock::strokePet);
  t.Field("anim", &HeadLock::anim);
  t.Field("timeToLock", &HeadLock::timeToLock);
  t.Field("maxRotationSpeed", &HeadLock::maxRotationSpeed);
  t.Field("maxBirdBodyStartAngle", &HeadLock::maxBirdBodyStartAngle);
  t.Field("birdBodyBreakAngle", &HeadLock::birdBodyBreakAngle);
  t.Field("gamepadLookAtTarget", &HeadLock::gamepadLookAtTarget);
  t.Field("mouthSocket", &HeadLock::mouthSocket);
  t.Field("centerSocket", &HeadLock::centerSocket);
  t.Field("overrideHeadTarget", &HeadLock::overrideHeadTarget);
  t.Field("shouldPointAtEye", &HeadLock::shouldPointAtEye);
}

void HeadLock::Awake() {
  // The head rig sits under the bird: what is not authored comes from the bird itself.
  if (!brain) brain = GetComponentInParent<FlyingPetBrain>();
  if (!maneuvers) maneuvers = GetComponentInParent<FlyManeuversBase>();
  // The brain has to be resolved first, because the animator and the stroke component are taken
  // from it when they are not authored.
  if (FlyingPetBrain* b = brain.Get()) {
    if (!anim) anim = b->animator;
    if (!strokePet) strokePet = b->strokePet;
  }
  if (!centerSocket) {
    engine::Debug::LogError(
        fmt::format("HeadLock on '{}': centerSocket is not set; the head is only turned, never held in place",
                    gameObject()->name()),
        this);
  }
}

void HeadLock::Update() {
  // A valid handle means the step is already registered. Until an `Updater` exists this tries
  // again every frame, and after a disable the invalidated handle lets it register afresh.
  if (preLateUpdateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance())
    preLateUpdateHandle = updater->AddPreLateUpdate([this] { PreLateUpdate(); });
}

void HeadLock::OnDisable() {
  if (preLateUpdateHandle.IsValid()) {
    // The registered lambda captures `this`, so it must leave the updater's list before the
    // component goes away.
    if (Updater* updater = Updater::instance()) updater->RemovePreLateUpdate(preLateUpdateHandle);
    preLateUpdateHandle.Invalidate();
  }
  // `ClearGamepadHeadlock` also removes the interest object, so the other branch has only that
  // left to do.
  if (gamepadHeadlock) {
    ClearGamepadHeadlock();
  } else {
    FlyingPetBrain::RemoveInterestObject(this);
  }
}

// This is the target the bird looks at, not the head's own transform. It hides the component's
// method of the same name, which is why code in this class writes `Component::transform()` when it
// means the head.
engine::Transform* HeadLock::transform() const {
  if (gamepadHeadlock) return gamepadLookAtTarget.Get();
  if (engine::Camera* cam = engine::Camera::main()) return cam->transform();
  if (VRModeManager* vr = VRModeManager::instance()) return vr->ActiveConfig().head.Get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Blends

void HeadLock::WriteFloat(const char* name, float value) {
  if (engine::Animator* a = anim.Get()) a->SetFloat(name, value);
}

void HeadLock::SetHeadlockBool(bool on) {
  if (engine::Animator* a = anim.Get()) a->SetBool("headlock", on);
}

// Storing the clamped value matters to `Release`, which fades from the stored blends and so never
// starts beyond 1.
void HeadLock::HeadLR(float value) {
  if (value > 1.0f || value < -1.0f) updateLockPoint = true;
  animLRValue = std::clamp(value, -1.0f, 1.0f);
  WriteFloat("hlocLR", value);
}

void HeadLock::HeadUD(float value) {
  if (value > 1.0f || value < -1.0f) updateLockPoint = true;
  animUDValue = std::clamp(value, -1.0f, 1.0f);
  WriteFloat("hlocUD", value);
}

void HeadLock::HeadFB(float value) {
  if (value > 1.0f || value < -1.0f) updateLockPoint = true;
  animFBValue = std::clamp(value, -1.0f, 1.0f);
  WriteFloat("hlocFB", value);
}

void HeadLock::HeadTurn(float value) {
  animTurnValue = std::clamp(value, -1.0f, 1.0f);
  WriteFloat("hlocturnLR", value);
}

// Position is solved in the local space of `centerSocket`, whose axes differ from the blend names:
// y drives forward-back, negated x up-down, negated z left-right. A local offset of (-0.06, 0.03,
// 0) gives up-down 0.5, forward-back 0.25 and left-right 0. Without the socket only the turn below
// is applied.
void HeadLock::SetHeadPosition(Vector3 h) {
  if (const engine::Transform* target = overrideHeadTarget.Get()) h = target->position();
  if (const engine::Transform* center = centerSocket.Get()) {
    const Vector3 l = center->InverseTransformPoint(h);
    HeadFB(l.y / HeadPositionRange);
    HeadUD(-l.x / HeadPositionRange);
    HeadLR(-l.z / HeadPositionRange);
  }
  const engine::Transform* eye = EyePoint();
  if (!shouldPointAtEye || eye == nullptr) return;
  const engine::Transform* self = Component::transform();
  // Both directions are flattened to the horizontal plane, so a height difference between eye and
  // head does not add to the turn. The head's up axis serves as its facing direction here, and its
  // negated forward axis as the positive side.
  Vector3 to = eye->position() - h;
  to.y = 0.0f;
  to = to.normalized();
  Vector3 from = self->up();
  from.y = 0.0f;
  from = from.normalized();
  Vector3 side = -self->forward();
  side.y = 0.0f;
  float desired = Vector3::Angle(from, to);
  // `Angle` has no sign, so the side axis decides which way to turn.
  if (Vector3::Dot(to, side) < 0.0f) desired = -desired;
  desired = std::clamp(desired, -HeadTurnRange, HeadTurnRange);
  const float current = animTurnValue * HeadTurnRange;
  const float maxStep = engine::Time::deltaTime() * maxRotationSpeed;
  // The turn is limited in speed, starting from the blend stored last time. At 180 degrees per
  // second and a 0.01 s frame, the step is 1.8 degrees, or 0.03 of blend. Once the remainder is
  // smaller than the step, the desired angle is used directly, so it cannot overshoot.
  if (maxStep <= std::fabs(desired - current)) desired = current + (desired > current ? maxStep : -maxStep);
  HeadTurn(desired / HeadTurnRange);
}

// ---------------------------------------------------------------------------------------
// Lock point and conditions

engine::Transform* HeadLock::EyePoint() const {
  const HeadLockArea* area = HeadLockArea::instance.Get();
  return area != nullptr ? area->EyePoint() : nullptr;
}

// The offset is a plain world-space difference, so the lock point follows the eye point's movement
// but not its rotation. `CalculateLockPointFromRelative` must use the same zero fallback, or the
// two would not cancel out when there is no eye point.
void HeadLock::SetLockPointRelative() {
  const engine::Transform* eye = EyePoint();
  lockPointRelative = currentLockPoint - (eye != nullptr ? eye->position() : Vector3::zero);
}

void HeadLock::CalculateLockPointFromRelative() {
  const engine::Transform* eye = EyePoint();
  currentLockPoint = (eye != nullptr ? eye->position() : Vector3::zero) + lockPointRelative;
}

void HeadLock::ReanchorAtHead() {
  currentLockPoint = Component::transform()->position();
  SetLockPointRelative();
}

bool HeadLock::CheckValidBodyAngle(float maxAngle) const {
  const engine::Transform* eye = EyePoint();
  // Without an eye point the angle counts as invalid, so no lock can start or continue.
  if (eye == nullptr) return false;
  const FlyingPetBrain* b = brain.Get();
  const engine::Transform* body = b != nullptr ? b->transform() : Component::transform();
  return Vector3::Angle(eye->position() - Component::transform()->position(), body->forward()) <= maxAngle;
}

bool HeadLock::StrokeToolInRightHand() const {
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  const PlayerHandTool* tool = right != nullptr ? right->CurrentTool() : nullptr;
  return tool != nullptr && tool->IsA(PlayerStrokeTool::StaticType());
}

bool HeadLock::BeakEmpty() const {
  const FlyingPetBrain* b = brain.Get();
  // A missing brain counts as an empty beak, whereas `PerchedOnHand` treats it as not perched.
  return b == nullptr || b->HeldObject() == nullptr;
}

bool HeadLock::PerchedOnHand() const {
  const FlyingPetBrain* b = brain.Get();
  return b != nullptr && b->LandedOnHand();
}

// ---------------------------------------------------------------------------------------
// Gamepad head lock

void HeadLock::StartGamepadHeadlock() {
  // The flag is set before the interest is added, because `Priority()` and `transform()` both
  // depend on it. Whatever is switched on below must be undone in `ClearGamepadHeadlock`.
  gamepadHeadlock = true;
  FlyingPetBrain::AddInterestObject(this);
  if (FlyingPetBrain* b = brain.Get()) {
    if (IPerch* perch = b->Perch()) perch->SetUseQuickTurn(true);
  }
  if (engine::Animator* a = anim.Get()) a->SetBool("gamepadheadlock", true);
  if (PlayerToolHand* right = PlayerToolHand::rightHand.Get()) {
    if (HandAnimator* glove = right->handAnim.Get()) glove->gamepadHeadlock = true;
  }
  PlayerTeleport::AddFullyImmobilizingObject(this);
  FlyingPetBrain::AddPettingBlocker(this);
}

void HeadLock::ClearGamepadHeadlock() {
  FlyingPetBrain::RemovePettingBlocker(this);
  gamepadHeadlock = false;
  if (engine::Animator* a = anim.Get()) a->SetBool("gamepadheadlock", false);
  if (PlayerToolHand* right = PlayerToolHand::rightHand.Get()) {
    if (HandAnimator* glove = right->handAnim.Get()) glove->gamepadHeadlock = false;
  }
  PlayerTeleport::RemoveImmobilizingObject(this);
  FlyingPetBrain::RemoveInterestObject(this);
  if (FlyingPetBrain* b = brain.Get()) {
    if (IPerch* perch = b->Perch()) perch->SetUseQuickTurn(false);
  }
}

// ---------------------------------------------------------------------------------------
// The pre-late step

void HeadLock::Release(float now) {
  // `stickStartTime` is the time of the last locked frame, so the fade runs only within
  // `stickyTime` of it. A transition that never reached `Locked` is normally cut straight to rest.
  if (now < stickStartTime + stickyTime) {
    lockState = LockState::TransitionOut;
    // The three position blends fade as one vector, so they reach zero together. At a speed of 1
    // per second, a vector of length 0.3 is gone after about 0.3 s, inside the default 0.5 s
    // window.
    const Vector3 blends(animLRValue, animUDValue, animFBValue);
    const float step = engine::Time::deltaTime() * transitionSpeed;
    if (blends.magnitude() <= step) {
      HeadLR(0.0f);
      HeadUD(0.0f);
      HeadFB(0.0f);
      // This closes the sticky window early, so the next call takes the path below and ends the
      // state.
      stickStartTime = -100.0f;
    } else {
      const Vector3 faded = Vector3::MoveTowards(blends, Vector3::zero, step);
      HeadLR(faded.x);
      HeadUD(faded.y);
      HeadFB(faded.z);
    }
    return;
  }
  // The turn blend is left alone, and the next lock turns on from its stored value.
  HeadLR(0.0f);
  HeadUD(0.0f);
  HeadFB(0.0f);
  lockState = LockState::None;
  SetHeadlockBool(false);
}

void HeadLock::PreLateUpdate() {
  FlyingPetBrain* b = brain.Get();
  LandedBehaviour* landed = b != nullptr ? dynamic_cast<LandedBehaviour*>(b->landedBehaviour.Get()) : nullptr;
  VRModeManager* vr = VRModeManager::instance();

  // The body is placed before the head is fixed.
  if (lockState != LockState::None) {
    if (!gamepadHeadlock && !ExtraUpdate.Empty()) {
      ExtraUpdate.Invoke();
    } else if (vr != nullptr && vr->MotionMode() && landed != nullptr && PerchedOnHand()) {
      landed->UpdateNow();
    }
  }

  engine::Transform* self = Component::transform();
  // Taking the grandparent's rotation discards the turns of the parent and of this transform. It
  // has to happen before `SetHeadPosition` reads the head's axes.
  if (const engine::Transform* parent = self->parent()) {
    if (const engine::Transform* grandparent = parent->parent()) self->SetRotation(grandparent->rotation());
  }

  const engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  if (!lockArea) {
    if (HeadLockArea* area = HeadLockArea::instance.Get()) lockArea = area->Box();
  }
  lastPos = self->position();

  const engine::BoxCollider* box = lockArea.Get();
  const bool areaActive = box != nullptr && box->gameObject()->activeInHierarchy();
  const bool strokeTool = StrokeToolInRightHand();
  const bool isLanded = maneuvers && maneuvers->isLanded();
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  const HandHandlerBase* rightHandler = right != nullptr ? right->handHandler() : nullptr;
  // A press counts only from `LockState::None`, with the bird landed on the hand, its beak empty,
  // the area active and no stroke tool held.
  const bool press = rightHandler != nullptr && rightHandler->GamepadHeadLockDown() && lockState == LockState::None &&
                     BeakEmpty() && PerchedOnHand() && isLanded && areaActive && !strokeTool;

  // The step goes on only if nothing else holds the bird's interest, or if this object is itself
  // the current interest.
  const bool wanted = press || b == nullptr || !b->hasInterestedObject() || gamepadHeadlock ||
                      b->CurrentInterest() == static_cast<IPetTarget*>(this);
  if (!isLanded || !wanted || !areaActive || strokeTool) {
    if (gamepadHeadlock) ClearGamepadHeadlock();
    return;
  }

  if (press) {
    if (!gamepadHeadlock) StartGamepadHeadlock();
  } else if (gamepadHeadlock && rightHandler != nullptr && rightHandler->GamepadHeadLockUp()) {
    ClearGamepadHeadlock();
  }

  // While a lock holds, the box is twice its size and the body may turn further away before
  // the lock breaks, so that it does not flicker at the edges.
  const bool holding = lockState == LockState::TransitionIn || lockState == LockState::Locked;
  // The test runs in the box's local space, so a rotated box is handled by plain comparisons per
  // axis.
  const Vector3 p = box->transform()->InverseTransformPoint(self->position()) - box->center();
  // A box 0.4 wide starts a lock within 0.2 of its centre and keeps it up to 0.4. `TransitionOut`
  // does not count as holding, so coming back has to meet the tighter limits again.
  const Vector3 half = holding ? box->size() : box->size() * 0.5f;
  const bool inBox = std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y && std::fabs(p.z) <= half.z;
  const float limit = holding ? birdBodyBreakAngle : maxBirdBodyStartAngle;
  const float now = engine::Time::timeSinceLevelLoad();
  // The eye point may have moved since the last step, so the world position is rebuilt before
  // `SetHeadPosition` uses it.
  CalculateLockPointFromRelative();
  const StrokePet* stroke = strokePet.Get();
  const bool stroked = stroke != nullptr && stroke->stroking();
  const bool inArea = vr != nullptr && vr->isVR() && inBox && !stroked && BeakEmpty();

  bool lock = false;
  bool keepInterest = false;
  bool behindNearPlane = false;
  if (const engine::Transform* mouth = mouthSocket.Get()) {
    const Vector3 f = cam->transform()->forward();
    const Vector3 n = cam->transform()->position() + f * cam->nearClipPlane();
    // A negative result means the beak is on the camera's side of the near plane, which prevents a
    // lock. With the plane at 0.1 and the beak 0.06 ahead of the camera, the result is -0.04.
    // Without a mouth socket the test is skipped.
    behindNearPlane = Vector3::Dot(f, mouth->position() - n) < 0.0f;
  }
  if (!behindNearPlane && inArea) {
    if (CheckValidBodyAngle(limit)) {
      lock = true;
    } else {
      // The bird turns to face the player first.
      FlyingPetBrain::AddInterestObject(this);
      keepInterest = true;
    }
  }
  // A gamepad head lock relies on its own interest entry, so that one stays until
  // `ClearGamepadHeadlock` removes it.
  if (!keepInterest && !gamepadHeadlock) FlyingPetBrain::RemoveInterestObject(this);

  if (!lock) {
    Release(now);
    return;
  }

  // A fading head can go straight back into a transition without passing through `None`, and the
  // lock timer starts again.
  if (lockState == LockState::None || lockState == LockState::TransitionOut) {
    lockState = LockState::TransitionIn;
    SetHeadlockBool(true);
    ReanchorAtHead();
    lockStartTime = now;
  }
  if (lockState == LockState::TransitionIn) {
    // The lock point follows the head until the transition is done.
    ReanchorAtHead();
    SetHeadlockBool(true);
    // Until `timeToLock` has passed no position blends are written. The frame that passes it
    // carries on below, using the anchor just taken.
    if (now - lockStartTime <= timeToLock) return;
    lockState = LockState::Locked;
  }
  // Refreshed on every locked frame, so that `Release` can measure how long ago the lock ended.
  stickStartTime = now;
  SetHeadPosition(currentLockPoint);
  SetHeadlockBool(true);
  // The setters raise this flag during `SetHeadPosition`: an offset of 0.15 against the range of
  // 0.12 gives 1.25. Anchoring again afterwards makes the head's present position the lock point
  // for the next step.
  if (updateLockPoint) {
    ReanchorAtHead();
    updateLockPoint = false;
  }
}

}  // namespace game
