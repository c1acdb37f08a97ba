// The light fader: fading in and out along a smoothstep, turning round mid-fade, switching the
// lights' objects off at zero, and a list of intensities shorter than the lights.
#include "game/presentation/effects/light_timed_fader.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/light.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// The lights sit on objects of their own, so switching those off does not touch the fader's
// object. The lantern stays inactive until a test is ready, because enabling the fader starts the
// fade.
class LightTimedFaderTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    lamp = MakeInactiveObject("lantern");
    a = MakeObject("flame")->AddComponent<engine::Light>();
    b = MakeObject("glow")->AddComponent<engine::Light>();
    fader = lamp->AddComponent<LightTimedFader>();
    fader->_lights = {a, b};
    fader->_initialIntensities = {2.0f, 0.5f};
  }
  engine::GameObject* lamp = nullptr;
  engine::Light* a = nullptr;
  engine::Light* b = nullptr;
  LightTimedFader* fader = nullptr;
};

TEST_F(LightTimedFaderTest, EnablingFadesInToFullAndDisablingOutToDark) {
  lamp->SetActive(true);
  // Just past the default fade time of 1 s.
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(a->intensity(), 2.0f);
  EXPECT_FLOAT_EQ(b->intensity(), 0.5f);
  EXPECT_FALSE(fader->_updateHandle.IsValid());  // the step left the late list
  // Disables the component alone; the fade-out then has to run without it being enabled.
  fader->SetEnabled(false);
  StepSeconds(1.1f);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_FALSE(fader->_updateHandle.IsValid());
}

TEST_F(LightTimedFaderTest, DisablingMidFadeTurnsRoundFromTheCurrentLevel) {
  lamp->SetActive(true);
  StepSeconds(0.5f);
  const float level = fader->_fadeFrac;
  // Half of a 1 s fade gives about 0.5, with wide bounds for the length of a frame.
  ASSERT_GT(level, 0.3f);
  ASSERT_LT(level, 0.7f);
  fader->SetEnabled(false);
  StepFrame();
  EXPECT_LT(fader->_fadeFrac, level);
  // One frame takes off a small step; a fade that restarted from the end or jumped to 0 would fall
  // outside these two bounds.
  EXPECT_GT(fader->_fadeFrac, level - 0.1f);
  EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(LightTimedFaderTest, LightsWithoutAnIntensityAreLeftAloneAndLoggedOnce) {
  fader->_initialIntensities = {2.0f};
  // A value the fader would not produce by itself, so any write to this light shows.
  b->SetIntensity(0.3f);
  lamp->SetActive(true);
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(a->intensity(), 2.0f);
  EXPECT_FLOAT_EQ(b->intensity(), 0.3f);
  // The step runs on many frames in 1.1 s, yet reports once.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

}  // namespace
}  // namespace game
