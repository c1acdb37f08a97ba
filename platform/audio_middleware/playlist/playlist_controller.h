#pragma once
// PlaylistController: the audio middleware's music player. Nothing is heard here; the
// controller keeps the state a music player has and moves it over time:
//  - Playlists are found by name among the controller's own (authored, or added by code).
//    A playlist is a list of songs, each an AudioClip (its length is how long it plays) with a
//    tempo in beats per minute.
//  - One song sounds at a time (two while cross-fading). It plays for its clip's length on
//    unscaled time, in the controller's update, and holds while the controller is paused or
//    the listener is paused (AudioListener::SetPause). A song without a clip or with a clip
//    of length 0 ends at the next update.
//  - When a song ends the controller goes on to the next one of its current playlist: in
//    order, or shuffled (seeded: the same seed gives the same order; a shuffled playlist
//    plays every song once before it repeats one), wrapping round when the playlist loops.
//    Without auto-advance, at the end of a playlist that does not loop, or after "stop after
//    the current song", the controller stops there.
//  - The current playlist and the song that sounds are separate: changing the playlist
//    without playing its first clip leaves the song playing, and the song after it comes from
//    the new playlist (its first, or a shuffled pick).
//  - Cross-fade: a song that starts while another still sounds fades over the middleware's
//    cross-fade time (0 when gapless playlists are on); a song that plays out starts the next
//    that long before its end. IsCrossfading() is true while a fade runs.
//  - A new song starts at its beginning, or, when the current playlist's song transition is
//    SynchronizeClips, at the position the song before it had reached (wrapped to its
//    length).
//  - A start on the next beat or downbeat (a bar of four beats) waits for that mark of the
//    sounding song, counted from its beginning at its tempo; with nothing sounding, or a song
//    without a tempo, it starts at once. Until then the sounding song plays on.
//
// Notifications (a song's name: its songName, else its clip's name):
//  - at a boundary (a song plays out, or EndCurrentSongNow): SongEnded (the old song), then
//    the next song is taken from the playlist as the SongEnded listeners left it, then
//    SongChanged (the new song). When nothing follows, SongEnded alone.
//  - a song started by a call (StartPlaylist, ChangePlaylist with its first clip,
//    TriggerPlaylistClip) raises SongChanged only. Listeners never hear it inside the call: a
//    call's notification is raised at the controller's next update (or EndCurrentSongNow), so
//    a listener can call back into the controller, or into its own owner, safely. A start
//    that waited for its beat raises SongChanged as it begins, in the update.
//  - A start waiting for its beat that is still waiting when the sounding song plays out
//    begins at that boundary, in place of the playlist's next song.
//  - StopPlaylist raises nothing.
//  - Any call that starts a song cancels a "stop after the current song" and a start waiting
//    for its beat.
//
// An unknown playlist or song is a warning and changes nothing.
//
// The middleware's global music settings (the cross-fade time, the gapless switch, the
// playlist master volume) are statics of this class; the World's reset restores them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/random.h"
#include "engine/object/behaviour.h"

namespace engine {
class AudioClip;
}

namespace platform::audio_middleware {

// How the next song of a playlist begins.
enum class SongTransition {
  NewClipFromBeginning = 0,
  // At the position the previous song had reached.
  SynchronizeClips = 1,
};

// When StartPlaylist begins its first song.
enum class PlaylistStart { Now = 0, NextBeat = 1, NextDownbeat = 2 };

struct PlaylistSong {
  AERIE_STRUCT(PlaylistSong)
  static void Describe(engine::TypeBuilder<PlaylistSong>& t);

  // The name the notifications and TriggerPlaylistClip use; empty: the clip's name.
  std::string songName;
  engine::Ref<engine::AudioClip> clip;
  // Beats per minute, for starts on a beat or downbeat; 0 or less: no beat.
  float bpm = 120.0f;

  std::string Name() const;
  // The clip's length, 0 without a clip.
  float Length() const;
};

struct Playlist {
  AERIE_STRUCT(Playlist)
  static void Describe(engine::TypeBuilder<Playlist>& t);

  std::string playlistName;
  std::vector<PlaylistSong> songs;
  SongTransition songTransitionType = SongTransition::NewClipFromBeginning;
};

class PlaylistController final : public engine::Behaviour {
  AERIE_COMPONENT(PlaylistController, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<PlaylistController>& t);

  PlaylistController();
  ~PlaylistController() override;

  // --- The middleware's global music settings ---
  // Seconds a song change fades over (0 and above; a negative or NaN value is refused with an
  // error). 1 after the World's reset.
  static float CrossFadeTime();
  static void SetCrossFadeTime(float seconds);
  // Songs follow each other with no fade whatever the cross-fade time. Off after the reset.
  static bool GaplessPlaylists();
  static void SetGaplessPlaylists(bool value);
  // Scales every controller's playlist volume, 0 to 1 (limited; NaN refused). 1 after reset.
  static float PlaylistMasterVolume();
  static void SetPlaylistMasterVolume(float value);
  // The cross-fade a song change uses now: 0 when gapless, else CrossFadeTime().
  static float EffectiveCrossFadeTime();
  // The defaults above (the World's reset does this).
  static void ResetGlobals();

  // --- Playlists ---
  // Adds a playlist, or replaces the one of the same name; an empty name is refused.
  void AddPlaylist(Playlist playlist);
  const Playlist* FindPlaylist(std::string_view name) const;
  // The playlist songs come from next; null before any start or change.
  const Playlist* CurrentPlaylist() const;
  std::string_view CurrentPlaylistName() const;

  // --- Playing ---
  // Makes `name` the current playlist and plays its first song (a shuffled pick when
  // shuffling) now or on the next beat or downbeat; clears a pending stop after the song.
  // False (a warning) for an unknown playlist; an empty playlist becomes current and plays
  // nothing.
  bool StartPlaylist(std::string_view name, PlaylistStart when = PlaylistStart::Now);
  // Makes `name` the current playlist; with `playFirstClip` its first song replaces the one
  // sounding at once, without it the sounding song plays on, a start waiting for its beat
  // stays pending, and the next song comes from `name`. False (a warning) for an unknown
  // playlist.
  bool ChangePlaylist(std::string_view name, bool playFirstClip = true);
  // Plays the song of that name, or at that index, of the current playlist at once (as the
  // playlist's song transition says). False (a warning) when there is none.
  bool TriggerPlaylistClip(std::string_view songName);
  bool TriggerPlaylistClip(int songIndex);
  // Ends the sounding songs and any start waiting on a beat at once; the playlist stays.
  void StopPlaylist();
  // The sounding song plays out; then the controller stops (SongEnded only).
  void StopPlaylistAfterCurrentSong();
  bool IsStoppingAfterCurrentSong() const { return stopAfterSong_; }
  void PausePlaylist();
  void UnpausePlaylist();
  bool IsPaused() const { return paused_; }
  // A song is current (paused or not).
  bool HasCurrentSong() const { return song_.active; }
  // A song is current and the controller is not paused.
  bool IsPlaying() const { return song_.active && !paused_; }
  // A start waiting for its beat or downbeat.
  bool IsStartPending() const { return pending_.active; }

  // The song that sounds (or the last to start while a fade runs): its index in the playlist
  // it came from, -1 when none; its name ("" when none); seconds into it.
  int CurrentSongIndex() const { return song_.active ? song_.index : -1; }
  std::string CurrentSongName() const;
  float CurrentSongTime() const { return song_.active ? song_.time : 0.0f; }
  // The playlist the sounding song came from ("" when none).
  std::string_view CurrentSongPlaylistName() const;
  bool IsCrossfading() const { return crossfadeRemaining_ > 0.0f; }

  // The current playlist's song transition (NewClipFromBeginning without a playlist).
  SongTransition songTransition() const;
  // Sets the current playlist's song transition; nothing without a current playlist.
  void SetSongTransition(SongTransition transition);

  // --- Volume ---
  // The controller's own volume, 0 to 1 (limited; NaN refused). Setting it ends a fade.
  float PlaylistVolume() const { return playlistVolume_; }
  void SetPlaylistVolume(float value);
  // Moves the playlist volume to `target` over `seconds` of unscaled time (at once for 0 or
  // less); not held by pause.
  void FadeToVolume(float target, float seconds);
  bool IsFading() const { return fadeRemaining_ > 0.0f; }
  // The volume heard: the playlist volume times the master volume.
  float EffectiveVolume() const;

  // --- Flags ---
  bool isShuffle() const { return isShuffle_; }
  void SetShuffle(bool value) { isShuffle_ = value; }
  bool loopPlaylist() const { return loopPlaylist_; }
  void SetLoopPlaylist(bool value) { loopPlaylist_ = value; }
  bool isAutoAdvance() const { return isAutoAdvance_; }
  void SetAutoAdvance(bool value) { isAutoAdvance_ = value; }
  // Starts the shuffle's sequence again from `seed`.
  void SetShuffleSeed(uint32_t seed);

  // --- Notifications ---
  engine::CallbackList<const std::string&> SongEnded;
  engine::CallbackList<const std::string&> SongChanged;

  // Ends the sounding song now, as if it had played out (a test's way to reach a boundary).
  // Any notifications of earlier calls are raised first. Nothing without a song.
  void EndCurrentSongNow();
  // Moves the controller on by `unscaledDelta` seconds; its update does this each frame.
  void Advance(float unscaledDelta);

  // Authored: the playlists; a playlist to start when the controller starts (none: empty).
  std::vector<Playlist> playlists;
  std::string startPlaylistName;
  uint32_t shuffleSeed = 1;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Song {
    bool active = false;
    std::string playlist;
    int index = -1;
    float time = 0.0f;
    float length = 0.0f;
    float bpm = 0.0f;
    std::string name;
  };
  struct Pending {
    bool active = false;
    std::string playlist;
    int index = -1;
    // Seconds into the sounding song at which the start begins.
    float at = 0.0f;
  };

  Playlist* FindPlaylistMutable(std::string_view name);
  int FirstIndex(const Playlist& list);
  int NextIndex(const Playlist& list, const Song& ended);
  void BeginSong(const Playlist& list, int index, bool fromCall);
  void BeginPending();
  void Silence();
  void Boundary();
  void FlushNotifications();
  void ResetShuffle(const Playlist& list);

  float playlistVolume_ = 1.0f;
  float fadeFrom_ = 1.0f;
  float fadeTarget_ = 1.0f;
  float fadeTotal_ = 0.0f;
  float fadeRemaining_ = 0.0f;
  bool isShuffle_ = false;
  bool loopPlaylist_ = true;
  bool isAutoAdvance_ = true;
  bool paused_ = false;
  bool stopAfterSong_ = false;
  float crossfadeRemaining_ = 0.0f;
  std::string currentPlaylist_;
  Song song_;
  // The song that has just played out, while its boundary runs (the song before the next).
  Song endedSong_;
  bool inBoundary_ = false;
  Pending pending_;
  // Counts song starts and stops, so that a boundary sees when a listener took over.
  uint64_t generation_ = 0;
  // Shuffle: the indices still to play in this round of the playlist named shuffleList_.
  engine::RandomGenerator random_;
  std::string shuffleList_;
  std::vector<int> shuffleLeft_;
  // Song-changed names of songs started by calls, raised at the next update.
  std::vector<std::string> queuedChanges_;
};

}  // namespace platform::audio_middleware
