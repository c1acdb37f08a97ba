/*
 * Works through a list of targets in batches, one batch per Step call, setting each entry to the
 * current insideTrigger value. Entering or leaving resets currentIndex, so a pass under way starts
 * over in the new direction. usingAwakener and timerSubscribed record whether a queued step or a
 * retry timer is pending, and SetInside queues a step only when neither is. While loads are
 * awaited, Step hands over to the timer, and OnTimer queues the step again if something is still
 * inside.
 */
#include "game/core/scenes/batched_activation_trigger.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"

namespace game {

void BatchedActivationTrigger::Describe(engine::TypeBuilder<BatchedActivationTrigger>& t) {
  t.Field("crossSceneObjects", &BatchedActivationTrigger::crossSceneObjects);
  t.Field("maxPerStep", &BatchedActivationTrigger::maxPerStep);
  t.Field("requireLoadsComplete", &BatchedActivationTrigger::requireLoadsComplete);
  t.Field("wasLoadsComplete", &BatchedActivationTrigger::wasLoadsComplete);
}

void BatchedActivationTrigger::Awake() {
  insideTrigger = false;
  currentIndex = 0;
  // With a batch size of 0, Step would never advance currentIndex and would queue itself for ever.
  if (maxPerStep <= 0) maxPerStep = 5;
  QueueStep();
}

void BatchedActivationTrigger::QueueStep() {
  usingAwakener = true;
  GameObjectAwakeManager::instance().AddAwakenStep(this, this, nullptr);
}

void BatchedActivationTrigger::SetInside(bool inside) {
  if (insideTrigger == inside) return;
  insideTrigger = inside;
  currentIndex = 0;
  if (!usingAwakener && !timerSubscribed) QueueStep();
}

void BatchedActivationTrigger::OnSCTriggerEnter(engine::Collider*) { SetInside(true); }
void BatchedActivationTrigger::OnSCTriggerExit(engine::Collider*) { SetInside(false); }

bool BatchedActivationTrigger::MustWaitForLoads() const {
  return requireLoadsComplete && !wasLoadsComplete &&
         (DkSceneManager::TryingToLoadAnything() || GameObjectAwakeManager::HasMultipleObjects());
}

bool BatchedActivationTrigger::Step(void*) {
  if (MustWaitForLoads()) {
    usingAwakener = false;
    TimerManager::AddTimer(kRetrySeconds, static_cast<TimerManager::ITimerAction*>(this), this);
    timerSubscribed = true;
    return false;
  }
  const int local = LocalCount();
  const int total = local + static_cast<int>(crossSceneObjects.size());
  // Local and cross-scene targets share one index range. With 3 local and 4 cross-scene entries
  // and maxPerStep 5, the first step covers local 0 to 2 and cross-scene 0 to 1, and the second
  // covers cross-scene 2 to 3.
  const int end = std::min(currentIndex + maxPerStep, total);
  for (int i = currentIndex; i < end; ++i) {
    if (i < local) {
      SwitchLocal(i, insideTrigger);
    } else {
      SwitchCrossScene(crossSceneObjects[static_cast<size_t>(i - local)], insideTrigger);
    }
  }
  currentIndex = end;
  if (currentIndex < total) {
    QueueStep();
    return true;
  }
  usingAwakener = false;
  return false;
}

void BatchedActivationTrigger::OnTimer() {
  if (!timerSubscribed) return;
  timerSubscribed = false;
  if (!insideTrigger || usingAwakener) return;
  // Only the scene-load half of MustWaitForLoads is tested here; the object half is left to the
  // queued Step, which can start the timer again.
  if (requireLoadsComplete && !wasLoadsComplete && DkSceneManager::TryingToLoadAnything()) {
    TimerManager::AddTimer(kRetrySeconds, static_cast<TimerManager::ITimerAction*>(this), this);
    timerSubscribed = true;
    return;
  }
  QueueStep();
}

void ObjectActivationTrigger::SwitchLocal(int index, bool on) {
  engine::Object* o = objectsToActivate[static_cast<size_t>(index)].Get();
  if (o == nullptr) return;
  if (auto* go = dynamic_cast<engine::GameObject*>(o)) {
    // The hook is an empty std::function until it is installed, and calling it in that state would
    // throw.
    if (disableDestroyerGetters) disableDestroyerGetters(go);
    go->SetActive(on);
  } else if (auto* b = dynamic_cast<engine::Behaviour*>(o)) {
    b->SetEnabled(on);
  } else if (auto* r = dynamic_cast<engine::Renderer*>(o)) {
    r->SetEnabled(on);
  }
}

void ObjectActivationTrigger::SwitchCrossScene(GlobalReference::GlobalReferenceField& field, bool on) {
  engine::Object* o = field.Get<engine::Object>();
  engine::GameObject* go = dynamic_cast<engine::GameObject*>(o);
  if (go == nullptr) {
    // A component reference switches its whole object here, whereas SwitchLocal toggles just the
    // behaviour or renderer.
    if (auto* c = dynamic_cast<engine::Component*>(o)) go = c->gameObject();
  }
  if (go != nullptr) go->SetActive(on);
}

void ParticleSystemEmitTrigger::SwitchLocal(int index, bool on) {
  engine::ParticleSystem* ps = systemsToPlay[static_cast<size_t>(index)].Get();
  if (ps == nullptr) return;
  if (on) {
    ps->Play(true);
  } else {
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  }
}

void ParticleSystemEmitTrigger::SwitchCrossScene(GlobalReference::GlobalReferenceField& field, bool on) {
  engine::Object* o = field.Get<engine::Object>();
  engine::ParticleSystem* ps = dynamic_cast<engine::ParticleSystem*>(o);
  if (ps == nullptr) {
    // A GameObject reference stands for the particle system found on it.
    if (auto* go = dynamic_cast<engine::GameObject*>(o)) ps = go->GetComponent<engine::ParticleSystem>();
  }
  if (ps == nullptr) return;
  if (on) {
    ps->Play(true);
  } else {
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  }
}

}  // namespace game
