#pragma once
// WalkableObject: marks a collider's object with the surface kind that footsteps on it and
// bodies striking it sound like. The creature leg raycasts and the collision sounds read it.

#include "engine/object/component.h"
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"

namespace game {

class WalkableObject : public engine::Component {
  AERIE_COMPONENT(WalkableObject, engine::Component)
 public:
  static void Describe(engine::TypeBuilder<WalkableObject>& t) {
    t.Field("soundTypeOverride", &WalkableObject::soundTypeOverride);
  }

  TerrainLoadTracker::TerrainSoundType SoundTypeOverride() const { return soundTypeOverride; }

  TerrainLoadTracker::TerrainSoundType soundTypeOverride = TerrainLoadTracker::DEFAULT;
};

}  // namespace game
