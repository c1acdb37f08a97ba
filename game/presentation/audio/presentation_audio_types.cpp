/*
 * Asks each of the general audio types for its static type; the results are dropped, since only
 * the registration matters. It has to run before content naming these types is loaded. The music
 * types are not in this list but have a registration function of their own.
 */
#include "game/presentation/audio/presentation_audio_types.h"

#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/audio_manager_data.h"
#include "game/presentation/audio/common_game_audio.h"
#include "game/presentation/audio/sound_player.h"
#include "game/presentation/audio/sound_player_auto.h"
#include "game/presentation/audio/sound_player_group.h"
#include "game/presentation/audio/sound_player_intermittent.h"
#include "game/presentation/audio/sound_player_slow.h"
#include "game/presentation/audio/wait_for_sonavix.h"

namespace game {

void RegisterPresentationAudioTypes() {
  AudioManager::StaticType();
  AudioManagerData::StaticType();
  SoundPlayer::StaticType();
  SoundPlayerGroup::StaticType();
  SoundPlayerIntermittent::StaticType();
  SoundPlayerSlow::StaticType();
  SoundPlayerAuto::StaticType();
  CommonGameAudio::StaticType();
  WaitForSonavix::StaticType();
}

}  // namespace game
