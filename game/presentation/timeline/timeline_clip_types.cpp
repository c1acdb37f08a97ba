/*
 * Calls StaticType on each component for its effect, ignoring the result, and hands clip and track
 * kinds to TimelineTypes. Test fixtures call it in every SetUp, so it has to stay repeatable.
 */
#include "game/presentation/timeline/timeline_clip_types.h"

#include "engine/timeline/timeline_types.h"
#include "game/presentation/timeline/player_teleport_playable.h"
#include "game/presentation/timeline/set_anim_trigger_playable.h"
#include "game/presentation/timeline/timeline_bind_object.h"
#include "game/presentation/timeline/timeline_helper_bind_objects.h"
#include "game/presentation/timeline/timeline_prebuild_graph.h"
#include "game/presentation/timeline/timeline_slow_startup.h"

namespace game {

void RegisterTimelineClipTypes() {
  TimelineBindObject::StaticType();
  TimelineHelperBindObjects::StaticType();
  TimelinePrebuildGraph::StaticType();
  TimelineSlowStartup::StaticType();
  engine::TimelineTypes::RegisterClip<PlayerTeleportPlayable>();
  engine::TimelineTypes::RegisterClip<SetAnimTriggerPlayable>();
  // The track binds an Animator and takes only the listed clip kind.
  engine::TimelineTypes::RegisterTrack<SetAnimTriggerTrackAsset>("Animator", {"SetAnimTriggerPlayable"});
}

}  // namespace game
