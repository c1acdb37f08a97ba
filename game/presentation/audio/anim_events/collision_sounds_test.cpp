// Collision sounds: the kind of what was struck, the entry for that kind, the volume from the
// impact speed, and one sound for two bodies that both make them.
#include "game/presentation/audio/anim_events/collision_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/presentation/audio/anim_events/anim_event_test_world.h"
#include "game/presentation/audio/anim_events/walkable_object.h"

namespace game {
namespace {

using testing::AnimEventTestWorld;
using Sound = CollisionSounds::CollisionSoundData;

// Tests call Groups() or MakeGroups() first, then build the bodies, then strike. Most strikes are
// hand-made collision messages, so no physics step is needed; the last test lets two moving bodies
// really meet.
class CollisionSoundsTest : public AnimEventTestWorld {
 protected:
  // A body that makes collision sounds: entry 0 is for the ground, so that a kind without an
  // entry is told apart from the default kind.
  CollisionSounds* MakeStriker(engine::Vector3 position = {}, float priority = 0.0f) {
    engine::GameObject* go = MakeObject("striker");
    go->transform()->SetPosition(position);
    // Strike() delivers its message through this collider, so a striker without one could not be
    // struck.
    go->AddComponent<engine::SphereCollider>();
    auto* sounds = go->AddComponent<CollisionSounds>();
    sounds->priority = priority;
    // Index 1 must stay the DEFAULT entry, as the negative volume test changes the curve of
    // soundData[1]. WOOD has no entry, which leaves it to fall back to entry 0.
    sounds->soundData = {Entry(CollisionSoundType::GROUND, "ground"), Entry(CollisionSoundType::DEFAULT, "default"),
                         Entry(CollisionSoundType::METAL, "metal"), Entry(CollisionSoundType::WET, "wet")};
    return sounds;
  }
  // Volume 0 at rest up to 1 at 10 m/s.
  static Sound Entry(CollisionSoundType::SoundCollisionTypes kind, const char* sound) {
    Sound s;
    s.otherType = kind;
    // The curve is linear, so the speed of 5 that the tests use gives a volume of 0.5.
    s.relativeSpeedToVolume = engine::AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 1.0f);
    s.sonavixSound = sound;
    return s;
  }
  // There is no rigid body here, so OnCollisionEnter skips the priority contest and takes the kind
  // from the components or the layer of this object. It stands away from the default contact
  // point, so the two positions can be told apart.
  engine::Collider* MakeOther(engine::Vector3 position = {5.0f, 0.0f, 0.0f}) {
    engine::GameObject* go = MakeObject("other");
    go->transform()->SetPosition(position);
    return go->AddComponent<engine::SphereCollider>();
  }
  // `other` striking `sounds` at `point` with that relative velocity.
  static void Strike(CollisionSounds* sounds, engine::Collider* other, engine::Vector3 relativeVelocity,
                     engine::Vector3 point = {1.0f, 2.0f, 3.0f}) {
    engine::Collision c;
    c.collider = other;
    // A null `other` leaves the collision without collider, body or contacts, which is how a test
    // strikes with no object at all.
    c.rigidbody = other != nullptr ? other->attachedRigidbody() : nullptr;
    c.relativeVelocity = relativeVelocity;
    if (other != nullptr) c.contacts.push_back({point, {0.0f, 1.0f, 0.0f}, 0.0f, nullptr, other});
    sounds->GetComponent<engine::Collider>()->SendCollision(engine::CollisionMessage::Enter, c);
  }

  // These names must match the sounds in MakeStriker's entries, since PlayingGroups() reports only
  // groups made here.
  void Groups() { MakeGroups({"ground", "default", "metal", "wet"}); }
};

// `marking` decides which enum `kind` is cast to, so the same number means different things in
// different rows; with marking 0 it is not read.
struct KindCase {
  const char* what;
  int marking;  // 0 none, 1 CollisionSoundType, 2 WalkableObject
  int kind;     // the SoundCollisionTypes or TerrainSoundType of the marking
  int layer;
  const char* plays;
};

// Two rows on layer 8 pin the order of the checks: a wet CollisionSoundType plays "wet" and a
// default WalkableObject plays "default", so a component on the struck object wins over the ground
// layer.
TEST_F(CollisionSoundsTest, TheKindOfWhatWasStruckPicksTheEntry) {
  const KindCase cases[] = {
      {"collision kind metal", 1, CollisionSoundType::METAL, 0, "metal"},
      {"collision kind wet", 1, CollisionSoundType::WET, 8, "wet"},
      {"collision kind without an entry: entry 0", 1, CollisionSoundType::WOOD, 0, "ground"},
      {"walkable wood: the default entry", 2, TerrainLoadTracker::WOOD, 0, "default"},
      {"walkable grass", 2, TerrainLoadTracker::GRASS, 0, "ground"},
      {"walkable dirt", 2, TerrainLoadTracker::DIRT, 0, "ground"},
      {"walkable rock", 2, TerrainLoadTracker::ROCK, 0, "ground"},
      {"walkable sand", 2, TerrainLoadTracker::SAND, 0, "ground"},
      {"walkable metal", 2, TerrainLoadTracker::METAL, 0, "metal"},
      {"walkable water", 2, TerrainLoadTracker::WATER, 0, "wet"},
      {"walkable default on the ground layer", 2, TerrainLoadTracker::DEFAULT, 8, "default"},
      {"the ground layer", 0, 0, CollisionSounds::GROUNDLAYER, "ground"},
      {"another layer", 0, 0, 9, "default"},
      {"nothing", 0, 0, 0, "default"},
  };
  for (const KindCase& c : cases) {
    // ResetWorld() at the end of each pass clears the groups, so they are made anew here. Without
    // the reset, a voice from one row could still be playing when the next row is checked.
    Groups();
    CollisionSounds* sounds = MakeStriker();
    engine::Collider* other = MakeOther();
    other->gameObject()->SetLayer(c.layer);
    if (c.marking == 1) {
      other->gameObject()->AddComponent<CollisionSoundType>()->myType =
          static_cast<CollisionSoundType::SoundCollisionTypes>(c.kind);
    } else if (c.marking == 2) {
      other->gameObject()->AddComponent<WalkableObject>()->soundTypeOverride =
          static_cast<TerrainLoadTracker::TerrainSoundType>(c.kind);
    }
    Strike(sounds, other, {0.0f, -5.0f, 0.0f});
    // Comparing the whole list also proves that no second group plays.
    EXPECT_EQ(PlayingGroups(), std::vector<std::string>{c.plays}) << c.what;
    ResetWorld();
  }
}

// The velocity (3, -4, 0) has length 5, so the curve gives 5 / 10 = 0.5; using the vertical part
// alone would give 0.4. The contact point differs from the positions of both bodies, so it is the
// only one that fits.
TEST_F(CollisionSoundsTest, VolumeFollowsTheImpactSpeedAndPlaysAtTheFirstContactPoint) {
  Groups();
  CollisionSounds* sounds = MakeStriker();
  Strike(sounds, MakeOther(), {3.0f, -4.0f, 0.0f}, {7.0f, 0.5f, -2.0f});
  // This stops the test before VoiceOf() could return null and be dereferenced.
  ASSERT_TRUE(IsPlaying("default"));
  SoundGroupVariation* voice = VoiceOf("default");
  EXPECT_FLOAT_EQ(voice->volumePercentage(), 0.5f);
  // With no transform attached, the sound stays at the point of impact and does not follow either
  // body.
  EXPECT_EQ(voice->PlayedAtTransform(), nullptr);
  const engine::Vector3 at = voice->transform()->position();
  EXPECT_FLOAT_EQ(at.x, 7.0f);
  EXPECT_FLOAT_EQ(at.y, 0.5f);
  EXPECT_FLOAT_EQ(at.z, -2.0f);
}

TEST_F(CollisionSoundsTest, NegativeVolumePlaysNothing) {
  Groups();
  CollisionSounds* sounds = MakeStriker();
  // Entry 1 is the one chosen for an unmarked object. At speed 5 this curve lies halfway between
  // -1 and -0.5, at -0.75, so the handler returns before it plays.
  sounds->soundData[1].relativeSpeedToVolume = engine::AnimationCurve::Linear(0.0f, -1.0f, 10.0f, -0.5f);
  Strike(sounds, MakeOther(), {0.0f, -5.0f, 0.0f});
  EXPECT_TRUE(PlayingGroups().empty());
  // A silent strike is a normal result and must leave the component enabled, unlike the cases of
  // the next test.
  EXPECT_TRUE(sounds->enabled());
}

TEST_F(CollisionSoundsTest, NoSoundsOrNoObjectDisablesTheComponent) {
  Groups();
  CollisionSounds* empty = MakeStriker();
  empty->soundData.clear();
  Strike(empty, MakeOther(), {0.0f, -5.0f, 0.0f});
  EXPECT_FALSE(empty->enabled());

  // This striker has its entries, so the missing object alone must cause the disabling.
  CollisionSounds* sounds = MakeStriker();
  Strike(sounds, nullptr, {0.0f, -5.0f, 0.0f});
  EXPECT_FALSE(sounds->enabled());
  EXPECT_TRUE(PlayingGroups().empty());
}

// `otherCreatedLater` sets the order of creation and with it which side has the higher instance
// id; it matters only when the priorities are equal.
struct PriorityCase {
  float own;
  float other;
  bool otherCreatedLater;
  bool plays;
};

// The first four rows give the same result in both orders of creation, so priority outranks the
// id. In the last two the priorities tie at 1, and the striker plays only when it was made after
// the other body.
TEST_F(CollisionSoundsTest, OfTwoBodiesWithCollisionSoundsTheHigherPriorityOrHigherIdPlays) {
  const PriorityCase cases[] = {
      {1.0f, 2.0f, true, false}, {2.0f, 1.0f, true, true},  {1.0f, 2.0f, false, false},
      {2.0f, 1.0f, false, true}, {1.0f, 1.0f, true, false}, {1.0f, 1.0f, false, true},
  };
  for (const PriorityCase& c : cases) {
    Groups();
    auto makeOther = [&] {
      engine::GameObject* go = MakeObject("other body");
      go->transform()->SetPosition({5.0f, 0.0f, 0.0f});
      auto* collider = go->AddComponent<engine::SphereCollider>();
      // The rigid body is needed because the handler looks for the other side's CollisionSounds on
      // the collision's rigid body, not on its collider.
      go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
      auto* otherSounds = go->AddComponent<CollisionSounds>();
      otherSounds->priority = c.other;
      // METAL tells this path apart: had the other body's kind been ignored, the unmarked object
      // on layer 0 would give "default".
      otherSounds->myType = CollisionSoundType::METAL;
      return collider;
    };
    // Exactly one of the two makeOther() calls runs, either before or after the striker is made.
    engine::Collider* other = c.otherCreatedLater ? nullptr : makeOther();
    CollisionSounds* sounds = MakeStriker({}, c.own);
    if (other == nullptr) other = makeOther();
    Strike(sounds, other, {0.0f, -5.0f, 0.0f});
    // Playing here, it plays for the other body's own kind.
    EXPECT_EQ(PlayingGroups(), c.plays ? std::vector<std::string>{"metal"} : std::vector<std::string>{})
        << "priority " << c.own << " against " << c.other << (c.otherCreatedLater ? ", other made later" : "");
    ResetWorld();
  }
}

// The bodies start 2 apart and close at 4 + 4 = 8 m/s, so they meet well within the frames
// stepped. Each has a sound of its own, so the playing group names the side that won.
TEST_F(CollisionSoundsTest, TwoBodiesOfEqualPriorityMeetingInTheWorldPlayOneSound) {
  MakeGroups({"left", "right"});
  auto makeBody = [&](const char* sound, float x, float speed) {
    engine::GameObject* go = MakeObject(sound);
    go->transform()->SetPosition({x, 0.0f, 0.0f});
    go->AddComponent<engine::SphereCollider>();
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({speed, 0.0f, 0.0f});
    auto* sounds = go->AddComponent<CollisionSounds>();
    Sound s = Entry(CollisionSoundType::DEFAULT, sound);
    // A constant volume of 1 keeps the result independent of the impact speed that physics works
    // out.
    s.relativeSpeedToVolume = engine::AnimationCurve::Constant(0.0f, 100.0f, 1.0f);
    sounds->soundData = {s};
    return sounds;
  };
  // "left" must be made first, so that "right" gets the higher instance id and wins the tie.
  makeBody("left", -1.0f, 4.0f);
  CollisionSounds* right = makeBody("right", 1.0f, -4.0f);
  StepFrames(40);
  // The side of higher instance id plays.
  EXPECT_EQ(PlayingGroups(), std::vector<std::string>{"right"});
  EXPECT_TRUE(right->enabled());
}

}  // namespace
}  // namespace game
