/*
 * Chooses a pose for one hand and sends it to an animator as triggers, bools and floats. Many
 * setters store a state and call SetAnimation, which picks one trigger by a fixed priority and
 * passes it to SetTrigger. UpdatePoseOverride works beside this and holds the knuckles bool off
 * while a fixed pose is shown. Update sends what changes by frame, such as grip and map position,
 * and repeats the current trigger and bird stance after Start or a change of controller mode.
 */
#include "game/vr_input/hands/hand_animator.h"

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/ui/maps/megamap_camera_controller.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

// The blocker list is shared by the hands and holds bare pointers, so it is emptied with the world
// and no old owner blocks pointing in the next one.
const int resetHook = engine::World::AddResetHook([] { HandAnimator::pointBlockers.clear(); });

void SetCurls(engine::Animator& a, float thumb, float pointer, float middle, float ring, float pinky, float grip) {
  a.SetFloat("thumbcurlblend", thumb);
  a.SetFloat("pointerfingercurlblend", pointer);
  a.SetFloat("middlefingercurlblend", middle);
  a.SetFloat("ringfingercurlblend", ring);
  a.SetFloat("pinkycurlblend", pinky);
  a.SetFloat("gripstrength", grip);
}

bool InVR() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->isVR();
}

bool ActiveAnimator(const engine::Animator* a) { return a != nullptr && a->gameObject()->activeInHierarchy(); }

}  // namespace

void HandAnimator::Describe(engine::TypeBuilder<HandAnimator>& t) {
  t.Field("anim", &HandAnimator::anim);
  t.Field("toolHand", &HandAnimator::toolHand);
  t.Field("mapRange", &HandAnimator::mapRange);
  t.Field("mapClamp", &HandAnimator::mapClamp);
}

void HandAnimator::Awake() {
  // Held objects join and leave often; four slots cover the usual ones without growing.
  fingerCurlAnimators.reserve(4);
}

void HandAnimator::Start() {
  if (!currentAnim) currentAnim = anim;
  if (VRModeManager* manager = VRModeManager::instance()) {
    manager->OnControllerModeChanged.Add(
        engine::Delegate<void(VRModeManager::ControllerModes)>(this, &HandAnimator::OnControllerModeChanged));
  }
  needsUpdate = true;
}

void HandAnimator::OnControllerModeChanged(VRModeManager::ControllerModes /*mode*/) {
  currentAnim = anim;
  needsUpdate = true;
}

HandHandlerBase* HandAnimator::Handler() const {
  const PlayerToolHand* hand = toolHand.Get();
  return hand != nullptr ? hand->handHandler() : nullptr;
}

void HandAnimator::Update() {
  engine::Animator* a = Target();
  HandHandlerBase* handler = Handler();
  if (a != nullptr && handler != nullptr) a->SetFloat("fistblend", handler->GripValue());

  // The animator may have changed or only now be in use, so the current trigger is fired directly;
  // SetTrigger would refuse it as a repeat.
  if (needsUpdate) {
    needsUpdate = false;
    if (a != nullptr && !currentTrigger.empty()) a->SetTrigger(currentTrigger);
    birdHandStance_ = -1;  // so that the stance is sent again
  }

  if (const FlyingPetBrain* pet = FlyingPetBrain::pet.Get()) {
    const int32_t stance = static_cast<int32_t>(pet->BirdHandStance());
    if (stance != birdHandStance_ && ActiveAnimator(a)) {
      // Noted only when it is really sent, so a stance that comes while the animator is inactive
      // goes out on a later frame.
      birdHandStance_ = stance;
      a->SetFloat("birdhandstance", static_cast<float>(stance));
    }
  }

  // Skeletal input sets the flag anew with every pose update; the parameter stays as it is.
  if (knuckles_ && ActiveAnimator(a)) knuckles_ = false;

  if (mapCloseup) {
    const engine::Vector2 axes = handler != nullptr ? handler->StrafeAxes() : engine::Vector2::zero;
    if (InVR()) {
      // A per-frame smoothing towards the stick, not scaled by the frame time.
      mapCloseupPosX = engine::Mathf::Lerp(mapCloseupPosX, -axes.x, 0.1f);
      mapCloseupPosY = engine::Mathf::Lerp(mapCloseupPosY, -axes.y, 0.1f);
    } else {
      const float dt = engine::Time::deltaTime();
      // Off VR the stick moves the point at a steady rate: with axes.x at 1 and a frame of 0.02 s
      // the position drops by 0.02, within mapClamp.x and mapClamp.y.
      mapCloseupPosX = engine::Mathf::Clamp(mapCloseupPosX - axes.x * dt, mapClamp.x, mapClamp.y);
      mapCloseupPosY = engine::Mathf::Clamp(mapCloseupPosY - axes.y * dt, mapClamp.z, mapClamp.w);
    }
    if (a != nullptr) {
      a->SetFloat("leftstickfrontback", mapCloseupPosY);
      a->SetFloat("leftstickleftright", mapCloseupPosX);
    }
  }
}

void HandAnimator::SetWhistle(bool value) {
  if (value == whistle_) return;
  whistle_ = value;
  SetAnimation();
  UpdatePoseOverride();
}

void HandAnimator::SetBird(bool value) {
  if (value == bird_) return;
  bird_ = value;
  if (engine::Animator* a = Target()) a->SetBool("birdonhand", value);
  SetAnimation();
  UpdatePoseOverride();
}

void HandAnimator::SetBaton(bool value) {
  if (value == baton_) return;
  baton_ = value;
  SetAnimation();
  if (engine::Animator* a = Target()) a->SetBool("batonequipped", value);
  UpdatePoseOverride();
}

void HandAnimator::SetMeat(bool value) {
  if (value == meat_) return;
  // Marks the release so that SetAnimation can send unpinch once: SetMeat(false) after
  // SetMeat(true) sets wasMeat_ to true, and the same call clears it again after choosing.
  wasMeat_ = meat_;
  meat_ = value;
  SetAnimation();
}

void HandAnimator::SetHandOverHead(bool value) {
  if (value == handOverHead_) return;
  handWasOverHead_ = handOverHead_;
  handOverHead_ = value;
  SetAnimation();
}

void HandAnimator::SetHealSalve(bool value) {
  if (value == healSalve_) return;
  healSalve_ = value;
  SetAnimation();
}

void HandAnimator::SetStroking(bool value) {
  if (value == stroking_) return;
  stroking_ = value;
  SetAnimation();
}

void HandAnimator::SetMotionHandshake(bool value) {
  if (value == motionHandshake_) return;
  motionHandshake_ = value;
  if (engine::Animator* a = Target()) a->SetBool("readyforhandshake", value);
}

void HandAnimator::SetKnuckles(bool value) {
  if (value == knuckles_) return;
  knuckles_ = value;
  engine::Animator* a = Target();
  if (a == nullptr) return;
  if (value) {
    // While a pose override holds, only the flag is kept; UpdatePoseOverride sends the bool when
    // the override ends, if the flag is still set.
    if (!poseOverride_) a->SetBool("knuckles", true);
  } else {
    a->SetBool("knuckles", false);
  }
}

void HandAnimator::SetStrokeTrigger(std::string_view trigger, bool resetAnimation) {
  strokeTrigger_ = trigger;
  if (resetAnimation && stroking_) SetAnimation();
}

void HandAnimator::SetHandTriggerOverride(std::string_view overrideTrigger, bool knuckleOverride) {
  const HandHandlerBase* handler = Handler();
  // Knuckles stay on under the override only if the handler supports squeezing; this is set before
  // UpdatePoseOverride, which reads it.
  knuckleHandTriggerOverride = knuckleOverride && handler != nullptr && handler->SupportsSqueeze();
  handTriggerOverride = overrideTrigger;
  SetAnimation();
  UpdatePoseOverride();
}

void HandAnimator::ClearHandTriggerOverride(std::string_view finishTrigger) {
  knuckleHandTriggerOverride = false;
  // The finish trigger stands in as the override for one SetAnimation, so it gets the same
  // priority, and is cleared right after. An empty one lets the choice fall to the next state.
  handTriggerOverride = finishTrigger;
  SetAnimation();
  handTriggerOverride.clear();
  UpdatePoseOverride();
}

void HandAnimator::SetHandHoverTriggerOverride(std::string_view overrideTrigger) {
  handHoverTriggerOverride = overrideTrigger;
  SetAnimation();
}

void HandAnimator::ClearHandHoverTriggerOverride(std::string_view finishTrigger) {
  handHoverTriggerOverride = finishTrigger;
  SetAnimation();
  handHoverTriggerOverride.clear();
}

// The first state that holds wins, from heal salve down to relaxed. With both whistle_ and baton_
// set the pose is whistle, and it becomes baton when the whistle ends, because SetWhistle chooses
// anew.
void HandAnimator::SetAnimation() {
  std::string_view pose;
  const FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  if (healSalve_) {
    pose = "strokebird";
  } else if (handOverHead_) {
    pose = "rightarmup";
  } else if (!handTriggerOverride.empty()) {
    if (handWasOverHead_) {
      // An override that takes over as the hand comes down would hide the lowering, so the arm
      // gets its own trigger as well.
      if (engine::Animator* a = Target()) a->SetTrigger("rightarmdown");
    }
    pose = handTriggerOverride;
  } else if (whistle_) {
    pose = "whistle";
  } else if (bird_ && pet != nullptr) {
    // Without an active bird there is no hand pose to read: the choice goes on below.
    pose = pet->BirdHandTrigger();
  } else if (baton_) {
    pose = "baton";
  } else if (meat_) {
    pose = "pinch";
  } else if (wasMeat_) {
    pose = "unpinch";
  } else if (stroking_) {
    pose = "strokingpose";
  } else if (!handHoverTriggerOverride.empty()) {
    pose = handHoverTriggerOverride;
  } else if (handWasOverHead_) {
    pose = "unpinch";
  } else {
    pose = "relaxed";
  }
  SetTrigger(pose);
  // Cleared whichever branch won: meat let go while the baton is held sends baton, and no late
  // unpinch follows.
  wasMeat_ = false;
  handWasOverHead_ = false;
}

void HandAnimator::SetTrigger(std::string_view newTrigger) {
  if (newTrigger == currentTrigger) return;
  engine::Animator* a = Target();
  if (!ActiveAnimator(a)) {
    currentTrigger = newTrigger;
    return;
  }
  if (!currentTrigger.empty()) a->ResetTrigger(currentTrigger);
  currentTrigger = newTrigger;
  if (!currentTrigger.empty()) a->SetTrigger(currentTrigger);
}

// Knuckles give way to a whistle, a baton, a bird unless birdKnuckles_ is set, and a trigger
// override unless it allows them. Only a change is sent, so repeated calls cost nothing.
void HandAnimator::UpdatePoseOverride() {
  const bool value =
      whistle_ || (bird_ && !birdKnuckles_) || baton_ || (!handTriggerOverride.empty() && !knuckleHandTriggerOverride);
  if (value == poseOverride_) return;
  poseOverride_ = value;
  engine::Animator* a = Target();
  if (a == nullptr) return;
  if (value) {
    a->SetBool("knuckles", false);
  } else if (knuckles_) {
    a->SetBool("knuckles", true);
  }
}

void HandAnimator::FireOrReset(const char* trigger, bool fire) {
  engine::Animator* a = Target();
  if (a == nullptr) return;
  if (fire) {
    a->SetTrigger(trigger);
  } else {
    a->ResetTrigger(trigger);
  }
}

void HandAnimator::SetMapEquip(bool /*value*/) {
  if (engine::Animator* a = Target()) a->SetTrigger("mapequip");
}

void HandAnimator::SetMapChange(bool /*value*/) {
  if (engine::Animator* a = Target()) a->SetTrigger("mapflip");
}

void HandAnimator::SetMapUnequip(bool value) {
  FireOrReset("mapunequip", value);
  if (value) SetMapCloseup(false);
}

void HandAnimator::Eat() {
  if (engine::Animator* a = Target()) a->SetTrigger("eat");
}

void HandAnimator::SwipeGrab(float distance) {
  engine::Animator* a = Target();
  if (a == nullptr) return;
  a->SetTrigger("swipegrab");
  a->SetFloat("swipedistance", distance);
}

void HandAnimator::SetMapCloseup(bool closeup) {
  if (closeup == mapCloseup) return;
  mapCloseup = closeup;
  engine::Animator* a = Target();
  if (!closeup) {
    if (a != nullptr) {
      // Both bools are cleared, as the closeup may have begun in the other mode.
      a->SetBool("mapzoomVR", false);
      a->SetBool("mapzoom", false);
    }
    return;
  }
  if (InVR()) {
    if (a != nullptr) a->SetBool("mapzoomVR", true);
    mapCloseupPosX = 0.0f;
    mapCloseupPosY = 0.0f;
    return;
  }
  if (a != nullptr) a->SetBool("mapzoom", true);
  const engine::Vector2 p = MegamapCameraController::GetPlayerPoint();
  // The range is read backwards: with mapRange.x at -1 and mapRange.y at 1, a player point of 0.25
  // gives 0.5, and 1 gives -1, before the clamp.
  mapCloseupPosX = engine::Mathf::Clamp(engine::Mathf::Lerp(mapRange.y, mapRange.x, p.x), mapClamp.x, mapClamp.y);
  mapCloseupPosY = engine::Mathf::Clamp(engine::Mathf::Lerp(mapRange.w, mapRange.z, p.y), mapClamp.z, mapClamp.w);
}

void HandAnimator::UpdateFingerCurls(float thumb, float pointer, float middle, float ring, float pinky, float grip) {
  if (engine::Animator* a = Target()) SetCurls(*a, thumb, pointer, middle, ring, pinky, grip);
  // Walking from the end means that removal skips no one: of three animators with the middle one
  // gone, the third, already served, moves to slot 1 and the walk goes on at 0.
  for (size_t i = fingerCurlAnimators.size(); i-- > 0;) {
    engine::Animator* extra = fingerCurlAnimators[i].Get();
    if (extra == nullptr) {
      fingerCurlAnimators[i] = fingerCurlAnimators.back();
      fingerCurlAnimators.pop_back();
      continue;
    }
    SetCurls(*extra, thumb, pointer, middle, ring, pinky, grip);
  }
}

void HandAnimator::AddFingerCurlAnimator(engine::Animator* animator) {
  // Duplicates are not checked for: an animator added twice needs two removals, since
  // RemoveFingerCurlAnimator drops one entry.
  if (animator != nullptr) fingerCurlAnimators.emplace_back(animator);
}

void HandAnimator::RemoveFingerCurlAnimator(engine::Animator* animator) {
  for (size_t i = 0; i < fingerCurlAnimators.size(); ++i) {
    if (fingerCurlAnimators[i].Get() == animator) {
      fingerCurlAnimators[i] = fingerCurlAnimators.back();
      fingerCurlAnimators.pop_back();
      return;
    }
  }
}

void HandAnimator::DisablePoint(const void* owner) {
  // Each owner stands in the list once, so a single EnablePoint undoes repeated calls, while other
  // owners go on blocking. The pointer serves as a key and is not followed.
  if (std::find(pointBlockers.begin(), pointBlockers.end(), owner) == pointBlockers.end()) {
    pointBlockers.push_back(owner);
  }
}

void HandAnimator::EnablePoint(const void* owner) { std::erase(pointBlockers, owner); }

}  // namespace game
