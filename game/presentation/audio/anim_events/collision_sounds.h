#pragma once
// CollisionSounds: the sound a body makes when it strikes something, chosen by the kind of
// what it struck (another body's own kind, a CollisionSoundType, a walkable surface, or the
// ground layer) and made louder by the impact speed. When two bodies that both make collision
// sounds meet, only one of them plays: the one of higher priority, or at equal priority the
// one of higher instance id.

#include <string>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/scene/content_types.h"
#include "game/presentation/audio/anim_events/collision_sound_type.h"
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"

namespace engine {
class Collision;
}

namespace game {

class CollisionSounds : public CollisionSoundType {
  AERIE_COMPONENT(CollisionSounds, CollisionSoundType)
 public:
  // The sound of striking one kind of thing.
  struct CollisionSoundData {
    AERIE_STRUCT(CollisionSoundData)
    static void Describe(engine::TypeBuilder<CollisionSoundData>& t) {
      t.Field("otherType", &CollisionSoundData::otherType);
      t.Field("relativeSpeedToVolume", &CollisionSoundData::relativeSpeedToVolume);
      t.Field("sonavixSound", &CollisionSoundData::sonavixSound);
    }

    SoundCollisionTypes otherType = DEFAULT;
    // Impact speed (m/s) to volume fraction; a negative volume plays nothing.
    engine::AnimationCurve relativeSpeedToVolume;
    std::string sonavixSound;
  };

  // The engine layer of the ground.
  static constexpr int GROUNDLAYER = 8;

  static void Describe(engine::TypeBuilder<CollisionSounds>& t);

  // The kind a walkable surface counts as when struck.
  static SoundCollisionTypes KindOfSurface(TerrainLoadTracker::TerrainSoundType surface);

  float priority = 0.0f;
  std::vector<CollisionSoundData> soundData;

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
