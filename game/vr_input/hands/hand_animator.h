#pragma once
// HandAnimator: the animated glove of one hand. The game's state (the bird on the hand,
// whistling, the baton, meat, stroking, the map, pickups, landing) becomes named parameters of
// the glove's animator: one hand pose is chosen at a time, the grip blend and the finger curls
// follow the controller, and the map close-up moves with the stick.
//
// The pose choice (`SetAnimation`) takes the first that applies of: healing salve, the arm
// over the head, a caller's override, whistling, the bird's hand pose, the baton, meat, the
// meat just gone, stroking, a hover override, the arm just lowered, and "relaxed". A chosen
// pose trigger is fired only when it differs from the last one, and only while the glove's
// animator is there and active; otherwise it is remembered and fired after the next
// controller-mode change.
//
// The pose override is the switch between the fixed poses and skeletal finger tracking (the
// "knuckles" parameter): whistling, the bird (unless it knuckle-hops), the baton and a
// caller's override (unless it keeps the fingers) hold the fingers in a fixed pose.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/object/behaviour.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class PlayerToolHand;
class HandHandlerBase;

class HandAnimator : public engine::Behaviour {
  AERIE_COMPONENT(HandAnimator, engine::Behaviour)

 public:
  // How the bird sits on the hand; the glove forwards it as the float "birdhandstance".
  enum BirdHandStance : int32_t { ADULT = 0, BABY = 1 };

  static void Describe(engine::TypeBuilder<HandAnimator>& t);

  // --- Pose state. Each setter does nothing when the value does not change. ---
  bool whistle() const { return whistle_; }
  void SetWhistle(bool value);
  // Also the bool "birdonhand".
  bool bird() const { return bird_; }
  void SetBird(bool value);
  // Also the bool "batonequipped".
  bool baton() const { return baton_; }
  void SetBaton(bool value);
  // Turning meat off plays "unpinch" once.
  bool meat() const { return meat_; }
  void SetMeat(bool value);
  // Lowering the arm plays "unpinch" once.
  bool HandOverHead() const { return handOverHead_; }
  void SetHandOverHead(bool value);
  bool HealSalve() const { return healSalve_; }
  void SetHealSalve(bool value);
  bool stroking() const { return stroking_; }
  void SetStroking(bool value);
  // Also the bool "readyforhandshake"; no pose change.
  bool MotionHandshake() const { return motionHandshake_; }
  void SetMotionHandshake(bool value);
  // The bird knuckle-hops on this hand, so it leaves the fingers to skeletal tracking. Stored
  // only; it counts at the next pose-override update.
  bool birdKnuckles() const { return birdKnuckles_; }
  void SetBirdKnuckles(bool value) { birdKnuckles_ = value; }
  // Set by the inventory panel; the glove does not read it.
  bool InventoryUp() const { return inventoryUp_; }
  void SetInventoryUp(bool value) { inventoryUp_ = value; }

  // Skeletal finger input drives the glove. Set to true: "knuckles" goes on unless a fixed
  // pose overrides the fingers; set to false: "knuckles" goes off. Only a change writes. The
  // per-frame step clears the stored flag (not the parameter) while the glove is active, so
  // each skeletal update sets it anew.
  bool Knuckles() const { return knuckles_; }
  void SetKnuckles(bool value);

  // Stores the stroke trigger; with `resetAnimation` while stroking, chooses the pose again.
  void SetStrokeTrigger(std::string_view trigger, bool resetAnimation);
  // A pose that overrides the tool and bird poses; `knuckleOverride` keeps skeletal fingers
  // on, where the hand's handler supports squeezing.
  void SetHandTriggerOverride(std::string_view overrideTrigger, bool knuckleOverride);
  // Ends the override: `finishTrigger` (when not empty) is chosen as the pose once, then the
  // override is gone without another choice.
  void ClearHandTriggerOverride(std::string_view finishTrigger);
  // A low-priority pose while the hand hovers over something.
  void SetHandHoverTriggerOverride(std::string_view overrideTrigger);
  // Chooses `finishTrigger` as the hover pose once, then clears the hover override.
  void ClearHandHoverTriggerOverride(std::string_view finishTrigger);
  // Clears HandOverHead without choosing a pose.
  void CancelOverhead() { handOverHead_ = false; }

  // --- Triggers and one-shot animations. ---
  // True fires "preland" / "pretakeoff" / "landend_hand", false resets it.
  void SetPreland(bool value) { FireOrReset("preland", value); }
  void SetPreTakeoff(bool value) { FireOrReset("pretakeoff", value); }
  void SetLandEnd(bool value) { FireOrReset("landend_hand", value); }
  // Any value fires "mapequip" / "mapflip". Their getters answer false.
  bool MapEquip() const { return false; }
  void SetMapEquip(bool value);
  bool MapChange() const { return false; }
  void SetMapChange(bool value);
  // True fires "mapunequip" and ends the map close-up; false resets "mapunequip".
  bool MapUnequip() const { return false; }
  void SetMapUnequip(bool value);
  void Eat();
  // Fires "swipegrab" (past the pose memory) with the float "swipedistance".
  void SwipeGrab(float distance);
  // The map close-up: in VR it starts centred; without VR at the player's point on the map.
  void SetMapCloseup(bool closeup);
  bool MapCloseup() const { return mapCloseup; }

  // Sets the five finger curls and the grip strength on the glove and on every extra finger
  // curl animator; entries whose animator is gone are dropped on the way.
  void UpdateFingerCurls(float thumb, float pointer, float middle, float ring, float pinky, float grip);
  // Held objects join and leave the finger curls.
  void AddFingerCurlAnimator(engine::Animator* animator);
  void RemoveFingerCurlAnimator(engine::Animator* animator);

  // Owners that ask the hands not to point; one list for every glove, without duplicates.
  // The glove's own animation does not depend on it.
  static void DisablePoint(const void* owner);
  static void EnablePoint(const void* owner);
  static inline std::vector<const void*> pointBlockers;

  // The glove is always driven as a VR hand.
  bool isVrMode() const { return true; }

  // Calls of the tools that leave the glove as it is.
  void BatonSwing() {}
  void WhipSwing() {}
  void WhipPull(const engine::Vector3& /*direction*/) {}
  void StopWhipSwing() {}
  void FeedBird(std::string_view /*feedTrigger*/) {}
  void Pluck() {}
  void SetTowel(bool /*value*/) {}
  void LeftHandSwipe() {}
  void SetBatonInterrupt(bool /*value*/) {}

  // Chooses the pose from the flags (see the top of this file).
  void SetAnimation();

  // A fixed pose overrides skeletal finger tracking.
  bool poseOverride() const { return poseOverride_; }
  bool wasMeat() const { return wasMeat_; }
  bool handWasOverHead() const { return handWasOverHead_; }
  int32_t birdHandStance() const { return birdHandStance_; }
  const std::string& strokeTrigger() const { return strokeTrigger_; }

  engine::Ref<engine::Animator> anim;
  engine::Ref<PlayerToolHand> toolHand;
  // Map close-up start range (x..y across, z..w up) and its limits.
  engine::Vector4 mapRange{-1.5f, 1.5f, -1.5f, 1.5f};
  engine::Vector4 mapClamp{-1.0f, 1.0f, -1.0f, 1.0f};
  // The animator every parameter goes to: `anim` from the first frame and after every
  // controller-mode change, unless set before the first frame.
  engine::Ref<engine::Animator> currentAnim;
  std::string handTriggerOverride;
  std::string handHoverTriggerOverride;
  bool knuckleHandTriggerOverride = false;
  bool mapCloseup = false;
  float mapCloseupPosX = 0.0f;
  float mapCloseupPosY = 0.0f;
  // The pose trigger last chosen, and whether the next step fires it again.
  std::string currentTrigger;
  bool needsUpdate = false;
  std::vector<engine::Ref<engine::Animator>> fingerCurlAnimators;
  // The glove's pose while a gamepad head lock holds the bird's look; stored only.
  bool gamepadHeadlock = false;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The pose memory: fires `newTrigger` when it differs from the last (see the top).
  void SetTrigger(std::string_view newTrigger);
  void UpdatePoseOverride();
  void FireOrReset(const char* trigger, bool fire);
  void OnControllerModeChanged(VRModeManager::ControllerModes mode);
  HandHandlerBase* Handler() const;
  // The animator to write, when it is there.
  engine::Animator* Target() const { return currentAnim.Get(); }

  bool whistle_ = false;
  bool bird_ = false;
  bool baton_ = false;
  bool meat_ = false;
  bool stroking_ = false;
  bool healSalve_ = false;
  bool handOverHead_ = false;
  bool motionHandshake_ = false;
  bool knuckles_ = false;
  bool birdKnuckles_ = false;
  bool inventoryUp_ = false;
  bool wasMeat_ = false;
  bool handWasOverHead_ = false;
  bool poseOverride_ = false;
  int32_t birdHandStance_ = -1;
  std::string strokeTrigger_;
};

}  // namespace game
