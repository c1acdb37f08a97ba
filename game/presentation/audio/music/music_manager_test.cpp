// The music manager over a real playlist controller: its state table under the controller's
// notification order (song-ended, next song, song-changed), the change types, action mode,
// cross-fade handling, timed pauses and the walking configurations.
#include "game/presentation/audio/music/music_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/presentation/audio/music/music_test_world.h"

namespace game {
namespace {

using testing::MusicTestWorld;

// Drives a music manager and a real controller through changes, song boundaries and timed steps,
// then compares the manager's state with what the controller plays. PlayMain brings a
// configuration to rest on its main playlist, and Check compares the transition state, both
// configurations, the controller's list and the origin of the sounding song. A, B and C differ in
// which playlists they have: C has neither intro nor outtro, and B has no action playlist. Table
// tests reset the engine and call SetUp again for each row, so that rows start afresh.
class MusicManagerTest : public MusicTestWorld {
 protected:
  // The configuration playing its main playlist, at rest.
  void PlayMain(MusicManager* m, MusicConfig* config) {
    m->ChangeConfig(config, Type::IMMEDIATE, false);
    // The change has already queued the main playlist behind the intro, so one boundary is enough
    // to reach it; without an intro the main playlist sounds at once.
    if (!config->introPlaylist.empty()) Boundary();
    Flush();
    Heard();
    ASSERT_EQ(SongList(), config->mainPlaylist);
    ASSERT_EQ(m->configTransitionState, State::NONE);
  }

  // The two playlist fields differ while a list is queued behind a sounding song. After a
  // finish-current change from A to B the list is A.out but the song still comes from A.main.
  struct Expect {
    State state;
    const MusicConfig* current;
    const MusicConfig* next;
    const char* list;      // the controller's current playlist
    const char* songList;  // where the sounding song came from
  };
  void Check(const MusicManager* m, const Expect& e, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(m->configTransitionState, e.state);
    EXPECT_EQ(m->currentConfig.Get(), e.current);
    EXPECT_EQ(m->nextConfig.Get(), e.next);
    EXPECT_EQ(List(), e.list);
    EXPECT_EQ(SongList(), e.songList);
  }
};

// --- The state table of a finish-current change ---

TEST_F(MusicManagerTest, FinishCurrentChangeFollowsTheSongBoundariesAndLosesOneStage) {
  // Configurations are held as pointers to members and not as plain pointers, because the table is
  // built before the loop runs SetUp again; each row then reads whatever the fixture holds at that
  // moment.
  struct Case {
    const char* what;
    MusicConfig* MusicManagerTest::*from;
    MusicConfig* MusicManagerTest::*to;
    bool skipIntro;
    bool hunting;
    Expect afterChange;
    Expect afterBoundary;
    const char* secondSongList;  // after one more boundary
  };
  // The expected configurations are filled in per case from `from` and `to`.
  const Case cases[] = {
      {"outtro, then an intro: the boundary starts the intro at once and the outtro is lost",
       &MusicManagerTest::A,
       &MusicManagerTest::B,
       false,
       false,
       {State::WAITING_FOR_OUTTRO, nullptr, nullptr, "A.out", "A.main"},
       {State::NONE, nullptr, nullptr, "B.main", "B.intro"},
       "B.main"},
      {"outtro, next without intro: one boundary steps OUTTRO, MAIN, NONE",
       &MusicManagerTest::A,
       &MusicManagerTest::C,
       false,
       false,
       {State::WAITING_FOR_OUTTRO, nullptr, nullptr, "A.out", "A.main"},
       {State::NONE, nullptr, nullptr, "C.main", "C.main"},
       "C.main"},
      {"no outtro, next with an intro: the intro is lost",
       &MusicManagerTest::C,
       &MusicManagerTest::A,
       false,
       false,
       {State::WAITING_FOR_INTRO, nullptr, nullptr, "A.intro", "C.main"},
       {State::NONE, nullptr, nullptr, "A.main", "A.main"},
       "A.main"},
      {"no outtro, intro skipped",
       &MusicManagerTest::C,
       &MusicManagerTest::B,
       true,
       false,
       {State::WAITING_FOR_MAIN, nullptr, nullptr, "B.main", "C.main"},
       {State::NONE, nullptr, nullptr, "B.main", "B.main"},
       "B.main"},
      {"action flag and a next with an action playlist: set up at once",
       &MusicManagerTest::C,
       &MusicManagerTest::A,
       false,
       true,
       {State::NONE, nullptr, nullptr, "A.action", "A.action"},
       {State::NONE, nullptr, nullptr, "A.action", "A.action"},
       "A.action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeReadyManager();
    MusicConfig* from = this->*c.from;
    MusicConfig* to = this->*c.to;
    PlayMain(m, from);
    MusicManager::SetHunting(c.hunting);

    m->ChangeConfig(to, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, c.skipIntro);
    Expect e = c.afterChange;
    // Only the action row reaches NONE without a boundary: the manager is then already on the new
    // configuration with nothing waiting. In the other rows it stays on the old one until the
    // boundary.
    const bool setUpAtOnce = c.afterChange.state == State::NONE;
    e.current = setUpAtOnce ? to : from;
    e.next = setUpAtOnce ? nullptr : to;
    Check(m, e, "after the change");

    // In the first row song-ended finds WAITING_FOR_OUTTRO and a next configuration with an intro,
    // so B.intro starts at once and A.out is never heard. In the third row song-ended queues
    // A.main in place of A.intro, the controller takes its next song from there, and song-changed
    // then brings the state to NONE.
    Boundary();
    Flush();
    e = c.afterBoundary;
    e.current = to;
    Check(m, e, "after the boundary");

    Boundary();
    Flush();
    EXPECT_EQ(SongList(), c.secondSongList);
    EXPECT_EQ(m->configTransitionState, State::NONE);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  }
}

TEST_F(MusicManagerTest, FinishCurrentChangeWhileWaitingForAnIntroQueuesTheNewConfigurationsOuttro) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, C);
  m->ChangeConfig(A, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  ASSERT_EQ(m->configTransitionState, State::WAITING_FOR_INTRO);

  // A's main playlist was never reached, so B becomes both the current and the next configuration,
  // and B.out takes the place of the queued A.intro.
  m->ChangeConfig(B, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  Check(m, {State::WAITING_FOR_INTRO, B, B, "B.out", "C.main"}, "after the second change");
  // Song-ended swaps B.out for B.main before the controller picks its next song, so B's outtro and
  // intro both stay unheard.
  Boundary();
  Flush();
  Check(m, {State::NONE, B, nullptr, "B.main", "B.main"}, "after the boundary");
}

TEST_F(MusicManagerTest, NotificationsOfTheBoundaryReachTheManagerInTheDecidedOrder) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  const int index = pc->CurrentSongIndex();
  m->ChangeConfig(C, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  Boundary();
  const std::vector<std::string> events = Heard();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "ended A.main/" + std::to_string(index));
  EXPECT_EQ(events[1].rfind("changed C.main/", 0), 0u) << events[1];
}

// --- Edge cases of ChangeConfig ---

TEST_F(MusicManagerTest, FinishCurrentChangeWithNothingPlayingBehavesAsImmediate) {
  // With no song sounding there is no boundary to wait for, so a finish-current change that queued
  // itself would never begin.
  MusicManager* m = MakeReadyManager();
  m->ChangeConfig(A, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  Check(m, {State::NONE, A, nullptr, "A.main", "A.intro"}, "after the change");
}

TEST_F(MusicManagerTest, ChangeToThePlayingConfigurationWhileAnOuttroIsPendingReturnsToItsMain) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  m->ChangeConfig(B, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  ASSERT_EQ(List(), "A.out");
  // Changing back must undo the queue as well as the state: if A.out stayed in the controller, the
  // next boundary would play the outtro of a configuration that is staying.
  m->ChangeConfig(A, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  Check(m, {State::NONE, A, nullptr, "A.main", "A.main"}, "after the change back");
  Boundary();
  EXPECT_EQ(SongList(), "A.main");
}

TEST_F(MusicManagerTest, RepeatedFinishChangeIsIgnoredButAnImmediateOneSwitchesAtOnce) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  m->ChangeConfig(B, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  // The repeat asks for the opposite intro setting, so skippingIntro still being false shows that
  // the whole call was dropped and not merely the playlist change.
  m->ChangeConfig(B, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, true);
  EXPECT_FALSE(m->skippingIntro);
  Check(m, {State::WAITING_FOR_OUTTRO, A, B, "A.out", "A.main"}, "after the repeat");
  m->ChangeConfig(B, Type::IMMEDIATE, false);
  Check(m, {State::NONE, B, nullptr, "B.main", "B.intro"}, "after the immediate change");
}

TEST_F(MusicManagerTest, ImmediateKindsStartNowOrOnTheBeatOfTheSoundingSong) {
  struct Case {
    Type type;
    bool waits;
  };
  for (const Case& c : {Case{Type::IMMEDIATE, false}, Case{Type::DOWNBEAT, true}, Case{Type::BEAT, true}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeReadyManager();
    PlayMain(m, C);
    pc->Advance(0.1f);
    m->ChangeConfig(B, c.type, false);
    // The manager moves to B at once even for the beat kinds; only the controller's start is held
    // back, so the configuration can be ahead of the sounding song.
    EXPECT_EQ(m->currentConfig.Get(), B);
    EXPECT_EQ(pc->IsStartPending(), c.waits);
    EXPECT_EQ(SongList(), c.waits ? "C.main" : "B.intro");
    pc->Advance(2.0f);  // past the downbeat of a song at 120 bpm
    EXPECT_EQ(SongList(), "B.intro");
    EXPECT_EQ(List(), "B.main");
  }
}

TEST_F(MusicManagerTest, DuringAStopAndWaitOnlyStopAndFadeAreHeard) {
  struct Case {
    const char* what;
    Type type;
    State state;
    const MusicConfig* next;  // nullptr: none; otherwise B, the configuration waited for
  };
  const Case cases[] = {
      {"NONE", Type::NONE, State::WAITING_FOR_TIMER, B},
      {"IMMEDIATE", Type::IMMEDIATE, State::WAITING_FOR_TIMER, B},
      {"FINISHCURRENT", Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, State::WAITING_FOR_TIMER, B},
      {"STOPANDWAIT", Type::STOPANDWAIT, State::WAITING_FOR_TIMER, B},
      {"DOWNBEAT", Type::DOWNBEAT, State::WAITING_FOR_TIMER, B},
      {"SOFTSTOPANDWAIT", Type::SOFTSTOPANDWAIT, State::WAITING_FOR_TIMER, B},
      {"BEAT", Type::BEAT, State::WAITING_FOR_TIMER, B},
      {"JUSTSTOP", Type::JUSTSTOP, State::NONE, nullptr},
      {"FADETOZERO", Type::FADETOZERO, State::WAITING_FOR_TIMER, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeReadyManager();
    PlayMain(m, A);
    // B's wait runs 5 s. The two calls for C ask for 1 s, so if either were accepted C would be
    // sounding long before the check at 5.1 s.
    m->ChangeConfigStopAndWait(B, 5.0f, false);
    m->ChangeConfigStopAndWait(C, 1.0f, false);
    m->ChangeConfigSoftStopAndWait(C, 1.0f, false);
    m->ChangeConfig(C, c.type, false);
    EXPECT_EQ(m->configTransitionState, c.state);
    // c.next was filled in before this row's SetUp, so only whether it is null is used; the
    // comparison is with the fixture's present B.
    EXPECT_EQ(m->nextConfig.Get(), c.next == nullptr ? nullptr : B);
    EXPECT_FALSE(pc->HasCurrentSong());
    // This passes B's wait of 5 s and also the one-second fade of FADETOZERO. After a stop or a
    // fade nothing may start here, which shows that the pending wait for B was dropped.
    StepSeconds(5.1f);
    // The stop-and-wait ends with B from its intro unless the music was stopped or faded.
    EXPECT_EQ(m->currentConfig.Get(), c.next == nullptr ? nullptr : B);
    EXPECT_EQ(m->configTransitionState, State::NONE);
    EXPECT_EQ(SongList(), c.next == nullptr ? "" : "B.intro");
  }
}

TEST_F(MusicManagerTest, StopAndWaitStartsTheNextConfigurationAfterTheWait) {
  struct Case {
    const char* what;
    bool soft;
    bool skipIntro;
    const char* songDuringWait;
    const char* songAfter;
  };
  const Case cases[] = {
      {"hard stop", false, false, "", "B.intro"},
      {"hard stop, intro skipped", false, true, "", "B.main"},
      {"soft stop: the song plays out first", true, false, "A.main", "B.intro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeReadyManager();
    PlayMain(m, A);
    if (c.soft) {
      m->ChangeConfigSoftStopAndWait(B, 2.0f, c.skipIntro);
    } else {
      m->ChangeConfigStopAndWait(B, 2.0f, c.skipIntro);
    }
    EXPECT_EQ(m->configTransitionState, State::WAITING_FOR_TIMER);
    // One second lies inside the 2 s wait: a hard stop is silent here while the soft stop still
    // plays A.main. The next step reaches 2.1 s, just past the end, as both kinds count from the
    // call.
    StepSeconds(1.0f);
    EXPECT_EQ(SongList(), c.songDuringWait);
    StepSeconds(1.1f);
    EXPECT_EQ(SongList(), c.songAfter);
    EXPECT_EQ(m->currentConfig.Get(), B);
    EXPECT_EQ(m->configTransitionState, State::NONE);
  }
}

TEST_F(MusicManagerTest, SoftStopWithoutAWaitEndsTheMusicAfterTheSong) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  // Zero seconds gives no timer that could start B, so B is not kept as the next configuration and
  // A stays current while its last song runs out.
  m->ChangeConfigSoftStopAndWait(B, 0.0f, false);
  EXPECT_EQ(m->configTransitionState, State::NONE);
  EXPECT_EQ(m->nextConfig.Get(), nullptr);
  EXPECT_EQ(m->currentConfig.Get(), A);
  Boundary();
  EXPECT_FALSE(pc->HasCurrentSong());
}

TEST_F(MusicManagerTest, FadeToZeroLeavesTheMusicStoppedAndSilentUntilTheNextChange) {
  // The manager takes its full volume from the controller when it is created, so 0.8 has to be set
  // first; set later, the last check would not find it.
  pc->SetPlaylistVolume(0.8f);
  MusicManager* m = MakeReadyManager();
  PlayMain(m, C);
  MusicManager::FadeToZero();
  EXPECT_EQ(m->configTransitionState, State::WAITING_FOR_TIMER);
  EXPECT_EQ(m->currentConfig.Get(), nullptr);
  StepSeconds(0.5f);
  // Halfway through the one-second fade the volume is 0.8 * 0.5 = 0.4. The tolerance of 0.03
  // covers about 0.04 s of frame timing, as the volume falls by 0.8 a second.
  EXPECT_NEAR(pc->PlaylistVolume(), 0.4f, 0.03f);
  EXPECT_TRUE(pc->HasCurrentSong());
  StepSeconds(0.65f);
  EXPECT_FALSE(pc->HasCurrentSong());
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.0f);
  EXPECT_EQ(m->configTransitionState, State::NONE);
  StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.0f);
  m->ChangeConfig(B, Type::IMMEDIATE, false);
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.8f);
}

TEST_F(MusicManagerTest, RestartPlaysTheConfigurationFromItsIntro) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  MusicManager::RestartConfig();
  Check(m, {State::NONE, A, nullptr, "A.main", "A.intro"}, "after the restart");
}

// --- Mends: changes to nothing ---

TEST_F(MusicManagerTest, ChangeToNoConfigurationIsAnErrorAndChangesNothing) {
  const Type types[] = {
      Type::NONE,           Type::IMMEDIATE, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY,
      Type::DOWNBEAT,       Type::BEAT,      Type::STOPANDWAIT,
      Type::SOFTSTOPANDWAIT};
  for (Type type : types) {
    SCOPED_TRACE(static_cast<int>(type));
    aerie::testing::ResetEngineState();
    SetUp();
    log.Clear();
    MusicManager* m = MakeReadyManager();
    PlayMain(m, A);
    // A pending change to B gives the rejected call something to disturb: state, next
    // configuration and queued list would all show a partial change.
    m->ChangeConfig(B, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
    // A valid change restores the full volume, so 0.5 surviving shows that the call returned
    // before touching it. The skipIntro argument of true serves the same end for skippingIntro.
    pc->SetPlaylistVolume(0.5f);
    m->ChangeConfig(nullptr, type, true);
    EXPECT_TRUE(LoggedError("no configuration"));
    Check(m, {State::WAITING_FOR_OUTTRO, A, B, "A.out", "A.main"}, "after the change to nothing");
    EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.5f);
    EXPECT_FALSE(m->skippingIntro);
  }
}

TEST_F(MusicManagerTest, StopAndFadeToNoConfigurationAreNoError) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  m->ChangeConfig(nullptr, Type::FADETOZERO, false);
  EXPECT_EQ(m->configTransitionState, State::WAITING_FOR_TIMER);
  m->ChangeConfig(nullptr, Type::JUSTSTOP, false);
  EXPECT_EQ(m->configTransitionState, State::NONE);
  EXPECT_FALSE(pc->HasCurrentSong());
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(MusicManagerTest, StepThatNeedsAMissingNextConfigurationIsAnErrorAndChangesNothing) {
  struct Case {
    const char* what;
    MusicConfig* MusicManagerTest::*from;
    MusicConfig* MusicManagerTest::*to;
    State waiting;
  };
  const Case cases[] = {
      {"waiting for the outtro", &MusicManagerTest::A, &MusicManagerTest::B, State::WAITING_FOR_OUTTRO},
      {"waiting for the intro", &MusicManagerTest::C, &MusicManagerTest::A, State::WAITING_FOR_INTRO},
      {"waiting for the main playlist", &MusicManagerTest::C, &MusicManagerTest::B, State::WAITING_FOR_MAIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    log.Clear();
    MusicManager* m = MakeReadyManager();
    MusicConfig* from = this->*c.from;
    PlayMain(m, from);
    // Skipping the intro is what makes B, which has one, wait for the main playlist; the other two
    // rows keep the intro.
    m->ChangeConfig(this->*c.to, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY,
                    c.waiting == State::WAITING_FOR_MAIN);
    ASSERT_EQ(m->configTransitionState, c.waiting);
    engine::Object::DestroyImmediate(this->*c.to);  // the asset goes with its scene
    Boundary();
    Flush();
    EXPECT_TRUE(LoggedError("next configuration"));
    EXPECT_EQ(m->configTransitionState, c.waiting);
    EXPECT_EQ(m->currentConfig.Get(), from);
  }
}

// --- Action mode ---

TEST_F(MusicManagerTest, CombatantsSwapToTheActionPlaylistAndBackAtTheSameSongIndex) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  // Index 1 and not 0, because a swap that wrongly began the new playlist from its first song
  // would pass unnoticed at 0.
  pc->TriggerPlaylistClip(1);
  pc->Advance(3.0f);
  engine::GameObject* wolf = MakeObject("wolf");
  engine::GameObject* boar = MakeObject("boar");

  MusicManager::AddCombatant(wolf);
  EXPECT_TRUE(m->IsInCombat);
  EXPECT_EQ(pc->CurrentSongName(), "A.action/1");
  EXPECT_NEAR(pc->CurrentSongTime(), 3.0f, 1e-4f);
  // The swap needs the controller to carry the song time over, but that setting must not outlast
  // it: later songs would otherwise start partway in.
  EXPECT_EQ(pc->songTransition(), platform::audio_middleware::SongTransition::NewClipFromBeginning);
  MusicManager::AddCombatant(boar);
  // The wolf is added a second time and must not be listed twice, or removing it once would leave
  // it behind and the fight would never end.
  MusicManager::AddCombatant(wolf);
  EXPECT_EQ(m->combatants.size(), 2u);
  pc->Advance(2.0f);
  MusicManager::RemoveCombatant(wolf);
  EXPECT_TRUE(m->IsInCombat);
  EXPECT_EQ(pc->CurrentSongName(), "A.action/1");
  EXPECT_NEAR(pc->CurrentSongTime(), 5.0f, 1e-4f);

  MusicManager::RemoveCombatant(boar);
  EXPECT_FALSE(m->IsInCombat);
  EXPECT_EQ(pc->CurrentSongName(), "A.main/1");
  EXPECT_NEAR(pc->CurrentSongTime(), 5.0f, 1e-4f);
  EXPECT_EQ(List(), "A.main");
}

TEST_F(MusicManagerTest, ActionFlagsSwitchOnlyWhenTheirValueChanges) {
  struct Case {
    const char* what;
    void (*set)(bool);
  };
  for (const Case& c : {Case{"hunting", &MusicManager::SetHunting}, Case{"minigame", &MusicManager::SetMinigame}}) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeReadyManager();
    PlayMain(m, A);
    c.set(true);
    Flush();
    pc->Advance(2.0f);
    c.set(true);  // already set: the action song is not played again
    Flush();
    // A repeated swap could carry the song time over and still show 2 s, so the time alone cannot
    // settle it; the count of changed events below does.
    EXPECT_NEAR(pc->CurrentSongTime(), 2.0f, 1e-4f);
    int changes = 0;
    for (const std::string& e : Heard()) changes += e.rfind("changed A.action/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m->ShouldUseActionPlaylist());
    c.set(false);
    EXPECT_EQ(SongList(), "A.main");
    c.set(false);
    EXPECT_EQ(SongList(), "A.main");
  }
}

TEST_F(MusicManagerTest, ActionModeLeavesMainPlaylistWhileAnotherFlagIsSet) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, A);
  MusicManager::SetHunting(true);
  MusicManager::SetMinigame(true);
  MusicManager::SetHunting(false);
  EXPECT_EQ(SongList(), "A.action");
  MusicManager::SetMinigame(false);
  EXPECT_EQ(SongList(), "A.main");
  m->EnterCombat();
  EXPECT_EQ(SongList(), "A.action");
  m->LeaveCombat();
  EXPECT_EQ(SongList(), "A.main");
}

TEST_F(MusicManagerTest, ActionModeBetweenConfigurationsStartsTheNextAtOnce) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, C);
  m->ChangeConfig(A, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  ASSERT_EQ(m->configTransitionState, State::WAITING_FOR_INTRO);
  // The next configuration has an action playlist, so the manager sets it up now without waiting
  // for the song to end. Both the queued intro and A.main are passed over.
  MusicManager::SetMinigame(true);
  Check(m, {State::NONE, A, nullptr, "A.action", "A.action"}, "after the minigame starts");
}

TEST_F(MusicManagerTest, ActionModeWithoutAnActionPlaylistOrWhileWaitingKeepsTheMusic) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, B);
  MusicManager::SetHunting(true);
  EXPECT_EQ(SongList(), "B.main");
  MusicManager::SetHunting(false);

  PlayMain(m, A);
  m->ChangeConfig(C, Type::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY, false);
  MusicManager::SetHunting(true);  // waiting for the outtro: no swap
  EXPECT_EQ(SongList(), "A.main");
  EXPECT_EQ(List(), "A.out");
}

// --- Cross-fade handling ---

TEST_F(MusicManagerTest, InitSonavixRemembersTheCrossFadeOnceAndSetsTheRestingSetting) {
  PlaylistController::SetCrossFadeTime(2.0f);
  MusicManager::InitSonavix();  // no manager: nothing
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 2.0f);
  MusicManager* m = MakeManager();
  MusicManager::InitSonavix();
  EXPECT_TRUE(m->initialized);
  EXPECT_FLOAT_EQ(m->defaultCrossfade, 2.0f);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 0.0f);
  EXPECT_TRUE(PlaylistController::GaplessPlaylists());
  // A second run would remember 5 in place of the authored 2, so the value set here exposes any
  // repeat; it would also bring the cross-fade back to 0.
  PlaylistController::SetCrossFadeTime(5.0f);
  MusicManager::InitSonavix();
  EXPECT_FLOAT_EQ(m->defaultCrossfade, 2.0f);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 5.0f);
}

TEST_F(MusicManagerTest, SwitchWidensTheCrossFadeAndATimerRestoresTheRestingSetting) {
  MusicManager* m = MakeReadyManager(2.0f);
  m->ChangeConfig(C, Type::IMMEDIATE, false);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 2.0f);
  EXPECT_FALSE(PlaylistController::GaplessPlaylists());
  EXPECT_TRUE(m->preparingCrossfadeReset);
  // The restore comes a little after the fade itself: at 2.0 s the wide setting still holds, and
  // by 2.15 s it is gone.
  StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 2.0f);
  StepSeconds(0.15f);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 0.0f);
  EXPECT_TRUE(PlaylistController::GaplessPlaylists());
  EXPECT_FALSE(m->preparingCrossfadeReset);
}

TEST_F(MusicManagerTest, PlaylistChangeDuringACrossFadeWaitsForItsEnd) {
  MusicManager* m = MakeReadyManager(2.0f);
  m->ChangeConfig(C, Type::IMMEDIATE, false);
  StepSeconds(3.0f);  // resting again, C.main sounding
  // This change finds C.main sounding, so it cross-fades for 2 s, unlike the first one, which
  // started from silence. A.main cannot replace the list during the fade, so it is remembered and
  // an update handle stays registered until the end.
  m->ChangeConfig(A, Type::IMMEDIATE, false);
  EXPECT_TRUE(pc->IsCrossfading());
  EXPECT_EQ(SongList(), "A.intro");
  EXPECT_EQ(List(), "A.intro");
  ASSERT_TRUE(m->changePlaylistAfterCrossfade.has_value());
  EXPECT_EQ(*m->changePlaylistAfterCrossfade, "A.main");
  EXPECT_TRUE(m->postCrossfadeUpdateHandle.IsValid());
  StepSeconds(1.5f);
  EXPECT_EQ(List(), "A.intro");
  // 1.5 s + 0.6 s = 2.1 s, past the 2 s fade. The list moves on and the update is removed, while
  // A.intro keeps sounding since only the playlist was replaced, not the song.
  StepSeconds(0.6f);
  EXPECT_EQ(List(), "A.main");
  EXPECT_FALSE(m->changePlaylistAfterCrossfade.has_value());
  EXPECT_FALSE(m->postCrossfadeUpdateHandle.IsValid());
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 0.0f);
  EXPECT_TRUE(PlaylistController::GaplessPlaylists());
  EXPECT_EQ(SongList(), "A.intro");
}

TEST_F(MusicManagerTest, WithoutInitSonavixTheCrossFadeIsLeftAlone) {
  PlaylistController::SetCrossFadeTime(2.0f);
  MusicManager* m = MakeManager();
  // defaultCrossfade is still 0 at this point, so widening to it would wipe out the middleware's
  // own 2 s.
  m->ChangeConfig(A, Type::IMMEDIATE, false);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 2.0f);
  EXPECT_FALSE(PlaylistController::GaplessPlaylists());
  EXPECT_FALSE(m->preparingCrossfadeReset);
}

// --- Timed pause ---

TEST_F(MusicManagerTest, PauseMusicTimerPausesForItsTimeAndASecondCallStartsItAgain) {
  MusicManager* m = MakeReadyManager();
  PlayMain(m, C);
  // NaN compares false with everything, so a guard written as duration <= 0 would let it through;
  // the test pins that it is refused like 0 and negative times.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) m->PauseMusicTimer(bad);
  EXPECT_FALSE(pc->IsPaused());
  m->PauseMusicTimer(2.0f);
  EXPECT_TRUE(pc->IsPaused());
  StepSeconds(1.0f);
  m->PauseMusicTimer(2.0f);
  // The second call at 1 s moves the end from 2 s to 3 s. At 2.5 s the first timer would already
  // have resumed the music, and at 3.1 s the second one has.
  StepSeconds(1.5f);
  EXPECT_TRUE(pc->IsPaused());
  EXPECT_TRUE(m->playlistPausedOnTimer);
  StepSeconds(0.6f);
  EXPECT_FALSE(pc->IsPaused());
  EXPECT_FALSE(m->playlistPausedOnTimer);
}

TEST_F(MusicManagerTest, PauseAndUnpauseReachTheController) {
  MakeReadyManager();
  MusicManager::Pause();
  EXPECT_TRUE(pc->IsPaused());
  MusicManager::Unpause();
  EXPECT_FALSE(pc->IsPaused());
}

// --- Walking configurations ---

TEST_F(MusicManagerTest, WalkingConfigurationIndexMovesToTheLastMatch) {
  struct Case {
    const char* what;
    MusicConfig* MusicManagerTest::*config;
    bool incrementOnly;
    int expected;
  };
  const Case cases[] = {
      {"B onwards from 2", &MusicManagerTest::B, true, 3},
      {"A onwards from 2: not found", &MusicManagerTest::A, true, 2},
      {"B from the start: the last match", &MusicManagerTest::B, false, 3},
      {"A from the start", &MusicManagerTest::A, false, 0},
      {"C from the start", &MusicManagerTest::C, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    aerie::testing::ResetEngineState();
    SetUp();
    MusicManager* m = MakeManager({A, B, C, B});
    // Index 2 lies between the two entries for B in A, B, C, B. Going onwards the search begins at
    // 3 and finds the second B; from the start it passes 1 and still ends at 3, as the last match
    // wins.
    m->currentDefaultWalkingConfig = 2;
    MusicManager::SetDefaultWalkingConfig(this->*c.config, c.incrementOnly);
    EXPECT_EQ(m->currentDefaultWalkingConfig, c.expected);
  }
}

TEST_F(MusicManagerTest, CurrentWalkingConfiguration) {
  MusicManager* m = MakeManager({A, B, C});
  m->currentDefaultWalkingConfig = 1;
  EXPECT_EQ(MusicManager::GetCurrentWalkingConfig(), B);
  // 7 is past the three entries and -1 before them; a saved index can fall outside when the list
  // is shorter than at the time of saving, and both give entry 0.
  m->currentDefaultWalkingConfig = 7;
  EXPECT_EQ(MusicManager::GetCurrentWalkingConfig(), A);
  m->currentDefaultWalkingConfig = -1;
  EXPECT_EQ(MusicManager::GetCurrentWalkingConfig(), A);
  m->defaultWalkingConfigs.clear();
  m->currentDefaultWalkingConfig = 0;
  EXPECT_EQ(MusicManager::GetCurrentWalkingConfig(), nullptr);
  MusicManager::SetDefaultWalkingConfig(nullptr, false);
  EXPECT_TRUE(LoggedError("walking configuration"));
}

TEST_F(MusicManagerTest, StaticsDoNothingWithoutAManager) {
  engine::GameObject* wolf = MakeObject("wolf");
  MusicManager::AddCombatant(wolf);
  MusicManager::RemoveCombatant(wolf);
  MusicManager::SetHunting(true);
  MusicManager::SetMinigame(true);
  MusicManager::SetDefaultWalkingConfig(A, false);
  MusicManager::Stop();
  MusicManager::FadeToZero();
  MusicManager::RestartConfig();
  MusicManager::Pause();
  MusicManager::InitSonavix();
  EXPECT_EQ(MusicManager::GetCurrentWalkingConfig(), nullptr);
  EXPECT_FALSE(pc->IsPaused());
  EXPECT_FALSE(PlaylistController::GaplessPlaylists());

  MusicManager* m = MakeManager();
  engine::Object::DestroyImmediate(m->gameObject());
  EXPECT_EQ(MusicManager::instance(), nullptr);
  MusicManager::SetHunting(true);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(MusicManagerTest, ManagerWithoutAControllerLogsAndStaysSilent) {
  engine::GameObject* go = MakeInactiveObject("MusicManager");
  auto* m = go->AddComponent<MusicManager>();
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("no playlist controller"));
  m->ChangeConfig(A, Type::IMMEDIATE, false);
  MusicManager::SetHunting(true);
  m->PauseMusicTimer(1.0f);
  MusicManager::FadeToZero();
  StepSeconds(1.5f);
  EXPECT_EQ(m->configTransitionState, State::NONE);
}

// --- Test methods ---

TEST_F(MusicManagerTest, TestMethodsPlayTheFlyingHomeMusicAndTheCountdown) {
  AddList("mzk_flyingHome_intro", 1);
  AddList("mzk_flyingHome", 2);
  AddList("mzk_countdown_loop", 1);
  MusicManager* m = MakeReadyManager();
  m->TestMusic();
  EXPECT_EQ(SongList(), "mzk_flyingHome_intro");
  StepSeconds(5.1f);
  EXPECT_EQ(SongList(), "mzk_flyingHome");
  EXPECT_TRUE(pc->loopPlaylist());
  EXPECT_TRUE(pc->isShuffle());

  m->TestCountdown();
  // TestCountdown only raises the flag; the switch happens on the following frame, so the old song
  // is still expected here.
  EXPECT_TRUE(m->delayedTestCall);
  EXPECT_EQ(SongList(), "mzk_flyingHome");
  StepFrame();
  EXPECT_FALSE(m->delayedTestCall);
  EXPECT_EQ(SongList(), "mzk_countdown_loop");

  m->TestMusic2();
  StepFrame();
  EXPECT_EQ(SongList(), "mzk_flyingHome");
}

}  // namespace
}  // namespace game
