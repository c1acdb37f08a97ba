/*
 * Checks snapshot transitions by stepping whole frames and reading the mixer's parameters between
 * them. The fixture builds one mixer and two snapshots: one names a single exposed parameter plus
 * an unknown one, the other names both exposed parameters. With eight frames to a second, the
 * expected values follow from counting frames.
 */
#include "engine/audio/audio_mixer_snapshot.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Frames of 1/8 s of real time.
class AudioMixerSnapshotTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    Time::SetSimulatedFrameRate(8.0f);
    mixer = new AudioMixer();
    mixer->SetName("Main");
    mixer->ExposeParameter("MasterVolume", 0.0f);
    mixer->ExposeParameter("MusicVolume", -10.0f);
    // Leaves out MusicVolume and names the unexposed "Echo", to cover both kinds of mismatch with
    // the mixer.
    muted = AudioMixerSnapshot::Create("Muted", mixer, {{"MasterVolume", -80.0f}, {"Echo", -5.0f}});
    normal = AudioMixerSnapshot::Create("Default", mixer, {{"MasterVolume", 0.0f}, {"MusicVolume", 0.0f}});
  }
  float Get(const char* name) {
    float v = 12345.0f;
    EXPECT_TRUE(mixer->GetFloat(name, v));
    return v;
  }

  AudioMixer* mixer = nullptr;
  AudioMixerSnapshot* muted = nullptr;
  AudioMixerSnapshot* normal = nullptr;
};

TEST_F(AudioMixerSnapshotTest, TransitionMovesParametersLinearlyOverRealTime) {
  for (float timeScale : {1.0f, 0.0f, 3.0f}) {
    SCOPED_TRACE(timeScale);
    Time::SetTimeScale(timeScale);
    // Applied at once, so each pass starts with both parameters at 0 whatever the previous time
    // scale left behind.
    normal->TransitionTo(0.0f);
    muted->TransitionTo(1.0f);
    EXPECT_EQ(mixer->currentSnapshot(), muted);
    EXPECT_FLOAT_EQ(Get("MasterVolume"), 0.0f) << "nothing moves before the audio step";
    // Two frames of 1/8 s are a quarter of the 1 s move, so 0 to -80 reads -20 at each time scale,
    // including 0.
    StepFrames(2);
    EXPECT_FLOAT_EQ(Get("MasterVolume"), -20.0f);
    EXPECT_FLOAT_EQ(Get("MusicVolume"), 0.0f) << "a parameter the snapshot does not name keeps its value";
    StepFrames(6);
    EXPECT_FLOAT_EQ(Get("MasterVolume"), -80.0f);
    EXPECT_FALSE(mixer->isTransitioning());
    StepFrames(2);
    EXPECT_FLOAT_EQ(Get("MasterVolume"), -80.0f);
  }
  EXPECT_FALSE(mixer->HasParameter("Echo")) << "a parameter the mixer does not expose is ignored";
}

TEST_F(AudioMixerSnapshotTest, ANewTransitionStartsFromWhereTheLastOneGot) {
  muted->TransitionTo(1.0f);
  StepFrames(4);
  ASSERT_FLOAT_EQ(Get("MasterVolume"), -40.0f);
  // Starts from -40 and the authored -10. Two of its four frames are half the move, giving -20 and
  // -5.
  normal->TransitionTo(0.5f);
  EXPECT_EQ(mixer->currentSnapshot(), normal);
  StepFrames(2);
  EXPECT_FLOAT_EQ(Get("MasterVolume"), -20.0f);
  EXPECT_FLOAT_EQ(Get("MusicVolume"), -5.0f);
  StepFrames(2);
  EXPECT_FLOAT_EQ(Get("MasterVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Get("MusicVolume"), 0.0f);
}

TEST_F(AudioMixerSnapshotTest, ImmediateTransitionsAndOverrides) {
  // The mixer is put back to 0 each time, so reading -80 without stepping a frame proves the move
  // was immediate.
  for (float t : {0.0f, -1.0f, NAN}) {
    normal->TransitionTo(0.0f);
    muted->TransitionTo(t);
    EXPECT_FLOAT_EQ(Get("MasterVolume"), -80.0f) << t;
  }
  mixer->SetFloat("MasterVolume", -3.0f);
  // The move lasts two frames, so three complete it. It runs beneath the override, which is why
  // clearing reads 0 and not -80.
  normal->TransitionTo(0.25f);
  StepFrames(3);
  EXPECT_FLOAT_EQ(Get("MasterVolume"), -3.0f) << "a value set by code overrides snapshots";
  mixer->ClearFloat("MasterVolume");
  EXPECT_FLOAT_EQ(Get("MasterVolume"), 0.0f) << "cleared, it reads the snapshot's value";
}

TEST_F(AudioMixerSnapshotTest, ASnapshotWithoutMixerIsRefused) {
  auto* orphan = AudioMixerSnapshot::Create("Orphan", nullptr, {{"MasterVolume", -80.0f}});
  orphan->TransitionTo(1.0f);
  EXPECT_TRUE(LoggedError("'Orphan' has no mixer"));
  // Destroying the mixer empties the snapshot's reference, so this ends in the same error as never
  // having one.
  Object::DestroyImmediate(mixer);
  normal->TransitionTo(1.0f);
  StepFrames(2);
  EXPECT_TRUE(LoggedError("'Default' has no mixer"));
}

}  // namespace
}  // namespace engine
