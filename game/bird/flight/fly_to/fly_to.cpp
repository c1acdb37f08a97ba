/*
 * Flies a bird to its target along a route searched in 3D space, using sphere casts to check that
 * the way stays free. PhysicsStep drives it: a changed target starts FlyNav or a direct flight,
 * then UpdatePath waits for the search and runs one check per even frame, moving between the next,
 * verify and current modes. The checks share nextPathNode and pathWasClear, which counts up on
 * clear results and down on blocked ones. Once the route is used up the bird flies direct, and
 * CheckDirectFlight can start a new search. A route is borrowed from AStar3DManager and goes back
 * through AbortPath.
 */
#include "game/bird/flight/fly_to/fly_to.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/bird/flight/fly_to/force_nav_area.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {
namespace {

using engine::Vector3;

// How long a failed search waits before the next try, and how long a route segment may stay
// blocked by static scenery before the route is planned again.
constexpr float kNotFoundRetry = 0.4f;
constexpr float kVerifyReplan = 10.0f;
// Consecutive checks: clear ones before advancing a node, blocked ones before stepping back or
// (after the route) before planning again.
constexpr int kClearChecksToAdvance = 4;
constexpr int kBlockedChecksToStepBack = -3;
// Far more patient than the step back: with a check every second frame, 31 blocked checks in a row
// span about 60 frames, while stepping back needs only three.
constexpr int kBlockedChecksToReplan = -31;
// A route steps back at most this many nodes behind the node the bird last advanced from.
constexpr int kMaxStepBack = 3;
// A portal counts as passed inside its box grown by this much.
constexpr float kPortalMargin = 0.2f;
// The direct-flight check looks only when the goal is farther than this.
constexpr float kDirectCheckMinDistance = 0.5f;

// Tests against the axis-aligned box, faces included, so a rotated collider covers more space here
// than its real shape.
bool Inside(const engine::PhysicsBounds& b, Vector3 p) {
  const Vector3 lo = b.min();
  const Vector3 hi = b.max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace

void FlyTo::Describe(engine::TypeBuilder<FlyTo>& t) {
  t.Field("target", &FlyTo::target);
  t.Field("coll", &FlyTo::coll);
  t.Field("body", &FlyTo::body);
  t.Field("navCastRadius", &FlyTo::navCastRadius);
  t.Field("navNodeReachRadius", &FlyTo::navNodeReachRadius);
  t.Field("stats", &FlyTo::stats);
  t.Field("useNav", &FlyTo::useNav);
}

FlyTo::FlyTo() { forceNavAreas.reserve(8); }

FlyTo::~FlyTo() = default;

void FlyTo::Awake() {
  FlyBehaviourBase::Awake();
  if (coll.Get() == nullptr) coll = GetComponent<engine::SphereCollider>();
  if (body.Get() == nullptr) body = GetComponent<engine::Rigidbody>();
  if (stats.empty()) {
    FlyStats* own = GetComponent<FlyStats>();
    if (own == nullptr) {
      engine::Debug::LogError(
          fmt::format("FlyTo on '{}': no flight stats are listed and the object has no FlyStats", gameObject()->name()),
          this);
    } else {
      engine::Debug::LogError(
          fmt::format("FlyTo on '{}': no flight stats are listed; the object's own FlyStats is used",
                      gameObject()->name()),
          this);
      stats.push_back(own);
    }
  }
  // The checks need a sphere and a reach: without them the bird flies straight at its targets.
  const struct {
    const char* field;
    float value;
  } radii[] = {{"navCastRadius", navCastRadius}, {"navNodeReachRadius", navNodeReachRadius}};
  // Written as "above 0, else fail" so that NaN is rejected as well as zero and negative values.
  for (const auto& r : radii) {
    if (r.value > 0.0f) continue;
    engine::Debug::LogError(fmt::format("FlyTo on '{}': {} is {} but must be above 0; the bird flies direct",
                                        gameObject()->name(), r.field, r.value),
                            this);
    useNav = false;
  }

  // ManeuverTo takes a FlyToTarget, so route nodes need a target object of their own, which
  // FlyToNode moves from node to node. It gets the bird's own scene or persistence so that a scene
  // load does not part the two, and OnDestroy removes it.
  engine::GameObject* hidden = engine::GameObject::Create("NavTarget");
  navTarget = hidden->AddComponent<FlyToTarget>();
  if (gameObject()->keepAcrossLoads()) {
    engine::Object::DontDestroyOnLoad(hidden);
  } else if (engine::Scene* scene = gameObject()->scene()) {
    engine::SceneManager::MoveGameObjectToScene(hidden, scene);
  }
}

void FlyTo::OnDestroy() {
  AbortPath();
  if (FlyToTarget* nav = navTarget.Get()) engine::Object::Destroy(nav->gameObject());
}

engine::Transform* FlyTo::NavTargetTransform() const {
  if (FlyToTarget* nav = navTarget.Get()) return nav->transform();
  if (FlyToTarget* t = target.Get()) return t->transform();
  return nullptr;
}

bool FlyTo::SetHandLaunch(Vector3 launchVec) {
  handLaunch = launchVec;
  // The vector is stored in either case, for the next ManeuverTo. Before takeoff it is also handed
  // to the running maneuver, and the result is then false.
  if (!IsPreTakeoff()) return true;
  maneuvers.Get()->SetHandLaunch(launchVec);
  return false;
}

void FlyTo::Stop() {
  stopped = true;
  FlyBehaviourBase::Stop();
  AbortPath();
}

void FlyTo::EnteredForceNavArea(ForceNavArea* area) {
  for (const auto& a : forceNavAreas)
    if (a.Get() == area) return;
  forceNavAreas.emplace_back(area);
}

void FlyTo::LeftForceNavArea(ForceNavArea* area) {
  // Removes by moving the last entry into the gap. Walking backwards keeps this correct, because
  // the moved entry has already been looked at. Entries whose area no longer exists are dropped
  // along the way.
  for (size_t i = forceNavAreas.size(); i-- > 0;) {
    ForceNavArea* a = forceNavAreas[i].Get();
    if (a != nullptr && a != area) continue;
    forceNavAreas[i] = forceNavAreas.back();
    forceNavAreas.pop_back();
  }
}

void FlyTo::PhysicsStep() {
  FlyToTarget* t = target.Get();
  if (t == nullptr) {
    // The stopped flag makes Stop run once per lost target instead of on each step; it is cleared
    // again below as soon as a target is present. Forgetting prevTarget lets the same target start
    // a fresh flight later.
    if (!stopped) Stop();
    prevTarget = nullptr;
    return;
  }
  if (notFoundTimer.SetAndFinished()) {
    notFoundTimer.Clear();
    const FlyManeuversBase* m = maneuvers.Get();
    if (m != nullptr && !m->landed) {
      // Forgetting the previous target makes the comparison below see a new one, which restarts
      // the search in this same step. A landed bird does not retry.
      prevTarget = nullptr;
      isRepathing = true;
      suppressDisruptUntil = engine::Time::frameCount() + 1;
    }
  }
  stopped = false;
  if (prevTarget.Get() != t) {
    AbortPath();
    flyDirectFallsbackToNav = false;
    prevTarget = t;
    if (t->noNav) {
      FlyDirect(false);
    } else {
      FlyNav();
    }
  }
  // A direct flight is watched only when it follows a route, as marked by flyDirectFallsbackToNav;
  // one to a noNav target goes unchecked.
  if (currentPath != nullptr) {
    UpdatePath();
  } else if (flyDirectFallsbackToNav) {
    CheckDirectFlight();
  }
}

void FlyTo::AbortPath() {
  // The timers are cleared before the early return, so a pending retry is cancelled even when no
  // route is held.
  verifyTimer.Clear();
  notFoundTimer.Clear();
  if (currentPath == nullptr) return;
  AStar3DManager::ReturnPath(currentPath);
  currentPath = nullptr;
  begunExecutingCurrentPath = false;
}

void FlyTo::FlyDirect(bool noCheat) {
  if (FlyManeuversBase* m = maneuvers.Get()) m->ManeuverTo(target.Get(), handLaunch, noCheat);
  // A hand launch applies to one maneuver only, so it is reset after being passed on; otherwise
  // the next node would launch the bird again.
  handLaunch = Vector3::zero;
}

void FlyTo::FlyCircle() {
  flyDirectFallsbackToNav = false;
  if (FlyManeuversBase* m = maneuvers.Get()) m->ManeuverTo(target.Get(), handLaunch, false);
  handLaunch = Vector3::zero;
}

// Overwrites currentPath without returning it, so callers must hold no route here: they call
// AbortPath first, or run only while currentPath is null.
void FlyTo::FlyNav() {
  FlyToTarget* t = target.Get();
  verifyTimer.Clear();
  if (useNav) {
    notFoundTimer.Clear();
    Vector3 source = BirdPosition();
    for (const auto& a : forceNavAreas) {
      const ForceNavArea* area = a.Get();
      const engine::Collider* c = area == nullptr ? nullptr : area->coll.Get();
      // Inside a force area the search starts from the area's own position instead of the bird's.
      // Later areas are tested against the moved source, so overlapping areas can chain.
      if (c != nullptr && Inside(c->bounds(), source)) source = area->transform()->position();
    }
    currentPath = AStar3DManager::GeneratePath(source, t->GetTargetNavPosition(body.Get()));
    pathRequestFrame = engine::Time::frameCount();
    begunExecutingCurrentPath = false;
    if (currentPath == nullptr) engine::Debug::Log(fmt::format("FlyTo on '{}': Path null", gameObject()->name()), this);
  }
  // Straight at the target while the route is searched.
  if (t->circle) {
    FlyCircle();
  } else {
    // A retry sets suppressDisruptUntil to the next frame, so the flight it starts here passes
    // true, while a first flight to a new target passes false.
    FlyDirect(suppressDisruptUntil >= engine::Time::frameCount());
  }
}

void FlyTo::UpdatePath() {
  if (begunExecutingCurrentPath) {
    if (!CheckThisFrame()) return;
    switch (pathCheckMode) {
      case PathCheckMode::NEXT: CheckNext(); break;
      case PathCheckMode::VERIFY: CheckVerify(); break;
      case PathCheckMode::CURRENT: CheckCurrent(); break;
    }
    return;
  }
  // A result is never read in the frame that requested it, even if the search is already done.
  if (engine::Time::frameCount() > pathRequestFrame && currentPath->IsDone()) ReadArrivedPath();
}

void FlyTo::ReadArrivedPath() {
  if (!currentPath->Succeeded()) {
    engine::Debug::Log(fmt::format("Path failed {}", AStar3D::ToString(currentPath->result)), this);
    AbortPath();
    // Must come after AbortPath, which clears this timer. Until it runs out the bird keeps flying
    // the maneuver that FlyNav started.
    notFoundTimer.Set(kNotFoundRetry);
    return;
  }
  furthestNavIndex = nextPathNode = 0;
  pathCheckMode = PathCheckMode::NEXT;
  begunExecutingCurrentPath = true;
  // Starting at 1 means three clear checks (2, 3, 4) advance past the first node; after a blocked
  // check the count restarts at 0 and needs four.
  pathWasClear = 1;
  if (!NodeExists(0)) {
    // A route without a node leaves only the goal.
    AbortPath();
    FlyDirect(true);
    flyDirectFallsbackToNav = true;
    // CheckDirectFlight counts down from here, so a leftover positive count would delay its
    // replan.
    pathWasClear = 0;
    isRepathing = false;
    return;
  }
  FlyToNode(0, !isRepathing);
  isRepathing = false;
}

// Claims the frame as well as testing it: physics may step several times within one frame, and
// only the first step of an even frame gets to check.
bool FlyTo::CheckThisFrame() {
  const int frame = engine::Time::frameCount();
  if (frame == lastSphereCastFrame || frame % 2 != 0) return false;
  lastSphereCastFrame = frame;
  return true;
}

Vector3 FlyTo::CheckOrigin() const {
  const engine::SphereCollider* c = coll.Get();
  const engine::Transform* tr = c != nullptr ? c->transform() : transform();
  const Vector3 centre = c != nullptr ? tr->TransformPoint(c->center()) : tr->position();
  // Raises the start by half the cast radius and draws it back by a quarter: with a radius of 0.4,
  // 0.2 up and 0.1 behind the centre.
  return centre + Vector3::up * (navCastRadius * 0.5f) - transform()->forward() * (navCastRadius * 0.25f);
}

// Needs a live target; PhysicsStep returns early without one, before the checks can run.
Vector3 FlyTo::Goal() { return target.Get()->GetTargetNavPosition(body.Get()); }

Vector3 FlyTo::BirdPosition() const {
  const engine::Rigidbody* b = body.Get();
  return b != nullptr ? b->position() : transform()->position();
}

// Bounds alone are not enough: a slot whose x is positive infinity also counts as no node. Call
// this before Node, which checks nothing.
bool FlyTo::NodeExists(int index) const {
  return currentPath != nullptr && index >= 0 && index < currentPath->count() &&
         currentPath->Item(index).x != std::numeric_limits<float>::infinity();
}

Vector3 FlyTo::Node(int index) const { return currentPath->Item(index); }

void FlyTo::FlyToNode(int node, bool noCheat) {
  FlyToTarget* nav = navTarget.Get();
  if (nav == nullptr) return;
  nav->transform()->SetPosition(Node(node));
  if (FlyManeuversBase* m = maneuvers.Get()) m->ManeuverTo(nav, handLaunch, noCheat);
  handLaunch = Vector3::zero;
}

// Expects a unit direction. Without stats it reports no hit, so the way counts as clear; hit is
// meaningful only when the result is true.
bool FlyTo::Cast(Vector3 origin, Vector3 dir, float distance, engine::RaycastHit& hit) {
  const FlyStats* s = Stats();
  if (s == nullptr) return false;
  ++sphereCasts;
  return engine::Physics::SphereCast(origin, navCastRadius, dir, hit, distance, s->obstacleLayers,
                                     engine::QueryTriggerInteraction::Ignore);
}

bool FlyTo::HitIsTarget(const engine::RaycastHit& hit) const {
  const FlyToTarget* t = target.Get();
  if (t == nullptr) return false;
  const engine::GameObject* goal = t->gameObject();
  const engine::Collider* c = hit.collider();
  if (c != nullptr && c->gameObject() == goal) return true;
  // A target's collider may sit on a child object, so the rigidbody it belongs to is compared too.
  const engine::Rigidbody* rb = hit.rigidbody();
  return rb != nullptr && rb->gameObject() == goal;
}

// Returns whether the way to checkPos is clear, but also writes pathWasClear at portals to steer
// CheckNext, which adds one and compares with 4.
bool FlyTo::PathCheck(Vector3 checkPos) {
  const Vector3 goal = Goal();
  const Vector3 origin = CheckOrigin();
  const bool nodeExists = NodeExists(nextPathNode);
  const Vector3 node = nodeExists ? Node(nextPathNode) : goal;
  const Vector3 d = checkPos - origin;
  const float length = d.magnitude();

  // The route advances past a portal only once the bird is at it.
  if (nodeExists && currentPath->IsPortal(nextPathNode)) {
    const float half = currentPath->GetPortalHalfSize(nextPathNode);
    if (half > 0.0f) {
      const Vector3 bird = BirdPosition();
      const float box = half + kPortalMargin;
      if (std::fabs(bird.x - node.x) <= box && std::fabs(bird.y - node.y) <= box && std::fabs(bird.z - node.z) <= box) {
        // CheckNext raises this to 11 and advances at once, skipping the usual run of clear
        // checks.
        pathWasClear = 10;
        return true;
      }
      if (Vector3::Distance(bird, node) > navNodeReachRadius) {
        // Still on the way to the portal: reported as clear without a cast, but holding the count
        // at 1 means CheckNext reaches only 2 and never advances from here.
        pathWasClear = 1;
        return true;
      }
    }
  }
  // Near the node or the checked point no cast is made and the way counts as clear. The length
  // test also keeps the division below away from zero.
  if (length > navNodeReachRadius && (origin - node).sqrMagnitude() > navNodeReachRadius * navNodeReachRadius) {
    engine::RaycastHit hit;
    if (Cast(origin, d / length, length, hit)) {
      if (HitIsTarget(hit)) return true;
      // A hit close to the goal does not count as blocked, so surfaces around a perch cannot stop
      // the bird from arriving.
      return Vector3::Distance(hit.point, goal) <= navNodeReachRadius || hit.distance >= length;
    }
  }
  return true;
}

// Looks past the current node to the one after it, or to the goal, so the bird can cut the corner
// as soon as that point is in free view.
void FlyTo::CheckNext() {
  const Vector3 checkPos = NodeExists(nextPathNode + 1) ? Node(nextPathNode + 1) : Goal();
  if (!PathCheck(checkPos)) {
    pathWasClear = 0;
    pathCheckMode = PathCheckMode::VERIFY;
    return;
  }
  verifyTimer.Clear();
  ++pathWasClear;
  if (pathWasClear < kClearChecksToAdvance) return;
  pathWasClear = 1;
  furthestNavIndex = nextPathNode;
  ++nextPathNode;
  if (NodeExists(nextPathNode)) {
    FlyToNode(nextPathNode, true);
    return;
  }
  // The route is used up: straight on to the goal, watching for walls.
  AbortPath();
  FlyDirect(true);
  flyDirectFallsbackToNav = true;
  pathWasClear = 0;
}

void FlyTo::CheckVerify() {
  if (target.Get() == nullptr) return;
  if (!NodeExists(nextPathNode)) {
    pathCheckMode = PathCheckMode::CURRENT;
    return;
  }
  const Vector3 from = Node(nextPathNode);
  const Vector3 to = NodeExists(nextPathNode + 1) ? Node(nextPathNode + 1) : Goal();
  const Vector3 d = to - from;
  const float span = d.magnitude();
  engine::RaycastHit hit;
  // The cast stops one radius short so the sphere's front ends at the far node: a span of 5 with
  // radius 0.4 is swept for 4.6, and a wall just behind the node is not hit.
  if (span > navCastRadius && Cast(from, d / span, span - navCastRadius, hit) && !HitIsTarget(hit) &&
      hit.collider() != nullptr && hit.collider()->gameObject()->isStatic()) {
    // Blocked by scenery that will not move: keep following, and plan again once the
    // segment has stayed blocked long enough.
    pathCheckMode = PathCheckMode::NEXT;
    if (verifyTimer.SetAndFinished()) {
      AbortPath();
      FlyNav();
    }
    if (!verifyTimer.IsSet()) verifyTimer.Set(kVerifyReplan);
    return;
  }
  // The segment itself is not blocked by static scenery, so the next check asks whether the bird
  // can still reach its current node.
  pathCheckMode = PathCheckMode::CURRENT;
  verifyTimer.Clear();
}

void FlyTo::CheckCurrent() {
  if (NodeExists(nextPathNode)) {
    if (!PathCheck(Node(nextPathNode))) {
      --pathWasClear;
      if (pathWasClear > kBlockedChecksToStepBack) return;
      // Example: after advancing from node 5 to 6, blocked runs step back through 5, 4 and 3 to 2;
      // there 5 - 2 reaches the limit of 3 and the next run plans a new route instead.
      if (nextPathNode == 0 || furthestNavIndex - nextPathNode >= kMaxStepBack) {
        AbortPath();
        FlyNav();
        return;
      }
      --nextPathNode;
      // The mode stays on current, so the earlier node must itself prove reachable, with a fresh
      // count, before the route moves forward again.
      pathWasClear = 0;
      FlyToNode(nextPathNode, true);
      return;
    }
    pathWasClear = 0;
  }
  pathCheckMode = PathCheckMode::NEXT;
}

void FlyTo::CheckDirectFlight() {
  if (target.Get() == nullptr || !CheckThisFrame()) return;
  const Vector3 goal = Goal();
  const Vector3 origin = CheckOrigin();
  const Vector3 d = goal - origin;
  const float length = d.magnitude();
  engine::RaycastHit hit;
  if (length > kDirectCheckMinDistance && Cast(origin, d / length, length, hit) && !HitIsTarget(hit) &&
      hit.distance < length && Vector3::Distance(hit.point, goal) > navNodeReachRadius) {
    --pathWasClear;
    if (pathWasClear <= kBlockedChecksToReplan) {
      // Cleared before FlyNav so the straight flight during the new search is not checked as well.
      flyDirectFallsbackToNav = false;
      FlyNav();
    }
    return;
  }
  // One clear check wipes the count, so only an unbroken run of blocked checks leads to a new
  // search.
  pathWasClear = 0;
}

}  // namespace game
