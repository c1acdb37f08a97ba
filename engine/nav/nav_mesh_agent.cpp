/*
 * Keeps each enabled agent in step with a slot in the DetourCrowd of its agent type's mesh.
 * UpdateAgents runs three passes over the shared agent list: transforms moved elsewhere are placed
 * again, the crowds advance, then results are read back to settle plans, brake, move and turn the
 * transforms. Setters only store a value and push it to the crowd, while SetDestination asks for a
 * plan that a later crowd step finishes. An agent without a slot keeps its settings and waits for
 * RetryAgents, which tries to place it again.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_state.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine {

namespace nav_detail {

namespace {

// Within this of the end of a complete path an agent stands on it.
constexpr float kArrival = 0.01f;
// A transform this far from where the agent put it was moved by other code.
constexpr float kMovedSquared = 1e-6f;

// Separation is left out of the flags, in line with the separation weight of 0 in Params.
constexpr unsigned char kUpdateFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Scratch for straight paths along a corridor (main thread only).
constexpr int kMaxStraight = 512;
// Overwritten by each CorridorLength call, so nothing may keep a pointer into it.
float g_straight[kMaxStraight * 3];

}  // namespace

// Works on the private fields of NavMeshAgent as its friend, which keeps Detour types out of the
// agent's header. A crowd slot (crowdIndex_) and a filter (filter_) are taken and given back
// together, and both belong to the crowd of mesh_, so mesh_ may change only after Detach.
struct AgentAccess {
  // Null while the agent has no slot, which callers have to test unless hasPath() or placed() has
  // already held.
  static const dtCrowdAgent* Agent(const NavMeshAgent& a) {
    return a.placed() ? a.mesh_->crowd->crowd().getAgent(a.crowdIndex_) : nullptr;
  }

  // Built anew at each call, so it carries the area costs the settings give at that moment.
  static dtQueryFilter Filter(int areaMask) {
    dtQueryFilter f;
    // Detour's include flags are 16 bits wide, so the mask is cut to its low half: -1 becomes
    // 0xffff.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    for (int i = 0; i < NavigationSettings::kAreaCount; ++i) f.setAreaCost(i, NavigationSettings::AreaCost(i));
    return f;
  }

  // The nearest point of the agent's mesh within its type's query extents; 0 when none.
  static dtPolyRef Map(const NavMeshAgent& a, Vector3 p, float* out) {
    // 0 is Detour's null polygon; `out` is not written here, so callers look at the result first.
    if (a.mesh_ == nullptr || !Finite(p)) return 0;
    const Vector3 e = a.mesh_->type.queryExtents;
    const float c[3] = {p.x, p.y, p.z}, ext[3] = {e.x, e.y, e.z};
    // Uses a filter of its own because PlaceAt maps the position before the agent holds one of the
    // crowd's.
    return FindNearestPoly(*a.mesh_, *a.mesh_->query, c, ext, Filter(a.areaMask_), out);
  }

  static dtCrowdAgentParams Params(const NavMeshAgent& a, float maxSpeed) {
    dtCrowdAgentParams p{};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = maxSpeed;
    // Both ranges grow with the agent: a radius of 0.5 looks 6 m around for neighbours and 15 m
    // along the path for shortcuts.
    p.collisionQueryRange = a.radius_ * 12.0f;
    p.pathOptimizationRange = a.radius_ * 30.0f;
    p.separationWeight = 0.0f;
    p.updateFlags = kUpdateFlags;
    p.obstacleAvoidanceType = 0;
    // filter_ is -1 without a filter, which would turn into 255 as an unsigned char, so it is held
    // at 0.
    p.queryFilterType = static_cast<unsigned char>(std::max(a.filter_, 0));
    // The crowd copies the whole struct at each update, so the back pointer has to be set here
    // every time.
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
  }

  // speed_ itself is left alone, so the agent gets it back once neither flag is set.
  static float EffectiveSpeed(const NavMeshAgent& a) { return a.stopped_ || a.braking_ ? 0.0f : a.speed_; }

  // Does nothing without a slot: PlaceAt builds the parameters from the same fields when it adds
  // the agent, so a setter may call this at any time.
  static void PushParams(NavMeshAgent& a) {
    if (!a.placed()) return;
    const float v = EffectiveSpeed(a);
    dtCrowdAgentParams p = Params(a, v);
    a.mesh_->crowd->crowd().updateAgentParameters(a.crowdIndex_, &p);
    a.appliedMaxSpeed_ = v;
  }

  // Clears the agent's own flags only. The crowd still has its target and its speed limit, so
  // ResetPath resets the target before this and pushes the parameters after it.
  static void ClearPath(NavMeshAgent& a) {
    a.pending_ = false;
    a.planned_ = false;
    a.hasDestination_ = false;
    a.braking_ = false;
  }

  // Takes the agent out of its crowd; `clearPath` also forgets its destination.
  static void Detach(NavMeshAgent& a, bool clearPath) {
    // A second call finds no slot and gives nothing back twice.
    if (a.placed()) {
      a.mesh_->crowd->Remove(a.crowdIndex_);
      a.mesh_->crowd->ReleaseFilter(a.filter_);
    }
    a.crowdIndex_ = -1;
    a.filter_ = -1;
    a.appliedMaxSpeed_ = -1.0f;
    a.pending_ = false;
    a.planned_ = false;
    a.braking_ = false;
    // A destination that is kept is planned again by a later PlaceAt with `keepDestination`.
    if (clearPath) a.hasDestination_ = false;
  }

  // Asks the crowd for a path to the agent's destination; false when it is off the mesh.
  static bool Request(NavMeshAgent& a) {
    float p[3];
    const dtPolyRef ref = Map(a, a.destination_, p);
    if (ref == 0 || !a.mesh_->crowd->crowd().requestMoveTarget(a.crowdIndex_, ref, p)) return false;
    a.pending_ = true;
    a.planned_ = false;
    a.braking_ = false;
    return true;
  }

  // Puts the agent on its mesh at the nearest point to `p`. `keepDestination` plans again to
  // the destination it had; otherwise its path is cleared.
  static bool PlaceAt(NavMeshAgent& a, Vector3 p, bool keepDestination, bool warn) {
    // OnEnable, SetAgentTypeID and Forget set mesh_ to null to have it looked up here again.
    if (a.mesh_ == nullptr) {
      a.mesh_ = MeshFor(a.agentTypeID_);
      if (a.mesh_ == nullptr) {
        // Retry comes through here at each mesh change, so the error is logged only the first
        // time.
        if (!a.warnedType_)
          Debug::LogError(fmt::format("NavMeshAgent on '{}': agent type {} is not in the navigation settings", a.name(),
                                      a.agentTypeID_),
                          &a);
        a.warnedType_ = true;
        return false;
      }
    }
    float at[3];
    // Nothing of the agent's placement has changed yet, so a failed Warp leaves it where it was,
    // path included.
    if (Map(a, p, at) == 0) {
      // No warning while the mesh has entries in `building`, since a finished build may still
      // bring the agent onto it.
      if (warn && a.mesh_->building.empty())
        Debug::LogWarning(fmt::format("NavMeshAgent on '{}': failed to place the agent: it is not close enough to the "
                                      "navigation mesh",
                                      a.name()),
                          &a);
      return false;
    }
    AgentMesh& m = *a.mesh_;
    // The crowd is made for the first agent placed, so a mesh can be without one and UpdateAgents
    // checks for that.
    if (!m.crowd) m.crowd = std::make_unique<Crowd>(m);
    // An agent that is only moved keeps its filter and changes just its slot. Both lines ask
    // placed(), so crowdIndex_ is cleared after them.
    const int filter = a.placed() ? a.filter_ : m.crowd->AcquireFilter(a.areaMask_, &a);
    if (a.placed()) m.crowd->Remove(a.crowdIndex_);
    a.filter_ = filter;
    a.crowdIndex_ = -1;
    a.braking_ = false;
    // Params reads filter_ and EffectiveSpeed reads braking_, which is why both are set before
    // this.
    const dtCrowdAgentParams params = Params(a, EffectiveSpeed(a));
    const int index = m.crowd->Add(&a, at, params);
    if (index < 0) {
      Debug::LogError(
          fmt::format("NavMeshAgent on '{}': the crowd of agent type {} takes no more agents", a.name(), m.type.id),
          &a);
      // Given back whether it was acquired above or kept from the earlier placement; crowdIndex_
      // is -1 already, so the agent ends up off the mesh.
      m.crowd->ReleaseFilter(filter);
      a.filter_ = -1;
      return false;
    }
    a.crowdIndex_ = index;
    a.appliedMaxSpeed_ = params.maxSpeed;
    a.warnedOffMesh_ = false;
    a.pending_ = a.planned_ = false;
    if (a.updatePosition_) a.transform()->SetPosition(V(at));
    // Read back from the transform rather than taken from `at`, so that rounding in the transform
    // does not look like a move in Before.
    a.lastPosition_ = a.transform()->position();
    if (keepDestination && a.hasDestination_) {
      // A destination that no longer maps onto the mesh is forgotten, not tried again later.
      if (!Request(a)) a.hasDestination_ = false;
    } else {
      a.hasDestination_ = false;
    }
    return true;
  }

  // The straight-path length from the agent along its whole corridor.
  static float CorridorLength(const NavMeshAgent& a) {
    const dtCrowdAgent* ag = Agent(a);
    const dtNavMeshQuery* q = a.mesh_->crowd->crowd().getNavMeshQuery();
    const dtPathCorridor& c = ag->corridor;
    int n = 0;
    const dtStatus st = q->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), g_straight, nullptr,
                                            nullptr, &n, kMaxStraight, 0);
    // Without corner points the direct distance stands in, which is never longer than the real
    // way.
    if (dtStatusFailed(st) || n == 0) return dtVdist(ag->npos, c.getTarget());
    float sum = 0.0f;
    for (int i = 1; i < n; ++i) sum += dtVdist(&g_straight[(i - 1) * 3], &g_straight[i * 3]);
    // With more corners than the buffer holds, the rest is counted as one straight piece to the
    // target, so the sum can come out short.
    if (st & DT_BUFFER_TOO_SMALL) sum += dtVdist(&g_straight[(n - 1) * 3], c.getTarget());
    return sum;
  }

  // Compares polygons, not points: a partial corridor ends on a polygon other than the requested
  // one.
  static bool Complete(const dtCrowdAgent& ag) { return ag.corridor.getLastPoly() == ag.targetRef; }

  // Brakes a complete path within the stopping distance (and stands the agent on its end
  // within a centimetre of it).
  static void Brake(NavMeshAgent& a, const dtCrowdAgent& ag) {
    // Stays false while a plan is pending or for a partial path, so an earlier brake is let go in
    // those cases.
    bool brake = false;
    if (a.planned_ && !a.pending_ && ag.targetState == DT_CROWDAGENT_TARGET_VALID && Complete(ag)) {
      // A stopping distance of 0 still gives a limit of 0.01, without which the agent would never
      // brake at its end.
      const float limit = std::max(a.stoppingDistance_, kArrival);
      // The corners ahead give a lower bound cheaply; the whole corridor is measured only near
      // the end.
      float ahead = 0.0f;
      const float* from = ag.npos;
      // With a limit of 2 and corners 1.5 and then 3 further on, the sum reaches 4.5 and the
      // corridor is not measured. With no corners it stays 0 and the corridor is measured.
      for (int i = 0; i < ag.ncorners && ahead <= limit; ++i) {
        ahead += dtVdist(from, &ag.cornerVerts[i * 3]);
        from = &ag.cornerVerts[i * 3];
      }
      if (ahead <= limit) {
        const float remaining = CorridorLength(a);
        brake = remaining <= limit;
        // An agent already on the end measures 0 and is not put there again.
        if (remaining <= kArrival && remaining > 0.0f) StandOnEnd(a);
      }
    }
    // The crowd is told only when the state changes. This also releases the brake, for example
    // after the stopping distance was lowered.
    if (brake != a.braking_) {
      a.braking_ = brake;
      PushParams(a);
    }
  }

  static void StandOnEnd(NavMeshAgent& a) {
    dtCrowdAgent* ag = a.mesh_->crowd->crowd().getEditableAgent(a.crowdIndex_);
    float target[3];
    // Copied because getTarget points into the corridor that the next call changes.
    dtVcopy(target, ag->corridor.getTarget());
    // Moves the start of the corridor along with the agent; setting npos alone would leave the two
    // apart.
    ag->corridor.movePosition(target, a.mesh_->query, a.mesh_->crowd->filter(a.filter_));
    // The corridor puts the point on the surface again, a hair off the end in height: the
    // agent stands on the end itself, so that it reads as arrived (0 to go).
    if (dtVdist2D(ag->corridor.getPos(), target) < 1e-3f)
      dtVcopy(ag->npos, target);
    else
      dtVcopy(ag->npos, ag->corridor.getPos());
    // Leftover speed would carry the agent past the end in the next crowd step, and velocity()
    // would not read 0.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
  }

  // Runs before the crowd step, so the crowd steers from the new place in the same frame.
  static void Before(NavMeshAgent& a) {
    if (!a.placed() || !a.updatePosition_) return;
    const Vector3 p = a.transform()->position();
    // The limit is squared, so it is 1 mm: a shift of 0.5 mm gives 2.5e-7 and is ignored, one of 1
    // cm gives 1e-4 and places the agent again.
    if ((p - a.lastPosition_).sqrMagnitude() <= kMovedSquared) return;
    // Where no mesh is near, the agent leaves the crowd but keeps its destination for the next
    // Retry.
    if (!PlaceAt(a, p, true, false)) Detach(a, false);
  }

  static void After(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = Agent(a);
    if (ag == nullptr) return;
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
      // Its polygon went and nothing is near: it waits for the mesh to change.
      Detach(a, false);
      return;
    }
    // Other target states mean the plan is still being worked on, so pending_ stays set for a
    // later step.
    if (a.pending_) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        a.pending_ = false;
        // Also reached by a partial path; pathStatus tells the two apart.
        a.planned_ = true;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
        a.pending_ = false;
        a.planned_ = false;
      }
    }
    // Comes before npos is read, because it may put the agent on its end and the transform should
    // follow in this frame.
    Brake(a, *ag);
    Transform* t = a.transform();
    if (a.updatePosition_) {
      const Vector3 p = V(ag->npos);
      // A standing agent does not write its transform.
      if ((p - a.lastPosition_).sqrMagnitude() > 0.0f) t->SetPosition(p);
      a.lastPosition_ = t->position();
    }
    if (a.updateRotation_ && dt > 0.0f && a.angularSpeed_ > 0.0f) {
      const Vector3 v(ag->vel[0], 0.0f, ag->vel[2]);
      // Below 0.0001 m/s the direction means nothing, so the agent keeps its facing.
      if (v.sqrMagnitude() > 1e-8f) {
        Vector3 f = t->forward();
        f.y = 0.0f;
        // With x first, yaw 0 is along +z and 90 along +x.
        const float target = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
        // A forward that points straight up or down has no yaw; taking the target instead makes
        // the step 0.
        const float current = f.sqrMagnitude() > 1e-8f ? std::atan2(f.x, f.z) * Mathf::Rad2Deg : target;
        const float maxStep = a.angularSpeed_ * dt;
        // At 120 degrees per second and a dt of 1/60 the step is at most 2 degrees, so a turn from
        // 0 to 90 takes 45 such frames.
        const float step = std::clamp(Mathf::DeltaAngle(current, target), -maxStep, maxStep);
        // Multiplied from the left, so the turn is about the world's up even when the transform is
        // tilted.
        if (step != 0.0f) t->SetRotation(Quaternion::AngleAxis(step, Vector3::up) * t->rotation());
      }
    }
  }

  static void Retry(NavMeshAgent& a) {
    if (!a.placed()) PlaceAt(a, a.transform()->position(), true, false);
  }

  // Its mesh is going: off it, keeping the destination for when it is placed again.
  static void Forget(NavMeshAgent& a) {
    // Detach still needs mesh_ to give back the slot, so the pointer is cleared after it.
    Detach(a, false);
    a.mesh_ = nullptr;
  }

  // The list is kept sorted by instance id, so the order agents are stepped in does not depend on
  // when they were enabled: with 3, 7 and 12 listed, 9 goes in before 12.
  static void Register(NavMeshAgent& a) {
    auto& list = S().agents;
    auto at = std::lower_bound(list.begin(), list.end(), &a, [](NavMeshAgent* x, NavMeshAgent* y) {
      return x->GetInstanceID() < y->GetInstanceID();
    });
    list.insert(at, &a);
    a.registered_ = true;
  }

  static void Unregister(NavMeshAgent& a) {
    std::erase(S().agents, &a);
    a.registered_ = false;
  }

  // Authored values out of range are replaced by the defaults.
  static void CheckAuthored(NavMeshAgent& a) {
    const auto check = [&](float& value, float fallback, bool ok, const char* field) {
      if (ok) return;
      Debug::LogError(
          fmt::format("NavMeshAgent on '{}': {} {} is out of range; using {}", a.name(), field, value, fallback), &a);
      value = fallback;
    };
    const auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    // The fallbacks repeat the field initialisers in the header and have to be changed together
    // with them.
    check(a.speed_, 3.5f, nonNegative(a.speed_), "speed");
    check(a.angularSpeed_, 120.0f, nonNegative(a.angularSpeed_), "angularSpeed");
    check(a.acceleration_, 8.0f, nonNegative(a.acceleration_), "acceleration");
    check(a.stoppingDistance_, 0.0f, nonNegative(a.stoppingDistance_), "stoppingDistance");
    check(a.radius_, 0.5f, positive(a.radius_), "radius");
    check(a.height_, 2.0f, positive(a.height_), "height");
  }
};

// OnEnable and OnDisable change the list, so neither may run inside these loops.
void UpdateAgents() {
  State& s = S();
  if (s.agents.empty()) return;
  const float dt = Time::deltaTime();
  for (NavMeshAgent* a : s.agents) AgentAccess::Before(*a);
  // At a dt of 0 no crowd moves, yet moved transforms are still placed again and read back.
  if (dt > 0.0f)
    for (auto& m : s.meshes)
      if (m->crowd && m->crowd->count() > 0) m->crowd->Update(dt);
  for (NavMeshAgent* a : s.agents) AgentAccess::After(*a, dt);
}

void RetryAgents() {
  for (NavMeshAgent* a : S().agents) AgentAccess::Retry(*a);
}

// Agents stay registered, so RetryAgents can place them on the new meshes.
void DetachAllAgents() {
  for (NavMeshAgent* a : S().agents) AgentAccess::Forget(*a);
}

}  // namespace nav_detail

using nav_detail::AgentAccess;

// Values written through these fields bypass the setters and their range checks, which is why
// OnEnable runs CheckAuthored.
void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  t.Field("agentTypeID", &NavMeshAgent::agentTypeID_);
  t.Field("areaMask", &NavMeshAgent::areaMask_);
  t.Field("speed", &NavMeshAgent::speed_);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed_);
  t.Field("acceleration", &NavMeshAgent::acceleration_);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
  t.Field("radius", &NavMeshAgent::radius_);
  t.Field("height", &NavMeshAgent::height_);
  t.Field("updatePosition", &NavMeshAgent::updatePosition_);
  t.Field("updateRotation", &NavMeshAgent::updateRotation_);
}

NavMeshAgent::NavMeshAgent() = default;

// OnDisable clears registered_, so an agent disabled earlier gives nothing back here.
NavMeshAgent::~NavMeshAgent() {
  // The engine world's teardown deletes objects without disabling them first.
  if (registered_) {
    AgentAccess::Detach(*this, true);
    AgentAccess::Unregister(*this);
  }
}

void NavMeshAgent::OnEnable() {
  nav_detail::EnsureMeshes();
  nav_detail::Attach();
  AgentAccess::CheckAuthored(*this);
  AgentAccess::Register(*this);
  // The agent type may have been changed while the agent was disabled, so the mesh is looked up
  // again.
  mesh_ = nullptr;
  AgentAccess::PlaceAt(*this, transform()->position(), false, true);
}

// stopped_ is not reset: an agent stopped before is still stopped when enabled again.
void NavMeshAgent::OnDisable() {
  AgentAccess::Detach(*this, true);
  AgentAccess::Unregister(*this);
  mesh_ = nullptr;
}

namespace {

// Only logs; the setter keeps the old value by returning before its assignment.
bool Refuse(const NavMeshAgent* a, const char* field, float value, float kept, const char* rule) {
  Debug::LogError(fmt::format("NavMeshAgent on '{}': {} {} refused: it must be {}; it stays {}", a->name(), field,
                              value, rule, kept),
                  a);
  return false;
}

// The finite test matters for infinity, which would pass a bare v >= 0.
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

void NavMeshAgent::SetAgentTypeID(int id) {
  if (NavigationSettings::FindAgentType(id) == nullptr) {
    Debug::LogError(fmt::format("NavMeshAgent on '{}': agent type {} refused: it is not in the navigation settings; "
                                "it stays {}",
                                name(), id, agentTypeID_),
                    this);
    return;
  }
  if (id == agentTypeID_) return;
  agentTypeID_ = id;
  // A disabled agent only stores the type; OnEnable places it.
  if (!registered_) return;
  // The slot, the filter and the path belong to the old mesh, so they go while mesh_ still points
  // to it.
  AgentAccess::Detach(*this, true);
  mesh_ = nullptr;
  AgentAccess::PlaceAt(*this, transform()->position(), false, true);
}

void NavMeshAgent::SetAreaMask(int mask) {
  if (mask == areaMask_) return;
  areaMask_ = mask;
  if (!placed()) return;
  // The filter index can change here, and PushParams passes the new one to the crowd. An agent off
  // the mesh uses the new mask when it is next placed.
  mesh_->crowd->ReleaseFilter(filter_);
  filter_ = mesh_->crowd->AcquireFilter(areaMask_, this);
  AgentAccess::PushParams(*this);
}

// While the agent is stopped or braking the new speed is stored, but the crowd still gets 0.
void NavMeshAgent::SetSpeed(float value) {
  if (!NonNegative(value)) return void(Refuse(this, "speed", value, speed_, "finite and 0 or more"));
  speed_ = value;
  AgentAccess::PushParams(*this);
}

// Nothing is pushed, as the crowd does not turn agents: After reads this itself, and 0 means no
// turning.
void NavMeshAgent::SetAngularSpeed(float value) {
  if (!NonNegative(value)) return void(Refuse(this, "angularSpeed", value, angularSpeed_, "finite and 0 or more"));
  angularSpeed_ = value;
}

void NavMeshAgent::SetAcceleration(float value) {
  if (!NonNegative(value)) return void(Refuse(this, "acceleration", value, acceleration_, "finite and 0 or more"));
  acceleration_ = value;
  AgentAccess::PushParams(*this);
}

// Brake reads it after the next step, so a change can stop an agent or set it walking again on the
// path it has.
void NavMeshAgent::SetStoppingDistance(float value) {
  if (!NonNegative(value))
    return void(Refuse(this, "stoppingDistance", value, stoppingDistance_, "finite and 0 or more"));
  stoppingDistance_ = value;
}

// Also changes the neighbour and shortcut ranges derived from it in Params, but not the mesh,
// which goes by the agent type.
void NavMeshAgent::SetRadius(float value) {
  if (!Positive(value)) return void(Refuse(this, "radius", value, radius_, "finite and above 0"));
  radius_ = value;
  AgentAccess::PushParams(*this);
}

void NavMeshAgent::SetHeight(float value) {
  if (!Positive(value)) return void(Refuse(this, "height", value, height_, "finite and above 0"));
  height_ = value;
  AgentAccess::PushParams(*this);
}

void NavMeshAgent::SetUpdatePosition(bool value) {
  if (value == updatePosition_) return;
  updatePosition_ = value;
  // Switched back on, the transform goes to where the agent is.
  if (value && placed()) {
    transform()->SetPosition(nextPosition());
    // Without this, Before would see a moved transform and place the agent again.
    lastPosition_ = transform()->position();
  }
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!isActiveAndEnabled() || !placed()) {
    if (!warnedOffMesh_)
      Debug::LogWarning(fmt::format("NavMeshAgent on '{}': SetDestination can only be called on an active agent that "
                                    "has been placed on a navigation mesh",
                                    name()),
                        this);
    warnedOffMesh_ = true;
    return false;
  }
  // Request reads destination_, so the new target goes in first and is taken back when it is
  // refused.
  const Vector3 previous = destination_;
  const bool had = hasDestination_;
  destination_ = target;
  if (!AgentAccess::Request(*this)) {
    destination_ = previous;
    hasDestination_ = had;
    return false;
  }
  hasDestination_ = true;
  return true;
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : nextPosition(); }

void NavMeshAgent::ResetPath() {
  if (placed()) mesh_->crowd->crowd().resetMoveTarget(crowdIndex_);
  // Releases the brake, so the parameters are pushed afterwards to give the crowd the agent's
  // speed again.
  AgentAccess::ClearPath(*this);
  AgentAccess::PushParams(*this);
}

void NavMeshAgent::SetIsStopped(bool value) {
  if (value == stopped_) return;
  stopped_ = value;
  AgentAccess::PushParams(*this);
}

// False while a new plan is pending, even if the agent still walks its earlier path.
bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = AgentAccess::Agent(*this);
  return ag != nullptr && planned_ && !pending_ && ag->targetState != DT_CROWDAGENT_TARGET_NONE;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  if (!hasPath()) return NavMeshPathStatus::PathInvalid;
  return AgentAccess::Complete(*AgentAccess::Agent(*this)) ? NavMeshPathStatus::PathComplete
                                                           : NavMeshPathStatus::PathPartial;
}

// Each call searches the corridor again, so a caller that needs the value several times in a frame
// should keep it.
float NavMeshAgent::remainingDistance() const {
  if (!hasPath()) return std::numeric_limits<float>::infinity();
  return AgentAccess::CorridorLength(*this);
}

Vector3 NavMeshAgent::pathEndPosition() const {
  if (!hasPath()) return nextPosition();
  return nav_detail::V(AgentAccess::Agent(*this)->corridor.getTarget());
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = AgentAccess::Agent(*this);
  return ag ? nav_detail::V(ag->vel) : Vector3::zero;
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = AgentAccess::Agent(*this);
  return ag ? nav_detail::V(ag->dvel) : Vector3::zero;
}

// Without a slot it falls back to the transform, and without a game object to zero.
Vector3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = AgentAccess::Agent(*this);
  if (ag != nullptr) return nav_detail::V(ag->npos);
  return gameObject() != nullptr ? transform()->position() : Vector3::zero;
}

// A slot alone is not enough: the crowd can mark the agent invalid before After takes it out.
bool NavMeshAgent::isOnNavMesh() const {
  const dtCrowdAgent* ag = AgentAccess::Agent(*this);
  return ag != nullptr && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

// Also places an enabled agent that was off the mesh. With updatePosition off only the agent
// moves, not the transform.
bool NavMeshAgent::Warp(Vector3 newPosition) {
  if (!isActiveAndEnabled()) return false;
  return AgentAccess::PlaceAt(*this, newPosition, false, false);
}

}  // namespace engine
