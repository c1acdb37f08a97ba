/*
 * Takes the counter through overlapping loads, a stray end and an engine reset, each step building
 * on the one before.
 */
#include "platform/audio_middleware/sound_loading.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace platform::audio_middleware {
namespace {

class SoundLoadingTest : public aerie::testing::WorldTest {};

TEST_F(SoundLoadingTest, LoadingUntilEveryLoadHasEnded) {
  EXPECT_FALSE(SoundLoading::IsAnySoundStillLoading());
  SoundLoading::BeginLoad();
  SoundLoading::BeginLoad();
  SoundLoading::EndLoad();
  EXPECT_TRUE(SoundLoading::IsAnySoundStillLoading());
  SoundLoading::EndLoad();
  EXPECT_FALSE(SoundLoading::IsAnySoundStillLoading());

  // At -1 the next BeginLoad would only reach 0 and go unseen.
  SoundLoading::EndLoad();
  EXPECT_EQ(SoundLoading::loadsInProgress(), 0) << "a stray end never makes the count negative";
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "never begun"));

  SoundLoading::BeginLoad();
  // One load is still open, so only the reset can end it.
  aerie::testing::ResetEngineState();
  EXPECT_FALSE(SoundLoading::IsAnySoundStillLoading());
}

}  // namespace
}  // namespace platform::audio_middleware
