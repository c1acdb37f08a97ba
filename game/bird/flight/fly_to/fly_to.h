#pragma once
// The bird's path follower, between the brain (which says where the bird should go by writing
// `target`) and the flight model (which steers the body towards one fly target at a time).
//
// When the target changes the follower at once starts the flight model straight at it and,
// in the same physics step, asks the flight-path search for a route through the cube graph.
// When the route arrives it moves its hidden target, "NavTarget", from route node to route
// node and hands that to the flight model instead. It checks the way ahead with one sphere
// cast at most per frame, only on even frames: it steps forward once the way past the current
// node has been clear four checks running, steps back when the current node has been out of
// reach three checks running, re-plans when a segment stays blocked by static scenery for ten
// seconds, and after the last node flies direct, re-planning when a wall stays in the way for
// 31 checks. A failed search is retried 0.4 s later (unless the bird has landed); meanwhile the
// bird flies straight at the target.
//
// It also keeps the bird's flight-stats sets and the active one, forwards the take-off
// question, a launch from the glove and a forced landing, keeps the frame up to which a new
// maneuver must not play the flight-disruption animation, and starts route planning from a
// ForceNavArea the bird is inside.
//
// `stats` lists the sets lowest first; the first is active to begin with. A follower whose
// list is empty logs it when created and uses the object's own FlyStats in its place. A cast
// radius or node reach radius of 0 or less is logged when created and the bird flies direct.
//
//   - type: FlyTo
//     fields: {stats: [{ref: 1, component: FlyStats}, {ref: 2, component: FlyStats}],
//              coll: {ref: 1, component: SphereCollider}, body: {ref: 1, component: Rigidbody},
//              navCastRadius: 0.25, navNodeReachRadius: 1, useNav: true}
//
// The flight model runs the follower's physics step at the start of its own (see
// FlyBehaviourBase::RunPhysicsStep).

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class ForceNavArea;

class FlyTo : public FlyBehaviourBase {
  AERIE_COMPONENT(FlyTo, FlyBehaviourBase)

 public:
  // Which check of the way ahead runs next while a route is followed.
  enum class PathCheckMode : int32_t { NEXT = 0, CURRENT = 1, VERIFY = 2 };

  static void Describe(engine::TypeBuilder<FlyTo>& t);

  FlyTo();
  ~FlyTo() override;

  // The set of `stats` at `currentFlyStatIndex`; none when the list is empty (and the object
  // had no FlyStats either) or the set is gone.
  FlyStats* Stats() const {
    if (currentFlyStatIndex < 0 || currentFlyStatIndex >= static_cast<int>(stats.size())) return nullptr;
    return stats[static_cast<size_t>(currentFlyStatIndex)].Get();
  }
  // The first set, then the flight model takes it over.
  void SetLowestStats() override {
    currentFlyStatIndex = 0;
    PassStats();
  }
  // The last set, then the flight model takes it over.
  void SetHighestStats() override {
    currentFlyStatIndex = stats.empty() ? 0 : static_cast<int>(stats.size()) - 1;
    PassStats();
  }
  void SetFollowTarget(FlyToTarget* next, bool restart) override {
    target = next;
    if (restart) prevTarget = nullptr;
  }
  FlyToTarget* FollowTarget() const override { return target.Get(); }
  void SuppressDisruptUntil(int frame) override {
    if (frame > suppressDisruptUntil) suppressDisruptUntil = frame;
  }
  // Puts the bird onto `perch` at once; the follower takes it as the target already acted on,
  // so no new flight starts towards it.
  void ForceLanding(FlyToTarget* perch) override {
    target = perch;
    prevTarget = perch;
    if (FlyManeuversBase* m = maneuvers.Get()) m->ForceLanding(perch);
  }
  // Sends the bird to `next` with a new flight in the next physics step, even when it is the
  // current target.
  void ForceTarget(FlyToTarget* next) {
    target = next;
    prevTarget = nullptr;
  }
  // The hidden target's transform, else the target's, else none.
  engine::Transform* NavTargetTransform() const;
  // Stores the launch velocity for the next maneuver; during the take-off it is passed on at
  // once instead and the answer is false.
  bool SetHandLaunch(engine::Vector3 launchVec);
  // Marks the bird stopped, tells listeners, and drops the route.
  void Stop() override;
  // The bird came inside a ForceNavArea (listed once) or left it (which also drops destroyed
  // areas from the list).
  void EnteredForceNavArea(ForceNavArea* area);
  void LeftForceNavArea(ForceNavArea* area);

  // --- Authored ---
  // Where the bird should go; none means stop.
  engine::Ref<FlyToTarget> target;
  // The bird's collider (the checks start at its centre) and body; the object's own when left
  // empty.
  engine::Ref<engine::SphereCollider> coll;
  engine::Ref<engine::Rigidbody> body;
  // Radius of every sphere cast of the checks (metres).
  float navCastRadius = 0.25f;
  // Distance at which a route node or the goal counts as reached (metres).
  float navNodeReachRadius = 1.0f;
  // Flight-stats sets, lowest first.
  std::vector<engine::Ref<FlyStats>> stats;
  // Route planning on; off, the bird always flies direct.
  bool useNav = true;

  // --- Run time ---
  int currentFlyStatIndex = 0;
  // The route node the hidden target is on, and the one the bird last advanced from.
  int nextPathNode = 0;
  int furthestNavIndex = 0;
  // Consecutive check results: positive clear, negative blocked.
  int pathWasClear = 0;
  // Re-planning delay after a failed search.
  SimpleTimer notFoundTimer;
  // The search running is a re-plan after a failed one.
  bool isRepathing = false;
  // Flying direct after the route ran out: watched for walls.
  bool flyDirectFallsbackToNav = false;
  // The frame number of the last check.
  int lastSphereCastFrame = -1;
  PathCheckMode pathCheckMode = PathCheckMode::NEXT;
  // Re-planning delay while a route segment stays blocked by static scenery.
  SimpleTimer verifyTimer;
  // Up to this frame number a new maneuver plays no flight-disruption animation.
  int suppressDisruptUntil = 0;
  // The target last acted on.
  engine::Ref<FlyToTarget> prevTarget;
  // The route searched or followed, or none (held from the search's pool).
  AStar3D::PathData* currentPath = nullptr;
  // The route has arrived and is followed.
  bool begunExecutingCurrentPath = false;
  // The frame the route was asked for. A route is read from the next frame on: by then every
  // search is done while time is simulated, so when a route arrives never depends on how fast
  // the worker threads ran.
  int pathRequestFrame = -1;
  // The hidden target moved along the route.
  engine::Ref<FlyToTarget> navTarget;
  bool stopped = false;
  // Launch velocity for the next maneuver; zero once used.
  engine::Vector3 handLaunch;
  // The ForceNavAreas the bird is inside.
  std::vector<engine::Ref<ForceNavArea>> forceNavAreas;
  // Sphere casts the checks have made.
  int sphereCasts = 0;

 protected:
  void Awake() override;
  void FixedUpdate() override { RunPhysicsStep(); }
  void OnDestroy() override;
  void PhysicsStep() override;

 private:
  void PassStats() {
    if (FlyManeuversBase* m = maneuvers.Get()) m->UpdateStats(this);
  }
  void AbortPath();
  void FlyDirect(bool noCheat);
  void FlyCircle();
  void FlyNav();
  void UpdatePath();
  void ReadArrivedPath();
  bool PathCheck(engine::Vector3 checkPos);
  void CheckNext();
  void CheckVerify();
  void CheckCurrent();
  void CheckDirectFlight();
  // Whether a check may run now (one a frame, even frames only); records it.
  bool CheckThisFrame();
  engine::Vector3 CheckOrigin() const;
  engine::Vector3 Goal();
  bool NodeExists(int index) const;
  engine::Vector3 Node(int index) const;
  // Moves the hidden target onto `node` and sends the bird to it.
  void FlyToNode(int node, bool noCheat);
  bool Cast(engine::Vector3 origin, engine::Vector3 dir, float distance, engine::RaycastHit& hit);
  bool HitIsTarget(const engine::RaycastHit& hit) const;
  engine::Vector3 BirdPosition() const;
};

}  // namespace game
