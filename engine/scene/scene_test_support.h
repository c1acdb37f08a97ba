#pragma once
// A fixture for scene tests: scenes and templates given as YAML texts, loaded through the
// scene manager like content files.

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/transform.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_types.h"
#include "tests/support/world_fixture.h"

namespace engine::scene_test {

class SceneTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { Events().clear(); }

  // Puts `text` in place of "scenes/<name>.yaml" and adds the scene to the build list.
  void AddScene(const std::string& name, std::string text) {
    ContentLibrary::SetSource("scenes/" + name + ".yaml", std::move(text));
    buildList.push_back(name);
    ContentLibrary::SetBuildList(buildList);
  }
  void AddTemplate(const std::string& name, std::string text) {
    ContentLibrary::SetSource("templates/" + name + ".yaml", std::move(text));
  }
  void AddAsset(const std::string& name, std::string text) {
    ContentLibrary::SetSource("assets/" + name + ".yaml", std::move(text));
  }
  // Loads the scene synchronously (additively) and steps the frame that integrates it.
  Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive) {
    EXPECT_TRUE(SceneManager::LoadScene(name, mode));
    StepFrame();
    return SceneManager::GetSceneByName(name);
  }
  GameObject* Find(Scene* scene, std::string_view name) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->name() == name) return root;
      if (Transform* t = root->transform()->FindDeep(name)) return t->gameObject();
    }
    return nullptr;
  }
  Probe* ProbeOf(Scene* scene, std::string_view name) {
    GameObject* go = Find(scene, name);
    return go ? go->GetComponent<Probe>() : nullptr;
  }

  std::vector<std::string> buildList;
};

}  // namespace engine::scene_test
