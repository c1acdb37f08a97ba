/*
 * Each StaticType() call refers to one class directly, which brings its registration into the
 * program and lets engine::TypeRegistry find it by name. The calls do not use each other's
 * results. A new class that content is to name needs its own line here.
 */
#include "game/presentation/audio/anim_events/anim_event_audio_types.h"

#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/anim_events/baton_sound_collection.h"
#include "game/presentation/audio/anim_events/collision_sound_type.h"
#include "game/presentation/audio/anim_events/collision_sounds.h"
#include "game/presentation/audio/anim_events/contact_effects.h"
#include "game/presentation/audio/anim_events/sound_collection.h"
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"
#include "game/presentation/audio/anim_events/terrain_sound_data.h"
#include "game/presentation/audio/anim_events/video_player_auto_pause.h"
#include "game/presentation/audio/anim_events/walkable_object.h"

namespace game {

void RegisterAnimEventAudioTypes() {
  AnimEventAudio::StaticType();
  TerrainLoadTracker::StaticType();
  WalkableObject::StaticType();
  SoundCollection::StaticType();
  BatonSoundCollection::StaticType();
  CollisionSoundType::StaticType();
  CollisionSounds::StaticType();
  // A nested type: the element of the soundData list, as ContactSoundGroup is of soundGroups.
  CollisionSounds::CollisionSoundData::StaticType();
  ContactEffects::StaticType();
  ContactEffects::ContactSoundGroup::StaticType();
  VideoPlayerAutoPause::StaticType();
  TerrainSoundData::StaticType();
}

}  // namespace game
