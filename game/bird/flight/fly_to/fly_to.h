#pragma once
// The bird's path follower, between the brain (which says where the bird should go by writing
// `target`) and the flight model (which steers the body towards one fly target at a time).
// This much of it keeps the bird's flight-stats sets and the active one, hands that set to
// the flight model, forwards the take-off question and a forced landing, and keeps the frame
// up to which a new maneuver must not play the flight-disruption animation.
//
// `stats` lists the sets lowest first; the first is active to begin with. A follower whose
// list is empty logs it when created and uses the object's own FlyStats in its place.
//
//   - type: FlyTo
//     fields: {stats: [{ref: 1, component: FlyStats}, {ref: 2, component: FlyStats}]}
//
// Header only, so the brain can switch the stats without linking the follower.

#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/flight_model/fly_stats.h"

namespace game {

class FlyTo : public FlyBehaviourBase {
  AERIE_COMPONENT(FlyTo, FlyBehaviourBase)

 public:
  static void Describe(engine::TypeBuilder<FlyTo>& t) {
    t.Field("target", &FlyTo::target);
    t.Field("stats", &FlyTo::stats);
  }

  // The set of `stats` at `currentFlyStatIndex`; none when the list is empty (and the object
  // had no FlyStats either) or the set is gone.
  FlyStats* Stats() const {
    if (currentFlyStatIndex < 0 || currentFlyStatIndex >= static_cast<int>(stats.size())) return nullptr;
    return stats[static_cast<size_t>(currentFlyStatIndex)].Get();
  }
  // The first set, then the flight model takes it over.
  void SetLowestStats() {
    currentFlyStatIndex = 0;
    PassStats();
  }
  // The last set, then the flight model takes it over.
  void SetHighestStats() {
    currentFlyStatIndex = stats.empty() ? 0 : static_cast<int>(stats.size()) - 1;
    PassStats();
  }
  // The flight model is about to take off.
  bool IsPreTakeoff() const {
    const FlyManeuversBase* m = maneuvers.Get();
    return m != nullptr && m->IsPreTakeoff();
  }
  // Puts the bird onto `perch` at once; the follower takes it as the target already acted on,
  // so no new flight starts towards it.
  void ForceLanding(FlyToTarget* perch) {
    target = perch;
    prevTarget = perch;
    if (FlyManeuversBase* m = maneuvers.Get()) m->ForceLanding(perch);
  }

  // Where the bird should go; none means stop.
  engine::Ref<FlyToTarget> target;
  // Flight-stats sets, lowest first.
  std::vector<engine::Ref<FlyStats>> stats;
  int currentFlyStatIndex = 0;
  // Up to this frame number a new maneuver plays no flight-disruption animation.
  int suppressDisruptUntil = 0;
  // The target last acted on.
  engine::Ref<FlyToTarget> prevTarget;

 protected:
  void Awake() override {
    FlyBehaviourBase::Awake();
    if (!stats.empty()) return;
    FlyStats* own = GetComponent<FlyStats>();
    if (own == nullptr) {
      engine::Debug::LogError(
          fmt::format("FlyTo on '{}': no flight stats are listed and the object has no FlyStats", gameObject()->name()),
          this);
      return;
    }
    engine::Debug::LogError(fmt::format("FlyTo on '{}': no flight stats are listed; the object's own FlyStats is used",
                                        gameObject()->name()),
                            this);
    stats.push_back(own);
  }

 private:
  void PassStats() {
    if (FlyManeuversBase* m = maneuvers.Get()) m->UpdateStats(this);
  }
};

}  // namespace game
