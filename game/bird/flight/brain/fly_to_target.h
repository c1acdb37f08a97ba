#pragma once
// A destination for the bird's flight: a perch, a point to circle over, the glove, an item
// held up in the hand, an attack target or a point above something to drop a load on. Its
// flags are read by the path follower, the flight model and its states, the perched bird and
// the brain; it answers position queries, a reached hook and convenience commands that act on
// the active bird (and do nothing while there is none). It is also a pet target with the
// command priority, registers under its GUID for cross-scene references, and executing it
// from scene wiring sends the bird to it.

#include <limits>
#include <string>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/scene_wiring/i_exec.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class FlyToTarget : public engine::Behaviour,
                    public IPetTarget,
                    public GlobalReference::IGlobalReference,
                    public IExec {
  AERIE_COMPONENT(FlyToTarget, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FlyToTarget>& t);

  // Where the bird flies to and lands: the transform's position plus `extraOffset`.
  virtual engine::Vector3 GetActualTargetPosition(engine::Rigidbody* body);
  // The goal of path planning: the actual position raised by `extraTargetHeight`.
  virtual engine::Vector3 GetTargetNavPosition(engine::Rigidbody* body);
  // The flight states call it when the bird arrives: a chained target is requested next.
  virtual void Reached();
  // The point whose movement the perched bird tracks to detect a toss.
  virtual engine::Vector3 OverrideAccelTrackingPosition();
  // Puts a perch that is moved around (the glove's) back where it belongs; others stay put.
  virtual void ResetParent() {}

  // A pet target with the command priority that is noticed everywhere and never ignored.
  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::command; }
  engine::Transform* transform() const override { return Component::transform(); }
  float noticeRange() const override { return std::numeric_limits<float>::infinity(); }
  float ignoreRange() const override { return std::numeric_limits<float>::infinity(); }
  bool AllowImmediateFixedTurn() const override { return true; }
  bool AllowTurn() const override { return true; }

  engine::Object* Object() override { return this; }
  Guid guid() const override { return guid_.GUID(); }

  void Execute() override { RequestFlyTo(); }

  // Sends the active bird here.
  void RequestFlyTo();
  // Calls the active bird here as to the hand (a development aid).
  void DebugFlyToThis();
  // Puts the active bird onto this perch at once, playing `animTrigger`, with this target's
  // command lock-out. Each forced landing is recorded.
  void ForceLandHere(const std::string& animTrigger);
  // The bird leaves this perch: a one-off skip of the take-off is used up.
  void TakeOff() { skipTakeoffOnce = false; }
  bool SkipTakeoff() const { return skipTakeoff || skipTakeoffOnce; }
  bool clearOnReached() const { return !circle; }

  bool circle = false;
  float circleRadius = 0.0f;
  bool landAt = false;
  bool noNav = false;
  bool bindToLand = true;
  bool lockLandedRotation = false;
  bool noHandLaunch = false;
  std::string landTrigger;
  engine::Ref<engine::Transform> turnToFaceOnLanding;
  float reachTolerance = 0.5f;
  float landingRange = 0.7f;
  float extraTargetHeight = 0.0f;
  engine::Vector3 extraOffset;
  bool landedIgnoreAcceleration = false;
  float landedLeashDist = 10.0f;
  bool leash = false;
  float flightLeashDist = 10.0f;
  float boredomTime = 0.0f;
  engine::Ref<FlyToTarget> flyToAfterReach;
  int suppressDisruptFrames = 0;
  bool reachOnCollision = false;
  bool slowToReach = false;
  bool skipTakeoff = false;
  bool skipTakeoffOnce = false;
  bool validWhenExhausted = false;
  bool reorientDuringTakeoff = false;
  float forceLandLockout = 0.0f;
  bool lockoutIgnoresAll = false;
  BirdDroppableObject::DropTargetType dropTarget = BirdDroppableObject::NONE;
  // Authored as "guid"; the empty GUID registers nothing.
  UnityGuidWrapper guid_;

  int forcedLandings = 0;
  std::string lastForcedLandTrigger;

 protected:
  // Registers under the GUID. Kinds that override it call it first.
  void Awake() override;
};

}  // namespace game
