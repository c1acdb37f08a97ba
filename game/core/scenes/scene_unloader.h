#pragma once
// Marks a scene whose teardown is spread over frames: its pooled instances go back to their
// pools in batches and its roots are destroyed one per step by the activation budget, then
// the scene manager unloads it. Sits on the scene's first root object.

#include <vector>

#include "engine/object/behaviour.h"

namespace game {

class SceneUnloader : public engine::Behaviour {
  AERIE_COMPONENT(SceneUnloader, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SceneUnloader>& t) { t.Field("roots", &SceneUnloader::roots); }

  // Queues the teardown once.
  void Unload();
  // The end of the teardown: the scene manager unloads the scene.
  void FinishUnload();
  const std::vector<engine::Ref<engine::GameObject>>& Objects() const { return roots; }

  std::vector<engine::Ref<engine::GameObject>> roots;
  bool unloaded = false;
  int myBuildIndex = -1;
  bool pooledPrefabsUnloaded = false;
};

}  // namespace game
