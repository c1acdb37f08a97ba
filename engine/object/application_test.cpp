// The process state: a content tool's "not playing" lasts until the engine world is made
// afresh.
#include "engine/object/application.h"

#include <gtest/gtest.h>

#include "engine/object/world.h"

namespace engine {
namespace {

TEST(ApplicationTest, NotPlayingLastsUntilAFreshWorld) {
  World::Reset();
  EXPECT_TRUE(Application::isPlaying()) << "the game and its tests play";
  Application::SetIsPlaying(false);
  EXPECT_FALSE(Application::isPlaying());
  Application::Quit();
  Application::ClearQuitRequest();
  EXPECT_FALSE(Application::isPlaying()) << "the quit request is a separate thing";
  World::Reset();
  EXPECT_TRUE(Application::isPlaying());
}

}  // namespace
}  // namespace engine
