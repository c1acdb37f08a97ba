#pragma once
// The whistle aiming across a field of whistle targets, for measuring its frames: the command
// button held the whole time, the whistle sweeping slowly from side to side through 100 targets
// scattered in a cone in front of it (some behind small blocks that hide them from the pointer),
// and a flying bird that watches the line's end. The selection changes as the sweep passes the
// targets, so every frame runs the fuzzy pick over the whole list, its line-of-sight rays, the
// bent line and, now and then, the aim-at and aim-away of a target.
//
// With `perched` the bird sits on the glove instead, and the glove wobbles and twists a little
// every frame like a held hand: the perch step follows it, the feet take up its twist (and
// shuffle when it has turned too far), the bird turns towards the player's head, the toss check
// reads the hand's motion (too gentle for a launch) and the head look runs.

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "game/bird/companion/bird_tools/player_whistle.h"
#include "game/bird/companion/bird_tools/whistle_target_base.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/companion/perching/pet_look_at.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/player/player_state/player_inventory.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game::whistle_frame {

// A hand that holds the command button.
class AimingHandler : public NoneHandHandler {
  AERIE_COMPONENT(AimingHandler, NoneHandHandler)

 public:
  bool CommandBird() const override { return true; }
};

// Turns its object `amplitude` degrees to either side of +z, a full sweep every `period` seconds.
class AimSweeper : public engine::Behaviour {
  AERIE_COMPONENT(AimSweeper, engine::Behaviour)

 public:
  float amplitude = 12.0f;
  float period = 4.0f;

 protected:
  void Update() override {
    const float a = std::sin(engine::Time::time() * 6.2831853f / period) * amplitude;
    transform()->SetRotation(engine::Quaternion::Euler(0.0f, a, 0.0f));
  }
};

// Moves its object a few centimetres about where it started and twists it up to 70 degrees
// either way, on unrelated periods so that the motion never repeats exactly.
class GloveWobble : public engine::Behaviour {
  AERIE_COMPONENT(GloveWobble, engine::Behaviour)

 public:
  engine::Vector3 home;

 protected:
  void Awake() override { home = transform()->position(); }
  void Update() override {
    const float t = engine::Time::time();
    const engine::Vector3 offset(std::sin(t * 2.1f) * 0.03f, std::sin(t * 3.3f) * 0.02f, std::cos(t * 1.7f) * 0.03f);
    transform()->SetPositionAndRotation(
        home + offset, engine::Quaternion::Euler(std::sin(t * 1.3f) * 8.0f, std::sin(t * 0.9f) * 70.0f, 0.0f));
  }
};

struct Scene {
  PlayerWhistle* whistle = nullptr;
  FlyingPetBrain* bird = nullptr;
  LandedBehaviour* perch = nullptr;  // with `perched`
  FlyToTargetHand* glove = nullptr;  // with `perched`
  int targets = 0;
};

inline Scene MakeScene(int targets, bool perched = false) {
  Scene scene;
  PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE | PlayerInventory::POINTERWHISTLE;

  engine::GameObject* birdObject = engine::GameObject::CreateInactive("bird");
  birdObject->transform()->SetPosition(engine::Vector3(0, 8, 10));
  birdObject->AddComponent<FlyBehaviourBase>();
  if (perched) {
    auto* anim = birdObject->AddComponent<engine::Animator>();
    birdObject->AddComponent<PetLookAt>();
    scene.perch = birdObject->AddComponent<LandedBehaviour>();
    scene.perch->anim = anim;
    scene.perch->allowedPerchAcceleration = 30.0f;
    scene.perch->minLaunchSpeed = 3.0f;
    scene.perch->maxTurnRate = 180.0f;
    scene.perch->maxTurnAccel = 720.0f;
    scene.perch->fixedTurnAngleThreshold = 170.0f;
    scene.perch->forceQuickTurn = true;
    scene.perch->feetYawPercent = 0.9f;
    scene.perch->defaultLookAtPointMinInterval = 0.5f;
    scene.perch->defaultLookAtPointMaxInterval = 1.5f;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* point = engine::GameObject::Create("idle look point");
      point->transform()->SetPosition(engine::Vector3(static_cast<float>(i - 1) * 2.0f, 1.5f, 3.0f));
      scene.perch->defaultLookAtPoints.emplace_back(point->transform());
    }
  }
  scene.bird = birdObject->AddComponent<FlyingPetBrain>();
  birdObject->SetActive(true);

  engine::GameObject* handObject = engine::GameObject::CreateInactive("left hand");
  handObject->AddComponent<AimingHandler>();
  auto* hand = handObject->AddComponent<PlayerToolHand>();
  handObject->SetActive(true);

  if (perched) {
    engine::GameObject* head = engine::GameObject::Create("player head");
    head->transform()->SetPosition(engine::Vector3(0, 1.7f, -0.2f));
    engine::GameObject* gloveObject = engine::GameObject::CreateInactive("glove");
    gloveObject->transform()->SetPosition(engine::Vector3(-0.2f, 1.2f, 0.4f));
    gloveObject->AddComponent<GloveWobble>();
    gloveObject->SetActive(true);
    engine::GameObject* landing = engine::GameObject::CreateInactive("glove landing target");
    landing->transform()->SetParent(gloveObject->transform(), false);
    scene.glove = landing->AddComponent<FlyToTargetHand>();
    scene.glove->hand = hand;
    scene.glove->turnToFaceOnLanding = head->transform();
    landing->SetActive(true);
    scene.perch->OnLanded(scene.glove);
  }

  engine::GameObject* go = engine::GameObject::CreateInactive("whistle");
  go->transform()->SetPosition(engine::Vector3(0, 1.5f, 0));
  go->AddComponent<AimSweeper>();
  scene.whistle = go->AddComponent<PlayerWhistle>();
  scene.whistle->_myHand = hand;
  scene.whistle->maxRange = 40.0f;
  scene.whistle->validLayers = 1;
  scene.whistle->fuzzyBlockingLayers = 1;
  auto* line = go->AddComponent<engine::LineRenderer>();
  line->SetStartWidth(0.02f);
  scene.whistle->_lineRenderer = line;
  scene.whistle->validLineEnd = engine::GameObject::Create("line end");
  go->SetActive(true);

  // Targets on a golden-angle spiral through the cone, 14 to 30 m away, every seventh behind a
  // block, none on the pointer's own ray (the sweep stays level, the targets are off it).
  for (int i = 0; i < targets; ++i) {
    const float yaw = std::fmod(static_cast<float>(i) * 137.5f, 30.0f) - 15.0f;
    const float pitch = (i % 2 == 0 ? 1.0f : -1.0f) * (0.8f + static_cast<float>(i % 5) * 0.6f);
    const float distance = 14.0f + static_cast<float>(i % 9) * 2.0f;
    const engine::Vector3 dir = engine::Quaternion::Euler(pitch, yaw, 0.0f) * engine::Vector3(0, 0, 1);
    engine::GameObject* t = engine::GameObject::CreateInactive("whistle target");
    t->transform()->SetPosition(go->transform()->position() + dir * distance);
    t->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.3f, 0.3f, 0.3f));
    t->AddComponent<WhistleTargetBase>();
    t->SetActive(true);
    if (i % 7 == 0) {
      engine::GameObject* block = engine::GameObject::Create("block");
      block->transform()->SetPosition(go->transform()->position() + dir * (distance * 0.5f));
      block->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.5f, 0.5f, 0.5f));
    }
  }
  scene.targets = targets;
  return scene;
}

}  // namespace game::whistle_frame
