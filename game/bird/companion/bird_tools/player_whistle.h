#pragma once
// PlayerWhistle: the glove hand's tool through which the player commands the bird. It calls the
// bird to the hand (the call button, the forced call, or in motion-controller mode raising the
// hand to the face while holding the call button), tosses the perched bird off the hand on the
// launch button and, once the pointer is unlocked, shows a curved pointer line that snaps to
// whistle targets and sends the bird to them, or to circle over the pointed spot.
//
// The call decides which fly target the bird is called to: an item held up in the other hand,
// the drop target at the hand when the bird carries something to hand over, else the glove's
// landing target or the pre-landing target in front of the player (the glove straight away
// when the way from the pre-landing point is blocked or the bird flies wobbling).
//
// It keeps working while another tool of its hand runs: stopping it does nothing, and it does
// not switch its object off at creation the way other tools do.
//
// Bad input: a `whistleTargetFuzzyDeselectAngle` of 0 or less is logged at creation and the
// line is never thinned (the thinning divides by 1 - cos of that angle).
//
//   - type: PlayerWhistle
//     fields: {_myHand: {ref: 60}, handLandingTarget: {ref: 73}, handPrelandTarget: {ref: 74},
//              grabHand: {ref: 68}, thisGrabHand: {ref: 67}, hand: {ref: 71}, whistleSoundMA: Whistle,
//              _lineRenderer: {ref: 75, component: LineRenderer}, fuzzyBlockingLayers: 1, maxRange: 40}

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/math/vector3.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "engine/render/material.h"
#include "game/bird/companion/bird_tools/player_whistle_statics.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/vr_input/hands/player_pointing_tool.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class HandAnimator;
class HandHandlerBase;
class PlayerGrabObject;
class PlayerToolHand;
class WhistleTargetBase;

class PlayerWhistle : public PlayerPointingTool, public IPetTarget, public PlayerWhistleStatics {
  AERIE_COMPONENT(PlayerWhistle, PlayerPointingTool)

 public:
  static void Describe(engine::TypeBuilder<PlayerWhistle>& t);

  static constexpr int MAXPOINTS = 50;

  // The whistle of the glove (left) hand, or none: the last one created with `isLeft`.
  static inline engine::Ref<PlayerWhistle> left;
  static inline const int leftResetHook = engine::World::AddResetHook([] { left.Reset(); });

  FlyToTarget* HandLandingTarget() const { return handLandingTarget.Get(); }
  // The inventory unlocks WHISTLE and POINTERWHISTLE.
  static bool unlocked();
  static bool pointerUnlocked();
  // Pointer and locomotion hands are swapped: the option is on, the rig allows it and there
  // is another hand.
  bool UseSwappedHands() const;
  // The hand that aims and commands: the other hand when swapped, else the whistle's own.
  PlayerToolHand* activeHand() const;
  // Where the line starts: the other hand's transform when swapped, else the whistle's own.
  engine::Transform* startTransform() const;
  // The pointer ray's origin: `startTransform` in motion-controller mode or without a main
  // camera, else the main camera's transform.
  engine::Transform* sourceTransform() override;
  // The call gesture is ready: the hand is at the face, or the hand is not motion-controlled.
  bool FlyToHandReady() const;

  // The next `num` call blows are only counted and sounded.
  void SetCallRequiredCount(int num) { callRequiredCount = -num; }
  void ResetExtraWhistleCount() { extraWhistleCount = 0; }
  // Blows are not counted until `duration` seconds of level time from now.
  void SuppressWhistleCount(float duration);
  // Counts the blow unless counting is suppressed, then raises OnWhistleBlow.
  static void InternalOnWhistleBlow();
  // Calls the bird to the hand.
  void RequestFlyToHand();
  // The hand left the face: no call gesture, and the glove drops its whistle pose (not in
  // gamepad mode).
  void LeaveFace();
  // The whistle keeps running while another tool runs.
  void StopTool() override {}

  // As a pet target: the perched bird watches the pointer's end. Through a PlayerWhistle,
  // transform() is therefore the valid line-end marker (the tool's own transform without one);
  // the tool's own transform is Component::transform().
  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::command; }
  engine::Transform* transform() const override;
  float noticeRange() const override { return std::numeric_limits<float>::infinity(); }
  float ignoreRange() const override { return std::numeric_limits<float>::infinity(); }
  bool AllowImmediateFixedTurn() const override { return true; }
  bool AllowTurn() const override { return true; }

  // The selected target.
  WhistleTargetBase* CurrentWhistleTarget() const;
  // The line's points this frame (the first `pointCount`).
  const std::array<engine::Vector3, MAXPOINTS>& Points() const { return points; }
  int PointCount() const { return pointCount; }
  // Line-of-sight rays cast by the fuzzy pick since the whistle was created.
  int64_t lineOfSightRays = 0;

  // Scene-set.
  bool nearFace = false;
  engine::Ref<FlyToTarget> handLandingTarget;
  engine::Ref<FlyToTarget> handPrelandTarget;
  engine::Ref<PlayerGrabObject> grabHand;
  engine::Ref<PlayerGrabObject> thisGrabHand;
  engine::Ref<engine::Material> nonGroundTargetMaterial;
  float whistleTargetFuzzySelectAngle = 3.0f;
  float whistleTargetFuzzyDeselectAngle = 4.0f;
  int32_t fuzzyBlockingLayers = 0;
  float lineMinWidthScale = 0.01f;
  engine::Ref<HandAnimator> hand;
  std::string whistleSoundMA;
  engine::Ref<PlayerToolHand> otherHand;
  bool isLeft = true;

  // Run-time.
  int callRequiredCount = 0;
  engine::Vector3 currentForward;
  engine::Vector3 endPos;
  bool isRaycastTargetHit = false;
  engine::Ref<WhistleTargetBase> currentWhistleTarget;
  float lineInitialStartWidth = 0.0f;
  bool applyingAdhesion = false;

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  HandHandlerBase* OwnHandler() const;
  HandHandlerBase* ActiveHandler() const;
  void SetGloveWhistle(bool on);
  void PlayWhistle();
  void Launch(bool onHand);
  void Aim();
  // One call or command per frame.
  void CallOrCommand(bool onHand);
  void PickTarget();
  // The fuzzy pick's line of sight from the ray source to `target`, along `v`: true when it is
  // clear or ends on the target's own object.
  bool LineOfSight(const engine::Vector3& source, const engine::Vector3& v, const WhistleTargetBase* target);
  void DrawLine();
  void DropAdhesion();
  // Thinning is off after a bad deselect angle.
  bool thinLine_ = true;

  std::array<engine::Vector3, MAXPOINTS> points{};
  int pointCount = 0;
};

}  // namespace game
