/*
 * Passes the authored group and variation to the audio manager as its background loop, and asks it
 * to stop that loop. The manager is looked up anew on each call, so a player may exist before it
 * does.
 */
#include "game/presentation/audio/music/music_player.h"

#include "engine/log/log.h"
#include "game/presentation/audio/audio_manager.h"

namespace game {

void MusicPlayer::Describe(engine::TypeBuilder<MusicPlayer>& t) {
  t.Field("soundGroup", &MusicPlayer::soundGroup);
  t.Field("variationName", &MusicPlayer::variationName);
  t.Field("playOnStart", &MusicPlayer::playOnStart);
  t.Method("Play", &MusicPlayer::Play);
  t.Method("Stop", &MusicPlayer::Stop);
}

void MusicPlayer::Start() {
  if (playOnStart) Play();
}

void MusicPlayer::Play() {
  AudioManager* manager = AudioManager::instance();
  if (manager == nullptr) {
    engine::Debug::LogError("MusicPlayer: no audio manager to play the music loop", this);
    return;
  }
  // Variation first, then group; both are strings, so swapped arguments would still compile.
  manager->StartBackgroundMusicLoop(variationName, soundGroup, nullptr);
}

void MusicPlayer::Stop() {
  AudioManager* manager = AudioManager::instance();
  if (manager == nullptr) {
    engine::Debug::LogError("MusicPlayer: no audio manager to stop the music loop", this);
    return;
  }
  manager->StopBackgroundMusicLoop();
}

}  // namespace game
