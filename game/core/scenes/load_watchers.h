#pragma once
// Components that wait until all loading and activation has settled: the post-spawn events
// and the object switched on once every load is complete.

#include "engine/events/scene_event.h"
#include "engine/object/behaviour.h"

namespace game {

// Raises its scene event after the first successful spawn (and after every later one), then
// marks the first spawn as settled once nothing loads or activates any more.
class PostInitialSpawnEvents : public engine::Behaviour {
  AERIE_COMPONENT(PostInitialSpawnEvents, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PostInitialSpawnEvents>& t) {
    t.Field("OnInitialSpawn", &PostInitialSpawnEvents::OnInitialSpawn);
  }

  engine::SceneEvent OnInitialSpawn;
  static inline bool PostSpawnComplete = false;

  void PostSpawn();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnableCheck() { SetEnabled(true); }
  bool subscribed_ = false;
};

class ActivateOnAllLoadsComplete : public engine::Behaviour {
  AERIE_COMPONENT(ActivateOnAllLoadsComplete, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ActivateOnAllLoadsComplete>& t) {
    t.Field("activateOnLoadsComplete", &ActivateOnAllLoadsComplete::activateOnLoadsComplete);
    t.Field("frameCount", &ActivateOnAllLoadsComplete::frameCount);
  }

  engine::Ref<engine::GameObject> activateOnLoadsComplete;
  int32_t frameCount = 10;

 protected:
  void Update() override;
};

// True when a scene manager exists, loads nothing and the activation budget is idle.
bool AllLoadsSettled();

}  // namespace game
