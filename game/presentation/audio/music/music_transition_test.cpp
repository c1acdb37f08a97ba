// Music transitions and the walking-configuration component: what gates a transition, how
// it waits for the manager and the middleware, and which change it asks for.
#include "game/presentation/audio/music/music_transition.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/presentation/audio/music/music_test_world.h"
#include "game/presentation/audio/music/set_default_walking_config.h"
#include "game/story/objectives/objective_manager.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

// The objective system's definitions are not built yet; two distinct objects are all the
// transition needs of them.
class ObjectiveDefinition {};

namespace {

using testing::MusicTestWorld;

// Adds the middleware to the music world on demand, so that a test can also look at the time
// before it exists.
class MusicTransitionTest : public MusicTestWorld {
 protected:
  void MakeMiddleware() { MakeObject("Sonavix")->AddComponent<platform::audio_middleware::SonavixAudio>(); }

  MusicTransition* MakeTransition(MusicConfig* config, Type type = Type::IMMEDIATE) {
    auto* t = MakeComponent<MusicTransition>("transition");
    t->newConfig = config;
    t->configChangeType = type;
    return t;
  }
};

TEST_F(MusicTransitionTest, WaitsFrameByFrameForTheManagerAndTheMiddleware) {
  MusicTransition* t = MakeTransition(C);
  t->oneTimeOnly = true;
  // Neither the manager nor the middleware exists yet, so this attempt only queues another one.
  t->Execute();
  StepFrames(3);
  // The flag must stay clear during the wait, or the next retry would be turned away by it.
  EXPECT_FALSE(t->doNotAllow);  // not run yet
  // The manager alone is not enough: three more frames pass without a change until the middleware
  // is there too.
  MusicManager* m = MakeManager();
  StepFrames(3);
  EXPECT_EQ(m->currentConfig.Get(), nullptr);
  MakeMiddleware();
  StepFrame();
  EXPECT_EQ(m->currentConfig.Get(), C);
  EXPECT_TRUE(t->doNotAllow);
  StepFrames(3);
  // C has no intro, so its main playlist is the first to sound.
  EXPECT_EQ(SongList(), "C.main");
}

TEST_F(MusicTransitionTest, DestroyedTransitionStopsRetrying) {
  MusicTransition* t = MakeTransition(C);
  t->Execute();
  // Destroyed while a retry is queued. The manager and the middleware are made afterwards, so a
  // retry that still ran would show itself by setting C.
  engine::Object::DestroyImmediate(t->gameObject());
  MusicManager* m = MakeManager();
  MakeMiddleware();
  StepFrames(3);
  EXPECT_EQ(m->currentConfig.Get(), nullptr);
}

TEST_F(MusicTransitionTest, ObjectiveConditionsGateTheTransition) {
  ObjectiveDefinition done;
  ObjectiveDefinition open;
  // `done` is listed as complete; `open` is not, and the cases below count on it being reported as
  // incomplete.
  ObjectiveManager::instance().complete = {&done};
  struct Case {
    const char* what;
    const ObjectiveDefinition* requireComplete;
    const ObjectiveDefinition* requireIncomplete;
    bool runs;
  };
  // A null pointer means that the condition is not asked. In the last case the same objective
  // would have to be complete and incomplete at once, so one of the two checks must turn the
  // transition away.
  const Case cases[] = {
      {"no conditions", nullptr, nullptr, true},
      {"complete objective required and complete", &done, nullptr, true},
      {"complete objective required but open", &open, nullptr, false},
      {"open objective required and open", nullptr, &open, true},
      {"open objective required but complete", nullptr, &done, false},
      {"both met", &done, &open, true},
      {"one of two met", &done, &done, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new world. SetUp has to run again after the reset, because it makes the
    // playlist controller and the configurations that the fixture's pointers name.
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeManager();
    MakeMiddleware();
    MusicTransition* t = MakeTransition(C);
    t->requireObjectiveComplete = c.requireComplete;
    t->requireObjectiveIncomplete = c.requireIncomplete;
    t->Execute();
    // Checked without stepping a frame: with the manager and the middleware present, the change
    // happens within the call.
    EXPECT_EQ(m->currentConfig.Get(), c.runs ? C : nullptr);
  }
  // The list outlives the resets between cases, and it holds the address of a local that is about
  // to go out of scope.
  ObjectiveManager::instance().complete.clear();
}

TEST_F(MusicTransitionTest, EveryEntryPointRunsItAndOneTimeOnlyRunsOnce) {
  struct Case {
    const char* what;
    void (*run)(MusicTransition*);
  };
  // The casts make each call go through the interface that a caller would hold, so all three
  // overrides are covered.
  const Case cases[] = {
      {"executed", [](MusicTransition* t) { static_cast<IExec*>(t)->Execute(); }},
      {"defeated", [](MusicTransition* t) { static_cast<IOnDefeat*>(t)->OnDefeated(); }},
      {"timer", [](MusicTransition* t) { static_cast<TimerManager::ITimerAction*>(t)->OnTimer(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeManager();
    MakeMiddleware();
    MusicTransition* t = MakeTransition(C);
    t->oneTimeOnly = true;
    c.run(t);
    EXPECT_EQ(m->currentConfig.Get(), C);
    // Clears the current configuration, so a second run that got past the one-time flag would be
    // seen as C coming back.
    MusicManager::Stop();
    c.run(t);
    EXPECT_EQ(m->currentConfig.Get(), nullptr);
  }
}

TEST_F(MusicTransitionTest, ChangeTypeChoosesTheManagersCall) {
  struct Case {
    const char* what;
    Type type;
    float wait;
    State state;
    const char* songList;
  };
  // Each row gives the state and the sounding playlist right after the call, with C playing
  // beforehand. A soft stop leaves C.main sounding; with a wait of 2 s the manager is waiting for
  // its timer, with 0 it has no transition state left. The last two rows take the default branch
  // of the switch, which passes no wait time.
  const Case cases[] = {
      {"stop and wait", Type::STOPANDWAIT, 2.0f, State::WAITING_FOR_TIMER, ""},
      {"soft stop and wait", Type::SOFTSTOPANDWAIT, 2.0f, State::WAITING_FOR_TIMER, "C.main"},
      {"soft stop without a wait", Type::SOFTSTOPANDWAIT, 0.0f, State::NONE, "C.main"},
      {"finish current", Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, 0.0f, State::WAITING_FOR_INTRO,
       "C.main"},
      {"immediate", Type::IMMEDIATE, 0.0f, State::NONE, "B.intro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeManager();
    MakeMiddleware();
    // Gives the transition something to stop or to finish.
    m->ChangeConfig(C, Type::IMMEDIATE, false);
    MusicTransition* t = MakeTransition(B, c.type);
    t->stopAndWaitTime = c.wait;
    t->Execute();
    EXPECT_EQ(m->configTransitionState, c.state);
    EXPECT_EQ(SongList(), c.songList);
  }
}

TEST_F(MusicTransitionTest, WalkingConfigurationReplacesTheAuthoredOne) {
  // The order matters: B is at index 1, which is the number expected after the walking
  // configuration is set.
  MusicManager* m = MakeManager({A, B, C});
  MakeMiddleware();
  auto* reach = MakeComponent<SetDefaultWalkingConfig>("reach");
  reach->newConfig = B;
  reach->incrementOnly = true;
  static_cast<IExec*>(reach)->Execute();
  EXPECT_EQ(m->currentDefaultWalkingConfig, 1);

  // Authored with C, so finding B afterwards shows that the walking configuration won.
  MusicTransition* t = MakeTransition(C);
  t->useDefaultWalkingConfig = true;
  t->Execute();
  EXPECT_EQ(m->currentConfig.Get(), B);
  EXPECT_EQ(t->newConfig.Get(), B);
}

}  // namespace
}  // namespace game
