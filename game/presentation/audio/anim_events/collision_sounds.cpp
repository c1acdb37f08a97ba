#include "game/presentation/audio/anim_events/collision_sounds.h"

#include "engine/object/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/presentation/audio/anim_events/walkable_object.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

void CollisionSounds::Describe(engine::TypeBuilder<CollisionSounds>& t) {
  t.Field("priority", &CollisionSounds::priority);
  t.Field("soundData", &CollisionSounds::soundData);
}

CollisionSoundType::SoundCollisionTypes CollisionSounds::KindOfSurface(TerrainLoadTracker::TerrainSoundType surface) {
  switch (surface) {
    case TerrainLoadTracker::DIRT:
    case TerrainLoadTracker::ROCK:
    case TerrainLoadTracker::GRASS:
    case TerrainLoadTracker::SAND: return GROUND;
    case TerrainLoadTracker::METAL: return METAL;
    case TerrainLoadTracker::WATER: return WET;
    default:
      // Wood floors and the rest sound like the default.
      return DEFAULT;
  }
}

void CollisionSounds::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (soundData.empty() || other == nullptr) {
    // Collision messages reach disabled components too, so this only marks the component as
    // having nothing to do.
    SetEnabled(false);
    return;
  }

  SoundCollisionTypes kind = DEFAULT;
  const CollisionSounds* otherSounds =
      collision.rigidbody != nullptr ? collision.rigidbody->GetComponent<CollisionSounds>() : nullptr;
  if (otherSounds != nullptr) {
    // Both bodies make collision sounds: one side plays for both.
    if (otherSounds->priority > priority) return;
    if (otherSounds->priority == priority && otherSounds->GetInstanceID() > GetInstanceID()) return;
    kind = otherSounds->myType;
  } else if (const CollisionSoundType* otherType = other->GetComponent<CollisionSoundType>()) {
    kind = otherType->myType;
  } else if (const WalkableObject* walkable = other->GetComponent<WalkableObject>()) {
    kind = KindOfSurface(walkable->SoundTypeOverride());
  } else {
    kind = other->layer() == GROUNDLAYER ? GROUND : DEFAULT;
  }

  const CollisionSoundData* entry = &soundData[0];
  for (const CollisionSoundData& data : soundData) {
    if (data.otherType == kind) {
      entry = &data;
      break;
    }
  }

  const float volume = entry->relativeSpeedToVolume.Evaluate(collision.relativeVelocity.magnitude());
  if (volume < 0.0f) return;
  // Without contact points (a contact already resolved) the sound plays where the other object is.
  const engine::Vector3 point =
      collision.contacts.empty() ? other->transform()->position() : collision.contacts[0].point;
  platform::audio_middleware::SonavixAudio::PlaySound3DAtVector3AndForget(entry->sonavixSound, point, volume);
}

}  // namespace game
