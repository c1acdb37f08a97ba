#pragma once
// LandedInteractionDigBase: a spot where the bird digs for a while. Landing starts the dig
// (the bird's "dig" animation) and a one-shot timer of `digTime`, divided by the bird's dig
// speed when it has one, after which FinishDig runs; a loop effect plays for the dig. Taking
// off before then abandons the dig: the loop effect stops and the timer goes. A finished dig
// stays finished and acts once more on the following take-off (OnFinishedDigTakeoff); a later
// landing starts a new dig.
//
// The kinds differ in what the dig uncovers (FinishDig) and what the take-off after it does.

#include "engine/object/transform.h"
#include "game/bird/companion/interactables/landed_interaction.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/timers/timer_manager.h"

namespace game {

class LandedInteractionDigBase : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionDigBase, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionDigBase>& t);

  void OnPetLanded(LandedInteractionMessenger* lim) override;
  void OnPetTakeoff(LandedInteractionMessenger* lim) override;
  // The take-off after a finished dig.
  virtual void OnFinishedDigTakeoff() {}
  // The dig is done: it is marked finished, the bird (with `autoLeave`) circles over this spot
  // and the completion effect plays here.
  virtual void FinishDig();

  bool finishedDig() const { return finishedDig_; }

  float digTime = 0.0f;
  bool autoLeave = false;
  engine::Ref<PooledPrefab> digLoopEffectPrefab;
  engine::Ref<PooledPrefab> digCompleteEffectPrefab;
  // The timer's call of FinishDig, made once so that the pending timer can be found again.
  TimerManager::Callback FinishDigAction;
  engine::Ref<PooledPrefab> digLoopEffect;

 protected:
  // Takes an instance of `prefab` under `spawnLoc` with a zero local placement and unit scale,
  // then moves it under `spawnLoc`'s root keeping its world pose; with `autoPickup` the bird
  // takes it at once when it can be carried. Without a template nothing is spawned; without
  // `spawnLoc` that is logged as well.
  PooledPrefab* SpawnDugUpObject(PooledPrefab* prefab, engine::Transform* spawnLoc, bool autoPickup);

  bool finishedDig_ = false;

 private:
  void StartLoopEffect(float time);
  void StopLoopEffect();
};

}  // namespace game
