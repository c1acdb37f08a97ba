/*
 * Exercises the audio middleware through its static play calls, in a simulated world that moves
 * only when a test steps frames. A typical test adds groups, sets their fields, starts the
 * middleware, plays, steps frames, then reads the returned voice, its audio source or the log.
 * Fields meant to shape start-up are set before StartMiddleware. The frame counts expected here
 * rest on a step of 0.125 s of real time, so a clip of 1 s lasts 8 frames at pitch 1. The root and
 * the log are shared state, so tests that run several start-ups reset the world between them.
 */
#include "platform/audio_middleware/sonavix_audio.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/object/transform.h"
#include "platform/audio_middleware/sonavix_test_world.h"
#include "platform/audio_middleware/sound_loading.h"

namespace platform::audio_middleware {
namespace {

using engine::AudioSource;
using engine::LogType;
using engine::Vector3;

class SonavixAudioTest : public testing::SonavixTestWorld {};

TEST_F(SonavixAudioTest, SoundsAreReadyOnceTheRootHasStarted) {
  AddGroup("chirp", {"chirp_a"});
  // The group exists but the root object is still inactive, so every static call takes the path
  // without a root: an empty result and a warning.
  EXPECT_FALSE(SonavixAudio::SoundsReady());
  EXPECT_TRUE(SonavixAudio::PlaySound("chirp").IsEmpty()) << "no root yet";
  EXPECT_TRUE(log.Contains(LogType::Warning, "No audio middleware is ready"));
  // Activation runs the root's Awake at once, which sets the instance; Start waits for the next
  // frame. Between the two, Instance() is set while SoundsReady() is still false, so a caller must
  // test SoundsReady().
  Root()->SetActive(true);
  EXPECT_NE(SonavixAudio::Instance(), nullptr);
  EXPECT_FALSE(SonavixAudio::SoundsReady()) << "awake, not started";
  StepFrame();
  EXPECT_TRUE(SonavixAudio::SoundsReady());
  EXPECT_TRUE(SonavixAudio::SoundGroupExists("chirp"));
  // Group names are matched by exact case.
  EXPECT_FALSE(SonavixAudio::SoundGroupExists("Chirp"));
  EXPECT_TRUE(SonavixAudio::PlaySound("chirp").SoundPlayed);

  // The reset must clear the static root; otherwise Instance() would point into a world that is
  // gone.
  aerie::testing::ResetEngineState();
  EXPECT_EQ(SonavixAudio::Instance(), nullptr) << "the World's reset forgets the root";
  EXPECT_FALSE(SonavixAudio::SoundGroupExists("chirp"));
}

TEST_F(SonavixAudioTest, AMissingGroupOrVariationPlaysNothing) {
  AddGroup("chirp", {"chirp_a", "chirp_b"});
  StartMiddleware();
  // Three keeping plays and the forgetting one below make four misses of one name, through two
  // different entry points that share the once-per-name record.
  for (int i = 0; i < 3; ++i) {
    PlaySoundResult r = SonavixAudio::PlaySound3DAtVector3("croak", Vector3(1, 2, 3));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.SoundPlayed);
  }
  EXPECT_FALSE(SonavixAudio::PlaySoundAndForget("croak"));
  // Entries are counted because Contains would also pass if each of the four misses had logged its
  // own warning.
  size_t warnings = 0;
  for (const auto& e : log.Entries()) {
    if (e.type == LogType::Warning && e.message.find("'croak' not found") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1u) << "a missing group is warned about once";

  // The empty braces mean no pitch given, which leaves the group's own pitch settings in force.
  EXPECT_TRUE(SonavixAudio::PlaySound("chirp", 1.0f, {}, 0.0f, "chirp_c").IsEmpty());
  EXPECT_TRUE(log.Contains(LogType::Warning, "no variation 'chirp_c'"));
  EXPECT_EQ(ClipOf(SonavixAudio::PlaySound("chirp", 1.0f, {}, 0.0f, "chirp_b")), "chirp_b");

  // A null transform gives an empty result and a warning; the play does not fall back to 2D.
  EXPECT_TRUE(SonavixAudio::PlaySound3DAtTransform("chirp", nullptr).IsEmpty());
  EXPECT_TRUE(SonavixAudio::PlaySound3DFollowTransform("chirp", nullptr).IsEmpty());
  EXPECT_TRUE(log.Contains(LogType::Warning, "a 3D play needs a transform"));
}

TEST_F(SonavixAudioTest, ClipOrderFollowsTheGroupsSequence) {
  struct Case {
    const char* name;
    VariationSequence sequence;
    int clips;
    bool noRepeat;
  };
  const Case cases[] = {
      {"top to bottom", VariationSequence::TopToBottom, 3, true},
      {"shuffled", VariationSequence::Randomized, 4, false},
      {"shuffled without repeats", VariationSequence::Randomized, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds a group named "steps", so the previous one and its root must be gone first.
    ResetWorld();
    std::vector<const char*> names = {"a", "b", "c", "d"};
    SonavixSoundGroup* g = AddGroup("steps", {});
    // A clip of 0.125 s lasts one frame, so the two frames stepped after each play let the voice
    // end and be given back before the next one.
    for (int i = 0; i < c.clips; ++i) g->clips.emplace_back(engine::AudioClip::Create(names[i], 0.125f));
    g->curVariationSequence = static_cast<int>(c.sequence);
    g->useNoRepeatRefill = c.noRepeat;
    StartMiddleware();
    std::vector<std::string> heard;
    // Thirty whole passes: 90 plays for three clips, 120 for four. As the total is a multiple of
    // the clip count, the slices taken below stay within the list.
    for (int i = 0; i < c.clips * 30; ++i) {
      heard.push_back(ClipOf(SonavixAudio::PlaySound("steps")));
      StepFrames(2);
    }
    bool shuffled = false;
    for (size_t start = 0; start < heard.size(); start += static_cast<size_t>(c.clips)) {
      // The set drops duplicates: a pass heard as a, b, a has size 2 and fails against 3. This
      // relies on the first play after start-up opening a fresh pass.
      std::set<std::string> pass(heard.begin() + start, heard.begin() + start + c.clips);
      EXPECT_EQ(pass.size(), static_cast<size_t>(c.clips)) << "every pass plays each clip once";
      // One clip out of authored order in any pass marks the run as shuffled, so top to bottom
      // must hold a, b, c through all thirty passes.
      for (int k = 0; k < c.clips; ++k) {
        if (heard[start + k] != names[k]) shuffled = true;
      }
      // The first pass has no clip before it, and start - 1 would wrap around for an unsigned
      // index. Without noRepeat a repeat across the refill is allowed, so nothing is checked.
      if (c.noRepeat && start > 0) {
        EXPECT_NE(heard[start], heard[start - 1]) << "a refill never repeats the last clip";
      }
    }
    EXPECT_EQ(shuffled, c.sequence == VariationSequence::Randomized);
  }
}

TEST_F(SonavixAudioTest, TheShuffleRepeatsForTheSameSeed) {
  // Each run builds a new world, so the shuffle begins again from its seed instead of going on
  // from where the last run stopped.
  auto run = [this](int seed) {
    ResetWorld();
    SonavixSoundGroup* g = AddGroup("leaves", {"a", "b", "c", "d", "e"}, 0.125f);
    g->curVariationSequence = static_cast<int>(VariationSequence::Randomized);
    // The seed is set while the root is not yet started, ahead of any draw by the group.
    Root()->GetComponent<SonavixAudio>()->randomSeed = seed;
    StartMiddleware();
    std::string order;
    // Ten plays of five clips cover two passes, so the comparison includes the order after a
    // refill. Clip names of one letter keep the joined string unambiguous.
    for (int i = 0; i < 10; ++i) {
      order += ClipOf(SonavixAudio::PlaySound("leaves"));
      StepFrames(2);
    }
    return order;
  };
  const std::string first = run(7);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
}

TEST_F(SonavixAudioTest, AVoiceEndsOnUnscaledTimeAndIsGivenBack) {
  SonavixSoundGroup* g = AddGroup("hum", {"hum"}, 1.0f);
  StartMiddleware();
  for (float timeScale : {1.0f, 0.0f, 4.0f}) {
    SCOPED_TRACE(timeScale);
    engine::Time::SetTimeScale(timeScale);
    // Pitch 2 halves the clip's 1 s to 0.5 s, which is 4 frames. The count must be the same at
    // time scale 0, where scaled time stands still, and at 4, where it would run out early.
    PlaySoundResult r = SonavixAudio::PlaySound("hum", 1.0f, 2.0f);
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_TRUE(r.ActingVariation->IsPlaying());
    EXPECT_EQ(FramesUntilStopped(r.ActingVariation.Get()), 4) << "1 s at pitch 2";
    // The end of playback and the return of the voice are separate steps; this extra frame leaves
    // room for the return.
    StepFrame();
    EXPECT_FALSE(r.ActingVariation->InUse());
    EXPECT_FALSE(g->Voice(0)->VarAudio()->enabled()) << "a voice that does not come from a pool is switched off";
  }
}

TEST_F(SonavixAudioTest, AClipOfLengthZeroEndsAtOnce) {
  AddGroup("tick", {"tick"}, 0.0f);
  StartMiddleware();
  PlaySoundResult r = SonavixAudio::PlaySound("tick");
  // SoundPlayed says that the play was accepted, not that the voice still sounds: here it is true
  // although the voice has ended and been given back before any frame passes.
  EXPECT_TRUE(r.SoundPlayed);
  ASSERT_NE(r.ActingVariation.Get(), nullptr);
  EXPECT_FALSE(r.ActingVariation->IsPlaying());
  EXPECT_FALSE(r.ActingVariation->InUse());
}

TEST_F(SonavixAudioTest, ADestroyedVoiceReadsAsAnEmptyResult) {
  SonavixSoundGroup* g = AddGroup("hum", {"hum"}, 5.0f);
  StartMiddleware();
  PlaySoundResult r = SonavixAudio::PlaySound("hum");
  ASSERT_TRUE(r);
  engine::Object::Destroy(g->Voice(0)->gameObject());
  StepFrame();
  // The result still holds SoundPlayed as true; it reads as empty only because its reference to
  // the voice now yields null. Code that keeps a result must test IsEmpty, not SoundPlayed.
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_FALSE(static_cast<bool>(r));
  EXPECT_TRUE(SonavixAudio::PlaySound("hum").IsEmpty()) << "the group has no voice left for its clip";
}

TEST_F(SonavixAudioTest, PlacementAtFollowingAndAtAPoint) {
  AddGroup("bell", {"bell"}, 10.0f);
  StartMiddleware();
  engine::GameObject* bird = MakeObject("bird");
  bird->transform()->SetPosition(Vector3(1, 0, 0));

  struct Case {
    const char* name;
    PlaySoundResult (*play)(engine::Transform*);
    Vector3 afterMove;
  };
  const Case cases[] = {
      {"at the transform", [](engine::Transform* t) { return SonavixAudio::PlaySound3DAtTransform("bell", t); },
       Vector3(1, 0, 0)},
      {"following", [](engine::Transform* t) { return SonavixAudio::PlaySound3DFollowTransform("bell", t); },
       Vector3(5, 0, 0)},
      {"at a point", [](engine::Transform*) { return SonavixAudio::PlaySound3DAtVector3("bell", Vector3(0, 0, 9)); },
       Vector3(0, 0, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the bird at x = 5, so it goes back to x = 1 before the play.
    bird->transform()->SetPosition(Vector3(1, 0, 0));
    PlaySoundResult r = c.play(bird->transform());
    ASSERT_TRUE(r);
    bird->transform()->SetPosition(Vector3(5, 0, 0));
    // The frames give a following voice time to take up the new position; the other two must stay
    // put over the same time.
    StepFrames(2);
    EXPECT_EQ(r.ActingVariation->transform()->position(), c.afterMove);
    r.ActingVariation->Stop();
  }
}

TEST_F(SonavixAudioTest, VolumeIsTheGroupsTimesTheBusTimesThePlaysFraction) {
  SonavixSoundGroup* g = AddGroup("wind", {"wind"}, 10.0f);
  g->volume = 0.8f;
  g->masterVolume = 0.5f;
  // A group's busIndex is not a plain position in groupBuses: 3 reaches groupBuses[1], an offset
  // of two.
  g->busIndex = 3;
  SonavixAudio* root = Root()->GetComponent<SonavixAudio>();
  root->groupBuses.resize(2);
  root->groupBuses[1].volume = 0.5f;
  StartMiddleware();
  PlaySoundResult r = SonavixAudio::PlaySound("wind", 0.5f);
  ASSERT_TRUE(r);
  AudioSource* src = r.ActingVariation->VarAudio();
  // 0.8 for the group, 0.5 for its master volume, 0.5 for the bus and 0.5 for this play give 0.1.
  EXPECT_FLOAT_EQ(src->volume(), 0.8f * 0.5f * 0.5f * 0.5f);
  // The new fraction replaces the one given at the play, so the volume rises to 0.2. Multiplying
  // it into the old fraction would have left 0.1.
  r.ActingVariation->AdjustVolume(1.0f);
  EXPECT_FLOAT_EQ(src->volume(), 0.8f * 0.5f * 0.5f);
  r.ActingVariation->Stop();
  root->groupBuses[1].isMuted = true;
  r = SonavixAudio::PlaySound("wind");
  EXPECT_FLOAT_EQ(r.ActingVariation->VarAudio()->volume(), 0.0f) << "a muted bus silences its groups";
}

TEST_F(SonavixAudioTest, AGivenPitchReplacesTheGroupsRandomPitch) {
  SonavixSoundGroup* g = AddGroup("caw", {"caw"}, 10.0f);
  g->pitch = 1.0f;
  g->randomPitchMode = static_cast<int>(RandomPitchMode::AddToClipPitch);
  g->randomPitchMin = 0.5f;
  g->randomPitchMax = 0.75f;
  StartMiddleware();
  // The group has one clip and so one voice, and no frame passes in the loop. Each play therefore
  // takes the voice while its 10 s clip is still running and draws a pitch again.
  for (int i = 0; i < 10; ++i) {
    PlaySoundResult r = SonavixAudio::PlaySound("caw");
    const float pitch = r.ActingVariation->VarAudio()->pitch();
    // The random part is added to the group's pitch: 1 + 0.5 up to 1 + 0.75.
    EXPECT_GE(pitch, 1.5f);
    EXPECT_LE(pitch, 1.75f);
  }
  // The group's settings would give at least 1.5 here, so exactly 1 shows that neither its pitch
  // nor its random part is applied.
  PlaySoundResult r = SonavixAudio::PlaySound("caw", 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(r.ActingVariation->VarAudio()->pitch(), 1.0f);
  // In this mode the random value is the whole pitch, so the range drops to 0.5 to 0.75 without
  // the group's 1.
  g->randomPitchMode = static_cast<int>(RandomPitchMode::IgnoreClipPitch);
  r = SonavixAudio::PlaySound("caw");
  EXPECT_GE(r.ActingVariation->VarAudio()->pitch(), 0.5f);
  EXPECT_LE(r.ActingVariation->VarAudio()->pitch(), 0.75f);
}

TEST_F(SonavixAudioTest, ADelayedPlayStartsAfterItsDelayOfRealTime) {
  AddGroup("knock", {"knock"}, 0.5f);
  StartMiddleware();
  engine::Time::SetTimeScale(0.0f);
  PlaySoundResult r = SonavixAudio::PlaySound("knock", 1.0f, {}, 0.25f);
  ASSERT_TRUE(r);
  // A voice counts as playing while it waits out its delay, so code that polls IsPlaying does not
  // take a delayed voice for a finished one. The wait is 2 frames and the clip 4.
  EXPECT_TRUE(r.ActingVariation->IsPlaying());
  EXPECT_EQ(FramesUntilStopped(r.ActingVariation.Get()), 6) << "0.25 s of delay and 0.5 s of clip";
}

TEST_F(SonavixAudioTest, FadeOutNowTakesTheGroupsFadeTime) {
  SonavixSoundGroup* g = AddGroup("drone", {"drone"}, 30.0f);
  StartMiddleware();
  struct Case {
    float fadeOutTime;
    int framesToStop;
  };
  // A fade of 0.5 s takes 4 frames; zero and a negative time both stop the voice at once, with no
  // frame needed.
  for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 4}, Case{-1.0f, 0}}) {
    SCOPED_TRACE(c.fadeOutTime);
    g->fadeOutTime = c.fadeOutTime;
    PlaySoundResult r = SonavixAudio::PlaySound("drone");
    r.ActingVariation->FadeOutNow();
    if (c.framesToStop > 0) {
      EXPECT_TRUE(r.ActingVariation->isFading());
      StepFrames(2);
      EXPECT_FLOAT_EQ(r.ActingVariation->VarAudio()->volume(), 0.5f) << "half way down";
    }
    // An upper bound, because the fading case has already used two of its four frames above.
    EXPECT_LE(FramesUntilStopped(r.ActingVariation.Get()), c.framesToStop);
    EXPECT_FALSE(r.ActingVariation->IsPlaying());
  }
}

TEST_F(SonavixAudioTest, StopsReachTheVoicesTheyName) {
  AddGroup("rain", {"rain_a", "rain_b"}, 30.0f);
  AddGroup("wind", {"wind"}, 30.0f);
  StartMiddleware();
  engine::Transform* left = MakeObject("left")->transform();
  engine::Transform* right = MakeObject("right")->transform();
  auto playAll = [&] {
    // Clears what the previous case left playing, so both rain voices are free for the two plays
    // that follow.
    SonavixAudio::StopEverything();
    SonavixAudio::PlaySound3DAtTransform("rain", left);
    SonavixAudio::PlaySound3DFollowTransform("rain", right);
    SonavixAudio::PlaySound("wind");
  };
  struct Case {
    const char* name;
    void (*stop)(engine::Transform*);
    int rainLeft;
    int windLeft;
  };
  // The stop is always given the left transform. For rain it ends the voice placed there and
  // spares the one following the right; for wind it ends nothing, as that voice was played in 2D.
  const Case cases[] = {
      {"all of a group", [](engine::Transform*) { SonavixAudio::StopAllOfSound("rain"); }, 0, 1},
      {"a group on a transform", [](engine::Transform* t) { SonavixAudio::StopSoundGroupOfTransform(t, "rain"); }, 1,
       1},
      {"another group on the transform",
       [](engine::Transform* t) { SonavixAudio::StopSoundGroupOfTransform(t, "wind"); }, 2, 1},
      {"everything", [](engine::Transform*) { SonavixAudio::StopEverything(); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playAll();
    ASSERT_EQ(SonavixAudio::PlayingVoiceCount("rain"), 2);
    c.stop(left);
    EXPECT_EQ(SonavixAudio::PlayingVoiceCount("rain"), c.rainLeft);
    EXPECT_EQ(SonavixAudio::PlayingVoiceCount("wind"), c.windLeft);
  }
}

TEST_F(SonavixAudioTest, PauseEverythingHoldsEveryVoiceUntilUnpaused) {
  AddGroup("hum", {"hum"}, 1.0f);
  StartMiddleware();
  PlaySoundResult r = SonavixAudio::PlaySound("hum");
  StepFrames(2);
  SonavixAudio::PauseEverything();
  EXPECT_TRUE(SonavixAudio::IsEverythingPaused());
  // Twenty frames are 2.5 s, well past the end of the 1 s clip if the pause did not hold it.
  StepFrames(20);
  EXPECT_TRUE(r.ActingVariation->IsPlaying()) << "a paused voice has not ended";
  EXPECT_FLOAT_EQ(r.ActingVariation->VarAudio()->time(), 0.25f);
  SonavixAudio::UnpauseEverything();
  // The voice had played 0.25 s before the pause, so 0.75 s or 6 frames remain.
  EXPECT_EQ(FramesUntilStopped(r.ActingVariation.Get()), 6);

  r = SonavixAudio::PlaySound("hum");
  engine::AudioListener::SetPause(true);
  StepFrames(20);
  EXPECT_TRUE(r.ActingVariation->IsPlaying()) << "the listener's pause holds voices too";
}

TEST_F(SonavixAudioTest, CustomEventsAreRecordedAndDuplicatesLoggedWhenAsked) {
  StartMiddleware();
  engine::Transform* t = MakeObject("door")->transform();
  SonavixAudio::FireCustomEvent("DoorOpen", t, true);
  SonavixAudio::FireCustomEvent("DoorOpen", t, false);
  EXPECT_FALSE(log.Contains(LogType::Warning, "more than once")) << "no duplicate logging asked";
  // This third firing warns although the one before it asked for no logging: firings are
  // remembered whether or not they log.
  SonavixAudio::FireCustomEvent("DoorOpen", t, true);
  EXPECT_TRUE(log.Contains(LogType::Warning, "'DoorOpen' fired more than once this frame"));
  StepFrame();
  SonavixAudio::FireCustomEvent("DoorOpen", t, true);
  // Duplicates are recorded as well, so all four firings count.
  ASSERT_EQ(SonavixAudio::FiredCustomEvents().size(), 4u);
  EXPECT_EQ(SonavixAudio::FiredCustomEvents()[0].origin.Get(), t);
  EXPECT_EQ(SonavixAudio::CustomEventCount("DoorOpen"), 4);
  EXPECT_EQ(SonavixAudio::CustomEventCount("DoorShut"), 0);
}

TEST_F(SonavixAudioTest, AGroupLoadsOverItsFramesAndCountsAsALoad) {
  SonavixSoundGroup* g = AddGroup("forest", {"forest"});
  g->loadFrames = 3;
  StartMiddleware();
  // Registration does not wait for loading: the group exists by name while its load is still
  // running, so the two queries answer different questions.
  EXPECT_TRUE(SonavixAudio::SoundGroupExists("forest"));
  EXPECT_FALSE(SonavixAudio::IsSoundGroupFullyLoaded("forest"));
  EXPECT_TRUE(SoundLoading::IsAnySoundStillLoading());
  StepFrames(3);
  EXPECT_TRUE(SonavixAudio::IsSoundGroupFullyLoaded("forest"));
  EXPECT_FALSE(SoundLoading::IsAnySoundStillLoading());
  EXPECT_FALSE(SonavixAudio::IsSoundGroupFullyLoaded("meadow"));

  // The last argument leaves the group asleep, so that loadFrames can be set before waking starts
  // the load.
  SonavixSoundGroup* late = AddGroup("cave", {"drip"}, 1.0f, false);
  late->loadFrames = 5;
  Wake(late);
  EXPECT_TRUE(SonavixAudio::SoundGroupExists("cave")) << "a group that wakes later registers at once";
  EXPECT_TRUE(SoundLoading::IsAnySoundStillLoading());
  // The load still has frames to go. Its end must come from the group's destruction, or
  // IsAnySoundStillLoading would stay true with nothing left to finish it.
  engine::Object::Destroy(late->gameObject());
  StepFrame();
  EXPECT_FALSE(SonavixAudio::SoundGroupExists("cave"));
  EXPECT_FALSE(SoundLoading::IsAnySoundStillLoading()) << "a destroyed group's load ends";
}

TEST_F(SonavixAudioTest, GroupsOfAResourceRegisterUnderTheirOwnNames) {
  StartMiddleware();
  SonavixSoundGroup* g = AddGroup("Owl(Clone)", {"hoot"}, 1.0f, false);
  Wake(g);
  EXPECT_TRUE(SonavixAudio::SoundGroupExists("Owl"));
  // The first group registered without its "(Clone)" suffix, so this plain name collides with it.
  // The later group is refused with an error and the first keeps the name.
  SonavixSoundGroup* twin = AddGroup("Owl", {"hoot"}, 1.0f, false);
  Wake(twin);
  EXPECT_TRUE(LoggedError("Sound group 'Owl' is already registered"));
  EXPECT_EQ(SonavixAudio::Instance()->GroupNames(), std::vector<std::string>{"Owl"});
}

TEST_F(SonavixAudioTest, ASecondRootIsIgnored) {
  StartMiddleware();
  SonavixAudio* first = SonavixAudio::Instance();
  engine::GameObject* other = MakeObject("Sonavix2");
  other->AddComponent<SonavixAudio>();
  StepFrame();
  EXPECT_EQ(SonavixAudio::Instance(), first);
  EXPECT_TRUE(LoggedError("second audio middleware root"));
  // The second root's OnDestroy runs here and must not clear the static state, which belongs to
  // the first.
  engine::Object::Destroy(other);
  StepFrame();
  EXPECT_TRUE(SonavixAudio::SoundsReady()) << "the idle root's end leaves the one in use alone";
}

TEST_F(SonavixAudioTest, ALoopedChainPlaysOnUntilItsLoopsAreDone) {
  SonavixSoundGroup* g = AddGroup("crickets", {"a", "b"}, 0.25f);
  g->variationMode = static_cast<int>(VariationMode::LoopedChain);
  g->curVariationSequence = static_cast<int>(VariationSequence::TopToBottom);
  g->chainLoopMode = static_cast<int>(ChainedLoopLoopMode::NumberOfLoops);
  // The number counts the clips chained after the first one, so 3 gives four plays in all: a, b,
  // a, b.
  g->chainLoopNumLoops = 3;
  StartMiddleware();
  SonavixAudio::PlaySound("crickets");
  // Who plays, frame by frame, each change of voice written once.
  std::string heard;
  // Four clips of 0.25 s need about 8 frames; the 40 leave ample room for a chain that fails to
  // stop to show itself.
  for (int i = 0; i < 40; ++i) {
    for (int k = 0; k < g->VoiceCount(); ++k) {
      SoundGroupVariation* v = g->Voice(k);
      const std::string& clip = v->VarAudio()->clip()->name();
      if (v->IsPlaying() && (heard.empty() || heard.back() != clip[0])) heard += clip;
    }
    StepFrame();
  }
  EXPECT_EQ(heard, "abab") << "the first clip and three chained ones";
  // The string above merges consecutive frames of one voice, so a voice that started twice in a
  // row would look like one play. The play counts rule that out.
  EXPECT_EQ(g->Voice(0)->VarAudio()->playCount() + g->Voice(1)->VarAudio()->playCount(), 4);
  EXPECT_EQ(SonavixAudio::PlayingVoiceCount("crickets"), 0);
}

TEST_F(SonavixAudioTest, ADialogLineSilencesTheGroupsOtherLines) {
  SonavixSoundGroup* g = AddGroup("guide", {"hello", "bye"}, 10.0f);
  g->variationMode = static_cast<int>(VariationMode::Dialog);
  StartMiddleware();
  SonavixAudio::PlaySound("guide", 1.0f, {}, 0.0f, "hello");
  SonavixAudio::PlaySound("guide", 1.0f, {}, 0.0f, "bye");
  // No frame has passed since the second play, so the first line is stopped within that call.
  // Voices follow clip order: 0 is "hello", 1 is "bye".
  EXPECT_FALSE(g->Voice(0)->IsPlaying());
  EXPECT_TRUE(g->Voice(1)->IsPlaying());
}

TEST_F(SonavixAudioTest, AudibleRange) {
  SonavixSoundGroup* g = AddGroup("frog", {"frog"});
  g->maxDistance = 20.0f;
  StartMiddleware();
  EXPECT_FLOAT_EQ(SonavixAudio::GetGroupAudibleRange("frog"), 20.0f);
  EXPECT_FLOAT_EQ(SonavixAudio::GetGroupAudibleRange("toad"), 0.0f);
  // The range includes its edge: a distance of exactly 20 is heard, 20.5 is not.
  EXPECT_TRUE(SonavixAudio::IsWithinAudibleRange("frog", Vector3(0, 0, 20), Vector3()));
  EXPECT_FALSE(SonavixAudio::IsWithinAudibleRange("frog", Vector3(0, 0, 20.5f), Vector3()));
}

}  // namespace
}  // namespace platform::audio_middleware
