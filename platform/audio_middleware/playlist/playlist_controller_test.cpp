// The playlist controller: songs over unscaled time, the order of its notifications, starts on
// a beat, playlist changes that keep the song, cross-fades, shuffle, fades and bad requests.
#include "platform/audio_middleware/playlist/playlist_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "engine/scene/scene_test_fixture.h"
#include "tests/support/world_fixture.h"

namespace platform::audio_middleware {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One song of a test playlist. At the default 120 bpm a beat lasts 0.5 s, and the beat tests below
// expect a downbeat every four beats, so every 2 s.
struct SongSpec {
  const char* name;
  float length;
  float bpm = 120.0f;
};

// SetUp gives every test its own controller and writes both of its notifications into one list, so
// a test can check the order between ended and changed as well as the names.
class PlaylistControllerTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    pc = MakeComponent<PlaylistController>("music");
    pc->SongEnded.Add([this](const std::string& s) { events.push_back("ended " + s); });
    pc->SongChanged.Add([this](const std::string& s) { events.push_back("changed " + s); });
  }

  // Gives each song a clip of its own with the same name and the asked length. The table tests
  // call this again with a list name already in use and count on the new list taking the old one's
  // place.
  void AddList(const char* name, std::initializer_list<SongSpec> songs) {
    Playlist list;
    list.playlistName = name;
    for (const SongSpec& s : songs) {
      PlaylistSong song;
      song.songName = s.name;
      song.clip = engine::AudioClip::Create(s.name, s.length);
      song.bpm = s.bpm;
      list.songs.push_back(song);
    }
    pc->AddPlaylist(list);
  }

  // Hands over the notifications gathered so far and leaves the list empty, so each expectation
  // covers only what arrived since the previous call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  PlaylistController* pc = nullptr;
  std::vector<std::string> events;
};

// --- Notifications and their order ---

TEST_F(PlaylistControllerTest, StartedSongIsAnnouncedAtTheNextUpdateNotInsideTheCall) {
  AddList("main", {{"a", 10}, {"b", 10}});
  ASSERT_TRUE(pc->StartPlaylist("main"));
  // The song is already current at this point, but its announcement waits for the next update, so
  // a caller's own code finishes before listeners run.
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(pc->CurrentSongName(), "a");
  EXPECT_EQ(pc->CurrentSongIndex(), 0);
  // An update of zero length is enough to deliver a waiting announcement; no song time passes.
  pc->Advance(0.0f);
  EXPECT_THAT(Take(), ElementsAre("changed a"));
}

// Each case plays songs of 2 s up to their boundaries and checks what is reported and which index
// is left, where -1 means no song. Gapless mode keeps the boundaries at exactly 2 s; the default
// cross-fade of 1 s would start the next song early.
TEST_F(PlaylistControllerTest, WhatFollowsASongThatPlaysOut) {
  PlaylistController::SetGaplessPlaylists(true);
  struct Case {
    const char* what;
    bool loop;
    bool autoAdvance;
    bool stopAfter;
    int songsToPlay;  // boundaries reached
    std::vector<std::string> expected;
    int indexAfter;
  };
  const Case cases[] = {
      {"in order, wrapping round", true, true, false, 2, {"ended a", "changed b", "ended b", "changed a"}, 0},
      {"end of a playlist that does not loop", false, true, false, 2, {"ended a", "changed b", "ended b"}, -1},
      {"without auto-advance", true, false, false, 1, {"ended a"}, -1},
      {"stop after the current song", true, true, true, 1, {"ended a"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddList("main", {{"a", 2}, {"b", 2}});
    pc->SetLoopPlaylist(c.loop);
    pc->SetAutoAdvance(c.autoAdvance);
    pc->StartPlaylist("main");
    pc->Advance(0.0f);
    // Drops the announcement of the first song, so the expected lists begin with its end.
    Take();
    if (c.stopAfter) pc->StopPlaylistAfterCurrentSong();
    // Each step is exactly one song long, so every pass reaches one boundary. In the wrapping case
    // the first step gives ended a and changed b, the second ended b and changed a, which is index
    // 0 again.
    for (int i = 0; i < c.songsToPlay; ++i) pc->Advance(2.0f);
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(pc->CurrentSongIndex(), c.indexAfter);
    pc->StopPlaylist();
  }
}

// The next song is chosen after the ended listeners have run. A listener that changes the playlist
// therefore decides what follows: i1 is heard, not o2.
TEST_F(PlaylistControllerTest, NextSongComesFromThePlaylistTheEndedListenerLeft) {
  AddList("outtro", {{"o1", 5}, {"o2", 5}});
  AddList("intro", {{"i1", 5}});
  pc->StartPlaylist("outtro");
  pc->Advance(0.0f);
  Take();
  pc->SongEnded.Add([this](const std::string&) { pc->ChangePlaylist("intro", false); });
  pc->EndCurrentSongNow();
  // Both notifications have arrived without an update, since ending a song by hand reports the end
  // and the song that follows within the same call.
  EXPECT_THAT(Take(), ElementsAre("ended o1", "changed i1"));
  EXPECT_EQ(pc->CurrentSongPlaylistName(), "intro");
}

// A listener that starts a song of its own has already settled what plays next, so the controller
// must not move on to b after the listener returns.
TEST_F(PlaylistControllerTest, EndedListenerThatStartsASongItselfIsNotOverridden) {
  AddList("main", {{"a", 5}, {"b", 5}, {"c", 5}});
  pc->StartPlaylist("main");
  pc->Advance(0.0f);
  Take();
  pc->SongEnded.Add([this](const std::string&) { pc->TriggerPlaylistClip("c"); });
  pc->EndCurrentSongNow();
  EXPECT_EQ(pc->CurrentSongName(), "c");
  // The song triggered inside the listener is announced like any other started by a call, at the
  // next update, hence the zero-length step before the check.
  pc->Advance(0.0f);
  EXPECT_THAT(Take(), ElementsAre("ended a", "changed c"));
}

TEST_F(PlaylistControllerTest, ChangedListenerMayCallBackIntoTheController) {
  // A listener that switches playlists when it hears a song start: the switch happens after
  // the call that started the song has returned, and its own song is announced an update later.
  AddList("intro", {{"i", 5}});
  AddList("main", {{"m", 5}});
  // Reacting only to i keeps the listener from switching again when m is announced.
  pc->SongChanged.Add([this](const std::string& s) {
    if (s == "i") pc->ChangePlaylist("main", true);
  });
  pc->StartPlaylist("intro");
  EXPECT_EQ(pc->CurrentSongName(), "i");
  pc->Advance(0.0f);
  // The switch was made during the update that announced i, so m is already current, but its own
  // announcement has to wait for the next update.
  EXPECT_EQ(pc->CurrentSongName(), "m");
  pc->Advance(0.0f);
  EXPECT_THAT(Take(), ElementsAre("changed i", "changed m"));
}

// --- Time ---

TEST_F(PlaylistControllerTest, SongsPlayOnUnscaledTimeAndHoldWhenPaused) {
  // Without gapless mode the cross-fade of 1 s would be as long as the songs themselves and blur
  // the boundary this test looks for.
  PlaylistController::SetGaplessPlaylists(true);
  AddList("main", {{"a", 1}, {"b", 1}});
  pc->StartPlaylist("main");
  engine::Time::SetTimeScale(0.0f);  // game time stands still
  // 80 frames at 72 Hz are about 1.11 s, so a has ended and b is about 0.11 s in, although the
  // time scale is zero.
  StepFrames(80);                    // a little over a second of frames at 72 Hz
  EXPECT_EQ(pc->CurrentSongName(), "b");

  pc->PausePlaylist();
  // Five seconds would cross several boundaries of these 1 s songs if a paused playlist still
  // counted time.
  pc->Advance(5.0f);
  EXPECT_EQ(pc->CurrentSongName(), "b");
  pc->UnpausePlaylist();
  // Pausing the audio listener has to hold the song just as pausing the playlist does, so the
  // position is compared before and after a long step.
  engine::AudioListener::SetPause(true);
  const float held = pc->CurrentSongTime();
  pc->Advance(5.0f);
  EXPECT_FLOAT_EQ(pc->CurrentSongTime(), held);
  engine::AudioListener::SetPause(false);
  // With b about 0.11 s in, one more second passes its end, and the looping playlist returns to a.
  pc->Advance(1.0f);
  EXPECT_EQ(pc->CurrentSongName(), "a");
}

// Songs of no length use up no time, so a loop that ran until the frame's time was spent would
// never finish on them. The test pins the rule that an update ends only one such song.
TEST_F(PlaylistControllerTest, SongsWithoutSoundEndOnePerUpdateAndNeverHoldTheFrame) {
  PlaylistController::SetGaplessPlaylists(true);
  Playlist list;
  list.playlistName = "silent";
  // The first song keeps no clip at all, while the other two have clips of zero length; both kinds
  // must behave alike.
  list.songs.resize(3);
  list.songs[0].songName = "no clip";
  list.songs[1].songName = "empty";
  list.songs[1].clip = engine::AudioClip::Create("empty", 0.0f);
  list.songs[2].songName = "also empty";
  list.songs[2].clip = engine::AudioClip::Create("also empty", 0.0f);
  pc->AddPlaylist(list);
  pc->StartPlaylist("silent");
  pc->Advance(0.1f);
  // The first update delivers the waiting announcement, ends that song at once and starts the
  // next, but leaves the end of the new song to the following update.
  EXPECT_THAT(Take(), ElementsAre("changed no clip", "ended no clip", "changed empty"));
  pc->Advance(0.1f);
  EXPECT_THAT(Take(), ElementsAre("ended empty", "changed also empty"));
}

TEST_F(PlaylistControllerTest, LongFrameCarriesLeftoverTimeIntoTheNextSong) {
  PlaylistController::SetGaplessPlaylists(true);
  AddList("main", {{"a", 1}, {"b", 1}, {"c", 1}});
  pc->StartPlaylist("main");
  // The step spends 1 s on a and 1 s on b, which leaves 0.25 s to be played of c.
  pc->Advance(2.25f);
  EXPECT_EQ(pc->CurrentSongName(), "c");
  EXPECT_NEAR(pc->CurrentSongTime(), 0.25f, 1e-5f);
}

// --- Starts on a beat ---

TEST_F(PlaylistControllerTest, StartOnBeatWaitsForTheMarkOfTheSoundingSong) {
  // Expected marks follow from the tempo: at 120 bpm a beat is 0.5 s and a downbeat 2 s, at 60 bpm
  // a downbeat is 4 s. From 5 s the next downbeat is thus 8 s, and a start asked for exactly on
  // the beat at 1 s goes to 1.5 s, not at once.
  struct Case {
    const char* what;
    float bpm;
    float into;  // seconds into the sounding song when the start is asked for
    PlaylistStart when;
    float startsAt;  // seconds into the sounding song when the new one begins
  };
  const Case cases[] = {
      {"next beat", 120, 0.3f, PlaylistStart::NextBeat, 0.5f},
      {"next beat from a beat", 120, 1.0f, PlaylistStart::NextBeat, 1.5f},
      {"next downbeat", 120, 0.3f, PlaylistStart::NextDownbeat, 2.0f},
      {"next downbeat later in the song", 60, 5.0f, PlaylistStart::NextDownbeat, 8.0f},
      {"no tempo starts at once", 0, 0.3f, PlaylistStart::NextDownbeat, 0.3f},
      {"now", 120, 0.3f, PlaylistStart::Now, 0.3f},
  };
  PlaylistController::SetGaplessPlaylists(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddList("old", {{"old", 60, c.bpm}});
    AddList("new", {{"new", 60}});
    pc->StartPlaylist("old");
    pc->Advance(c.into);
    Take();
    pc->StartPlaylist("new", c.when);
    // Zero means the start does not wait, as for Now or for a song without a tempo.
    const float wait = c.startsAt - c.into;
    if (wait > 0.0f) {
      EXPECT_TRUE(pc->IsStartPending());
      // Stops 0.01 s short of the mark, where the old song must still be current. The next step of
      // 0.02 s passes the mark by 0.01 s, which must show up as the new song's position.
      pc->Advance(wait - 0.01f);
      EXPECT_EQ(pc->CurrentSongName(), "old");
      pc->Advance(0.02f);
      // The old song was cut off and did not play out, so no ended notification comes with the
      // change.
      EXPECT_THAT(Take(), ElementsAre("changed new"));
      EXPECT_NEAR(pc->CurrentSongTime(), 0.01f, 1e-4f);
    } else {
      EXPECT_FALSE(pc->IsStartPending());
      pc->Advance(0.0f);
      EXPECT_THAT(Take(), ElementsAre("changed new"));
    }
    EXPECT_EQ(pc->CurrentSongName(), "new");
    pc->StopPlaylist();
  }
}

// Without a sounding song there is no beat to wait for, so a start on a downbeat must not stay
// pending.
TEST_F(PlaylistControllerTest, StartOnBeatWithNothingSoundingStartsAtOnce) {
  AddList("new", {{"new", 60}});
  pc->StartPlaylist("new", PlaylistStart::NextDownbeat);
  EXPECT_FALSE(pc->IsStartPending());
  EXPECT_EQ(pc->CurrentSongName(), "new");
}

TEST_F(PlaylistControllerTest, PlaylistChangedWhileAStartWaitsFollowsTheStartedSong) {
  // An intro asked for on the next downbeat with the main playlist queued behind it.
  PlaylistController::SetGaplessPlaylists(true);
  AddList("old", {{"old", 60, 120}});
  AddList("intro", {{"intro", 3}});
  AddList("main", {{"m1", 30}, {"m2", 30}});
  pc->StartPlaylist("old");
  // At 0.5 s into a song of 120 bpm the next downbeat is 1.5 s away.
  pc->Advance(0.5f);
  pc->StartPlaylist("intro", PlaylistStart::NextDownbeat);
  // The change must neither cancel the waiting start nor replace it: it only settles which
  // playlist carries on after the intro.
  pc->ChangePlaylist("main", false);
  EXPECT_TRUE(pc->IsStartPending());
  Take();
  pc->Advance(1.5f);  // the downbeat at 2 s
  EXPECT_THAT(Take(), ElementsAre("changed intro"));
  // The intro is 3 s long, so it ends here and main takes over from its first song.
  pc->Advance(3.0f);
  EXPECT_THAT(Take(), ElementsAre("ended intro", "changed m1"));
}

TEST_F(PlaylistControllerTest, StartStillWaitingWhenTheSongEndsBeginsAtThatBoundary) {
  PlaylistController::SetGaplessPlaylists(true);
  AddList("old", {{"old", 1.5f, 30}});  // a downbeat every 8 s: never within the song
  AddList("new", {{"new", 10}});
  pc->StartPlaylist("old");
  pc->Advance(0.0f);
  Take();
  // The mark would fall at 8 s but the song lasts only 1.5 s, so the waiting start is used at the
  // song's end, in place of the next song of the old playlist.
  pc->StartPlaylist("new", PlaylistStart::NextDownbeat);
  pc->Advance(1.5f);
  EXPECT_THAT(Take(), ElementsAre("ended old", "changed new"));
  EXPECT_FALSE(pc->IsStartPending());
}

// --- Playlist changes, triggers and transitions ---

TEST_F(PlaylistControllerTest, ChangeWithoutFirstClipKeepsTheSongAndContinuesInTheNewPlaylist) {
  // Gapless mode puts the boundaries at whole multiples of 4 s; the position of 1 s plus the later
  // 3 s then lands exactly on the end of a.
  PlaylistController::SetGaplessPlaylists(true);
  AddList("main", {{"a", 4}, {"b", 4}});
  AddList("action", {{"x", 4}, {"y", 4}});
  pc->StartPlaylist("main");
  pc->Advance(1.0f);
  pc->ChangePlaylist("action", false);
  // The playlist has changed while the song has not, so for now the current song does not belong
  // to the current playlist.
  EXPECT_EQ(pc->CurrentPlaylistName(), "action");
  EXPECT_EQ(pc->CurrentSongName(), "a");
  EXPECT_FLOAT_EQ(pc->CurrentSongTime(), 1.0f);
  pc->Advance(3.0f);
  EXPECT_EQ(pc->CurrentSongName(), "x");
  EXPECT_EQ(pc->CurrentSongIndex(), 0);
  pc->Advance(4.0f);
  EXPECT_EQ(pc->CurrentSongName(), "y");

  // With the flag set the change does not wait for a boundary: the first song of the new playlist
  // starts at once from zero.
  pc->ChangePlaylist("main", true);
  EXPECT_EQ(pc->CurrentSongName(), "a");
  EXPECT_FLOAT_EQ(pc->CurrentSongTime(), 0.0f);
}

// A synchronised trigger starts the new clip at the old clip's position, wrapped by the new
// length: 7 s into a clip of 3 s gives 7 - 6 = 1 s. The positions stay below 9 s, where the
// default cross-fade would already move a 10 s song on.
TEST_F(PlaylistControllerTest, SynchronisedTriggerTakesOverAtThePreviousPosition) {
  struct Case {
    const char* what;
    SongTransition transition;
    float previousAt;
    float actionLength;
    float startsAt;
  };
  const Case cases[] = {
      {"synchronised", SongTransition::SynchronizeClips, 2.5f, 10, 2.5f},
      {"synchronised, wrapped to a shorter clip", SongTransition::SynchronizeClips, 7.0f, 3, 1.0f},
      {"from the beginning", SongTransition::NewClipFromBeginning, 2.5f, 10, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddList("main", {{"a", 10}, {"b", 10}});
    AddList("action", {{"x", c.actionLength}, {"y", c.actionLength}});
    pc->StartPlaylist("main");
    pc->TriggerPlaylistClip(1);
    pc->Advance(c.previousAt);
    pc->ChangePlaylist("action", false);
    // Has to come after the playlist change, because the transition is kept per playlist and is
    // set on the current one.
    pc->SetSongTransition(c.transition);
    ASSERT_TRUE(pc->TriggerPlaylistClip(1));
    EXPECT_EQ(pc->CurrentSongName(), "y");
    EXPECT_NEAR(pc->CurrentSongTime(), c.startsAt, 1e-4f);
    pc->SetSongTransition(SongTransition::NewClipFromBeginning);
    pc->StopPlaylist();
  }
}

// Setting the transition while action is current must not leak into main, and must still be there
// in action after leaving it.
TEST_F(PlaylistControllerTest, SongTransitionBelongsToEachPlaylist) {
  AddList("main", {{"a", 10}});
  AddList("action", {{"x", 10}});
  pc->StartPlaylist("action");
  pc->SetSongTransition(SongTransition::SynchronizeClips);
  pc->ChangePlaylist("main", false);
  EXPECT_EQ(pc->songTransition(), SongTransition::NewClipFromBeginning);
  EXPECT_EQ(pc->FindPlaylist("action")->songTransitionType, SongTransition::SynchronizeClips);
}

// --- Cross-fades ---

TEST_F(PlaylistControllerTest, CrossFadesFollowTheGlobalSettings) {
  // The cross-fade settings are shared by all controllers and stay set from one case to the next,
  // so each case sets both.
  struct Case {
    const char* what;
    float crossFade;
    bool gapless;
    bool fades;
  };
  const Case cases[] = {
      {"a cross-fade time", 1.0f, false, true},
      {"gapless playlists", 1.0f, true, false},
      {"no cross-fade time", 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaylistController::SetCrossFadeTime(c.crossFade);
    PlaylistController::SetGaplessPlaylists(c.gapless);
    AddList("main", {{"a", 10}, {"b", 10}});
    pc->StartPlaylist("main");
    pc->Advance(2.0f);
    // The first song has nothing before it to fade from.
    EXPECT_FALSE(pc->IsCrossfading());
    pc->TriggerPlaylistClip("b");
    EXPECT_EQ(pc->IsCrossfading(), c.fades);
    // 0.9 s is still inside a fade of 1 s, and the further 0.2 s brings the total to 1.1 s, past
    // its end.
    pc->Advance(0.9f);
    EXPECT_EQ(pc->IsCrossfading(), c.fades);
    pc->Advance(0.2f);
    EXPECT_FALSE(pc->IsCrossfading());
    pc->StopPlaylist();
  }
}

TEST_F(PlaylistControllerTest, SongThatPlaysOutStartsTheNextACrossFadeBeforeItsEnd) {
  PlaylistController::SetCrossFadeTime(2.0f);
  AddList("main", {{"a", 10}, {"b", 10}});
  pc->StartPlaylist("main");
  // With a fade of 2 s, a song of 10 s hands over at 8 s: at 7.9 s a is still current, at 8.1 s it
  // is b with the fade running.
  pc->Advance(7.9f);
  EXPECT_EQ(pc->CurrentSongName(), "a");
  pc->Advance(0.2f);
  EXPECT_EQ(pc->CurrentSongName(), "b");
  EXPECT_TRUE(pc->IsCrossfading());
  pc->Advance(2.0f);
  EXPECT_FALSE(pc->IsCrossfading());
}

// --- Shuffle ---

TEST_F(PlaylistControllerTest, SeededShuffleRepeatsAndPlaysEverySongOncePerRound) {
  PlaylistController::SetGaplessPlaylists(true);
  // Plays a number of songs from a freshly seeded shuffle and returns their indices. The seed is
  // set before the start, since the first song already comes from the shuffled order.
  auto playOrder = [this](uint32_t seed, int count) {
    pc->StopPlaylist();
    pc->SetShuffleSeed(seed);
    pc->SetShuffle(true);
    pc->StartPlaylist("main");
    std::vector<int> order{pc->CurrentSongIndex()};
    for (int i = 1; i < count; ++i) {
      pc->EndCurrentSongNow();
      order.push_back(pc->CurrentSongIndex());
    }
    return order;
  };
  AddList("main", {{"a", 5}, {"b", 5}, {"c", 5}, {"d", 5}, {"e", 5}});
  // 15 songs from a playlist of five make three full rounds.
  const std::vector<int> first = playOrder(7, 15);
  EXPECT_EQ(playOrder(7, 15), first);
  for (int round = 0; round < 3; ++round) {
    // Each slice of five has to hold five different songs, so a round repeats nothing and leaves
    // nothing out.
    std::set<int> heard(first.begin() + round * 5, first.begin() + round * 5 + 5);
    EXPECT_EQ(heard.size(), 5u) << "round " << round;
  }
  // This runs across the seams too, where a newly shuffled round could otherwise open with the
  // song that closed the last one.
  for (size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]) << "at " << i;

  std::vector<std::vector<int>> others;
  for (uint32_t seed = 1; seed <= 4; ++seed) others.push_back(playOrder(seed, 5));
  // Two seeds may agree by chance, as five songs have only 120 orders, so the check fails only if
  // all four seeds give the same order.
  EXPECT_TRUE(others[0] != others[1] || others[1] != others[2] || others[2] != others[3]);
}

TEST_F(PlaylistControllerTest, ShuffleWithoutLoopStopsAfterEverySongOnce) {
  PlaylistController::SetGaplessPlaylists(true);
  AddList("main", {{"a", 5}, {"b", 5}, {"c", 5}});
  pc->SetShuffle(true);
  pc->SetLoopPlaylist(false);
  pc->StartPlaylist("main");
  std::set<int> heard{pc->CurrentSongIndex()};
  pc->EndCurrentSongNow();
  heard.insert(pc->CurrentSongIndex());
  pc->EndCurrentSongNow();
  heard.insert(pc->CurrentSongIndex());
  EXPECT_EQ(heard, (std::set<int>{0, 1, 2}));
  // All three songs have been heard and looping is off, so this fourth end finds nothing to go on
  // with.
  pc->EndCurrentSongNow();
  EXPECT_FALSE(pc->HasCurrentSong());
}

// --- Volume ---

TEST_F(PlaylistControllerTest, FadeMovesTheVolumeOverUnscaledTimeEvenWhilePaused) {
  AddList("main", {{"a", 60}});
  pc->StartPlaylist("main");
  pc->PausePlaylist();
  pc->FadeToVolume(0.0f, 1.0f);
  // A quarter of the fade from 1 to 0 has passed, hence 0.75, even though the playlist is paused.
  pc->Advance(0.25f);
  EXPECT_NEAR(pc->PlaylistVolume(), 0.75f, 1e-5f);
  // The step goes well beyond the end of the fade; the volume must stop at the target.
  pc->Advance(1.0f);
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.0f);
  EXPECT_FALSE(pc->IsFading());

  // A fade that takes no time sets the volume within the call, without an update.
  pc->FadeToVolume(0.6f, 0.0f);
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.6f);
  pc->FadeToVolume(1.0f, 2.0f);
  pc->SetPlaylistVolume(0.2f);  // a set ends the fade
  // Long enough for the 2 s fade to have reached 1 if the set had not ended it.
  pc->Advance(3.0f);
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.2f);

  PlaylistController::SetPlaylistMasterVolume(0.5f);
  // The playlist volume of 0.2 times the master volume of 0.5.
  EXPECT_FLOAT_EQ(pc->EffectiveVolume(), 0.1f);
}

// NaN leaves the volume as it was, while a number out of range is limited to 0 or 1. A fade whose
// time is NaN goes to its limited target at once, and a negative cross-fade time is refused, so
// the default of 1 s stays.
TEST_F(PlaylistControllerTest, BadVolumesAndTimesAreRefusedOrLimited) {
  pc->SetPlaylistVolume(0.4f);
  pc->SetPlaylistVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.4f);
  pc->SetPlaylistVolume(3.0f);
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 1.0f);
  pc->FadeToVolume(-1.0f, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(pc->PlaylistVolume(), 0.0f);
  PlaylistController::SetCrossFadeTime(-1.0f);
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 1.0f);
  EXPECT_TRUE(LoggedError("cross-fade"));
  EXPECT_TRUE(LoggedError("NaN"));
}

// --- Bad requests and the globals ---

TEST_F(PlaylistControllerTest, UnknownPlaylistOrSongIsAWarningAndChangesNothing) {
  AddList("main", {{"a", 10}, {"b", 10}});
  pc->StartPlaylist("main");
  pc->Advance(1.0f);
  Take();
  EXPECT_FALSE(pc->StartPlaylist("missing"));
  EXPECT_FALSE(pc->ChangePlaylist("missing", true));
  EXPECT_FALSE(pc->ChangePlaylist("", false));
  EXPECT_FALSE(pc->TriggerPlaylistClip("missing"));
  // Index 2 is the first one past the two songs, and -1 lies just before them.
  EXPECT_FALSE(pc->TriggerPlaylistClip(2));
  EXPECT_FALSE(pc->TriggerPlaylistClip(-1));
  EXPECT_EQ(pc->CurrentPlaylistName(), "main");
  EXPECT_EQ(pc->CurrentSongName(), "a");
  EXPECT_FLOAT_EQ(pc->CurrentSongTime(), 1.0f);
  // Any announcement made by mistake would still be waiting, so an update is needed before the
  // list can be called empty.
  pc->Advance(0.0f);
  EXPECT_THAT(Take(), IsEmpty());
  // One warning for each of the six refused requests.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 6u);
}

TEST_F(PlaylistControllerTest, StopEndsTheSongAndAnyWaitingStartSilently) {
  AddList("main", {{"a", 10, 120}});
  AddList("next", {{"n", 10}});
  pc->StartPlaylist("main");
  pc->Advance(0.1f);
  Take();
  pc->StartPlaylist("next", PlaylistStart::NextBeat);
  pc->StopPlaylist();
  // The waiting start was due at 0.5 s; this step goes far past it to show that it was dropped.
  pc->Advance(5.0f);
  EXPECT_FALSE(pc->HasCurrentSong());
  EXPECT_FALSE(pc->IsStartPending());
  EXPECT_THAT(Take(), IsEmpty());
  // Asking for the start had already made next the current playlist, and stopping does not undo
  // that.
  EXPECT_EQ(pc->CurrentPlaylistName(), "next");
}

TEST_F(PlaylistControllerTest, GlobalsReturnToTheirDefaultsWithTheWorld) {
  PlaylistController::SetCrossFadeTime(3.0f);
  PlaylistController::SetGaplessPlaylists(true);
  PlaylistController::SetPlaylistMasterVolume(0.25f);
  // Gapless mode overrides the cross-fade time: 3 s is set, but none is in effect.
  EXPECT_FLOAT_EQ(PlaylistController::EffectiveCrossFadeTime(), 0.0f);
  engine::World::Reset();
  EXPECT_FLOAT_EQ(PlaylistController::CrossFadeTime(), 1.0f);
  EXPECT_FALSE(PlaylistController::GaplessPlaylists());
  EXPECT_FLOAT_EQ(PlaylistController::PlaylistMasterVolume(), 1.0f);
}

// --- Authored ---

class AuthoredPlaylistTest : public engine::SceneTestFixture {};

// Loads a controller from scene data and expects it to be playing without any call to start. The
// first song has no name of its own and takes that of its clip, and the transition written as 1
// has to arrive as SynchronizeClips.
TEST_F(AuthoredPlaylistTest, PlaylistsOfAuthoredClipsPlayFromTheStartPlaylist) {
  AddAsset("song_intro", "type: AudioClip\nfields: {length: 2}\n");
  AddAsset("song_loop", "type: AudioClip\nfields: {length: 30}\n");
  AddScene("music", R"(
objects:
  - id: 1
    name: Music
    components:
      - type: PlaylistController
        fields:
          startPlaylistName: meadow
          isShuffle: false
          playlists:
            - playlistName: meadow
              songTransitionType: 1
              songs:
                - {clip: {asset: song_intro}, bpm: 90}
                - {songName: loop, clip: {asset: song_loop}}
)");
  engine::Scene* scene = Load("music");
  ASSERT_NE(scene, nullptr);
  auto* pc = Find(scene, "Music")->GetComponent<PlaylistController>();
  ASSERT_NE(pc, nullptr);
  ASSERT_EQ(pc->playlists.size(), 1u);
  EXPECT_EQ(pc->CurrentSongName(), "song_intro");
  EXPECT_EQ(pc->songTransition(), SongTransition::SynchronizeClips);
  EXPECT_FLOAT_EQ(pc->FindPlaylist("meadow")->songs[0].bpm, 90.0f);
  EXPECT_FLOAT_EQ(pc->FindPlaylist("meadow")->songs[1].Length(), 30.0f);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace platform::audio_middleware
