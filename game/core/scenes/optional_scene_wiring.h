#pragma once
// Wiring targets that choose and refresh the optional scene set of a container in another
// scene. Choosing and loading are separate calls: the wiring sets the index first and refreshes
// when the change should take effect.

#include "engine/object/behaviour.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class RefreshOptionalScene : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(RefreshOptionalScene, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<RefreshOptionalScene>& t) {
    t.Field("targetSceneContainer", &RefreshOptionalScene::targetSceneContainer);
  }
  void Refresh();
  void Execute() override { Refresh(); }

  GlobalReference::GlobalReferenceField targetSceneContainer;
};

class RemoteOptionalSceneSet : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(RemoteOptionalSceneSet, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<RemoteOptionalSceneSet>& t) {
    t.Field("autoSceneIndex", &RemoteOptionalSceneSet::autoSceneIndex);
    t.Field("targetSceneContainer", &RemoteOptionalSceneSet::targetSceneContainer);
  }
  void SetOptionalSceneIndex(int index);
  void Execute() override { SetOptionalSceneIndex(autoSceneIndex); }

  int32_t autoSceneIndex = 0;
  GlobalReference::GlobalReferenceField targetSceneContainer;
};

}  // namespace game
