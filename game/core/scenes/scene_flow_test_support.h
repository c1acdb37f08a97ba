#pragma once
// A fixture for the scene-flow tests: a fresh World with its own empty persistent-data folder,
// a build list of test scenes whose texts the test gives, and helpers to step until a
// condition holds.

#include <functional>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "game/core/updater/updater.h"
#include "tests/support/world_fixture.h"

namespace game::scene_flow_test {

class SceneFlowTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    Updater::instance();
  }
  void TearDown() override {
    engine::ContentLibrary::ClearSources();
    engine::ContentLibrary::ReloadBuildList();
    engine::DataFolders::Reset();
  }

  // Scenes by name, in build-index order, each with its YAML text ("" for an empty scene).
  void SetScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::vector<std::string> names;
    for (const auto& [name, text] : scenes) {
      names.push_back(name);
      engine::ContentLibrary::SetSource("scenes/" + name + ".yaml", text.empty() ? "objects: []\n" : text);
    }
    engine::ContentLibrary::SetBuildList(names);
  }

  static bool Loaded(const std::string& name) { return engine::SceneManager::GetSceneByName(name)->isLoaded(); }

  // Steps frames until `done` holds; false when it did not within `maxFrames`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepFrame();
    }
    return done();
  }

  engine::TempFolder folder{"aerie-scene-flow"};
};

}  // namespace game::scene_flow_test
