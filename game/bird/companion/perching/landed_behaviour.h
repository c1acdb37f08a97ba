#pragma once
// LandedBehaviour: the bird while it sits on a perch, the player's glove or any other fly
// target. The flight model's "OnLanded" message (with the perch) enables it and "OnTakeOff"
// disables it; in between, once per frame after the frame's updates, it keeps the bird on the
// moving perch, lets the feet absorb the perch's rotation (shuffling when they have turned too
// far), turns the bird towards what it should face by an animated fixed turn or a smooth quick
// turn, reads a toss of the hand as a launch, hops the bird onto the highest finger of the
// glove, picks idle look points, leashes the perched bird to the player and runs the head look.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/i_perch.h"
#include "game/core/containers/circular_buffer.h"
#include "game/core/timers/simple_timer.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class FlyingPetBrain;
class FlyToTargetHand;
class MegamapIcon;
class PetLookAt;

class LandedBehaviour : public engine::Behaviour, public IPerch {
  AERIE_COMPONENT(LandedBehaviour, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LandedBehaviour>& t);

  // One sample of the perch's recent path.
  struct PositionData {
    engine::Vector3 pos;
    float time = 0.0f;
  };

  static constexpr int kSamples = 5;

  // --- Properties ---
  bool landed() const override { return enabled(); }
  bool landedOnHand() const override;
  bool UsesFingerLandings() const override { return knuckleHopSpeed > 0.0f; }
  bool IsFixedTurning() const override { return fixedTurnTimer.SetAndNotFinished(); }
  bool UseQuickTurn() const { return (forceQuickTurn || useQuickTurn) && !fixedTurnTimer.IsSet(); }
  void SetUseQuickTurn(bool on) override { useQuickTurn = on; }
  bool CanTurnOnLandingSpot() const;
  bool ignoreAcceleration() const;
  bool RequireTossFromHand() const override { return requireTossFromHand; }
  engine::Transform* PerchTransform() const override { return landTarget.Get(); }

  // --- Messages of the flight model ---
  void OnLanded(FlyToTarget* target);
  void OnTakeOff();

  // --- Operations ---
  void SetTurnToTarget(engine::Transform* t, bool allowImmediateFixedTurn, bool allowTurn) override;
  void ForgetTurnToTarget(engine::Transform* t) override;
  void SetFlyTarget(FlyToTarget* target) override { flyTarget = target; }
  void ForceQuickTurn(engine::Transform* target) override;
  void ForceQuickTurnToDefault() override;
  void ReallyForceQuickTurnToDefault() override;
  // Blocks fixed turns for `duration` unless a longer block already runs.
  void BlockFixedTurn(float duration) override;
  float CalculateDefaultAngle() const override;
  void OnPlayerTeleport() override;
  void OnMotionMove() override;
  // Runs the perch step now (at most once a frame: the frame's own run is then skipped).
  void UpdateNow();

  // Velocity and acceleration of the perch estimated from the recent samples.
  engine::Vector3 ApproximateVel() const;
  engine::Vector3 ApproximateAcceleration() const;

  // --- Fields, in declaration order ---
  int velRange = 3;
  CircularBuffer<PositionData> pos{kSamples};
  float allowedPerchAcceleration = 0.0f;
  float maxTurnRate = 0.0f;
  float maxTurnAccel = 0.0f;
  float angularVelocity = 0.0f;
  engine::Ref<engine::Transform> turnToTarget;
  engine::Ref<PetLookAt> lookAt;
  int32_t tiltFeetFBAnimFloat = 0;
  int32_t facingFeetAnimFloat = 0;
  int32_t tiltFeetLRAnimFloat = 0;
  int32_t landedangvelAnimFloat = 0;
  int32_t shuffleAnimBool = 0;
  engine::Ref<engine::Transform> landTarget;
  float takeOffInitialSpeed = 0.0f;
  float minLaunchSpeed = 0.0f;
  engine::Ref<engine::Animator> anim;
  bool requireTossFromHand = false;
  float landingTurnWait = 0.0f;
  float feetYawPercent = 0.0f;
  std::vector<engine::Ref<engine::Transform>> defaultLookAtPoints;
  float defaultLookAtPointMinInterval = 0.0f;
  float defaultLookAtPointMaxInterval = 0.0f;
  float fixedTurnTime = 0.0f;
  float fixedTurnAngleThreshold = 0.0f;
  float fixedTurnAngle = 0.0f;
  bool forceQuickTurn = false;
  float knuckleHopSpeed = 0.0f;
  float knuckleHopTime = 0.0f;
  // A haptic pulse length (0..65535, 0 = none); authored as an int, checked when created.
  int32_t knuckleHopHapticStrength = 0;
  // The bird's map icon (its object is hidden while the bird sits on the glove).
  engine::Ref<MegamapIcon> mapIcon;
  float fixedTurnDirection = 0.0f;
  engine::Quaternion fixedTurnStart = engine::Quaternion::identity;
  SimpleTimer fixedTurnTimer;
  SimpleTimer allowFixedTurnTimer;
  bool turnTargetAllowTurn = false;
  SimpleTimer ignoreTurnTarget;
  SimpleTimer externalAllowFixedTurnTimer;
  bool useQuickTurn = false;
  engine::Ref<engine::Transform> currentDefaultLookAt;
  SimpleTimer defaultLookSwitchTimer;
  bool pendingLaunch = false;
  float maxLaunchSpeed = 0.0f;
  float landedTime = 0.0f;
  float teleportTime = 0.0f;
  engine::Quaternion landTargetLandedRotation = engine::Quaternion::identity;
  SimpleTimer landingTurnWaitTimer;
  engine::Vector3 accumulatedFeetDelta;
  float shuffleStartTime = -1000.0f;
  float shuffleDuration = 0.55f;
  float resetAccumulatedFeetDeltaTime = 0.5f;
  float normalDesiredMaxAngle = 45.0f;
  engine::Ref<FlyToTarget> flyTarget;
  engine::Ref<FlyToTarget> landedFlyTarget;
  int lastUpdateFrame = -1;
  engine::Vector3 lastTeleportRootForward;
  engine::Ref<engine::Transform> initialTurnTo;
  SimpleTimer knuckleHopTimer;
  bool knuckleHopComplete = false;
  bool pettingBlocked = false;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // The per-frame step.
  void Step();
  // Returns true when the bird was launched (the step ends).
  bool FingerHop(float dt);
  // Returns true when the bird was launched.
  bool FollowPerch();
  // Returns true when the bird was launched.
  bool DetectToss();
  void Turn(float dt);
  void Look();
  void Leash();
  FlyToTargetHand* LandedHand() const;
  FlyingPetBrain* Brain() const;
  void AddSample(const engine::Vector3& p);
  void ReleasePettingBlocker();
  void StartShuffle();
  bool ShuffleRunning() const;
  void SetAnimFloat(std::string_view name, float value);
  void SetMapIconShown(bool shown);
  void AbortFingerHop();

  engine::Ref<FlyingPetBrain> brain_;
  // The turn target follows the path follower's navigation target (take-off reorientation).
  bool reorientTurning_ = false;
  // The shuffle flag of this step.
  bool shuffle_ = false;
};

}  // namespace game
