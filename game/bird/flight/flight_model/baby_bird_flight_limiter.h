#pragma once
// Keeps the hatchling from flying for long while the player watches: after `maxFlightSeconds`
// of continuous flight in the player's sight the bird falls, and its path follower rests
// (disabled, without a target) for a random time in [restTimeMin, restTimeMax]. Landing or
// leaving the player's sight restarts the count; a target valid while exhausted is not limited.
// The HIGH_BABY_STATS unlock lifts the limit (the component disables itself), and while the
// game quits to the main menu nothing is counted and a rest ends.

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class FlyManeuversBase;
class FlyTo;

class BabyBirdFlightLimiter : public engine::Behaviour {
  AERIE_COMPONENT(BabyBirdFlightLimiter, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BabyBirdFlightLimiter>& t);

  // Set while the game quits to the main menu, cleared once a slot has been reloaded.
  static inline bool MainMenuBlocking = false;

  // The unlocks changed: the bird's stats are refreshed and the limiter runs exactly while
  // HIGH_BABY_STATS is locked.
  void OnUnlockChange();
  bool Resting() const { return restTimer.IsSet(); }

  float maxFlightSeconds = 0.0f;
  float restTimeMin = 0.0f;
  float restTimeMax = 0.0f;
  engine::Ref<FlyManeuversBase> flyManeuvers;
  engine::Ref<FlyTo> flyTo;
  // What blocks the player's view of the bird.
  int32_t lineOfSightCheck = 0;
  SimpleTimer flightTimer;
  SimpleTimer restTimer;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool InPlayersSight() const;
  // The follower takes commands again.
  void EndRest();

  bool subscribed_ = false;
};

}  // namespace game
