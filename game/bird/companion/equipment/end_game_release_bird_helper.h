#pragma once
// EndGameReleaseBirdHelper: the sequence at the end of the game in which the player takes the
// bird's gear off and releases it. From its creation no more gear can be put on and the player
// cannot teleport away. It waits until the bird wears nothing (the unequip objective), then
// opens its trigger and shows the release target; a bird that flies into the trigger is called
// back to the glove, and once it sits there the final release in the release area takes the
// whistle from the player.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/core/updater/updater.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class FlyingPetBrain;
class FlyToTarget;
class MusicTransition;
class ObjectiveDefinition;

class EndGameReleaseBirdHelper : public engine::Behaviour {
  AERIE_COMPONENT(EndGameReleaseBirdHelper, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<EndGameReleaseBirdHelper>& t);

  // Scene wiring: the player reached the release area; the bird is released once it has come
  // back to the glove.
  void ReachedReleaseArea();
  // Each frame while gear is worn: once none is, the unequip objective is complete.
  void CheckUnequip();
  // Each frame after the bird entered the trigger: it is called to the glove until it sits there.
  void ComingBackToHand();
  // The gear is off: the trigger opens, the release target shows and the credits may come.
  void AfterUnequipObjective();

  engine::Ref<FlyToTarget> releaseFlyTarget;
  engine::Ref<ObjectiveDefinition> unequipObjective;
  engine::Ref<ObjectiveDefinition> releaseObjective;
  engine::Ref<MusicTransition> startReleaseTransition;
  engine::Ref<MusicTransition> finishReleaseTransition;
  engine::Ref<engine::Collider> coll;
  bool readyForFinalRelease = false;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnDestroy() override;

 private:
  // The current bird wears some gear.
  static bool BirdWearsAnything();
  // The landing target of the glove hand's whistle, or none.
  static FlyToTarget* HandLandingTarget();
  void SetColliderEnabled(bool on);

  engine::Ref<FlyingPetBrain> returningBird;
  Updater::UpdateHandle unequipUpdate;
  Updater::UpdateHandle comingBackUpdate;
};

}  // namespace game
