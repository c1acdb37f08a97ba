#pragma once
// A flight model for tests of the bird's brain: a forced landing lands at once and tells the
// bird's components ("OnLanded" with the perch), as the real flight model does when it has put
// the bird down; it may be about to take off, and it keeps the toss launch it was given.

#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"

namespace aerie::testing {

class LandingManeuvers : public game::FlyManeuversBase {
  AERIE_COMPONENT(LandingManeuvers, game::FlyManeuversBase)

 public:
  bool IsPreTakeoff() const override { return preTakeoff; }
  bool flying() const override { return false; }
  void ManeuverTo(game::FlyToTarget*, bool) override {}
  void ManeuverTo(game::FlyToTarget*, engine::Vector3, bool) override {}
  void ForceLanding(game::FlyToTarget* perch) override {
    gameObject()->SendMessage("OnLanded", static_cast<engine::Object*>(perch));
  }
  bool TakingOff() const override { return false; }
  void SetHandLaunch(engine::Vector3 v) override { launch = v; }
  void Fall() override {}
  void UpdateStats(game::FlyTo*) override {}

  bool preTakeoff = false;
  engine::Vector3 launch;
};

}  // namespace aerie::testing
