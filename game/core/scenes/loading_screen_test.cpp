#include "game/core/scenes/loading_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/time.h"
#include "engine/render/camera.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/timers/time_manager.h"

namespace game {
namespace {

class LoadingScreenTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    // Stands in for the override service on the camera: the hosts asking for post-processing off.
    LoadingScreen::postProcessOff = [this](engine::Camera* cam, const void* host, bool off) {
      if (!off) {
        std::erase(postProcessOffHosts, host);
      } else if (cam == camera) {
        // Added without looking for duplicates, so a host that asks twice appears twice and the
        // comparison with a single entry would fail.
        postProcessOffHosts.push_back(host);
      }
    };
    camera = MakeObject("camera")->AddComponent<engine::Camera>();
    camera->gameObject()->SetTag("MainCamera");
    camera->SetCullingMask(0x7fff);
    ui = MakeObject("ui");
    // Inactive until the panel and mask are set, because Awake switches the panel off.
    auto* go = MakeInactiveObject("screen");
    screen = go->AddComponent<LoadingScreen>();
    screen->loadingScreenUI = ui;
    // A single layer bit, 32, easy to tell from the camera's own mask of 0x7fff.
    screen->cullingMask = 1 << 5;
    go->SetActive(true);
  }
  void TearDown() override {
    // The function captures this fixture and is held in a static, so it must not outlive the test.
    LoadingScreen::postProcessOff = nullptr;
    SceneFlowTest::TearDown();
  }
  static int PauseModifiers() {
    const TimeManager& t = TimeManager::instance();
    return t.FindMod(LoadingScreen::instance()) >= 0 ? 1 : 0;
  }

  engine::Camera* camera = nullptr;
  engine::GameObject* ui = nullptr;
  LoadingScreen* screen = nullptr;
  // The values do not matter; the addresses serve as three distinct sources.
  int a = 0, b = 0, c = 0;
  std::vector<const void*> postProcessOffHosts;
};

TEST_F(LoadingScreenTest, CreationHidesThePanel) {
  EXPECT_FALSE(ui->activeSelf());
  EXPECT_FALSE(LoadingScreen::IsShowing());
  EXPECT_EQ(LoadingScreen::instance(), screen);
}

TEST_F(LoadingScreenTest, ShowsWhileAnySourceWantsItAndHidesOnTheThirtySecondPassOfItsTail) {
  LoadingScreen::ShowLoadingScreen(&a);
  LoadingScreen::ShowLoadingScreen(&a);
  LoadingScreen::ShowLoadingScreen(&b);
  EXPECT_TRUE(LoadingScreen::IsShowing());
  EXPECT_TRUE(ui->activeSelf());
  EXPECT_EQ(camera->cullingMask(), 1 << 5);
  EXPECT_EQ(postProcessOffHosts, std::vector<const void*>{screen});
  EXPECT_FLOAT_EQ(TimeManager::instance().timeScale(), 0.0f);

  // One release undoes both requests by a, as the second was not listed.
  LoadingScreen::HideLoadingScreen(&a);
  EXPECT_TRUE(LoadingScreen::IsShowing()) << "b still wants it";
  LoadingScreen::HideLoadingScreen(&b);
  EXPECT_FALSE(LoadingScreen::IsShowing());
  EXPECT_TRUE(postProcessOffHosts.empty());
  // One pass short of the end: the countdown has gone from 30 to -1, and the next pass acts on it.
  StepFrames(31);
  EXPECT_TRUE(ui->activeSelf()) << "the world settles behind the panel";
  EXPECT_FLOAT_EQ(TimeManager::instance().timeScale(), 0.0f);
  StepFrame();
  EXPECT_FALSE(ui->activeSelf());
  EXPECT_EQ(camera->cullingMask(), 0x7fff);
  EXPECT_EQ(PauseModifiers(), 0);
  EXPECT_FLOAT_EQ(TimeManager::instance().timeScale(), 1.0f);
}

TEST_F(LoadingScreenTest, ARequestDuringTheTailCancelsItAndOnlyOnePauseIsEverHeld) {
  LoadingScreen::ShowLoadingScreen(&a);
  LoadingScreen::HideLoadingScreen(&a);
  StepFrames(10);
  LoadingScreen::ShowLoadingScreen(&c);
  EXPECT_TRUE(ui->activeSelf());
  // The show took over the pause of the cancelled tail instead of adding its own.
  EXPECT_EQ(TimeManager::instance().timescaleMods.size(), 1u);
  // Longer than the 32 passes of a tail, so one that had survived the new request would have ended
  // by now.
  StepFrames(40);
  EXPECT_TRUE(ui->activeSelf()) << "the cancelled tail does not hide it";
  LoadingScreen::HideLoadingScreen(&c);
  // The count starts afresh; the 10 passes of the cancelled tail do not shorten it.
  StepFrames(32);
  EXPECT_FALSE(ui->activeSelf());
  EXPECT_TRUE(TimeManager::instance().timescaleMods.empty());
  const float before = engine::Time::time();
  StepFrame();
  EXPECT_GT(engine::Time::time(), before) << "time runs again";
}

TEST_F(LoadingScreenTest, ScreenOnLastFrameFromTheFrameAfterTheShowUntilTwentyFiveTailPasses) {
  StepFrame();
  LoadingScreen::ShowLoadingScreen(&a);
  // The start frame equals the current frame, so no earlier frame has shown the screen yet.
  EXPECT_FALSE(LoadingScreen::screenOnLastFrame());
  StepFrame();
  EXPECT_TRUE(LoadingScreen::screenOnLastFrame());
  LoadingScreen::HideLoadingScreen(&a);
  EXPECT_TRUE(LoadingScreen::screenOnLastFrame());
  // Leaves the countdown at 6, the last value above the limit of 5; the next frame brings it to 5.
  StepFrames(24);
  EXPECT_TRUE(LoadingScreen::screenOnLastFrame());
  StepFrame();
  EXPECT_FALSE(LoadingScreen::screenOnLastFrame());
}

TEST_F(LoadingScreenTest, ARequestBeforeTheScreenExistsShowsItAtItsCreation) {
  // Drops the fixture's screen as the instance, so that the request below is just recorded.
  LoadingScreen::ResetForTests();
  LoadingScreen::ShowLoadingScreen(&a);
  EXPECT_FALSE(LoadingScreen::IsShowing());
  auto* go = MakeInactiveObject("late screen");
  // Has neither panel nor position set; Show skips both and still marks the screen as showing.
  go->AddComponent<LoadingScreen>();
  go->SetActive(true);
  EXPECT_TRUE(LoadingScreen::IsShowing());
}

TEST_F(LoadingScreenTest, AReleaseByASourceThatNeverAskedOnlyHidesWhenNobodyWantsIt) {
  LoadingScreen::ShowLoadingScreen(&a);
  // Removes nothing from the list, and with a still in it Hide is not called.
  LoadingScreen::HideLoadingScreen(&b);
  EXPECT_TRUE(LoadingScreen::IsShowing());
}

}  // namespace
}  // namespace game
