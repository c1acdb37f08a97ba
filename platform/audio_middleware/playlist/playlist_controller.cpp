/*
 * Plays music as a small state machine: song_ is what sounds, pending_ is a start waiting for its
 * beat, and currentPlaylist_ names where later songs come from. Advance moves song time on and
 * passes control to Boundary when a song plays out, or to BeginPending when a beat mark is
 * reached; both lead to BeginSong, the one place that fills song_. Public calls reach BeginSong
 * too, but queue their SongChanged for FlushNotifications. Listeners may call back in while a
 * boundary runs, so generation_ counts starts and stops to show that they did. Playlist settings
 * shared by all controllers live in one Globals value.
 */
#include "platform/audio_middleware/playlist/playlist_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"

namespace platform::audio_middleware {

namespace {

constexpr float kDefaultCrossFadeTime = 1.0f;

struct Globals {
  float crossFadeTime = kDefaultCrossFadeTime;
  bool gapless = false;
  float masterVolume = 1.0f;
};

// Built on first use, so it does not depend on the order in which static initialisers of different
// files run.
Globals& G() {
  static Globals g;
  return g;
}

// Registers the hook during static initialisation; the comma expression turns the call into a
// value that can initialise a constant.
const bool kResetHook = (engine::World::AddResetHook(&PlaylistController::ResetGlobals), true);

// A volume setting: NaN refused (false), otherwise limited to 0..1.
bool CleanVolume(float& value, const char* what, const engine::Object* context) {
  if (std::isnan(value)) {
    engine::Debug::LogError(fmt::format("{}: a volume of NaN is refused", what), context);
    return false;
  }
  // Infinities pass the NaN check and end here as 0 or 1. NaN has to be caught earlier because
  // clamp would hand it back unchanged.
  value = std::clamp(value, 0.0f, 1.0f);
  return true;
}

}  // namespace

void PlaylistSong::Describe(engine::TypeBuilder<PlaylistSong>& t) {
  t.Field("songName", &PlaylistSong::songName);
  t.Field("clip", &PlaylistSong::clip);
  t.Field("bpm", &PlaylistSong::bpm);
}

std::string PlaylistSong::Name() const {
  if (!songName.empty()) return songName;
  const engine::AudioClip* c = clip.Get();
  return c != nullptr ? c->name() : std::string();
}

float PlaylistSong::Length() const {
  const engine::AudioClip* c = clip.Get();
  return c != nullptr ? c->length() : 0.0f;
}

void Playlist::Describe(engine::TypeBuilder<Playlist>& t) {
  t.Field("playlistName", &Playlist::playlistName);
  t.Field("songs", &Playlist::songs);
  t.Field("songTransitionType", &Playlist::songTransitionType);
}

void PlaylistController::Describe(engine::TypeBuilder<PlaylistController>& t) {
  t.Field("playlists", &PlaylistController::playlists);
  t.Field("startPlaylistName", &PlaylistController::startPlaylistName);
  t.Field("shuffleSeed", &PlaylistController::shuffleSeed);
  // Content writes this field without going through SetPlaylistVolume, so Awake checks its range.
  t.Field("playlistVolume", &PlaylistController::playlistVolume_);
  t.Field("isShuffle", &PlaylistController::isShuffle_);
  t.Field("loopPlaylist", &PlaylistController::loopPlaylist_);
  t.Field("isAutoAdvance", &PlaylistController::isAutoAdvance_);
}

PlaylistController::PlaylistController() = default;
PlaylistController::~PlaylistController() = default;

// --- Globals ---

float PlaylistController::CrossFadeTime() { return G().crossFadeTime; }

void PlaylistController::SetCrossFadeTime(float seconds) {
  if (std::isnan(seconds) || seconds < 0.0f) {
    engine::Debug::LogError(fmt::format("Playlist cross-fade time {} refused: it must be 0 or more", seconds));
    return;
  }
  G().crossFadeTime = seconds;
}

bool PlaylistController::GaplessPlaylists() { return G().gapless; }
void PlaylistController::SetGaplessPlaylists(bool value) { G().gapless = value; }

float PlaylistController::PlaylistMasterVolume() { return G().masterVolume; }

void PlaylistController::SetPlaylistMasterVolume(float value) {
  if (CleanVolume(value, "Playlist master volume", nullptr)) G().masterVolume = value;
}

float PlaylistController::EffectiveCrossFadeTime() { return G().gapless ? 0.0f : G().crossFadeTime; }

void PlaylistController::ResetGlobals() { G() = Globals(); }

// --- Playlists ---

void PlaylistController::AddPlaylist(Playlist playlist) {
  if (playlist.playlistName.empty()) {
    engine::Debug::LogError("A playlist without a name is refused", this);
    return;
  }
  // Replacing a playlist does not disturb a song already sounding from it: song_ holds its own
  // copy of the name, length and tempo. Only the next lookup sees the new list.
  if (Playlist* existing = FindPlaylistMutable(playlist.playlistName)) {
    *existing = std::move(playlist);
    return;
  }
  playlists.push_back(std::move(playlist));
}

Playlist* PlaylistController::FindPlaylistMutable(std::string_view name) {
  for (Playlist& p : playlists) {
    if (p.playlistName == name) return &p;
  }
  return nullptr;
}

const Playlist* PlaylistController::FindPlaylist(std::string_view name) const {
  for (const Playlist& p : playlists) {
    if (p.playlistName == name) return &p;
  }
  return nullptr;
}

// The current playlist is kept by name and looked up on each call, because adding a playlist can
// move the vector's elements and leave an earlier pointer dangling.
const Playlist* PlaylistController::CurrentPlaylist() const {
  return currentPlaylist_.empty() ? nullptr : FindPlaylist(currentPlaylist_);
}

std::string_view PlaylistController::CurrentPlaylistName() const { return currentPlaylist_; }

std::string_view PlaylistController::CurrentSongPlaylistName() const {
  return song_.active ? std::string_view(song_.playlist) : std::string_view();
}

std::string PlaylistController::CurrentSongName() const { return song_.active ? song_.name : std::string(); }

// --- Shuffle ---

void PlaylistController::SetShuffleSeed(uint32_t seed) {
  shuffleSeed = seed;
  random_.InitState(seed);
  // With no round left, the next shuffled pick has to build a fresh one, so it depends on the new
  // seed and not on what was already played.
  shuffleList_.clear();
  shuffleLeft_.clear();
}

void PlaylistController::ResetShuffle(const Playlist& list) {
  shuffleList_ = list.playlistName;
  shuffleLeft_.clear();
  for (int i = 0; i < static_cast<int>(list.songs.size()); ++i) shuffleLeft_.push_back(i);
}

// Returns -1 for an empty list. When shuffling, this always opens a new round, but the picked
// index stays in shuffleLeft_ until BeginSong removes it.
int PlaylistController::FirstIndex(const Playlist& list) {
  if (list.songs.empty()) return -1;
  if (!isShuffle_) return 0;
  ResetShuffle(list);
  return shuffleLeft_[static_cast<size_t>(random_.Range(0, static_cast<int>(shuffleLeft_.size())))];
}

// Returns the index to play after `ended`, or -1 to stop. In order with three songs, index 1 leads
// to 2, and index 2 leads to 0 when looping or -1 when not. A song that came from another playlist
// gives no position to continue from, so the list starts afresh.
int PlaylistController::NextIndex(const Playlist& list, const Song& ended) {
  const int count = static_cast<int>(list.songs.size());
  if (count == 0) return -1;
  const bool sameList = ended.active && ended.playlist == list.playlistName;
  if (!sameList) return FirstIndex(list);
  if (!isShuffle_) {
    const int next = ended.index + 1;
    if (next < count) return next;
    return loopPlaylist_ ? 0 : -1;
  }
  if (shuffleList_ != list.playlistName) {
    // The round belongs to another playlist: start this one's, without the song just heard.
    ResetShuffle(list);
    std::erase(shuffleLeft_, ended.index);
  }
  if (!shuffleLeft_.empty()) {
    return shuffleLeft_[static_cast<size_t>(random_.Range(0, static_cast<int>(shuffleLeft_.size())))];
  }
  if (!loopPlaylist_) return -1;
  ResetShuffle(list);
  if (count == 1) return 0;
  // A new round never opens with the song that closed the last one (it plays later in it).
  int pick = random_.Range(0, count - 1);
  if (pick >= ended.index) ++pick;
  return pick;
}

// --- Playing ---

void PlaylistController::BeginSong(const Playlist& list, int index, bool fromCall) {
  const PlaylistSong& entry = list.songs[static_cast<size_t>(index)];
  // During a boundary song_ is already cleared, so the song that just ended stands in as the
  // previous one for the position and the fade.
  const Song* prev = song_.active ? &song_ : (inBoundary_ ? &endedSong_ : nullptr);
  Song next;
  next.active = true;
  next.playlist = list.playlistName;
  next.index = index;
  next.length = entry.Length();
  next.bpm = entry.bpm;
  next.name = entry.Name();
  if (prev != nullptr && list.songTransitionType == SongTransition::SynchronizeClips && next.length > 0.0f) {
    // A previous song 50 seconds in and a new one 40 seconds long give a start at 10 seconds. A
    // length of 0 is kept out because fmod by zero gives NaN.
    next.time = std::fmod(prev->time, next.length);
  }
  const float fade = EffectiveCrossFadeTime();
  // A fade needs something left of the previous song to fade out. With a length of 10 and a fade
  // of 1, a song that plays out reaches its boundary at 9, leaving one second.
  crossfadeRemaining_ = (prev != nullptr && fade > 0.0f && prev->length - prev->time > 0.0f) ? fade : 0.0f;
  // Done for every start, so a song triggered directly also counts as played in the current round.
  if (isShuffle_ && shuffleList_ == list.playlistName) std::erase(shuffleLeft_, index);
  song_ = std::move(next);
  ++generation_;
  if (fromCall) {
    stopAfterSong_ = false;
    pending_ = Pending();
    queuedChanges_.push_back(song_.name);
  } else {
    // Copied because a listener may start another song and overwrite song_.name while later
    // listeners still hold the reference.
    const std::string name = song_.name;
    SongChanged.Invoke(name);
  }
}

void PlaylistController::BeginPending() {
  Pending p = std::move(pending_);
  // Moving out of pending_ leaves its active flag set, so it is reset before any listener can run
  // and see a start still waiting.
  pending_ = Pending();
  const Playlist* list = FindPlaylist(p.playlist);
  // The playlist may have been replaced while the start waited.
  if (list == nullptr || p.index < 0 || p.index >= static_cast<int>(list->songs.size())) {
    Silence();
    return;
  }
  BeginSong(*list, p.index, false);
}

void PlaylistController::Silence() {
  song_ = Song();
  crossfadeRemaining_ = 0.0f;
  // Counts as a takeover, so a Boundary whose listener stopped the music does not go on to start
  // the next song.
  ++generation_;
}

bool PlaylistController::StartPlaylist(std::string_view name, PlaylistStart when) {
  const Playlist* list = FindPlaylist(name);
  if (list == nullptr) {
    engine::Debug::LogWarning(fmt::format("Playlist '{}' not found: nothing started", name), this);
    return false;
  }
  currentPlaylist_ = list->playlistName;
  stopAfterSong_ = false;
  pending_ = Pending();
  if (list->songs.empty()) {
    engine::Debug::LogWarning(fmt::format("Playlist '{}' has no songs", name), this);
    Silence();
    return true;
  }
  // The song is chosen at the call even when the start has to wait, and BeginPending checks the
  // index again when its time comes.
  const int index = FirstIndex(*list);
  if (when != PlaylistStart::Now && song_.active && song_.bpm > 0.0f) {
    const float beat = 60.0f / song_.bpm;
    const float unit = when == PlaylistStart::NextDownbeat ? 4.0f * beat : beat;
    pending_.active = true;
    pending_.playlist = list->playlistName;
    pending_.index = index;
    // Picks the next mark strictly after the current position. At 120 beats per minute a beat is
    // 0.5 seconds and a bar 2, so a downbeat start asked for at 3.2 waits until 4, and one asked
    // for at exactly 4 waits until 6.
    pending_.at = (std::floor(song_.time / unit) + 1.0f) * unit;
    return true;
  }
  BeginSong(*list, index, true);
  return true;
}

bool PlaylistController::ChangePlaylist(std::string_view name, bool playFirstClip) {
  const Playlist* list = FindPlaylist(name);
  if (list == nullptr) {
    engine::Debug::LogWarning(fmt::format("Playlist '{}' not found: the playlist stays '{}'", name, currentPlaylist_),
                              this);
    return false;
  }
  currentPlaylist_ = list->playlistName;
  // Returning here leaves a waiting start and a stop after the song as they were; only the source
  // of later songs changes.
  if (!playFirstClip) return true;
  stopAfterSong_ = false;
  pending_ = Pending();
  if (list->songs.empty()) {
    engine::Debug::LogWarning(fmt::format("Playlist '{}' has no songs", name), this);
    Silence();
    return true;
  }
  BeginSong(*list, FirstIndex(*list), true);
  return true;
}

bool PlaylistController::TriggerPlaylistClip(std::string_view songName) {
  const Playlist* list = CurrentPlaylist();
  if (list == nullptr) {
    engine::Debug::LogWarning(fmt::format("No current playlist to play song '{}' from", songName), this);
    return false;
  }
  for (size_t i = 0; i < list->songs.size(); ++i) {
    // The first match wins when several songs share a name; the overload taking an index can reach
    // the others.
    if (list->songs[i].Name() == songName) {
      BeginSong(*list, static_cast<int>(i), true);
      return true;
    }
  }
  engine::Debug::LogWarning(fmt::format("Playlist '{}' has no song '{}'", list->playlistName, songName), this);
  return false;
}

bool PlaylistController::TriggerPlaylistClip(int songIndex) {
  const Playlist* list = CurrentPlaylist();
  if (list == nullptr) {
    engine::Debug::LogWarning(fmt::format("No current playlist to play song {} from", songIndex), this);
    return false;
  }
  if (songIndex < 0 || songIndex >= static_cast<int>(list->songs.size())) {
    engine::Debug::LogWarning(
        fmt::format("Playlist '{}' has no song {} (it has {})", list->playlistName, songIndex, list->songs.size()),
        this);
    return false;
  }
  BeginSong(*list, songIndex, true);
  return true;
}

void PlaylistController::StopPlaylist() {
  stopAfterSong_ = false;
  pending_ = Pending();
  Silence();
}

void PlaylistController::StopPlaylistAfterCurrentSong() {
  if (!song_.active) return;
  // Boundary looks at a waiting start before it looks at the stop flag, so a start left here would
  // play instead of stopping.
  pending_ = Pending();
  stopAfterSong_ = true;
}

void PlaylistController::PausePlaylist() { paused_ = true; }
void PlaylistController::UnpausePlaylist() { paused_ = false; }

SongTransition PlaylistController::songTransition() const {
  const Playlist* list = CurrentPlaylist();
  return list != nullptr ? list->songTransitionType : SongTransition::NewClipFromBeginning;
}

void PlaylistController::SetSongTransition(SongTransition transition) {
  if (Playlist* list = currentPlaylist_.empty() ? nullptr : FindPlaylistMutable(currentPlaylist_)) {
    list->songTransitionType = transition;
  }
}

// --- Volume ---

void PlaylistController::SetPlaylistVolume(float value) {
  if (!CleanVolume(value, "Playlist volume", this)) return;
  playlistVolume_ = value;
  fadeRemaining_ = 0.0f;
}

void PlaylistController::FadeToVolume(float target, float seconds) {
  if (!CleanVolume(target, "Playlist fade target", this)) return;
  // Written as a negated comparison so that NaN also takes the immediate path instead of becoming
  // a fade length.
  if (!(seconds > 0.0f)) {
    playlistVolume_ = target;
    fadeRemaining_ = 0.0f;
    return;
  }
  fadeFrom_ = playlistVolume_;
  fadeTarget_ = target;
  fadeTotal_ = seconds;
  fadeRemaining_ = seconds;
}

float PlaylistController::EffectiveVolume() const { return playlistVolume_ * G().masterVolume; }

// --- Time ---

void PlaylistController::FlushNotifications() {
  if (queuedChanges_.empty()) return;
  // Listeners may start songs (queueing more); those wait for the next update.
  std::vector<std::string> names = std::move(queuedChanges_);
  queuedChanges_.clear();
  for (const std::string& name : names) SongChanged.Invoke(name);
}

// Ends the sounding song and picks what follows, in a fixed order: a listener's own start or stop,
// a waiting start, the stop flag, then the playlist.
void PlaylistController::Boundary() {
  endedSong_ = song_;
  inBoundary_ = true;
  song_ = Song();
  ++generation_;
  // Taken after this method's own increment, so a later difference can only come from a start or
  // stop made by a listener.
  const uint64_t before = generation_;
  struct Guard {
    bool& flag;
    // Clears the flag on every way out, including the early returns; left set, it would make a
    // later start from silence treat endedSong_ as still sounding.
    ~Guard() { flag = false; }
  } guard{inBoundary_};

  SongEnded.Invoke(endedSong_.name);
  if (generation_ != before) return;  // a listener started or stopped a song itself

  if (pending_.active) {
    BeginPending();
    return;
  }
  if (stopAfterSong_) {
    stopAfterSong_ = false;
    crossfadeRemaining_ = 0.0f;
    return;
  }
  // Looked up only after SongEnded, so a listener's change of playlist or flags decides the next
  // song.
  const Playlist* list = CurrentPlaylist();
  if (!isAutoAdvance_ || list == nullptr) return;
  const int next = NextIndex(*list, endedSong_);
  if (next < 0) return;
  BeginSong(*list, next, false);
}

void PlaylistController::EndCurrentSongNow() {
  FlushNotifications();
  // Checked after the flush because a listener there may have stopped the music.
  if (!song_.active) return;
  // Moves the song to where it would have handed over, never backwards: 12 seconds into a
  // 30-second song with a fade of 1 becomes 29. BeginSong then works out the same fade and
  // synchronised position as for a song that played out.
  song_.time = std::max(song_.time, std::max(0.0f, song_.length - EffectiveCrossFadeTime()));
  Boundary();
}

void PlaylistController::Advance(float unscaledDelta) {
  if (std::isnan(unscaledDelta) || unscaledDelta < 0.0f) unscaledDelta = 0.0f;
  FlushNotifications();

  if (fadeRemaining_ > 0.0f) {
    fadeRemaining_ -= unscaledDelta;
    if (fadeRemaining_ <= 0.0f) {
      fadeRemaining_ = 0.0f;
      playlistVolume_ = fadeTarget_;
    } else {
      // Linear from the starting volume. Fading from 1 to 0 over 4 seconds with 1 second left
      // gives 0.25.
      playlistVolume_ = fadeFrom_ + (fadeTarget_ - fadeFrom_) * (1.0f - fadeRemaining_ / fadeTotal_);
    }
  }

  // Placed after the volume fade, which therefore runs on through a pause, while song time and the
  // cross-fade hold.
  if (paused_ || engine::AudioListener::pause()) return;
  // Counted down before the loop, so a cross-fade that begins during this step starts with its
  // full time.
  crossfadeRemaining_ = std::max(0.0f, crossfadeRemaining_ - unscaledDelta);

  if (!song_.active) {
    if (pending_.active) BeginPending();
    return;
  }
  // The step is spent across song changes so that no time is lost. With a length of 10 and a fade
  // of 1, a song at 8.5 given 0.8 seconds uses 0.5 to reach 9, and the next song receives the
  // other 0.3.
  float left = unscaledDelta;
  int boundaries = 0;
  while (song_.active) {
    // A song that plays out starts the next one a cross-fade's time before its end.
    const float end = std::max(0.0f, song_.length - EffectiveCrossFadeTime());
    // A mark at or past the song's end is left to Boundary, which raises SongEnded and then begins
    // the waiting start.
    const bool toPending = pending_.active && pending_.at < end;
    const float mark = toPending ? pending_.at : end;
    const float need = std::max(0.0f, mark - song_.time);
    if (need > left) {
      song_.time += left;
      break;
    }
    // Songs too short to be heard at all end one per update, so a playlist of them can
    // never hold the frame.
    if (need <= 0.0f && boundaries > 0) break;
    song_.time += need;
    left -= need;
    ++boundaries;
    if (toPending) {
      BeginPending();
    } else {
      Boundary();
    }
  }
}

// --- Callbacks ---

void PlaylistController::Awake() {
  // SetShuffleSeed also stores its seed in shuffleSeed, so one set before this point is used here
  // as well.
  random_.InitState(shuffleSeed);
  float v = playlistVolume_;
  playlistVolume_ = CleanVolume(v, "Playlist volume", this) ? v : 1.0f;
}

void PlaylistController::Start() {
  if (!startPlaylistName.empty()) StartPlaylist(startPlaylistName);
}

void PlaylistController::Update() { Advance(engine::Time::unscaledDeltaTime()); }

// Drops the song and any waiting start without raising SongEnded.
void PlaylistController::OnDisable() { StopPlaylist(); }

}  // namespace platform::audio_middleware
