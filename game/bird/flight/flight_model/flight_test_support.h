#pragma once
// Test helpers of the flight model: a bird (body with gravity, sphere collider, animator,
// tuning, flight model, path follower and brain) with known tuning, perches and a pilot that
// runs a steering routine in every physics step after the flight model's own step, as a
// flight state would.

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_maneuver_states.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game::flight_test {

// Calls `work` in each physics step.
class Pilot : public engine::Behaviour {
  AERIE_COMPONENT(Pilot, engine::Behaviour)
 public:
  std::function<void()> work;

 protected:
  void FixedUpdate() override {
    if (work) work();
  }
};

// Writes down the flight messages its object hears.
class FlightMessages : public engine::Behaviour {
  AERIE_COMPONENT(FlightMessages, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<FlightMessages>& t) {
    t.Method("OnLanded", &FlightMessages::OnLanded);
    t.Method("OnTakeOff", &FlightMessages::OnTakeOff);
  }
  void OnLanded(FlyToTarget* perch) {
    ++landings;
    lastPerch = perch;
  }
  void OnTakeOff() { ++takeOffs; }
  int landings = 0;
  int takeOffs = 0;
  FlyToTarget* lastPerch = nullptr;
};

// Tuning with round numbers: top speed 10 m/s, cruise from 3 m/s (the speed curve is the
// identity, so the minimum cruise speed is lowSpeedAccelPercent x top speed), no wobble.
inline void Tune(FlyStats& s) {
  s.lowSpeedAccelPercent = 0.3f;
  s.maxSpeed = 10.0f;
  s.maxLowSpeedTurnRate = 90.0f;
  s.maxHighSpeedTurnRate = 45.0f;
  s.lowSpeedTurnMaxPercent = 0.6f;
  s.maxCruiseClimb = 3.0f;
  s.maxLowSpeedClimbRate = 2.0f;
  s.accelCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  s.landingSpeedPercent = 0.3f;
  s.recoveryDelay = 1.0f;
  s.animBankRange = 30.0f;
  s.animBankSpeed = 60.0f;
  s.circleLeashDistance = 20.0f;
  s.maxCruiseClimbAccel = 15.0f;
  s.maxLowSpeedClimbAccel = 12.0f;
  s.maxPhysicsAccel = 8.0f;
  s.minPhysicsAccel = -8.0f;
  s.minPhysicsAccelLanding = -12.0f;
  s.physicsDecelIntoClimbExtraUpAccel = 2.0f;
  s.minDesiredVerticalRate = -3.0f;
  s.physicsLandHoverRange = 1.0f;
  s.obstacleCastVerticalOffset = 0.0f;
  s.obstacleCastRadius = 0.3f;
  s.obstacleCastTime = 1.0f;
  s.obstacleAvoidanceDistance = 2.0f;
  s.obstacleLayers = 1 << 9;
  s.triggerObstacleLayers = 1 << 10;
  s.jumpSpeed = 2.0f;
  s.minObstacleDist = 5.0f;
  s.vtolAngle = 20.0f;
  s.vtolRadius = 1.0f;
  s.vtolMaxHeight = 3.0f;
  s.maxFullSpeedFlyAngle = 20.0f;
  s.minSpeedFlyAngle = 90.0f;
  s.minLandingSpeed = 0.5f;
  s.cancelLandingTime = 1.0f;
  s.takeOffTime = 0.5f;
  s.WobbleChangeTime = 0.0f;
  s.MinWobbleReduceDistance = 1.0f;
  s.MaxWobbleReduceDistance = 5.0f;
}

class FlightTest : public aerie::testing::WorldTest {
 public:
  // The bird at `position` facing +z, without gravity unless asked (so a test sees only what
  // the controllers do).
  void MakeBird(engine::Vector3 position = {0, 10, 0}, bool gravity = false) {
    engine::LayerMask::SetLayerName(8, "Bird");
    engine::LayerMask::SetLayerName(9, "Obstacle");
    engine::LayerMask::SetLayerName(10, "Volumes");
    engine::LayerMask::SetLayerName(11, "Ground");
    bird = MakeInactiveObject("bird");
    bird->SetLayer(8);
    bird->transform()->SetPosition(position);
    body = bird->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(gravity);
    body->SetMass(1.0f);
    sphere = bird->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.25f);
    animator = bird->AddComponent<engine::Animator>();
    stats = bird->AddComponent<FlyStats>();
    Tune(*stats);
    fly = bird->AddComponent<PhysicsFlyManeuvers>();
    fly->anim = animator;
    flyTo = bird->AddComponent<FlyTo>();
    flyTo->stats.push_back(stats);
    messages = bird->AddComponent<FlightMessages>();
    // The perching behaviour that the landings switch on; in flight from the start.
    bird->AddComponent<aerie::testing::TestPerch>()->SetEnabled(false);
    brain = bird->AddComponent<FlyingPetBrain>();
    circle = Target("circle", {0, -100, 0});
    brain->circleTarget = circle;
    brain->dropTarget = MakeObject("drop")->AddComponent<FlyToDropTarget>();
    brain->groundLandingTarget = Target("ground", {0, -100, 0});
    brain->visionBone = bird->transform();
    pilot = bird->AddComponent<Pilot>();
    bird->SetActive(true);
  }
  FlyToTarget* Target(const std::string& name, engine::Vector3 position) {
    auto* go = MakeObject(name);
    go->transform()->SetPosition(position);
    return go->AddComponent<FlyToTarget>();
  }
  engine::BoxCollider* Wall(const std::string& name, engine::Vector3 position, engine::Vector3 size, int layer = 9) {
    auto* go = MakeObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
  }
  using States = PhysicsFlyManeuvers::FlyManeuverStates;
  // Enters a state directly, as a state's own finish would.
  void Enter(States s) { fly->stateMachine.SetState(s); }
  float Step() const { return engine::Time::fixedDeltaTime(); }
  bool Triggered(const char* name) const { return animator->IsTriggerSet(name); }

  engine::GameObject* bird = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::SphereCollider* sphere = nullptr;
  engine::Animator* animator = nullptr;
  FlyStats* stats = nullptr;
  PhysicsFlyManeuvers* fly = nullptr;
  FlyTo* flyTo = nullptr;
  FlightMessages* messages = nullptr;
  FlyingPetBrain* brain = nullptr;
  // The brain's circle target, moved wherever the bird is told to circle.
  FlyToTarget* circle = nullptr;
  Pilot* pilot = nullptr;
};

}  // namespace game::flight_test
