#pragma once
// A test fixture for code that loads scenes: scenes, templates and assets given as YAML
// texts in place of content files, loaded through the scene manager as the game loads them.
//
//   class GateTest : public engine::SceneTestFixture {};
//   TEST_F(GateTest, Opens) {
//     AddScene("yard", "objects:\n  - {id: 1, name: Gate, components: [{type: Gate}]}\n");
//     Scene* yard = Load("yard");
//     auto* gate = Find(yard, "Gate")->GetComponent<Gate>();
//     ...
//   }

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/transform.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/world_fixture.h"

namespace engine {

class SceneTestFixture : public aerie::testing::WorldTest {
 protected:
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
  // Loads the scene synchronously (additively by default) and steps the frame that
  // integrates it.
  Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive) {
    EXPECT_TRUE(SceneManager::LoadScene(name, mode));
    StepFrame();
    return SceneManager::GetSceneByName(name);
  }
  // A root object of the scene by name, or any object below the roots.
  GameObject* Find(Scene* scene, std::string_view name) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->name() == name) return root;
      if (Transform* t = root->transform()->FindDeep(name)) return t->gameObject();
    }
    return nullptr;
  }

  std::vector<std::string> buildList;
};

}  // namespace engine
