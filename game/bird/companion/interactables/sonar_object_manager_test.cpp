/*
 * Drives the sonar sweep through whole frames of a test world and reads the results from the
 * objects' flags, the manager's public list and cursor, and the published shader vector. The
 * fixture supplies a bird and registers the sweep; each test then places objects, sets the radius
 * and steps frames. Since the sweep starts at index 1 and takes ten entries at a time, several
 * expectations depend on the order in which objects were created.
 */
#include "game/bird/companion/interactables/sonar_object_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/math/vector4.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/shader.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/get_pooled_prefab_on_enable.h"
#include "game/player/damage/buffable_local_timers.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class SonarTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    bird = MakeComponent<FlyingPetBrain>("bird");
    // Needed for every test, because a world reset drops the updater registration together with
    // the list and the radius.
    SonarObjectManager::Init();
  }

  // A sonar object at `at` whose revealed part is a child object.
  SonarObject* MakeSonar(const engine::Vector3& at) {
    // Built inactive so that Awake runs only after `activateOnInRange` is set; otherwise it would
    // find nothing to hide and the child would start out visible.
    auto* go = MakeInactiveObject("hidden thing");
    go->transform()->SetPosition(at);
    auto* sonar = go->AddComponent<SonarObject>();
    sonar->activateOnInRange = MakeObject("revealed", go);
    go->SetActive(true);
    return sonar;
  }
  void BirdAt(const engine::Vector3& at) { bird->transform()->SetPosition(at); }
  static SonarObjectManager& manager() { return SonarObjectManager::instance(); }
  static engine::Vector4 Published() { return engine::Shader::GetGlobalVector("_BirdWorldPos"); }

  FlyingPetBrain* bird = nullptr;
};

TEST_F(SonarTest, AnObjectIsInRangeWhenItsHorizontalDistanceIsStrictlyBelowTheRadius) {
  struct Row {
    const char* name;
    float radius;
    engine::Vector3 bird;
    engine::Vector3 object;
    bool inRange;
  };
  // With radius 5 the limit is 25 squared: (3, 4) gives 9 + 16 = 25 and is out, (3, 3.99) gives
  // about 24.92 and is in. The row 50 m below differs by (2, 1) on the ground, which gives 5.
  const std::vector<Row> rows = {
      {"no sonar buff: radius 0", 0.0f, {0, 10, 0}, {0, 0, 0}, false},
      {"well inside", 5.0f, {0, 10, 0}, {3, 0, 0}, true},
      {"exactly at the radius is out", 5.0f, {0, 0, 0}, {3, 0, 4}, false},
      {"just inside the radius", 5.0f, {0, 0, 0}, {3, 0, 3.99f}, true},
      {"50 m below the bird, horizontally within", 5.0f, {10, 60, 10}, {12, 10, 11}, true},
      {"far away", 5.0f, {0, 0, 0}, {40, 0, 0}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SonarObjectManager::SetSonarRange(r.radius);
    BirdAt(r.bird);
    SonarObject* sonar = MakeSonar(r.object);
    EXPECT_FALSE(sonar->activateOnInRange->activeSelf()) << "hidden when created";
    // Reveal it first where that makes a difference, so a row that expects "out" sees a flip.
    sonar->SetInRange(!r.inRange);
    // One frame is enough because the row's object is the only entry: the previous row destroyed
    // its own.
    StepFrame();
    EXPECT_EQ(sonar->inRange, r.inRange);
    EXPECT_EQ(sonar->activateOnInRange->activeSelf(), r.inRange);
    engine::Object::DestroyImmediate(sonar->gameObject());
  }
}

TEST_F(SonarTest, TenObjectsAreCheckedPerFrameInTurnSoASweepOverNTakesNOverTenFrames) {
  SonarObjectManager::SetSonarRange(100.0f);
  std::vector<SonarObject*> objects;
  // Object i stands at x = i, at most 24 m from the bird and well within 100, so what is revealed
  // depends only on whose turn has come.
  for (int i = 0; i < 25; ++i) objects.push_back(MakeSonar({static_cast<float>(i), 0, 0}));
  const auto revealed = [&] {
    std::vector<int> on;
    for (int i = 0; i < 25; ++i) {
      if (objects[i]->inRange) on.push_back(i);
    }
    return on;
  };
  StepFrame();
  std::vector<int> first = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(revealed(), first) << "the first check looks at index 1";
  StepFrame();
  EXPECT_EQ(revealed().size(), 20u);
  StepFrame();
  EXPECT_EQ(revealed().size(), 25u) << "ceil(25 / 10) frames";
  // The third frame checks 21 to 24, wraps to 0 and goes on to 5, visiting 1 to 5 a second time
  // without changing them.
  EXPECT_EQ(manager().currentIndex, 5);

  // The bird flies off: the objects go out of range in the same order.
  BirdAt({500, 0, 0});
  StepFrame();
  // The sweep resumes after index 5 and hides 6 to 15, which leaves 15 of the 25 revealed.
  EXPECT_EQ(revealed().size(), 15u);
}

TEST_F(SonarTest, PublishesTheBirdsGroundPositionAndTheRadiusAndKeepsThemWithoutABird) {
  SonarObjectManager::SetSonarRange(7.0f);
  SonarObject* sonar = MakeSonar({0, 0, 0});
  BirdAt({2, 30, -3});
  StepFrame();
  EXPECT_EQ(Published(), engine::Vector4(2, 0, -3, 7));
  // The ground offset (2, -3) gives 4 + 9 = 13, below 7 squared = 49.
  ASSERT_TRUE(sonar->inRange);

  // Between a switch of birds there is no active bird: nothing is checked, the shaders keep
  // the last position and the revealed object stays revealed.
  FlyingPetBrain::pet.Reset();
  // The new radius is stored at once, but the sweep returns before publishing while no bird is
  // active, so the shaders still show 7.
  SonarObjectManager::SetSonarRange(0.0f);
  StepFrames(3);
  EXPECT_EQ(Published(), engine::Vector4(2, 0, -3, 7));
  EXPECT_TRUE(sonar->inRange);
  EXPECT_FALSE(LoggedException(""));

  FlyingPetBrain::pet = bird;
  StepFrame();
  EXPECT_FALSE(sonar->inRange) << "the sweep goes on once a bird is active";
  EXPECT_EQ(Published(), engine::Vector4(2, 0, -3, 0));
}

TEST_F(SonarTest, ADestroyedObjectLeftInTheListIsDroppedWhenItsTurnComes) {
  SonarObjectManager::SetSonarRange(100.0f);
  SonarObject* a = MakeSonar({1, 0, 0});
  SonarObject* b = MakeSonar({2, 0, 0});
  SonarObject* c = MakeSonar({3, 0, 0});
  // A second entry for b outlives it: its destruction takes only one off the list.
  SonarObjectManager::AddSonarObject(b);
  engine::Object::DestroyImmediate(b->gameObject());
  // The list was a, b, c, b. Destroying b removes its first entry and moves the last one into the
  // gap, leaving a, b, c with b dead.
  ASSERT_EQ(manager().sonarObjects.size(), 3u);
  StepFrame();
  // The first check finds dead b at index 1, moves c there and steps back; the second visits c and
  // the third wraps round to a. All three fit in one frame.
  EXPECT_EQ(manager().sonarObjects.size(), 2u);
  EXPECT_TRUE(a->inRange);
  EXPECT_TRUE(c->inRange);
  EXPECT_FALSE(LoggedException(""));
}

TEST_F(SonarTest, RemovalSwapsTheLastEntryIntoTheGap) {
  SonarObject* a = MakeSonar({1, 0, 0});
  SonarObject* b = MakeSonar({2, 0, 0});
  SonarObject* c = MakeSonar({3, 0, 0});
  SonarObjectManager::RemoveSonarObject(a);
  ASSERT_EQ(manager().sonarObjects.size(), 2u);
  // From a, b, c the last entry takes index 0, so the order becomes c, b.
  EXPECT_EQ(manager().sonarObjects[0].Get(), c);
  EXPECT_EQ(manager().sonarObjects[1].Get(), b);
  SonarObjectManager::RemoveSonarObject(a);
  EXPECT_EQ(manager().sonarObjects.size(), 2u) << "an object not listed is ignored";
}

TEST_F(SonarTest, RevealingSwitchesTheSpawnersAndAnObjectMadeAlwaysVisibleStaysRevealed) {
  SonarObjectManager::SetSonarRange(5.0f);
  auto* go = MakeInactiveObject("box");
  auto* sonar = go->AddComponent<SonarObject>();
  auto* sparkle = MakeObject("sparkle", go)->AddComponent<GetPooledPrefabOnEnable>();
  // Switched off by hand, since Awake hides only `activateOnInRange` and leaves the spawners as
  // they are.
  sparkle->SetEnabled(false);
  // The empty entry checks that switching skips unset references; `activateOnInRange` is left
  // unset here as well.
  sonar->pooledPrefabSubobjects = {sparkle, nullptr};
  go->SetActive(true);
  StepFrame();
  EXPECT_TRUE(sonar->inRange);
  EXPECT_TRUE(sparkle->enabled());

  sonar->MakeAlwaysVisible();
  EXPECT_TRUE(manager().sonarObjects.empty());
  BirdAt({100, 0, 0});
  // With the list empty the sweep makes no checks, so its modulo never divides by zero.
  StepFrames(3);
  EXPECT_TRUE(sonar->inRange) << "the bird leaving hides nothing";
  EXPECT_TRUE(sparkle->enabled());

  // Works although the object has left the manager: its flag is still true, so SetInRange(false)
  // sees a change and disables the spawner.
  sonar->Deactivate();
  EXPECT_FALSE(sonar->inRange);
  EXPECT_FALSE(sparkle->enabled());
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(SonarTest, TheBirdsSonarBuffsSetTheRadius) {
  auto* buffs = bird->gameObject()->AddComponent<BuffableLocalTimers>();
  bird->buffable = buffs;
  buffs->AddBuff(BuffDefinition::SONARRADIUS, BuffDefinition(BuffDefinition::ADD, 9.0f));
  bird->UpdateBirdBuffs();
  // The additive buff of 9 gives radius 9 and square 81. Both are checked because the sweep
  // compares with the square while the shaders receive the plain radius.
  EXPECT_FLOAT_EQ(manager().sonarRadius, 9.0f);
  EXPECT_FLOAT_EQ(manager().sonarRadiusSq, 81.0f);
  buffs->RemoveBuff(BuffDefinition::SONARRADIUS, BuffDefinition(BuffDefinition::ADD, 9.0f));
  bird->UpdateBirdBuffs();
  EXPECT_FLOAT_EQ(manager().sonarRadius, 0.0f);
}

}  // namespace
}  // namespace game
