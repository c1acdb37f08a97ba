#pragma once
// HeadLock: while the bird perches on the glove in front of the player's face, its head holds
// still relative to the player's eyes however the hand moves, the way a bird of prey keeps
// its head steady. The component sits on a transform of the bird's head rig and steers four
// blend values of the head (forward-back, up-down, left-right, turn) so that the head stays at
// a lock point kept relative to the eye point of the rig's HeadLockArea.
//
// It runs in the updater's pre-late list, after every per-frame update, and first brings the
// perch step forward so the body is placed before the head is fixed. A lock starts only while
// the bird roughly faces the player; leaving the area shortly after a locked frame fades the
// head back instead of snapping it. On a gamepad, holding the head-lock button makes the bird
// look at a fixed target while the player is held still.

#include <cstdint>

#include "engine/events/callback_list.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/core/updater/updater.h"

namespace engine {
class Animator;
class BoxCollider;
}  // namespace engine

namespace game {

class FlyManeuversBase;
class StrokePet;

class HeadLock : public engine::Behaviour, public IPetTarget {
  AERIE_COMPONENT(HeadLock, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HeadLock>& t);

  enum class LockState : int32_t { None = 0, TransitionIn = 1, Locked = 2, TransitionOut = 3 };

  // Head offset (metres) that a blend value of 1 stands for, and head turn (degrees) that a
  // turn blend of 1 stands for.
  static constexpr float HeadPositionRange = 0.12f;
  static constexpr float HeadTurnRange = 60.0f;

  // Runs instead of the early perch step when something subscribes.
  static inline engine::CallbackList<> ExtraUpdate;
  static inline const int resetHook = engine::World::AddResetHook([] { ExtraUpdate.Clear(); });

  // --- As a pet target: during a gamepad head lock the bird faces `gamepadLookAtTarget` as
  // its current action, otherwise the player's camera as a plain interest. ---
  FlyingPetBrain::Priorities Priority() const override {
    return gamepadHeadlock ? FlyingPetBrain::currentAction : FlyingPetBrain::interest;
  }
  engine::Transform* transform() const override;
  float noticeRange() const override { return 1000.0f; }
  float ignoreRange() const override { return 1100.0f; }
  bool AllowImmediateFixedTurn() const override { return true; }
  bool AllowTurn() const override { return true; }

  // --- Blend setters. Each stores the value clamped to -1..1 and writes the unclamped value
  // to the animator; a position blend beyond the range re-anchors the lock point at the end
  // of the step, so the head catches up instead of stretching. ---
  void HeadLR(float value);
  void HeadUD(float value);
  void HeadFB(float value);
  void HeadTurn(float value);

  // Sets the blends that hold the head at `headPosition` (or at `overrideHeadTarget`), turned
  // towards the eye point when `shouldPointAtEye`.
  void SetHeadPosition(engine::Vector3 headPosition);
  void SetLockPointRelative();
  void CalculateLockPointFromRelative();
  // The lock point becomes where the head is now.
  void ReanchorAtHead();
  // The bird's body faces the eye point within `maxAngle` degrees.
  bool CheckValidBodyAngle(float maxAngle) const;
  void ClearGamepadHeadlock();

  // The pre-late step (public so that tests can run it without a frame loop).
  void PreLateUpdate();

  // --- Scene fields ---
  float transitionSpeed = 1.0f;
  engine::Ref<FlyManeuversBase> maneuvers;
  float stickyTime = 0.5f;
  engine::Ref<FlyingPetBrain> brain;
  engine::Ref<StrokePet> strokePet;
  engine::Ref<engine::Animator> anim;
  float timeToLock = 0.25f;
  float maxRotationSpeed = 180.0f;
  float maxBirdBodyStartAngle = 45.0f;
  float birdBodyBreakAngle = 55.0f;
  engine::Ref<engine::Transform> gamepadLookAtTarget;
  engine::Ref<engine::Transform> mouthSocket;
  engine::Ref<engine::Transform> centerSocket;

  // --- State ---
  engine::Vector3 lastPos;
  float stickStartTime = -100.0f;
  float lockStartTime = 0.0f;
  engine::Vector3 currentLockPoint;
  engine::Vector3 lockPointRelative;
  float animUDValue = 0.0f;
  float animLRValue = 0.0f;
  float animFBValue = 0.0f;
  float animTurnValue = 0.0f;
  engine::Ref<engine::Transform> overrideHeadTarget;
  bool shouldPointAtEye = true;
  bool gamepadHeadlock = false;
  LockState lockState = LockState::None;
  bool updateLockPoint = false;
  engine::Ref<engine::BoxCollider> lockArea;
  Updater::UpdateHandle preLateUpdateHandle;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  // The eye point of the rig's head-lock area, or none.
  engine::Transform* EyePoint() const;
  bool StrokeToolInRightHand() const;
  bool BeakEmpty() const;
  bool PerchedOnHand() const;
  void StartGamepadHeadlock();
  // The lock conditions failed this frame: fade or cut the blends back to rest.
  void Release(float now);
  void SetHeadlockBool(bool on);
  void WriteFloat(const char* name, float value);
};

}  // namespace game
