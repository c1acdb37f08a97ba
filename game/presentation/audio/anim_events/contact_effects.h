#pragma once
// ContactEffects: sounds played when something enters this object's trigger or collides with
// it, chosen by the incoming object's tag or physic material and made louder by its speed.
// Each group names the contact kind it answers, the sound, what it matches, the speed that
// plays at full volume, and where the sound plays.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/physics/physic_material.h"

namespace engine {
class Collider;
class Collision;
}  // namespace engine

namespace game {

class ContactEffects : public engine::Behaviour {
  AERIE_COMPONENT(ContactEffects, engine::Behaviour)
 public:
  // Scoped, as the values share their names with the contact callbacks.
  enum class CollisionType : int32_t { OnTriggerEnter = 0, OnCollisionEnter = 1 };

  struct ContactSoundGroup {
    AERIE_STRUCT(ContactSoundGroup)
   public:
    // Where the sound plays: this object (ThisTransform, Loudspeaker), the incoming object
    // (ThatTransform), or the first contact point (ContactPoint; the incoming object's
    // position for a trigger, or when a collision has no contact point).
    enum Source : int32_t { ThisTransform = 0, Loudspeaker = 1, ThatTransform = 2, ContactPoint = 3 };

    static void Describe(engine::TypeBuilder<ContactSoundGroup>& t) {
      t.Field("type", &ContactSoundGroup::type);
      t.Field("sound", &ContactSoundGroup::sound);
      t.Field("incomingTag", &ContactSoundGroup::incomingTag);
      t.Field("velocityScale", &ContactSoundGroup::velocityScale);
      t.Field("source", &ContactSoundGroup::source);
    }

    CollisionType type = CollisionType::OnTriggerEnter;
    std::string sound;
    // Empty matches everything.
    std::string incomingTag;
    // Physic materials are made in code, not authored; none matches on tag only.
    engine::PhysicMaterialPtr incomingPhysicMaterial;
    // The speed that plays at full volume: volume = speed² / velocityScale². 0 or less: always
    // full volume.
    float velocityScale = 0.0f;
    Source source = ThisTransform;
  };

  static void Describe(engine::TypeBuilder<ContactEffects>& t) { t.Field("soundGroups", &ContactEffects::soundGroups); }

  std::vector<ContactSoundGroup> soundGroups;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Play(const ContactSoundGroup& group, engine::Vector3 position, float volume);
  static float VolumeForSpeed(float sqrSpeed, float velocityScale);
  engine::Vector3 PositionFor(const ContactSoundGroup& group, engine::Vector3 incoming,
                              engine::Vector3 contactPoint) const;
};

}  // namespace game
