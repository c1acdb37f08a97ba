#pragma once
// A test world for the music: a playlist controller with the playlists of three
// configurations, and a music manager over it.
//
//   A: intro "A.intro" (1 song), main "A.main" (3), outtro "A.out" (1), action "A.action" (3)
//   B: intro "B.intro", main "B.main", outtro "B.out"            (no action playlist)
//   C: main "C.main" only
// Songs are named after their playlist and index ("A.main/1") and last kSongLength seconds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object/game_object.h"
#include "game/presentation/audio/music/music_config.h"
#include "game/presentation/audio/music/music_manager.h"
#include "platform/audio_middleware/playlist/playlist_controller.h"
#include "tests/support/test_environment.h"
#include "tests/support/world_fixture.h"

namespace game::testing {

class MusicTestWorld : public aerie::testing::WorldTest {
 protected:
  using PlaylistController = platform::audio_middleware::PlaylistController;
  using Type = MusicManager::ConfigChangeType;
  using State = MusicManager::ConfigTransitionState;

  static constexpr float kSongLength = 20.0f;

  void SetUp() override {
    heard.clear();
    pc = MakeComponent<PlaylistController>("Playlists");
    pc->SongEnded.Add([this](const std::string& s) { heard.push_back("ended " + s); });
    pc->SongChanged.Add([this](const std::string& s) { heard.push_back("changed " + s); });
    AddList("A.intro", 1);
    AddList("A.main", 3);
    AddList("A.out", 1);
    AddList("A.action", 3);
    AddList("B.intro", 1);
    AddList("B.main", 3);
    AddList("B.out", 1);
    AddList("C.main", 3);
    A = Config("A", "A.intro", "A.main", "A.out", "A.action");
    B = Config("B", "B.intro", "B.main", "B.out", "");
    C = Config("C", "", "C.main", "", "");
  }

  void AddList(const std::string& name, int songs) {
    platform::audio_middleware::Playlist list;
    list.playlistName = name;
    for (int i = 0; i < songs; ++i) {
      platform::audio_middleware::PlaylistSong song;
      song.songName = name + "/" + std::to_string(i);
      song.clip = engine::AudioClip::Create(song.songName, kSongLength);
      list.songs.push_back(song);
    }
    pc->AddPlaylist(list);
  }

  static MusicConfig* Config(const char* name, const char* intro, const char* main, const char* outtro,
                             const char* action) {
    auto* c = new MusicConfig();
    c->SetName(name);
    c->introPlaylist = intro;
    c->mainPlaylist = main;
    c->outtroPlaylist = outtro;
    c->actionPlaylist = action;
    return c;
  }

  // A manager as its scene wakes it; InitSonavix not yet called.
  MusicManager* MakeManager(std::vector<MusicConfig*> walking = {}, const Guid& id = Guid{}) {
    engine::GameObject* go = MakeInactiveObject("MusicManager");
    auto* m = go->AddComponent<MusicManager>();
    m->playlistController = pc;
    m->guid.SetGuid(id);
    for (MusicConfig* c : walking) m->defaultWalkingConfigs.emplace_back(c);
    go->SetActive(true);
    return m;
  }

  // A manager at rest as the start-up leaves it, with a middleware cross-fade of `crossFade`.
  MusicManager* MakeReadyManager(float crossFade = 0.0f) {
    PlaylistController::SetCrossFadeTime(crossFade);
    MusicManager* m = MakeManager();
    MusicManager::InitSonavix();
    return m;
  }

  // Raises the notifications of songs started by calls.
  void Flush() { pc->Advance(0.0f); }
  // The sounding song plays out now.
  void Boundary() {
    Flush();
    pc->EndCurrentSongNow();
  }
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    out.swap(heard);
    return out;
  }
  std::string SongList() const { return std::string(pc->CurrentSongPlaylistName()); }
  std::string List() const { return std::string(pc->CurrentPlaylistName()); }

  PlaylistController* pc = nullptr;

 public:
  // Public, so that tables of cases can name them as members.
  MusicConfig* A = nullptr;
  MusicConfig* B = nullptr;
  MusicConfig* C = nullptr;

 protected:
  std::vector<std::string> heard;
};

}  // namespace game::testing
