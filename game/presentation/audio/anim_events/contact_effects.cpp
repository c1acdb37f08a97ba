/*
 * Answers trigger entries and collisions by walking the list of sound groups and playing each one
 * that fits the contact. A group must have the right contact type and match by tag or physic
 * material; its volume then comes from a squared speed and its place from the group's source
 * setting. The two handlers differ in how they compare materials and whose speed they measure,
 * then share the same helpers to place and play the sound. No state is kept between contacts, so
 * several groups can sound for one contact.
 */
#include "game/presentation/audio/anim_events/contact_effects.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/presentation/audio/audio_manager.h"

namespace game {

namespace {

// The incoming collider's material is the group's own (none never matches).
bool SameMaterial(const engine::Collider& incoming, const ContactEffects::ContactSoundGroup& group) {
  // Compares pointers, so two materials of the same name count as different.
  return group.incomingPhysicMaterial != nullptr && incoming.sharedMaterial() == group.incomingPhysicMaterial;
}

// The incoming collider's material name contains the name of the group's material (both set).
bool MaterialNameContains(const engine::Collider& incoming, const ContactEffects::ContactSoundGroup& group) {
  // A substring is enough: "OakWood" matches a group material named "Wood", but "Stone" does not.
  const engine::PhysicMaterialPtr& material = incoming.sharedMaterial();
  return material != nullptr && group.incomingPhysicMaterial != nullptr &&
         material->name.find(group.incomingPhysicMaterial->name) != std::string::npos;
}

bool TagMatches(const engine::Collider& incoming, const ContactEffects::ContactSoundGroup& group) {
  // An empty tag already matches, so the callers' material checks matter only for a group whose
  // tag is set and differs.
  return group.incomingTag.empty() || incoming.CompareTag(group.incomingTag);
}

}  // namespace

// Takes the speed already squared, which saves a square root: speed 2 with scale 4 gives 4 / 16 =
// 0.25. A speed above the scale gives more than 1.
float ContactEffects::VolumeForSpeed(float sqrSpeed, float velocityScale) {
  if (velocityScale <= 0.0f) return 1.0f;
  return sqrSpeed / (velocityScale * velocityScale);
}

engine::Vector3 ContactEffects::PositionFor(const ContactSoundGroup& group, engine::Vector3 incoming,
                                            engine::Vector3 contactPoint) const {
  switch (group.source) {
    case ContactSoundGroup::ThatTransform: return incoming;
    case ContactSoundGroup::ContactPoint: return contactPoint;
    case ContactSoundGroup::ThisTransform:
    case ContactSoundGroup::Loudspeaker:
    default: return transform()->position();
  }
}

void ContactEffects::Play(const ContactSoundGroup& group, engine::Vector3 position, float volume) {
  AudioManager* audio = AudioManager::instance();
  // Without a manager each matching group logs its own error, and the caller's loop goes on.
  if (audio == nullptr) {
    engine::Debug::LogError(fmt::format("ContactEffects {}: no audio manager to play {}", name(), group.sound), this);
    return;
  }
  audio->PlaySound3DAtVector3AndForget(group.sound, position, volume);
}

void ContactEffects::OnTriggerEnter(engine::Collider* other) {
  if (other == nullptr) return;
  const engine::Vector3 incoming = other->transform()->position();
  const engine::Rigidbody* body = other->attachedRigidbody();
  for (const ContactSoundGroup& group : soundGroups) {
    if (group.type != CollisionType::OnTriggerEnter) continue;
    if (!TagMatches(*other, group) && !SameMaterial(*other, group)) continue;
    float volume = 1.0f;
    if (body != nullptr) {
      volume = VolumeForSpeed(body->velocity().sqrMagnitude(), group.velocityScale);
    } else if (group.velocityScale > 0.0f) {
      // A collider without a rigid body has no speed to scale by: only an unscaled group plays.
      continue;
    }
    engine::Debug::Log(fmt::format("playing contact sound: {}  {}", group.sound, engine::Time::time()), this);
    // A trigger entry carries no contact point, so the incoming position stands in for it.
    Play(group, PositionFor(group, incoming, incoming), volume);
  }
}

void ContactEffects::OnCollisionEnter(const engine::Collision& collision) {
  const engine::Collider* other = collision.collider;
  engine::Transform* otherTransform = collision.transform();
  if (other == nullptr || otherTransform == nullptr) return;
  const engine::Vector3 incoming = otherTransform->position();
  const engine::Vector3 contactPoint = collision.contacts.empty() ? incoming : collision.contacts[0].point;
  const engine::Rigidbody* ownBody = GetComponent<engine::Rigidbody>();
  for (const ContactSoundGroup& group : soundGroups) {
    if (group.type != CollisionType::OnCollisionEnter) continue;
    float volume = 1.0f;
    // The other object's rigid body takes precedence: speed is then the relative velocity and
    // materials match by name. With only a body of this object's own, its own speed counts and the
    // material must be the very same one. With neither, nothing plays.
    if (collision.rigidbody != nullptr) {
      if (!TagMatches(*other, group) && !MaterialNameContains(*other, group)) continue;
      volume = VolumeForSpeed(collision.relativeVelocity.sqrMagnitude(), group.velocityScale);
    } else if (ownBody != nullptr) {
      if (!TagMatches(*other, group) && !SameMaterial(*other, group)) continue;
      volume = VolumeForSpeed(ownBody->velocity().sqrMagnitude(), group.velocityScale);
    } else {
      continue;
    }
    Play(group, PositionFor(group, incoming, contactPoint), volume);
  }
}

}  // namespace game
