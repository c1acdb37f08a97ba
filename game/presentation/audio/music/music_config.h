#pragma once
// MusicConfig: one piece of the game's music as the playlists of the middleware's playlist
// controller that make it up. Any name may be empty.
//  - introPlaylist: played once as the music begins;
//  - mainPlaylist: loops, shuffled, after the intro;
//  - outtroPlaylist: played once when the music moves on to another configuration;
//  - actionPlaylist: replaces the main playlist while the player fights, the bird hunts or a
//    minigame runs (its songs at the same indices as the main playlist's).

#include <string>

#include "engine/scene/scriptable_object.h"

namespace game {

class MusicConfig : public engine::ScriptableObject {
  AERIE_OBJECT(MusicConfig, engine::ScriptableObject)
 public:
  static void Describe(engine::TypeBuilder<MusicConfig>& t) {
    t.Field("introPlaylist", &MusicConfig::introPlaylist);
    t.Field("mainPlaylist", &MusicConfig::mainPlaylist);
    t.Field("outtroPlaylist", &MusicConfig::outtroPlaylist);
    t.Field("actionPlaylist", &MusicConfig::actionPlaylist);
  }

  std::string introPlaylist;
  std::string mainPlaylist;
  std::string outtroPlaylist;
  std::string actionPlaylist;
};

}  // namespace game
