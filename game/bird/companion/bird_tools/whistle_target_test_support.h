#pragma once
// What the whistle's tests share: a bird whose path follower remembers its target and whose
// voice is recorded, whistle targets built inactive so that their fields are set before they
// enable, and hints and highlights that record what they are told.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/bird_tools/whistle_target_base.h"
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/vr_input/hints/highlight_base.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/hints/recording_highlight.h"
#include "tests/support/world_fixture.h"

namespace game::whistle_test {

// The bird's path follower: it goes wherever it is told.
class FollowerDouble : public FlyBehaviourBase {
  AERIE_COMPONENT(FollowerDouble, FlyBehaviourBase)

 public:
  void SetFollowTarget(FlyToTarget* t, bool /*restart*/) override { target = t; }
  FlyToTarget* FollowTarget() const override { return target.Get(); }
  engine::Ref<FlyToTarget> target;
};

// Counts how often its object is switched on (a hint restarted is switched off and on).
class EnableCounter : public engine::Behaviour {
  AERIE_COMPONENT(EnableCounter, engine::Behaviour)

 public:
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};

class WhistleTargetTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { MakeBird(); }
  void TearDown() override { FlyingPetBrain::hooks = {}; }

  void MakeBird() {
    engine::GameObject* go = MakeInactiveObject("bird");
    follower = go->AddComponent<FollowerDouble>();
    audio = go->AddComponent<BirdAudioEffects>();
    bird = go->AddComponent<FlyingPetBrain>();
    circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->circleTarget = circle;
    bird->defaultCircleAlt = 6.0f;
    bird->changeTargetSound = "change";
    go->SetActive(true);
  }

  // A hint on its own object, shown or not.
  InteractiveHint* MakeHint(const std::string& name, bool shown = true) {
    engine::GameObject* go = MakeInactiveObject(name + " hint");
    auto* hint = go->AddComponent<InteractiveHint>();
    go->AddComponent<EnableCounter>();
    go->SetActive(shown);
    return hint;
  }
  static int HintEnables(const InteractiveHint* hint) { return hint->GetComponent<EnableCounter>()->enables; }
  static bool HintShown(const InteractiveHint* hint) { return hint->gameObject()->activeSelf(); }

  // An enabled target of kind T with the given requirement bits and hint.
  template <typename T = WhistleTargetBase>
  T* MakeTarget(const std::string& name, int32_t requirements = 0, InteractiveHint* hint = nullptr,
                bool alwaysShowHint = false) {
    engine::GameObject* go = MakeInactiveObject(name);
    T* target = go->AddComponent<T>();
    target->requirements = requirements;
    target->interactiveHint = hint;
    target->alwaysShowHint = alwaysShowHint;
    go->SetActive(true);
    return target;
  }

  FlyingPetBrain* bird = nullptr;
  FollowerDouble* follower = nullptr;
  BirdAudioEffects* audio = nullptr;
  FlyToTarget* circle = nullptr;
};

using Req = WhistleTargetBase::RequirementTypes;
constexpr int32_t Bit(Req r) { return WhistleTargetBase::Bit(r); }

}  // namespace game::whistle_test
