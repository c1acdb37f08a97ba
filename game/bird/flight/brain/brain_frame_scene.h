#pragma once
// A bored bird's brain with much to look at, for measuring its frames: a flying bird (an idle
// follower, the perched-bird component off) that circles slowly through a field of interest
// targets of every priority, near and far, bored the whole time, with bored activities that
// it walks through every frame without one fitting: lookouts out of reach, hunts whose prey
// hides, attacks that need a bomb the bird does not carry. With `reachableLookout` one lookout
// is in reach and its target bores the bird again shortly after arriving, so an activity is
// chosen and run every few frames.

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/flight/brain/bored_bird_activity_attack.h"
#include "game/bird/flight/brain/bored_bird_activity_fly_to.h"
#include "game/bird/flight/brain/bored_bird_activity_hunt.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/enemies/ground/ground_enemy_prey.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"

namespace game::brain_frame {

// Something the bird may take interest in, listed with the brain while enabled.
class FieldCuriosity : public engine::Behaviour, public IPetTarget {
  AERIE_COMPONENT(FieldCuriosity, engine::Behaviour)

 public:
  FlyingPetBrain::Priorities Priority() const override { return priority; }
  engine::Transform* transform() const override { return Component::transform(); }
  float noticeRange() const override { return notice; }
  float ignoreRange() const override { return ignore; }
  bool AllowImmediateFixedTurn() const override { return true; }
  bool AllowTurn() const override { return true; }

  FlyingPetBrain::Priorities priority = FlyingPetBrain::interest;
  float notice = 10.0f;
  float ignore = 20.0f;

 protected:
  void OnEnable() override { FlyingPetBrain::AddInterestObject(this); }
  void OnDisable() override { FlyingPetBrain::RemoveInterestObject(this); }
};

// Moves the bird round a circle of `radius` metres, a full turn every `period` seconds.
class FieldCircler : public engine::Behaviour {
  AERIE_COMPONENT(FieldCircler, engine::Behaviour)

 public:
  float radius = 15.0f;
  float period = 20.0f;

 protected:
  void Update() override {
    const float a = engine::Time::time() * 6.2831853f / period;
    transform()->SetPosition(engine::Vector3(std::sin(a) * radius, 10.0f, std::cos(a) * radius));
  }
};

struct Scene {
  FlyingPetBrain* bird = nullptr;
  std::vector<FieldCuriosity*> targets;
  int activities = 0;
};

inline Scene MakeScene(int interestTargets, int activities, bool reachableLookout) {
  Scene scene;
  engine::GameObject* go = engine::GameObject::CreateInactive("bird");
  go->transform()->SetPosition(engine::Vector3(0, 10, 15));
  go->AddComponent<FlyBehaviourBase>();
  go->AddComponent<LandedBehaviour>()->SetEnabled(false);
  go->AddComponent<FieldCircler>();
  auto* animator = go->AddComponent<engine::Animator>();
  scene.bird = go->AddComponent<FlyingPetBrain>();
  scene.bird->animator = animator;
  scene.bird->circleTarget = engine::GameObject::Create("circle")->AddComponent<FlyToTarget>();
  scene.bird->dropTarget = engine::GameObject::Create("drop")->AddComponent<FlyToDropTarget>();
  scene.bird->groundLandingTarget = engine::GameObject::Create("ground")->AddComponent<FlyToTarget>();
  engine::GameObject* eye = engine::GameObject::Create("vision bone");
  eye->transform()->SetParent(go->transform(), false);
  scene.bird->visionBone = eye->transform();
  go->SetActive(true);

  // Priorities interest, food and command in turn; notice ranges from 4 to 28 m, at 1 to 40 m
  // from the middle of the circle, all round it.
  const FlyingPetBrain::Priorities priorities[] = {FlyingPetBrain::interest, FlyingPetBrain::food,
                                                   FlyingPetBrain::command};
  for (int i = 0; i < interestTargets; ++i) {
    engine::GameObject* t = engine::GameObject::CreateInactive("curiosity");
    const float a = static_cast<float>(i) * 2.39996f;
    const float r = 1.0f + static_cast<float>((i * 7) % 40);
    t->transform()->SetPosition(engine::Vector3(std::sin(a) * r, 8.0f + static_cast<float>(i % 5), std::cos(a) * r));
    auto* c = t->AddComponent<FieldCuriosity>();
    c->priority = priorities[i % 3];
    c->notice = 4.0f + static_cast<float>((i * 5) % 25);
    c->ignore = c->notice * 1.5f;
    t->SetActive(true);
    scene.targets.push_back(c);
  }

  // Activities of three kinds in turn, none of which fits.
  for (int i = 0; i < activities; ++i) {
    engine::GameObject* a = engine::GameObject::Create("activity");
    const float angle = static_cast<float>(i) * 0.7f;
    BoredBirdActivityBase* activity = nullptr;
    switch (i % 3) {
      case 0: {  // a lookout far outside the circle
        a->transform()->SetPosition(engine::Vector3(std::sin(angle) * 200, 10, std::cos(angle) * 200));
        auto* flyTo = a->AddComponent<BoredBirdActivityFlyTo>();
        flyTo->target = a->AddComponent<FlyToTarget>();
        activity = flyTo;
        break;
      }
      case 1: {  // a hunt in reach, its prey hiding
        auto* hunt = a->AddComponent<BoredBirdActivityHunt>();
        auto* prey = a->AddComponent<GroundEnemyPrey>();
        prey->isHidden = true;
        hunt->prey = prey;
        hunt->flyTo = a->AddComponent<PetAttackFlyTo>();
        activity = hunt;
        break;
      }
      default: {  // an attack in reach that needs a bomb
        auto* attack = a->AddComponent<BoredBirdActivityAttack>();
        attack->requireBomb = true;
        attack->flyTarget = a->AddComponent<FlyToTarget>();
        activity = attack;
        break;
      }
    }
    activity->_radius = 100.0f;
    activity->_priority = i % 4;
    activity->minimumBoredTime = static_cast<float>(i % 3);
    ++scene.activities;
  }
  if (reachableLookout) {
    engine::GameObject* a = engine::GameObject::Create("reachable lookout");
    auto* flyTo = a->AddComponent<BoredBirdActivityFlyTo>();
    flyTo->_radius = 1000.0f;
    flyTo->_priority = 0;
    auto* target = a->AddComponent<FlyToTarget>();
    target->boredomTime = 0.05f;
    flyTo->target = target;
    ++scene.activities;
  }
  scene.bird->SetBoredomTimer(0.01f);
  return scene;
}

}  // namespace game::brain_frame
