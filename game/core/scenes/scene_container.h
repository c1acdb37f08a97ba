#pragma once
// The component at the top of a location scene that names the scenes that come with it:
// preloaded scenes, child scenes (unloaded with it), additional main scenes, and optional
// child sets of which at most one is loaded at a time. The chosen set is saved under the
// container's GUID the moment it changes, so a choice made while the container's scene is not
// loaded is picked up when it loads.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/scene/scene_manager.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"

namespace game {

class SceneContainer : public engine::Behaviour, public GlobalReference::IGlobalReference {
  AERIE_COMPONENT(SceneContainer, engine::Behaviour)

 public:
  // A scene named by its name: the form in which every scene list of the scene data names a
  // scene.
  struct SceneReference {
    AERIE_STRUCT(SceneReference)
    static void Describe(engine::TypeBuilder<SceneReference>& t) { t.Field("sceneName", &SceneReference::sceneName); }
    SceneReference() = default;
    SceneReference(std::string name) : sceneName(std::move(name)) {}  // NOLINT(implicit)
    const std::string& SceneName() const { return sceneName; }
    std::string sceneName;
  };

  struct ChildSceneSet {
    AERIE_STRUCT(ChildSceneSet)
    static void Describe(engine::TypeBuilder<ChildSceneSet>& t) { t.Field("childScenes", &ChildSceneSet::childScenes); }
    std::vector<SceneReference> childScenes;
  };

  static void Describe(engine::TypeBuilder<SceneContainer>& t);

  void SetOptionalScene(int sceneSetIndex);
  static void SetOptionalSceneRemote(UnityGuidWrapper& guid, int index);
  static void RefreshOptionalSceneRemote(const UnityGuidWrapper& guid);
  void RefreshOptionalScene();

  // IGlobalReference
  engine::Object* Object() override { return this; }
  Guid guid() const override { return containerGuid.GUID(); }

  UnityGuidWrapper containerGuid;
  std::vector<SceneReference> preloadScenes;
  std::vector<SceneReference> childScenes;
  std::vector<SceneReference> additionalScenes;
  std::vector<ChildSceneSet> optionalSets;
  int32_t defaultOptionalSet = -1;
  int32_t currentOptionalSet = -1;
  int32_t loadedOptionalSceneIndex = -1;

  static constexpr const char* kOptionalSetField = "currentOptionalSet";

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void LoadScenes();
  std::string SceneName() const;
  void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  bool listening_ = false;
};

}  // namespace game
