#pragma once
// Wiring targets that switch the camera's occlusion culling, one of them only once a named
// scene has been unloaded. At most one such check waits at a time; any later occlusion command
// cancels it.

#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/scenes/scene_container.h"

namespace game {

class SetOcclusionCullingWithSceneCheck;

class SetOcclusionCulling : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(SetOcclusionCulling, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SetOcclusionCulling>& t) {
    t.Field("cullingValue", &SetOcclusionCulling::cullingValue);
  }
  void Execute() override;

  bool cullingValue = true;
};

class SetOcclusionCullingWithSceneCheck : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(SetOcclusionCullingWithSceneCheck, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SetOcclusionCullingWithSceneCheck>& t) {
    t.Field("cullingValue", &SetOcclusionCullingWithSceneCheck::cullingValue);
    t.Field("sceneMustBeUnloaded", &SetOcclusionCullingWithSceneCheck::sceneMustBeUnloaded);
    t.Field("buildIndex", &SetOcclusionCullingWithSceneCheck::buildIndex);
  }
  void Execute() override;

  // Cancels the pending check, if any.
  static void CancelCheck();
  static void Apply(bool value);

  bool cullingValue = true;
  SceneContainer::SceneReference sceneMustBeUnloaded;
  int32_t buildIndex = -1;
  static inline engine::Ref<SetOcclusionCullingWithSceneCheck> check;

 protected:
  void Awake() override { SetEnabled(false); }
  void Update() override;
};

}  // namespace game
