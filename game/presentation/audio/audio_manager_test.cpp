/*
 * Exercises the audio manager against a real middleware in a small test world, then the start and
 * stop order of an audio action on its own. A typical test adds sound groups, finishes the
 * middleware, makes the manager, calls it, and reads the outcome from the group's voice rather
 * than from the returned result, because several calls return nothing. That order matters: the
 * manager initialises as it is made, and with a ready middleware it neither creates another nor
 * loads default groups. The mixer, the snapshots and the captured log come from the shared
 * fixture.
 */
#include "game/presentation/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "game/presentation/audio/audio_action.h"
#include "game/presentation/audio/audio_test_world.h"

namespace game {
namespace {

using testing::AudioTestWorld;

class AudioManagerTest : public AudioTestWorld {};

// Every form that takes a transform plays at the listener when it is given none; each either
// follows the transform it plays at or stays where it started.
TEST_F(AudioManagerTest, TransformFormsFallBackToTheListener) {
  // One row per play form. `play` hides the differing signatures behind one call, `follows` is the
  // expected behaviour, and `form` only labels a failure.
  struct Case {
    const char* form;
    std::function<void(AudioManager&, engine::Transform*)> play;
    bool follows;
  };
  const std::vector<Case> cases = {
      {"PlaySound3DAtTransform", [](AudioManager& m, engine::Transform* t) { m.PlaySound3DAtTransform("x", t); },
       false},
      {"PlaySound3DAtTransformAndForget",
       [](AudioManager& m, engine::Transform* t) { m.PlaySound3DAtTransformAndForget("x", t); }, false},
      {"PlaySound3DFollowTransform",
       [](AudioManager& m, engine::Transform* t) { m.PlaySound3DFollowTransform("x", t); }, true},
      {"PlaySound3DFollowTransformAndForget",
       [](AudioManager& m, engine::Transform* t) { m.PlaySound3DFollowTransformAndForget("x", t); }, true},
      // The flag reads the other way round: attached means placed once, not following.
      {"PlaySound3DAndForget attached",
       [](AudioManager& m, engine::Transform* t) { m.PlaySound3DAndForget("x", t, true); }, false},
      {"PlaySound3DAndForget not attached",
       [](AudioManager& m, engine::Transform* t) { m.PlaySound3DAndForget("x", t, false); }, true},
  };

  // A single variation means `Voice(group)` is the voice that every form must use, including the
  // forms that return no result.
  SonavixSoundGroup* group = AddGroup("x", {"x_a"});
  FinishMiddleware();
  AudioManager* manager = MakeManager();
  // The listener and the emitter stand at different points, so the position check below can tell a
  // fallback from a play at the given transform.
  engine::AudioListener* listener = MakeListener({5, 1, 2});
  engine::Transform* emitter = MakeObject("emitter")->transform();
  emitter->SetPosition({-3, 0, 7});

  // Six forms, each played without and with a transform, make twelve plays. For example,
  // "PlaySound3DFollowTransform" with a null transform must play at (5, 1, 2) and follow the
  // listener's transform.
  for (const Case& c : cases) {
    for (engine::Transform* given : {static_cast<engine::Transform*>(nullptr), emitter}) {
      SCOPED_TRACE(std::string(c.form) + (given == nullptr ? " without a transform" : " with a transform"));
      engine::Transform* expected = given != nullptr ? given : listener->transform();
      c.play(*manager, given);
      SoundGroupVariation* voice = Voice(group);
      ASSERT_TRUE(voice->IsPlaying());
      EXPECT_EQ(voice->PlayedAtTransform(), expected);
      EXPECT_EQ(voice->isFollowing(), c.follows);
      // A voice that stays put holds no transform to follow, though `PlayedAtTransform` still
      // names where it started.
      EXPECT_EQ(voice->ObjectToFollow(), c.follows ? expected : nullptr);
      EXPECT_EQ(voice->transform()->position(), expected->position());
      // The group's one voice is stopped here so that the next pass starts from a voice that is
      // not playing.
      voice->Stop(true);
    }
  }
}

TEST_F(AudioManagerTest, TheListenerIsFoundAgainOnceTheCachedOneIsDestroyed) {
  AudioManager* manager = MakeManager();
  // Asking before any listener exists also shows that an empty answer is not remembered: the next
  // call looks again and finds the first listener.
  EXPECT_EQ(manager->CurrentAudioListener(), nullptr);

  engine::AudioListener* first = MakeListener({1, 0, 0}, "first");
  EXPECT_EQ(manager->CurrentAudioListener(), first);
  engine::AudioListener* second = MakeListener({2, 0, 0}, "second");
  EXPECT_EQ(manager->CurrentAudioListener(), first) << "the cache is kept while its listener lives";

  // Destruction is immediate, so the cached reference already reads as empty on the next call,
  // which then searches the scenes and can only find the second listener.
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(manager->CurrentAudioListener(), second);
}

TEST_F(AudioManagerTest, PointFormsNeverUseTheListener) {
  SonavixSoundGroup* group = AddGroup("x", {"x_a"});
  FinishMiddleware();
  AudioManager* manager = MakeManager();
  // A listener is present on purpose: if a point form fell back to it, the voice would sit at (9,
  // 9, 9) instead of (1, 2, 3).
  MakeListener({9, 9, 9});
  const engine::Vector3 point{1, 2, 3};

  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "PlaySound3DAtVector3" : "PlaySound3DAtVector3AndForget");
    if (keep) {
      EXPECT_FALSE(manager->PlaySound3DAtVector3("x", point).IsEmpty());
    } else {
      manager->PlaySound3DAtVector3AndForget("x", point);
    }
    SoundGroupVariation* voice = Voice(group);
    ASSERT_TRUE(voice->IsPlaying());
    EXPECT_EQ(voice->transform()->position(), point);
    // No transform is involved in a point play, so the voice reports none, unlike the transform
    // forms, which report the listener when given nothing.
    EXPECT_EQ(voice->PlayedAtTransform(), nullptr);
    EXPECT_FALSE(voice->isFollowing());
    voice->Stop(true);
  }
}

// A pitch that is passed replaces the group's random pitch; PlaySound passes none.
TEST_F(AudioManagerTest, DelayedPlaysAreAtPitchOneAndPlainPlaysKeepTheGroupPitch) {
  SonavixSoundGroup* group = AddGroup("chirp", {"chirp_a"});
  group->randomPitchMode = static_cast<int>(platform::audio_middleware::RandomPitchMode::IgnoreClipPitch);
  // Equal ends make the random pitch exact: a play that leaves pitch to the group gives 1.5, and
  // one that passes its own pitch gives 1.0.
  group->randomPitchMin = 1.5f;
  group->randomPitchMax = 1.5f;
  FinishMiddleware();
  AudioManager* manager = MakeManager();

  ASSERT_FALSE(manager->PlaySound("chirp").IsEmpty());
  EXPECT_FLOAT_EQ(Source(group)->pitch(), 1.5f);
  // Stopped so that the delayed play below can take the same single voice, which is the one
  // `Source(group)` reads.
  Voice(group)->Stop(true);

  PlaySoundResult delayed = manager->PlaySoundWithDelay("chirp", 0.5f);
  ASSERT_FALSE(delayed.IsEmpty());
  EXPECT_FLOAT_EQ(Source(group)->pitch(), 1.0f);
  // No time passes between the play and this check, so part of the 0.5 second delay must still be
  // left.
  EXPECT_GT(Source(group)->delayRemaining(), 0.0f);
}

TEST_F(AudioManagerTest, PitchAndVolumeChangesIgnoreEmptyResults) {
  SonavixSoundGroup* group = AddGroup("x", {"x_a"});
  FinishMiddleware();
  AudioManager* manager = MakeManager();

  PlaySoundResult live = manager->PlaySound("x");
  ASSERT_FALSE(live.IsEmpty());
  manager->ChangePitch(live, 0.75f);
  manager->ChangeVolume(live, 0.25f);
  EXPECT_FLOAT_EQ(Source(group)->pitch(), 0.75f);
  EXPECT_FLOAT_EQ(Voice(group)->volumePercentage(), 0.25f);

  // Copied while the voice lives. The copy is not touched afterwards; it turns empty only because
  // the voice it refers to is destroyed in the loop.
  PlaySoundResult destroyedVoice = live;
  engine::GameObject* voiceObject = Voice(group)->gameObject();
  // Played before the log is cleared, so whatever is logged about the unknown group does not count
  // against the calls under test.
  PlaySoundResult missingGroup = manager->PlaySound("no_such_group");
  log.Clear();
  // The result of the missing group goes first, while the voice still exists; the second pass
  // destroys the voice and then uses the copy that referred to it.
  for (const PlaySoundResult* empty : {&missingGroup, &destroyedVoice}) {
    if (empty == &destroyedVoice) engine::Object::DestroyImmediate(voiceObject);
    manager->ChangePitch(*empty, 2.0f);
    manager->ChangeVolume(*empty, 0.5f);
    // No background loop was started here, so the held music result is empty too and this call
    // must be just as quiet.
    manager->SetBackgroundMusicVolumePercentage(0.5f);
  }
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioManagerTest, ValidSoundGroupRequestsNeedBothNamesAndAnExistingGroup) {
  AddGroup("x", {"x_a"});
  FinishMiddleware();
  AudioManager* manager = MakeManager();
  // A null `error` means that no error at all may be logged for that row.
  struct Case {
    const char* sType;
    const char* variation;
    bool valid;
    const char* error;
  };
  // An empty name is a caller's mistake and logs an error, while an unknown group such as "y" is
  // an ordinary answer of false without one.
  const Case cases[] = {
      {"", "x_a", false, "GetVariationLength missing sType for variation x_a"},
      {"x", "", false, "GetVariationLength: Empty variationName given for sound group x"},
      {"y", "y_a", false, nullptr},
      {"x", "x_a", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sType) + "/" + c.variation);
    // Cleared for each row, otherwise the errors of the first two rows would be counted in the
    // later ones.
    log.Clear();
    EXPECT_EQ(manager->GetIsValidSoundGroupRequest(c.sType, c.variation), c.valid);
    if (c.error != nullptr) {
      EXPECT_TRUE(LoggedError(c.error));
    } else {
      EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    }
  }
}

TEST_F(AudioManagerTest, ABackgroundLoopReplacesTheOneThatPlays) {
  SonavixSoundGroup* music = AddGroup("music", {"meadow", "forest"});
  FinishMiddleware();
  AudioManager* manager = MakeManager();
  // Both loops are started with a null position, so they play at this listener.
  MakeListener({0, 0, 0});

  std::vector<std::string> started;
  bool oldFadingWhenTold = false;
  AudioManager::MusicHasStarted.Add(AudioManager::MusicStartHandler([&](const std::string& name) {
    started.push_back(name);
    // Voice 0 is "meadow". The flag is overwritten at each start, so the value checked later is
    // the one seen when "forest" was announced. A voice that has already stopped counts as well as
    // one still fading.
    oldFadingWhenTold = Voice(music, 0)->isFading() || !Voice(music, 0)->IsPlaying();
  }));

  manager->StartBackgroundMusicLoop("meadow", "music", nullptr);
  ASSERT_TRUE(manager->LoopingLevelMusicPlaying());
  EXPECT_EQ(manager->backgroundMusicResult.ActingVariation.Get(), Voice(music, 0));

  manager->StartBackgroundMusicLoop("forest", "music", nullptr);
  EXPECT_EQ(started, (std::vector<std::string>{"meadow", "forest"}));
  EXPECT_TRUE(oldFadingWhenTold) << "the old loop fades before the new one is announced";
  EXPECT_EQ(manager->backgroundMusicResult.ActingVariation.Get(), Voice(music, 1));
  EXPECT_TRUE(Voice(music, 1)->IsPlaying());

  manager->SetBackgroundMusicVolumePercentage(0.5f);
  EXPECT_FLOAT_EQ(Voice(music, 1)->volumePercentage(), 0.5f);
  manager->StopBackgroundMusicLoop();
  // The manager forgets the loop as it starts the fade, so this is false at once and does not
  // depend on how long the voice takes to go silent.
  EXPECT_FALSE(manager->LoopingLevelMusicPlaying());
  EXPECT_TRUE(manager->backgroundMusicResult.IsEmpty());
}

TEST_F(AudioManagerTest, MusicListenersAreDroppedWithTheWorld) {
  int calls = 0;
  // The listener list is static and belongs to no manager, so none is made here; the reset alone
  // has to drop the handler, which refers to a local of this test.
  AudioManager::MusicHasStarted.Add(AudioManager::MusicStartHandler([&](const std::string&) { ++calls; }));
  engine::World::Reset();
  AudioManager::MusicHasStarted.Invoke("loop");
  EXPECT_EQ(calls, 0);
}

// Initialisation creates the middleware and loads the default groups only when no ready
// middleware exists; it always eases into the default snapshot.
TEST_F(AudioManagerTest, InitialisationCreatesTheMiddlewareOnlyWhenNoneIsReady) {
  // The first two flags set up the row and the last three members are what initialisation must
  // leave behind.
  struct Case {
    const char* name;
    bool middlewareReady;
    bool prefabSet;
    int middlewareInstances;
    bool groupLoaded;
    bool noteLogged;
  };
  // The second row shows that the two steps are independent: without a template no middleware
  // appears and a note is logged, yet "Birds" is still loaded.
  const Case cases[] = {
      {"no middleware, template set", false, true, 1, true, false},
      {"no middleware, no template", false, false, 0, true, true},
      {"middleware ready", true, true, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row counts middleware instances in the whole world, so the one created by the first row
    // has to be gone before the second expects none.
    ResetWorld();
    engine::ContentLibrary::SetSource("templates/sonavix.yaml",
                                      "objects:\n  - id: 1\n    name: Sonavix\n    components:\n"
                                      "      - type: SonavixAudio\n");
    engine::ContentLibrary::SetSource("resources/SoundGroups/Birds.yaml", "objects:\n  - id: 1\n    name: Birds\n");
    if (c.middlewareReady) FinishMiddleware();
    engine::LogCapture capture;

    // The settings are filled in before the manager is made, because its initialisation reads them
    // straight away.
    AudioManagerData* data = MakeData();
    if (c.prefabSet) data->sonavixPrefab = engine::ContentLibrary::GetTemplate("sonavix");
    data->defaultSoundGroups = {"Birds"};
    AudioManager* manager = MakeManager(data);

    EXPECT_EQ(static_cast<int>(engine::Object::FindObjectsOfType<SonavixAudio>().size()), c.middlewareInstances);
    EXPECT_EQ(manager->loadedSoundGroupNames,
              c.groupLoaded ? std::vector<std::string>{"Birds"} : std::vector<std::string>{});
    EXPECT_EQ(capture.Contains(engine::LogType::Log, "no middleware template"), c.noteLogged);
    // The mixer names the target as current from the start of a move, so this holds while the
    // transition is still running.
    EXPECT_EQ(mixer->currentSnapshot(), defaultSnapshot);
    EXPECT_TRUE(mixer->isTransitioning());
    if (c.prefabSet && !c.middlewareReady) {
      SonavixAudio* made = SonavixAudio::Instance();
      ASSERT_NE(made, nullptr);
      EXPECT_TRUE(made->gameObject()->keepAcrossLoads());
    }
  }
}

TEST_F(AudioManagerTest, ASoundGroupIsLoadedOnceAndAMissingOneIsTriedOnce) {
  AudioManager* manager = MakeManager();
  engine::ContentLibrary::SetSource("resources/SoundGroups/Rain.yaml", "objects:\n  - id: 1\n    name: Rain\n");

  manager->LoadSoundGroup("Rain");
  manager->LoadSoundGroup("Rain");
  ASSERT_EQ(manager->transform()->childCount(), 1) << "persistent groups go under the manager";
  EXPECT_EQ(manager->transform()->GetChild(0)->name(), "Rain(Clone)");

  log.Clear();
  manager->LoadSoundGroup("Wind");
  EXPECT_TRUE(log.Entries().empty()) << "a missing group is silent";
  // The resource now exists, but the name was recorded by the failed attempt, so the next load
  // returns without looking and the child count stays at 1.
  engine::ContentLibrary::SetSource("resources/SoundGroups/Wind.yaml", "objects:\n  - id: 1\n    name: Wind\n");
  manager->LoadSoundGroup("Wind");
  EXPECT_EQ(manager->transform()->childCount(), 1) << "the missing group was not tried again";

  // An empty name is ignored before it is recorded, which is why the list below holds just the two
  // real names.
  manager->LoadSoundGroup("");
  EXPECT_EQ(manager->loadedSoundGroupNames, (std::vector<std::string>{"Rain", "Wind"}));
}

TEST_F(AudioManagerTest, ResourcesThatAreNotTemplatesGiveNoInstance) {
  AudioManager* manager = MakeManager();
  // This resource exists but describes a data object, not an object template, so there is nothing
  // to instantiate.
  engine::ContentLibrary::SetSource("resources/SoundGroups/Data.yaml", "type: AudioManagerData\nfields: {}\n");
  engine::ContentLibrary::SetSource("resources/Loose.yaml", "objects:\n  - id: 1\n    name: Loose\n");

  EXPECT_EQ(manager->InstantiateSoundGroupResource("SoundGroups/Data", true), nullptr);
  EXPECT_EQ(manager->InstantiateSoundGroupResource("SoundGroups/Missing", true), nullptr);
  auto* loose = dynamic_cast<engine::GameObject*>(manager->InstantiateSoundGroupResource("Loose", false));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->transform()->parent(), nullptr) << "only persistent instances go under the manager";
}

TEST_F(AudioManagerTest, SnapshotsAndTheMixer) {
  AudioManager* manager = MakeManager();
  manager->FadeOutAll(2.0f);
  EXPECT_EQ(mixer->currentSnapshot(), mutedSnapshot);
  // A time of zero switches at once, back from the muted snapshot that the fade-out selected.
  manager->TransitionToSnapshot(nullptr, 0.0f);
  EXPECT_EQ(mixer->currentSnapshot(), defaultSnapshot) << "no snapshot means the default one";

  EXPECT_EQ(manager->GlobalAudioMixer(), mixer);
  manager->SetGlobalMixerFloat("MasterVolume", -12.0f);
  float value = 0.0f;
  ASSERT_TRUE(mixer->GetFloat("MasterVolume", value));
  EXPECT_FLOAT_EQ(value, -12.0f);
}

// Without a muted snapshot a fade-out would ease into the default snapshot, the opposite of
// what the caller asked for.
TEST_F(AudioManagerTest, FadingOutWithoutAMutedSnapshotIsAnErrorAndLeavesTheMixer) {
  AudioManagerData* data = MakeData();
  data->mutedSnapshot = nullptr;
  AudioManager* manager = MakeManager(data);
  // Initialisation leaves a 3-second move running. Finishing it with a zero-time transition means
  // that any transition seen after `FadeOutAll` could only have been started by it.
  manager->TransitionToSnapshot(nullptr, 0.0f);
  manager->FadeOutAll(1.0f);
  EXPECT_TRUE(LoggedError("muted snapshot"));
  EXPECT_FALSE(mixer->isTransitioning());
  EXPECT_EQ(mixer->currentSnapshot(), defaultSnapshot);
}

TEST_F(AudioManagerTest, CustomEventsAndStopsReachTheMiddleware) {
  SonavixSoundGroup* a = AddGroup("a", {"a_1"});
  SonavixSoundGroup* b = AddGroup("b", {"b_1"});
  FinishMiddleware();
  AudioManager* manager = MakeManager();
  engine::Transform* here = MakeObject("here")->transform();
  engine::Transform* there = MakeObject("there")->transform();

  manager->FireCustomEvent("door_open", here);
  ASSERT_EQ(SonavixAudio::FiredCustomEvents().size(), 1u);
  EXPECT_EQ(SonavixAudio::FiredCustomEvents()[0].origin.Get(), here);

  manager->PlaySound3DFollowTransform("a", here);
  manager->PlaySound3DFollowTransform("b", there);
  // Both the group and the transform have to match: "a" plays on `here`, so naming `there` stops
  // nothing.
  manager->StopSoundGroupOfTransform(there, "a");
  EXPECT_TRUE(Voice(a)->IsPlaying()) << "a plays on another transform";
  manager->StopSoundGroupOfTransform(here, "a");
  EXPECT_FALSE(Voice(a)->IsPlaying());
  manager->StopAllOfSound("b");
  EXPECT_FALSE(Voice(b)->IsPlaying());

  // Both voices were stopped above, so "a" is played again to give `StopEverything` something to
  // stop.
  manager->PlaySound("a");
  manager->Pause();
  EXPECT_TRUE(SonavixAudio::IsEverythingPaused());
  manager->Unpause();
  EXPECT_FALSE(SonavixAudio::IsEverythingPaused());
  manager->StopEverything();
  EXPECT_FALSE(Voice(a)->IsPlaying());
}

// Writes each hook call into a list shared with the test, so hooks and completion can be compared
// in one sequence.
class RecordingAction : public AudioAction {
 public:
  // Not owned, and must be set before `Start`, since the hooks use it without a check.
  std::vector<std::string>* calls = nullptr;

 protected:
  void OnStart() override { calls->push_back("start"); }
  void OnStop() override { calls->push_back("stop"); }
};

TEST(AudioActionTest, StoppingRunsTheHookThenCompletesWithTheAction) {
  std::vector<std::string> calls;
  RecordingAction action;
  action.calls = &calls;
  IAudioAction* completed = nullptr;
  action.AddCompleteHandler(CompleteHandler([&](IAudioAction* a) {
    calls.push_back("complete");
    completed = a;
  }));

  // Pausing and unpausing in between must add nothing to the list: neither hook runs again and the
  // action does not complete early.
  action.Start();
  action.Pause();
  action.Unpause();
  action.Stop();
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "complete"}));
  EXPECT_EQ(completed, &action);
  // The recording action overrides only the two hooks, so this is the length an action reports by
  // default.
  EXPECT_EQ(action.GetPlayLength(), 0.0f);
}

}  // namespace
}  // namespace game
