#pragma once
// Trigger volumes that switch large groups of targets a few entries at a time through the
// step queue of the activation budget: on when something enters, off when it leaves, optionally
// waiting while scenes load. The first pass, queued at creation, switches every target off.
//
// ObjectActivationTrigger switches scene objects, behaviours and renderers;
// ParticleSystemEmitTrigger plays and stops particle systems. Both take local targets first,
// then targets in other scenes by GUID.

#include <functional>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/particle_system.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/scenes/i_awaken_step.h"
#include "game/core/scenes/simple_complex_trigger.h"
#include "game/core/timers/timer_manager.h"

namespace game {

class BatchedActivationTrigger : public engine::Behaviour,
                                 public IAwakenStep,
                                 public ISimpleComplexTriggerHandler,
                                 public TimerManager::ITimerAction {
  AERIE_COMPONENT(BatchedActivationTrigger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BatchedActivationTrigger>& t);

  bool Step(void* context) override;
  void OnSCTriggerEnter(engine::Collider* other) override;
  void OnSCTriggerExit(engine::Collider* other) override;
  void OnTimer() override;

  std::vector<GlobalReference::GlobalReferenceField> crossSceneObjects;
  int32_t maxPerStep = 5;
  bool requireLoadsComplete = false;
  bool wasLoadsComplete = false;
  bool insideTrigger = false;
  int32_t currentIndex = 0;
  bool usingAwakener = false;
  bool timerSubscribed = false;

  static constexpr float kRetrySeconds = 0.1f;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override { OnSCTriggerEnter(other); }
  void OnTriggerExit(engine::Collider* other) override { OnSCTriggerExit(other); }

  virtual int LocalCount() const { return 0; }
  virtual void SwitchLocal(int index, bool on) {}
  virtual void SwitchCrossScene(GlobalReference::GlobalReferenceField& field, bool on) {}

 private:
  void SetInside(bool inside);
  void QueueStep();
  bool MustWaitForLoads() const;
};

class ObjectActivationTrigger : public BatchedActivationTrigger {
  AERIE_COMPONENT(ObjectActivationTrigger, BatchedActivationTrigger)

 public:
  static void Describe(engine::TypeBuilder<ObjectActivationTrigger>& t) {
    t.Field("objectsToActivate", &ObjectActivationTrigger::objectsToActivate);
  }

  // Disables the pool getters of an object's ObjectDestroyer before the object is switched;
  // installed by the object pools.
  static inline std::function<void(engine::GameObject*)> disableDestroyerGetters;

  std::vector<engine::Ref<engine::Object>> objectsToActivate;

 protected:
  int LocalCount() const override { return static_cast<int>(objectsToActivate.size()); }
  void SwitchLocal(int index, bool on) override;
  void SwitchCrossScene(GlobalReference::GlobalReferenceField& field, bool on) override;
};

class ParticleSystemEmitTrigger : public BatchedActivationTrigger {
  AERIE_COMPONENT(ParticleSystemEmitTrigger, BatchedActivationTrigger)

 public:
  static void Describe(engine::TypeBuilder<ParticleSystemEmitTrigger>& t) {
    t.Field("systemsToPlay", &ParticleSystemEmitTrigger::systemsToPlay);
  }

  std::vector<engine::Ref<engine::ParticleSystem>> systemsToPlay;

 protected:
  int LocalCount() const override { return static_cast<int>(systemsToPlay.size()); }
  void SwitchLocal(int index, bool on) override;
  void SwitchCrossScene(GlobalReference::GlobalReferenceField& field, bool on) override;
};

}  // namespace game
