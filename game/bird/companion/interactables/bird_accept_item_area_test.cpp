/*
 * Checks the accept areas from three sides: which points and types match, what happens to an area
 * without a centre, and which set becomes the shared instance. The tests build their areas in code
 * and query them directly; frames are stepped only where an object is destroyed.
 */
#include "game/bird/companion/interactables/bird_accept_item_area.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using BirdAcceptItemAreaTest = aerie::testing::WorldTest;
using Type = BirdAcceptItemAreaType;

TEST_F(BirdAcceptItemAreaTest, AnItemIsInAnAreaStrictlyInsideItsRadiusAndOfASharedType) {
  auto* areas = MakeComponent<BirdAcceptItemArea>("areas");
  engine::Transform* face = MakeObject("face")->transform();
  face->SetPosition({0, 1, 0});
  engine::Transform* leftWing = MakeObject("left wing")->transform();
  leftWing->SetPosition({-1, 1, 0});
  // The two spheres lie 1 m apart with radii of 0.5 and 0.25, so they do not overlap and each
  // point can match one of them at most.
  areas->areas = {{face, 0.5f, Type::FACE}, {leftWing, 0.25f, Type::LEFT}};

  // The face's centre is at height 1, so these points are about 0.2, exactly 0.5 and about 0.6
  // away. On the rim 0.25 < 0.25 is false, which pins down the strict comparison.
  const engine::Vector3 insideFace{0, 1.2f, 0}, onFaceRim{0, 1.5f, 0}, outsideFace{0, 1.6f, 0};
  // About 0.1 from the left wing's centre but 1.1 from the face's, so only the left area can
  // accept it.
  const engine::Vector3 insideLeft{-1.1f, 1, 0};
  struct Case {
    const char* name;
    engine::Vector3 pos;
    Type type;
    bool in;
  };
  const Case cases[] = {
      {"inside the face", insideFace, Type::FACE, true},
      {"inside the face, a left item", insideFace, Type::LEFT, false},
      {"inside the face, a right item", insideFace, Type::RIGHT, false},
      {"inside the face, any area", insideFace, Type::ANY, true},
      {"inside the face, a face-or-right item", insideFace, static_cast<Type>(5), true},
      {"on the face's radius", onFaceRim, Type::FACE, false},
      {"on the face's radius, any area", onFaceRim, Type::ANY, false},
      {"outside the face", outsideFace, Type::FACE, false},
      {"outside the face, any area", outsideFace, Type::ANY, false},
      {"inside the left side", insideLeft, Type::LEFT, true},
      {"inside the left side, a face item", insideLeft, Type::FACE, false},
      {"inside the left side, any area", insideLeft, Type::ANY, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(areas->InArea(c.pos, c.type), c.in);
  }
}

TEST_F(BirdAcceptItemAreaTest, AnAreaWithoutATransformIsSkippedWithOneErrorNamingIt) {
  auto* areas = MakeComponent<BirdAcceptItemArea>("bird head areas");
  engine::Transform* face = MakeObject("face")->transform();
  // The first area would contain both query points and accept every type if its missing centre
  // were taken as the origin.
  areas->areas = {{nullptr, 100.0f, Type::ANY}, {face, 0.5f, Type::FACE}};
  EXPECT_FALSE(areas->InArea({0, 3, 0}, Type::ANY)) << "the huge area without a centre counts for nothing";
  EXPECT_TRUE(areas->InArea({0, 0.1f, 0}, Type::FACE)) << "the areas after it still count";
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << "once, however often it is asked";
  EXPECT_TRUE(LoggedError("bird head areas"));
  EXPECT_TRUE(LoggedError("area 0"));

  // The frame is stepped so that the destruction has taken effect before the next query.
  engine::Object::Destroy(face->gameObject());
  StepFrame();
  EXPECT_FALSE(areas->InArea({0, 0.1f, 0}, Type::FACE)) << "a centre destroyed later is skipped too";
  // Area 0 is already in the reported list, so only area 1 adds an error.
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
  EXPECT_TRUE(LoggedError("area 1"));
}

TEST_F(BirdAcceptItemAreaTest, TheLastSetEnabledIsTheOneInUse) {
  auto* first = MakeComponent<BirdAcceptItemArea>("grown bird");
  auto* second = MakeComponent<BirdAcceptItemArea>("hatchling");
  EXPECT_EQ(BirdAcceptItemArea::instance.Get(), second);
  // Disabling leaves the instance as it was; it is the enabling that makes the first set current
  // again, although the second is still enabled.
  first->SetEnabled(false);
  first->SetEnabled(true);
  EXPECT_EQ(BirdAcceptItemArea::instance.Get(), first);
}

}  // namespace
}  // namespace game
