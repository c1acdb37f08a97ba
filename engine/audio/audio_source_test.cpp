/*
 * Tests how a source starts, advances, ends and limits its settings, using a simulated frame rate
 * and stepped frames. MakeSource builds a source with a clip of known length, and the tests then
 * count frames or read time() after stepping, so a wrong rate shows up as a wrong count. The world
 * fixture supplies the frame loop that runs the audio step, as well as the log that the refusal
 * tests read.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Frames of 1/8 s: a clip's length and the frame count in which it ends are exact in floats.
class AudioSourceTest : public aerie::testing::WorldTest {
 protected:
  // Each stepped frame is 0.125 s of unscaled time, which is exact in binary, so a 1 s clip ends
  // on frame 8 and not one later through rounding.
  void SetUp() override { Time::SetSimulatedFrameRate(8.0f); }

  // The clip is set before the caller plays the source, because changing the clip stops it.
  AudioSource* MakeSource(float clipLength, float pitch = 1.0f) {
    auto* s = MakeComponent<AudioSource>("voice");
    s->SetClip(AudioClip::Create("clip", clipLength));
    s->SetPitch(pitch);
    return s;
  }
  // Frames stepped until the source stops (at most `limit`).
  int FramesUntilStopped(AudioSource* s, int limit = 200) {
    // Returns 0 for a source that is not playing at the start. The limit keeps a looping or held
    // voice from stepping forever, and then comes back as the count.
    int frames = 0;
    while (s->isPlaying() && frames < limit) {
      StepFrame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(AudioSourceTest, AVoiceEndsWhenItsClipHasPlayedAtItsPitch) {
  struct Case {
    float length;
    float pitch;
    float timeScale;
    int frames;
  };
  // Expected frames are length / (0.125 * magnitude of pitch): 1 / (0.125 * 2) = 4, and pitch -2
  // also gives 4. The time scale differs between rows but does not enter the sum, so even scale 0
  // still ends after 8 frames.
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 8},  {1.0f, 2.0f, 1.0f, 4}, {1.0f, 0.5f, 1.0f, 16}, {1.0f, -2.0f, 1.0f, 4},
      {0.25f, 1.0f, 1.0f, 2}, {1.0f, 1.0f, 0.0f, 8}, {1.0f, 1.0f, 4.0f, 8},  {1.0f, 2.0f, 0.25f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch << " time scale " << c.timeScale);
    Time::SetTimeScale(c.timeScale);
    AudioSource* s = MakeSource(c.length, c.pitch);
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    EXPECT_EQ(FramesUntilStopped(s), c.frames);
    EXPECT_FLOAT_EQ(s->time(), 0.0f) << "a finished voice rewinds";
  }
}

TEST_F(AudioSourceTest, TimeAdvancesByThePitchAndALoopWraps) {
  AudioSource* s = MakeSource(1.0f, 0.5f);
  s->SetLoop(true);
  s->Play();
  // 4 frames * 0.125 s * pitch 0.5 = 0.25 s into the clip.
  StepFrames(4);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  // The pitch changes while the voice plays: later frames move 0.25 s each, and the time reached
  // so far is kept.
  s->SetPitch(2.0f);
  StepFrames(4);
  EXPECT_FLOAT_EQ(s->time(), 0.25f) << "0.25 + 4 * 0.25 wraps past the end";
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DelayedPlayCountsAsPlayingAndStartsAfterTheDelayOnRealTime) {
  // With the game's time stopped, both the delay and the clip must still run out on unscaled time.
  Time::SetTimeScale(0.0f);
  AudioSource* s = MakeSource(0.5f);
  s->PlayDelayed(0.5f);
  EXPECT_TRUE(s->isPlaying());
  // 4 * 0.125 s uses up the 0.5 s delay exactly, so nothing is left over to move into the clip and
  // time() is still 0. The 0.5 s clip then needs 4 frames of its own.
  StepFrames(4);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_FLOAT_EQ(s->delayRemaining(), 0.0f);
  EXPECT_EQ(FramesUntilStopped(s), 4);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsVoicesThatDoNotIgnoreIt) {
  AudioSource* held = MakeSource(1.0f);
  AudioSource* free = MakeSource(1.0f);
  free->SetIgnoreListenerPause(true);
  held->Play();
  free->Play();
  StepFrames(2);
  AudioListener::SetPause(true);
  // 20 frames are far more than the 6 that either voice has left, so the free one must end while
  // the held one stays at 0.25 s.
  StepFrames(20);
  EXPECT_TRUE(held->isPlaying()) << "a held voice still plays";
  EXPECT_FLOAT_EQ(held->time(), 0.25f);
  EXPECT_FALSE(free->isPlaying());
  AudioListener::SetPause(false);
  // The held voice resumes where it was: 0.75 s left / 0.125 = 6 frames.
  EXPECT_EQ(FramesUntilStopped(held), 6);
}

TEST_F(AudioSourceTest, PauseStopAndRestart) {
  AudioSource* s = MakeSource(1.0f);
  s->Play();
  StepFrames(2);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  StepFrames(20);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  StepFrames(2);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 0.0f) << "Play on a playing source starts over";
  // Counts the two Play calls only; UnPause resumes without counting as a start.
  EXPECT_EQ(s->playCount(), 2);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSource::playingCount(), 0);
  // SetTime has to follow Stop, which rewinds to 0. Starting at 0.75 of 1 s leaves 0.25 s, which
  // is 2 frames.
  s->SetTime(0.75f);
  s->Play();
  EXPECT_EQ(FramesUntilStopped(s), 2) << "a stopped source starts at its time";
}

TEST_F(AudioSourceTest, SourcesThatCannotPlayReadAsStopped) {
  AudioSource* noClip = MakeComponent<AudioSource>("silent");
  noClip->Play();
  EXPECT_FALSE(noClip->isPlaying());

  AudioSource* empty = MakeSource(0.0f);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying()) << "a clip of length 0 ends at once";
  // The start is counted even though the source reads as stopped straight after it.
  EXPECT_EQ(empty->playCount(), 1);

  AudioSource* disabled = MakeSource(1.0f);
  disabled->SetEnabled(false);
  disabled->Play();
  EXPECT_FALSE(disabled->isPlaying());
  EXPECT_TRUE(log.Contains(LogType::Warning, "disabled audio source"));

  AudioSource* inactive = MakeSource(1.0f);
  inactive->Play();
  inactive->gameObject()->SetActive(false);
  EXPECT_FALSE(inactive->isPlaying()) << "deactivating its object stops a source";
  // Covers the four sources of this test together: none may stay in the active list after being
  // refused or stopped.
  EXPECT_EQ(AudioSource::playingCount(), 0);
}

TEST_F(AudioSourceTest, DestroyedAndChangedSourcesLeaveThePlayingList) {
  AudioSource* a = MakeSource(1.0f);
  AudioSource* b = MakeSource(1.0f);
  AudioSource* c = MakeSource(2.0f);
  a->Play();
  b->Play();
  c->Play();
  Object::Destroy(a->gameObject());
  b->SetClip(AudioClip::Create("other", 1.0f));
  EXPECT_FALSE(b->isPlaying()) << "a new clip stops the source";
  // The count is read after a frame, so the destroyed source has to be gone from the list by then,
  // along with the one whose clip changed.
  StepFrame();
  EXPECT_EQ(AudioSource::playingCount(), 1);
  // The 2 s clip needs 16 frames and one has been stepped, so 15 remain. This also shows that the
  // survivor was not skipped while its neighbours left the list.
  EXPECT_EQ(FramesUntilStopped(c), 15);
}

TEST_F(AudioSourceTest, SettingsAreLimitedAndNaNIsRefused) {
  AudioSource* s = MakeSource(1.0f);
  // Pairs a setter with its getter through member pointers, so one loop can check the limits of
  // different settings.
  struct Case {
    void (AudioSource::*set)(float);
    float (AudioSource::*get)() const;
    float in;
    float out;
  };
  const Case cases[] = {
      {&AudioSource::SetVolume, &AudioSource::volume, 1.5f, 1.0f},
      {&AudioSource::SetVolume, &AudioSource::volume, -0.5f, 0.0f},
      {&AudioSource::SetPitch, &AudioSource::pitch, 5.0f, 3.0f},
      {&AudioSource::SetPitch, &AudioSource::pitch, -5.0f, -3.0f},
      {&AudioSource::SetSpatialBlend, &AudioSource::spatialBlend, 2.0f, 1.0f},
      {&AudioSource::SetReverbZoneMix, &AudioSource::reverbZoneMix, 2.0f, 1.1f},
      {&AudioSource::SetDopplerLevel, &AudioSource::dopplerLevel, 9.0f, 5.0f},
      {&AudioSource::SetSpread, &AudioSource::spread, 400.0f, 360.0f},
      {&AudioSource::SetMinDistance, &AudioSource::minDistance, -1.0f, 0.0f},
      {&AudioSource::SetMaxDistance, &AudioSource::maxDistance, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    (s->*c.set)(c.in);
    EXPECT_FLOAT_EQ((s->*c.get)(), c.out);
    (s->*c.set)(NAN);
    EXPECT_FLOAT_EQ((s->*c.get)(), c.out) << "a NaN leaves the setting";
  }
  EXPECT_TRUE(LoggedError("volume must be a number"));
  // Priority takes an int, so it does not fit the float table and has no NaN case.
  s->SetPriority(300);
  EXPECT_EQ(s->priority(), 256);

  AnimationCurve curve({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)});
  s->SetCustomCurve(AudioSourceCurveType::CustomRolloff, curve);
  // length() is the number of keys, here 2. The rolloff mode is still Logarithmic, so the curve is
  // kept without Custom being chosen.
  EXPECT_EQ(s->GetCustomCurve(AudioSourceCurveType::CustomRolloff).length(), 2);
}

TEST_F(AudioSourceTest, ClipLengthsMustBeLengths) {
  AudioClip* c = AudioClip::Create("bad", -1.0f);
  EXPECT_FLOAT_EQ(c->length(), 0.0f);
  c->SetLength(NAN);
  EXPECT_FLOAT_EQ(c->length(), 0.0f);
  EXPECT_TRUE(LoggedError("'bad': length"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryEnable) {
  // The object starts inactive so that the clip and the flag are in place before the source is
  // first enabled.
  GameObject* go = MakeInactiveObject("ambience");
  auto* s = go->AddComponent<AudioSource>();
  s->SetClip(AudioClip::Create("wind", 1.0f));
  s->SetPlayOnAwake(true);
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // Disabling stops the voice, so the isPlaying check after enabling again can pass only through a
  // second start.
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace engine
