// The dispatcher survives single-mode scene loads, and its registrations with it.
#include <gtest/gtest.h>

#include <string>

#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "game/core/updater/updater.h"

namespace game {
namespace {

TEST(UpdaterAcrossLoads, ASingleModeLoadKeepsTheDispatcherAndItsLists) {
  engine::World::Reset();
  engine::ContentLibrary::SetSource("scenes/first.yaml", "objects:\n  - {id: 1, name: F1}\n");
  engine::ContentLibrary::SetSource("scenes/second.yaml", "objects:\n  - {id: 1, name: S1}\n");
  engine::ContentLibrary::SetBuildList({"first", "second"});
  ASSERT_TRUE(engine::SceneManager::LoadScene("first", engine::LoadSceneMode::Single));
  engine::World::Current().RunFrame();

  // Created while the first scene is loaded; instance() marks its object to be kept, or the next
  // single-mode load would take it away.
  Updater* u = Updater::instance();
  int runs = 0;
  u->AddUpdate([&runs] { ++runs; });
  ASSERT_TRUE(engine::SceneManager::LoadScene("second", engine::LoadSceneMode::Single));
  engine::World::Current().RunFrames(3);
  EXPECT_EQ(Updater::instance(), u);
  // The pointer comparison alone would not notice a second dispatcher beside the first.
  EXPECT_EQ(engine::Object::FindObjectsOfType<Updater>().size(), 1u);
  EXPECT_EQ(runs, 3);
  // Drops the dispatcher, whose callback refers to the local counter, before that counter goes out
  // of scope.
  engine::World::Reset();
}

}  // namespace
}  // namespace game
