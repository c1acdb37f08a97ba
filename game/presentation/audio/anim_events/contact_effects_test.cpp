// Contact sounds: which groups answer a trigger entry or a collision, their volume from the
// incoming speed, where they play, and a trigger entry by a collider without a rigid body.
#include "game/presentation/audio/anim_events/contact_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/presentation/audio/anim_events/anim_event_test_world.h"

namespace game {
namespace {

using testing::AnimEventTestWorld;
using Group = ContactEffects::ContactSoundGroup;
using Type = ContactEffects::CollisionType;

// SetUp() prepares the world for the first case, and table tests call NextCase() after each row.
// Enter() and Collide() send hand-made messages, so speeds and contact points are exactly those
// given.
class ContactEffectsTest : public AnimEventTestWorld {
 protected:
  void SetUp() override { Populate(); }
  void Populate() {
    MakeGroups({"thud", "splash"});
    // ContactEffects plays through the audio manager, and without one it would only log an error.
    // It is made after MakeGroups() has added the groups and started the middleware.
    MakeManager();
  }
  // A fresh world for the next case of a table.
  void NextCase() {
    ResetWorld();
    // Lines logged by an earlier row would otherwise satisfy the log check of a later row that
    // should stay silent.
    log.Clear();
    Populate();
  }
  // With `body` set, the object can supply its own speed in collisions. Its place at x = 10 keeps
  // it apart from the incoming object at x = 0.
  ContactEffects* MakeEffects(std::vector<Group> groups, bool body = false) {
    engine::GameObject* go = MakeObject("pond");
    go->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    // Enter() and Collide() fetch this collider to deliver their messages.
    go->AddComponent<engine::BoxCollider>();
    if (body) go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* effects = go->AddComponent<ContactEffects>();
    effects->soundGroups = std::move(groups);
    return effects;
  }
  // The defaults make the most open group: any tag matches, the volume is full and the sound plays
  // at this object.
  static Group MakeGroup(Type type, const char* sound, float velocityScale = 0.0f, const char* tag = "",
                         Group::Source source = Group::ThisTransform) {
    Group g;
    g.type = type;
    g.sound = sound;
    g.velocityScale = velocityScale;
    g.incomingTag = tag;
    g.source = source;
    return g;
  }
  // The incoming collider at (0, 2, 0), with a rigid body moving at `speed` when given.
  engine::Collider* MakeIncoming(std::optional<engine::Vector3> velocity, const char* tag = "Untagged",
                                 engine::PhysicMaterialPtr material = nullptr) {
    engine::GameObject* go = MakeObject("stone");
    go->SetTag(tag);
    go->transform()->SetPosition({0.0f, 2.0f, 0.0f});
    auto* collider = go->AddComponent<engine::BoxCollider>();
    collider->SetSharedMaterial(std::move(material));
    // No velocity means no rigid body at all, which differs from a body at rest: the latter has a
    // speed of 0 to scale by.
    if (velocity) {
      auto* body = go->AddComponent<engine::Rigidbody>();
      body->SetUseGravity(false);
      body->SetVelocity(*velocity);
    }
    return collider;
  }
  static void Enter(ContactEffects* effects, engine::Collider* other) {
    effects->GetComponent<engine::Collider>()->SendTrigger(engine::TriggerMessage::Enter, other);
  }
  // `relativeVelocity` is given apart from the bodies' own velocities, so a test can show which of
  // them sets the volume. Without `contact` the collision has an empty contact list.
  static void Collide(ContactEffects* effects, engine::Collider* other, engine::Vector3 relativeVelocity,
                      std::optional<engine::Vector3> contact) {
    engine::Collision c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.relativeVelocity = relativeVelocity;
    if (contact) c.contacts.push_back({*contact, {0.0f, 1.0f, 0.0f}, 0.0f, nullptr, other});
    effects->GetComponent<engine::Collider>()->SendCollision(engine::CollisionMessage::Enter, c);
  }
  // The volume "thud" plays at, or -1 when it does not play.
  float ThudVolume() const { return IsPlaying("thud") ? VoiceOf("thud")->volumePercentage() : -1.0f; }

  // Each call makes a new material, so two calls with the same name give materials that are equal
  // by name but not by identity.
  static engine::PhysicMaterialPtr Material(const char* name) { return std::make_shared<engine::PhysicMaterial>(name); }
};

struct TriggerCase {
  const char* what;
  std::optional<engine::Vector3> velocity;  // none: no rigid body
  float velocityScale;
  float volume;  // -1: nothing plays
};

// The row with speed 5 and scale 10 expects 25 / 100 = 0.25, which shows that both are squared, as
// a plain ratio would be 0.5. Without a rigid body a group plays only when its scale is 0 or less.
TEST_F(ContactEffectsTest, TriggerVolumeIsTheSquaredSpeedOverTheSquaredScale) {
  const TriggerCase cases[] = {
      {"no rigid body, scale 0: full volume", std::nullopt, 0.0f, 1.0f},
      {"no rigid body, negative scale: full volume", std::nullopt, -3.0f, 1.0f},
      {"no rigid body, a scale: no speed to measure", std::nullopt, 4.0f, -1.0f},
      {"speed 2, scale 4", engine::Vector3{0.0f, -2.0f, 0.0f}, 4.0f, 0.25f},
      {"speed 5 (3, 4), scale 10", engine::Vector3{3.0f, 4.0f, 0.0f}, 10.0f, 0.25f},
      {"speed 2, scale 0", engine::Vector3{0.0f, -2.0f, 0.0f}, 0.0f, 1.0f},
  };
  for (const TriggerCase& c : cases) {
    ContactEffects* effects = MakeEffects({MakeGroup(Type::OnTriggerEnter, "thud", c.velocityScale)});
    Enter(effects, MakeIncoming(c.velocity));
    EXPECT_FLOAT_EQ(ThudVolume(), c.volume) << c.what;
    // The two spaces at the end belong to the message format and are followed by the time. The
    // line must appear exactly in the rows where the sound plays.
    EXPECT_EQ(log.Contains(engine::LogType::Log, "playing contact sound: thud  "), c.volume >= 0.0f) << c.what;
    NextCase();
  }
}

struct MatchCase {
  const char* what;
  const char* groupTag;
  const char* groupMaterial;  // empty: none
  const char* incomingTag;
  const char* incomingMaterial;  // empty: none
  bool plays;
};

// "Wood" against "Wood copy" would pass if names were searched, so its silence shows that triggers
// compare the material itself.
TEST_F(ContactEffectsTest, TriggerGroupsMatchOnTagEmptyTagOrTheSameMaterial) {
  const MatchCase cases[] = {
      {"empty tag", "", "", "Untagged", "", true},
      {"same tag", "Bird", "", "Bird", "", true},
      {"other tag", "Bird", "", "Player", "", false},
      {"other tag, same material", "Bird", "Wood", "Player", "Wood", true},
      {"other tag, another material of the same name", "Bird", "Wood", "Player", "Wood copy", false},
      {"other tag, no material on either side", "Bird", "", "Player", "", false},
  };
  for (const MatchCase& c : cases) {
    Group g = MakeGroup(Type::OnTriggerEnter, "thud", 0.0f, c.groupTag);
    engine::PhysicMaterialPtr incoming = *c.incomingMaterial != '\0' ? Material(c.incomingMaterial) : nullptr;
    // "Wood" shares the incoming material itself; "Wood copy" is a material of its own.
    if (*c.groupMaterial != '\0') {
      // Equal names in a row mean one shared material object; differing names give the group a
      // material of its own.
      g.incomingPhysicMaterial = std::string(c.incomingMaterial) == c.groupMaterial ? incoming : Material("Wood");
    }
    ContactEffects* effects = MakeEffects({g});
    // No rigid body is needed here: the scale is 0, so a group that matches plays at full volume.
    Enter(effects, MakeIncoming(std::nullopt, c.incomingTag, incoming));
    EXPECT_EQ(IsPlaying("thud"), c.plays) << c.what;
    NextCase();
  }
}

// Each of the two silent groups fails for one reason: the second answers collisions, and the third
// wants the tag "Bird" while the incoming object is "Untagged".
TEST_F(ContactEffectsTest, EveryMatchingGroupOfTheContactsTypePlaysInOrder) {
  ContactEffects* effects = MakeEffects({
      MakeGroup(Type::OnTriggerEnter, "thud"),
      MakeGroup(Type::OnCollisionEnter, "splash"),
      MakeGroup(Type::OnTriggerEnter, "splash", 0.0f, "Bird"),
  });
  Enter(effects, MakeIncoming(std::nullopt));
  EXPECT_EQ(PlayingGroups(), std::vector<std::string>{"thud"});
}

// `contact` says whether a collision carries a contact point; the trigger rows leave it false
// because a trigger message has none.
struct SourceCase {
  Group::Source source;
  bool trigger;
  bool contact;
  engine::Vector3 at;
};

// The three positions differ in every coordinate, so the place of the voice shows which source was
// used. ContactPoint falls back to the incoming position for a trigger and in the last row, a
// collision without contacts.
TEST_F(ContactEffectsTest, SoundsPlayAtThisObjectTheIncomingObjectOrTheContactPoint) {
  const engine::Vector3 own{10.0f, 0.0f, 0.0f};
  const engine::Vector3 incoming{0.0f, 2.0f, 0.0f};
  const engine::Vector3 contact{5.0f, 1.0f, 0.5f};
  const SourceCase cases[] = {
      {Group::ThisTransform, true, false, own},      {Group::Loudspeaker, true, false, own},
      {Group::ThatTransform, true, false, incoming}, {Group::ContactPoint, true, false, incoming},
      {Group::ThisTransform, false, true, own},      {Group::Loudspeaker, false, true, own},
      {Group::ThatTransform, false, true, incoming}, {Group::ContactPoint, false, true, contact},
      {Group::ContactPoint, false, false, incoming},
  };
  for (const SourceCase& c : cases) {
    const Type type = c.trigger ? Type::OnTriggerEnter : Type::OnCollisionEnter;
    ContactEffects* effects = MakeEffects({MakeGroup(type, "thud", 0.0f, "", c.source)});
    // The incoming object needs a rigid body, since this object has none and a collision with no
    // body on either side plays nothing. Its speed does not matter at scale 0.
    engine::Collider* other = MakeIncoming(engine::Vector3{1.0f, 0.0f, 0.0f});
    if (c.trigger) {
      Enter(effects, other);
    } else {
      Collide(effects, other, {1.0f, 0.0f, 0.0f}, c.contact ? std::optional<engine::Vector3>(contact) : std::nullopt);
    }
    const std::string what = fmt::format("source {} on a {}{}", static_cast<int>(c.source),
                                         c.trigger ? "trigger" : "collision", c.contact ? " with a contact" : "");
    // Stops here if nothing plays, before the voice is read for its position.
    ASSERT_TRUE(IsPlaying("thud")) << what;
    const engine::Vector3 at = VoiceOf("thud")->transform()->position();
    EXPECT_FLOAT_EQ(at.x, c.at.x) << what;
    EXPECT_FLOAT_EQ(at.y, c.at.y) << what;
    EXPECT_FLOAT_EQ(at.z, c.at.z) << what;
    NextCase();
  }
}

// `otherBody` and `ownBody` choose the branch of the collision handler. `sharedMaterial` separates
// one material held by both sides from two that merely have the same name.
struct CollisionCase {
  const char* what;
  bool otherBody;
  bool ownBody;
  const char* groupTag;
  const char* groupMaterial;     // empty: none
  const char* incomingMaterial;  // empty: none
  bool sharedMaterial;           // the group holds the incoming material itself
  float volume;                  // -1: nothing plays
};

// With scale 6 the relative speed 3 gives 9 / 36 = 0.25 and this object's own speed 4 gives 16 /
// 36, so the volume tells which speed was used. The first row has both bodies and expects 0.25, so
// the other body comes first.
TEST_F(ContactEffectsTest, CollisionsMatchAndScaleByTheBodiesThatMove) {
  // The relative velocity is (0, 3, 0); this object's own body moves at 4; scale 6.
  const CollisionCase cases[] = {
      {"other body: relative speed", true, true, "", "", "", false, 0.25f},
      {"other body: tag mismatch", true, false, "Bird", "", "", false, -1.0f},
      {"other body: material name contains the group's", true, false, "Bird", "Wood", "OakWood", false, 0.25f},
      {"other body: material name without the group's", true, false, "Bird", "Wood", "Stone", false, -1.0f},
      {"other body: no material on the incoming side", true, false, "Bird", "Wood", "", false, -1.0f},
      {"own body only: own speed", false, true, "", "", "", false, 16.0f / 36.0f},
      {"own body only: the same material", false, true, "Bird", "Wood", "Wood", true, 16.0f / 36.0f},
      {"own body only: a material of the same name is not the same", false, true, "Bird", "Wood", "Wood", false, -1.0f},
      {"no body on either side", false, false, "", "", "", false, -1.0f},
  };
  for (const CollisionCase& c : cases) {
    Group g = MakeGroup(Type::OnCollisionEnter, "thud", 6.0f, c.groupTag);
    engine::PhysicMaterialPtr incoming = *c.incomingMaterial != '\0' ? Material(c.incomingMaterial) : nullptr;
    // Without `sharedMaterial` the group gets a new material, which can match by name when the
    // other object has a body but not by identity when only this one has.
    if (*c.groupMaterial != '\0') g.incomingPhysicMaterial = c.sharedMaterial ? incoming : Material(c.groupMaterial);
    ContactEffects* effects = MakeEffects({g}, c.ownBody);
    if (c.ownBody) effects->GetComponent<engine::Rigidbody>()->SetVelocity({4.0f, 0.0f, 0.0f});
    // The tag "Player" never equals "Bird", so the rows with that group tag are decided by the
    // material. The incoming body's own speed of 1 would give 1 / 36, a volume that no row
    // expects.
    engine::Collider* other =
        MakeIncoming(c.otherBody ? std::optional<engine::Vector3>(engine::Vector3{0.0f, 1.0f, 0.0f}) : std::nullopt,
                     "Player", incoming);
    Collide(effects, other, {0.0f, 3.0f, 0.0f}, engine::Vector3{5.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(ThudVolume(), c.volume) << c.what;
    // Collisions are not logged.
    EXPECT_FALSE(log.Contains(engine::LogType::Log, "playing contact sound")) << c.what;
    // Clears the voices and the log, so the next row cannot pass or fail on what this one played.
    NextCase();
  }
}

}  // namespace
}  // namespace game
