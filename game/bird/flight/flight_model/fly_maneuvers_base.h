#pragma once
// The flight-model interface of a bird: what the path follower and the brain ask of the
// component that steers the bird's body. They hand it the next target to fly to, force it
// onto a perch, make it fall, pass it a launch from the glove and switch its tuning; it tells
// them whether it flies, is about to take off or sits on a perch.
//
// Header only, so the brain and the path follower can hold and call it without linking the
// flight model.

#include <string>

#include "engine/anim/animator.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class FlyToTarget;
class FlyTo;

class FlyManeuversBase : public engine::Behaviour {
  AERIE_COMPONENT(FlyManeuversBase, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FlyManeuversBase>& t) { t.Field("anim", &FlyManeuversBase::anim); }

  // The bird is in its take-off, before the launch.
  virtual bool IsPreTakeoff() const = 0;
  // The bird is airborne under its own steering (not perched, taking off or falling).
  virtual bool flying() const = 0;
  // Sends the bird towards `target`; `noCheat` keeps the flight-disruption animation (and its
  // quicker turning) from playing.
  virtual void ManeuverTo(FlyToTarget* target, bool noCheat) = 0;
  // The same, with the velocity the bird leaves a perch with.
  virtual void ManeuverTo(FlyToTarget* target, engine::Vector3 velocity, bool noCheat) = 0;
  // Puts the bird onto `target` at once.
  virtual void ForceLanding(FlyToTarget* target) = 0;
  virtual bool TakingOff() const = 0;
  // A toss from the glove during the take-off launches the bird with this velocity.
  virtual void SetHandLaunch(engine::Vector3 handLaunch) = 0;
  // A flying bird drops out of the sky and lands where it comes to rest.
  virtual void Fall() = 0;
  // Takes over the path follower's active flight stats.
  virtual void UpdateStats(FlyTo* flyto) = 0;

  bool isLanded() const { return landed; }

  // The bird's animator.
  engine::Ref<engine::Animator> anim;
  // The bird sits on a perch.
  bool landed = false;
  // What the bird is doing, for display: "RecoverOrientation", "GainAltitude", "CircleTarget",
  // "FlyDirectToTarget", "LandOnTarget".
  std::string currentManeuverName;
};

}  // namespace game
