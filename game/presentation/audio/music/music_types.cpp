/*
 * Asks each music type for its static type, which enters it in the registry. A new music type that
 * content should be able to name has to be added to this list.
 */
#include "game/presentation/audio/music/music_types.h"

#include "game/presentation/audio/music/music_config.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/presentation/audio/music/music_mixer.h"
#include "game/presentation/audio/music/music_player.h"
#include "game/presentation/audio/music/music_transition.h"
#include "game/presentation/audio/music/set_default_walking_config.h"
#include "platform/audio_middleware/playlist/playlist_controller.h"

namespace game {

void RegisterMusicTypes() {
  // Belongs to the middleware layer; the music manager refers to it through `playlistController`.
  platform::audio_middleware::PlaylistController::StaticType();
  MusicConfig::StaticType();
  MusicManager::StaticType();
  MusicTransition::StaticType();
  SetDefaultWalkingConfig::StaticType();
  MusicPlayer::StaticType();
  musicMixer::StaticType();
}

}  // namespace game
