#pragma once
// Scene triggers that drive the scene manager: a volume (or a wired call) that unloads and loads
// scenes, and the trigger kind that does nothing on this platform.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/scenes/scene_container.h"

namespace game {

class ObjectiveDefinition;

class LoadSceneTrigger : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(LoadSceneTrigger, engine::Behaviour)

 public:
  using SceneReference = SceneContainer::SceneReference;

  static void Describe(engine::TypeBuilder<LoadSceneTrigger>& t);

  // Unless the objective it waits for is incomplete: the desired active scene, then the unload
  // list, then the load list, in order.
  void Load();
  void Execute() override { Load(); }

  std::vector<SceneReference> loadScenes;
  std::vector<SceneReference> unloadScenes;
  SceneReference desiredActiveScene;
  bool nonMainLoad = false;
  // Set by code: the objective definitions are not scene assets yet.
  const ObjectiveDefinition* requireObjectiveComplete = nullptr;
  static inline bool DisableAll = false;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
};

class UnloadSceneTrigger : public engine::Behaviour {
  AERIE_COMPONENT(UnloadSceneTrigger, engine::Behaviour)
};

}  // namespace game
