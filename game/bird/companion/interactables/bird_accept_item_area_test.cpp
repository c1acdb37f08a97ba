#include "game/bird/companion/interactables/bird_accept_item_area.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using BirdAcceptItemAreaTest = aerie::testing::WorldTest;

TEST_F(BirdAcceptItemAreaTest, AnItemIsInAnAreaStrictlyInsideItsRadiusAndOfAMatchingType) {
  auto* areas = MakeComponent<BirdAcceptItemArea>("areas");
  EXPECT_EQ(BirdAcceptItemArea::instance.Get(), areas);
  engine::Transform* face = MakeObject("face")->transform();
  face->SetPosition({0, 1, 0});
  engine::Transform* leftWing = MakeObject("left wing")->transform();
  leftWing->SetPosition({-1, 1, 0});
  areas->areas = {{face, 0.5f, BirdAcceptItemAreaType::FACE},
                  {leftWing, 0.25f, BirdAcceptItemAreaType::LEFT},
                  {nullptr, 100.0f, BirdAcceptItemAreaType::ANY}};

  struct Case {
    const char* name;
    engine::Vector3 pos;
    BirdAcceptItemAreaType type;
    bool in;
  };
  const Case cases[] = {
      {"inside the face", {0, 1.2f, 0}, BirdAcceptItemAreaType::FACE, true},
      {"on the face's rim", {0, 1.5f, 0}, BirdAcceptItemAreaType::FACE, false},
      {"inside the face, asked for the left", {0, 1.2f, 0}, BirdAcceptItemAreaType::LEFT, false},
      {"inside the face, any area", {0, 1.2f, 0}, BirdAcceptItemAreaType::ANY, true},
      {"inside the left wing", {-1.1f, 1, 0}, BirdAcceptItemAreaType::LEFT, true},
      {"inside the left wing, asked for the right", {-1.1f, 1, 0}, BirdAcceptItemAreaType::RIGHT, false},
      {"between the areas (the area without a centre counts for nothing)",
       {-0.6f, 1, 0},
       BirdAcceptItemAreaType::ANY,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(areas->InArea(c.pos, c.type), c.in);
  }
}

}  // namespace
}  // namespace game
