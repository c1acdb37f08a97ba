#pragma once
// Loads the saved set of main scenes, or the starting scene of a new game. A location opened
// on its own (during development) loads it by itself one second after it first runs.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/core/scenes/scene_container.h"

namespace game {

class LoadInitialScene : public engine::Behaviour {
  AERIE_COMPONENT(LoadInitialScene, engine::Behaviour)

 public:
  using SceneReference = SceneContainer::SceneReference;

  static void Describe(engine::TypeBuilder<LoadInitialScene>& t);

  static LoadInitialScene* instance();

  void ForceLoadScene(bool showLoading);
  void GentleLoadScene(bool showLoading);

  SceneReference startingScene;
  SceneReference defaultSceneOverride;
  std::vector<SceneReference> additionalScenes;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LoadScene(bool showLoading, bool async);
  void OnStartTimer();
};

}  // namespace game
