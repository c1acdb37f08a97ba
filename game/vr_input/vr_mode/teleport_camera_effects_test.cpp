// The fade-in overlay: listed while enabled, from (almost) opaque to clear over game time, not
// while the game is paused, and again after each level load.
#include "game/vr_input/vr_mode/teleport_camera_effects.h"

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class TeleportCameraEffectsTest : public aerie::testing::WorldTest {
 protected:
  void TearDown() override {
    // The time scale is global; a test that stops at a failed check while paused would otherwise
    // leave later tests paused.
    engine::Time::SetTimeScale(1.0f);
    WorldTest::TearDown();
  }
  TeleportCameraEffects* MakeEffects(float levelLoadDuration) {
    // Created inactive because OnEnable starts the first fade at once: the duration has to be in
    // the field before SetActive(true).
    engine::GameObject* go = MakeInactiveObject("camera");
    auto* e = go->AddComponent<TeleportCameraEffects>();
    e->_levelLoadFadeInDuration = levelLoadDuration;
    go->SetActive(true);
    return e;
  }
  static constexpr float kFrame = 1.0f / 72.0f;
};

TEST_F(TeleportCameraEffectsTest, EnablingListsTheOverlayAndFadesInOverTheLevelLoadDuration) {
  TeleportCameraEffects* e = MakeEffects(0.5f);
  EXPECT_EQ(TeleportCameraEffects::instance(), e);
  ASSERT_TRUE(CombinedFade::IsListed(e->fade().get()));
  EXPECT_FLOAT_EQ(e->fade()->opacity, 0.0f) << "not raised at the start";
  EXPECT_EQ(e->fade()->color, engine::Color(0.01f, 0.01f, 0.01f, 1.0f));
  EXPECT_TRUE(std::isinf(e->fade()->expireTime));
  StepFrame();
  EXPECT_NEAR(e->fade()->opacity, 1.0f - kFrame / 0.5f, 1e-5f);
  // With the step above this makes 18 frames, 18 / 72 = 0.25 s of the 0.5 s, so the opacity is
  // about 0.5.
  StepFrames(17);
  EXPECT_NEAR(e->fade()->opacity, 1.0f - 18.0f * kFrame / 0.5f, 1e-4f);
  // 48 frames in all, past the 36 that half a second takes.
  StepFrames(30);
  EXPECT_FLOAT_EQ(e->fade()->opacity, 0.0f);

  e->gameObject()->SetActive(false);
  EXPECT_FALSE(CombinedFade::IsListed(e->fade().get()));
  EXPECT_EQ(TeleportCameraEffects::instance(), nullptr);
}

TEST_F(TeleportCameraEffectsTest, AFadeInDuringPausedGameTimeDoesNotProgress) {
  TeleportCameraEffects* e = MakeEffects(1.0f);
  StepFrame();
  const float opacity = e->fade()->opacity;
  engine::Time::SetTimeScale(0.0f);
  StepFrames(20);
  EXPECT_FLOAT_EQ(e->fade()->opacity, opacity);
  engine::Time::SetTimeScale(1.0f);
  StepFrame();
  EXPECT_LT(e->fade()->opacity, opacity);
}

TEST_F(TeleportCameraEffectsTest, DurationsOfTheFadeIn) {
  struct Case {
    float duration;
    int framesToClear;  // frames until the opacity is 0
  };
  // At 72 frames a second 0.1 s is 7.2 frames, so the eighth is the first to reach the end.
  const Case cases[] = {{0.0f, 0}, {kFrame, 1}, {0.1f, 8}, {1.0f, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    // A level-load fade of no length, so that only the DoFadeIn below is measured.
    TeleportCameraEffects* e = MakeEffects(0.0f);
    StepFrame();
    e->DoFadeIn(c.duration);
    int frames = 0;
    // The opacity is still 0 before the first step, so the loop has to run at least once to see
    // the fade begin.
    while (e->fade()->opacity > 0.0f || frames == 0) {
      StepFrame();
      ++frames;
      if (frames > 100 || c.duration == 0.0f) break;
    }
    EXPECT_FLOAT_EQ(e->fade()->opacity, 0.0f);
    if (c.duration > 0.0f) {
      // One frame of slack, since summed frame times can fall just short of the duration.
      EXPECT_NEAR(frames, c.framesToClear, 1);
    }
    engine::Object::DestroyImmediate(e->gameObject());
  }
}

TEST_F(TeleportCameraEffectsTest, ParallelFadeInsBothWriteTheOneOpacity) {
  TeleportCameraEffects* e = MakeEffects(1.0f);
  // 36 of 72 frames, so the long fade stands at 0.5.
  StepFrames(36);  // half way
  e->DoFadeIn(0.1f);
  StepFrames(10);  // the short one has ended and set 0 ...
  // The long fade is at frame 46: 1 - 46 / 72 is about 0.36.
  EXPECT_GT(e->fade()->opacity, 0.3f) << "... and the long one wrote over it again";
  // Frame 86, beyond the 72 of the long fade.
  StepFrames(40);
  EXPECT_FLOAT_EQ(e->fade()->opacity, 0.0f);
}

TEST_F(TeleportCameraEffectsTest, TheColourIsCopiedIntoTheRequestOnAsk) {
  TeleportCameraEffects* e = MakeEffects(1.0f);
  e->_fadeColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NE(e->fade()->color, e->_fadeColor);
  e->UpdateColor();
  EXPECT_EQ(e->fade()->color, e->_fadeColor);
}

}  // namespace
}  // namespace game
