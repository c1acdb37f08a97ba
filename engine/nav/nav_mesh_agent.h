#pragma once
// NavMeshAgent: a character that walks the navigation mesh of its agent type, moved by the
// type's crowd (DetourCrowd: path corridor, steering, local avoidance of other agents) in the
// "AIUpdatePostScript" step that opens the pre-late stage, on game time. A destination set in
// an update callback is planned (and walked) in the same frame; a frame loop without that
// stage (the save's reduced loop) moves no agent.
//
// Placement: enabling the agent places it on the nearest point of its mesh within the agent
// type's query extents (moving the transform there when updatePosition is on). An agent off
// the mesh tries again at every change of the mesh. Disabling takes it off and clears its
// path; disabling and enabling it again places it afresh where it stands.
//
// Paths: SetDestination maps the target onto the mesh (within the query extents) and asks for
// a plan; it answers false on a disabled or off-mesh agent (warning once until the agent is
// back on the mesh) and for a target off the mesh. pathPending holds from SetDestination to
// the step that finishes the plan. pathStatus: PathComplete when the corridor reaches the
// mapped destination, PathPartial when it ends elsewhere (pathEndPosition is there),
// PathInvalid without a path. remainingDistance is the length of the straight path along the
// whole corridor, +infinity while a plan is pending or without a path.
//
// Braking: on a complete path the agent brakes (at its acceleration) once remainingDistance
// is within stoppingDistance, keeping its path; within a centimetre of the end it stands on
// it. Stop (isStopped) brakes the same way and Resume walks on.
//
// updatePosition off leaves the transform alone (the agent moves on by itself: nextPosition);
// on, the transform follows the agent, and a transform moved by other code re-places the agent
// there (keeping its destination). updateRotation turns the transform about world up towards
// the agent's flat velocity, by at most angularSpeed x dt.
//
// Values out of range (a negative or non-finite speed, angular speed, acceleration or stopping
// distance, a radius or height not above 0, an agent type the settings lack) are refused with
// a logged error; authored ones are replaced by their defaults when the agent is enabled.

#include "engine/math/vector3.h"
#include "engine/nav/nav_types.h"
#include "engine/object/behaviour.h"

namespace engine {

namespace nav_detail {
struct AgentAccess;
class Crowd;
struct AgentMesh;
}  // namespace nav_detail

class NavMeshAgent : public Behaviour {
  AERIE_COMPONENT(NavMeshAgent, Behaviour)

 public:
  static void Describe(TypeBuilder<NavMeshAgent>& t);

  NavMeshAgent();
  ~NavMeshAgent() override;

  int agentTypeID() const { return agentTypeID_; }
  void SetAgentTypeID(int id);
  int areaMask() const { return areaMask_; }
  void SetAreaMask(int mask);
  float speed() const { return speed_; }
  void SetSpeed(float value);
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float value);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float value);
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float value);
  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  bool updatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool value);
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool value) { updateRotation_ = value; }

  bool SetDestination(Vector3 target);
  // The target of the last accepted SetDestination; the agent's own position without one.
  Vector3 destination() const;
  void ResetPath();
  bool isStopped() const { return stopped_; }
  void SetIsStopped(bool value);
  void Stop() { SetIsStopped(true); }
  void Resume() { SetIsStopped(false); }

  bool pathPending() const { return pending_; }
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  float remainingDistance() const;
  Vector3 pathEndPosition() const;
  Vector3 velocity() const;
  Vector3 desiredVelocity() const;
  // Where the agent is on the mesh (the transform's position while updatePosition is on).
  Vector3 nextPosition() const;
  bool isOnNavMesh() const;
  // Moves the agent to the nearest point of the mesh within the query extents of
  // `newPosition`, clearing its path; false (nothing changes) when there is none or the agent
  // is not enabled.
  bool Warp(Vector3 newPosition);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct nav_detail::AgentAccess;
  friend class nav_detail::Crowd;

  void SetCrowdIndex(int index) { crowdIndex_ = index; }
  bool placed() const { return crowdIndex_ >= 0; }

  // Authored.
  int agentTypeID_ = 0;
  int areaMask_ = -1;
  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool updatePosition_ = true;
  bool updateRotation_ = true;

  // Run time.
  bool registered_ = false;
  nav_detail::AgentMesh* mesh_ = nullptr;
  int crowdIndex_ = -1;
  int filter_ = -1;
  bool stopped_ = false;
  bool braking_ = false;
  float appliedMaxSpeed_ = -1.0f;
  bool pending_ = false;
  bool planned_ = false;
  bool hasDestination_ = false;
  Vector3 destination_;
  Vector3 lastPosition_;  // where the agent last put (or found) the transform
  bool warnedOffMesh_ = false;
  bool warnedType_ = false;
};

}  // namespace engine
