/*
 * Drives the landmark drawing surface with a simulated hand and checks the marked cells, the pen
 * and the landmark record. A stroke needs a hand that has come in through OnStartActive and holds
 * its draw button; StartStroke does both and steps a frame, then MoveBy shifts the hand and steps
 * one frame per segment. Cells are read both from drawBitfield and from the display elements, and
 * the stroke table expects the two to agree. The drawing flag and the pen's active state show
 * whether a stroke is running.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_landmark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/ui/maps/megamap.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"

namespace game {
namespace {

using engine::Vector3;
using hand_trigger_test::ButtonHandler;
using hand_trigger_test::HandTriggerTest;

class DrawButton : public ButtonHandler {
  AERIE_COMPONENT(DrawButton, ButtonHandler)

 public:
  bool draw = false;
  bool DrawMapLandmark() const override { return draw; }
};

// Cells are numbered row by row, four to a row: Bit(1, 2) is bit 1 + 2 * 4 = 9, or 0x200.
uint32_t Bit(int x, int y) { return 1u << (x + y * 4); }

// The surface at the origin with cells of 0.25 (a surface of 1 x 1, so that the positions
// below are exact), 16 display elements, the pen and the map.
class LandmarkTest : public HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    hand = MakeHand<DrawButton>(false);
    surface = MakeTrigger<PlayerHandTriggerLandmark>("surface");
    surface->drawUnitsPerCell = 0.25f;
    for (int i = 0; i < 16; ++i) {
      engine::GameObject* element = MakeObject("cell");
      element->SetActive(false);
      surface->mapDisplayElements.emplace_back(element);
    }
    pen = MakeObject("pen", surface->gameObject());
    // A depth other than 0 shows whether drawing leaves the pen's z alone; the stroke table
    // expects 0.3 after each row.
    pen->transform()->SetLocalPosition({0, 0, 0.3f});
    pen->SetActive(false);
    surface->drawingIndicator = pen;
    map = MakeComponent<Megamap>("map");
    landmark = MakeObject("landmark");
    landmark->SetActive(false);
    map->currentLandmark = landmark;
    surface->megaMap = map;
  }
  DrawButton* Buttons(const Hand& h) const { return static_cast<DrawButton*>(h.buttons); }
  // The hand comes in at `at` and holds the draw button for a frame.
  void StartStroke(const Vector3& at) {
    // The hand must be in place before the frame runs, since the pen's start comes from its offset
    // at that moment.
    hand.tool->transform()->SetPosition(at);
    surface->OnStartActive(hand.interaction);
    Buttons(hand)->draw = true;
    StepFrame();
  }
  void MoveBy(const Vector3& d) {
    hand.tool->transform()->SetPosition(hand.tool->transform()->position() + d);
    StepFrame();
  }
  uint32_t ShownCells() const {
    uint32_t shown = 0;
    for (size_t i = 0; i < surface->mapDisplayElements.size(); ++i) {
      // Element i belongs to bit i. The pointer is not checked for null, so the test with a
      // missing element looks at its elements one by one.
      if (surface->mapDisplayElements[i]->activeSelf()) shown |= 1u << i;
    }
    return shown;
  }

  Hand hand;
  PlayerHandTriggerLandmark* surface = nullptr;
  engine::GameObject* pen = nullptr;
  Megamap* map = nullptr;
  engine::GameObject* landmark = nullptr;
};

// The cells a stroke marks and where its pen ends, pen positions in drawing units (0 to 1
// here). The pen starts on the circle inscribed in the surface, in the direction of the
// hand's offset from the centre in world axes; moves are measured in the surface's axes.
TEST_F(LandmarkTest, StrokesMarkEveryCellOnTheirLineAndStayOnTheSurface) {
  struct Row {
    const char* name;
    float surfaceRollDegrees;
    Vector3 start;
    std::vector<Vector3> moves;
    uint32_t cells;
    float penX, penY;
  };
  // The inscribed circle has centre (0.5, 0.5) and radius 0.5, so an offset to the left starts the
  // pen at (0, 0.5), and 0.5 / 0.25 gives row 2. Cell indices are rounded, not cut off: 0.1464 /
  // 0.25 = 0.59 falls in column 1. At the far edge 1 / 0.25 = 4 is held to column 3. In the
  // clamping row the pen stops at 1, so going back 0.25 leaves it at 0.75; an unclamped 3 would
  // still be outside.
  const Row rows[] = {
      {"a tap marks the start cell", 0, {-0.1f, 0, 0}, {}, Bit(0, 2), 0.0f, 0.5f},
      {"the offset counts as a direction only", 0, {-0.03f, 0.03f, 0}, {}, Bit(1, 3), 0.1464f, 0.8536f},
      {"a quick stroke across marks the cells between",
       0,
       {-0.1f, 0, 0},
       {{1, 0, 0}},
       Bit(0, 2) | Bit(1, 2) | Bit(2, 2) | Bit(3, 2),
       1.0f,
       0.5f},
      {"a steep stroke", 0, {0, -0.1f, 0}, {{0.5f, 1, 0}}, Bit(2, 0) | Bit(2, 1) | Bit(3, 2) | Bit(3, 3), 1.0f, 1.0f},
      {"leaving the surface clamps the pen to its edge",
       0,
       {-0.1f, 0, 0},
       {{3, 0, 0}, {-0.25f, 0, 0}},
       Bit(0, 2) | Bit(1, 2) | Bit(2, 2) | Bit(3, 2),
       0.75f,
       0.5f},
      {"a half cell rounds to the even cell",
       0,
       {-0.1f, 0, 0},
       {{0.625f, 0, 0}},
       Bit(0, 2) | Bit(1, 2) | Bit(2, 2),
       0.625f,
       0.5f},
      {"moving off the surface's plane draws nothing", 0, {-0.1f, 0, 0}, {{0, 0, 0.5f}}, Bit(0, 2), 0.0f, 0.5f},
      {"moves are measured in the surface's axes",
       90,
       {-0.1f, 0, 0},
       {{0, 1, 0}},
       Bit(0, 2) | Bit(1, 2) | Bit(2, 2) | Bit(3, 2),
       1.0f,
       0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Ends the stroke of the row before and clears its cells, so that the new roll and start apply
    // to a fresh stroke.
    surface->ResetDrawing();
    surface->OnEndActive(hand.interaction);
    Buttons(hand)->draw = false;
    StepFrame();
    surface->transform()->SetRotation(engine::Quaternion::Euler({0, 0, r.surfaceRollDegrees}));
    StartStroke(r.start);
    for (const Vector3& d : r.moves) MoveBy(d);
    EXPECT_EQ(surface->drawBitfield, r.cells);
    EXPECT_EQ(ShownCells(), r.cells);
    EXPECT_TRUE(surface->drawing);
    EXPECT_TRUE(pen->activeSelf());
    EXPECT_NEAR(pen->transform()->localPosition().x, r.penX, 1e-4f);
    EXPECT_NEAR(pen->transform()->localPosition().y, r.penY, 1e-4f);
    EXPECT_FLOAT_EQ(pen->transform()->localPosition().z, 0.3f);
  }
}

TEST_F(LandmarkTest, LettingGoOfTheButtonEndsTheStrokeAndKeepsTheCells) {
  StartStroke({-0.1f, 0, 0});
  MoveBy({1, 0, 0});
  Buttons(hand)->draw = false;
  StepFrame();
  EXPECT_FALSE(surface->drawing);
  EXPECT_FALSE(pen->activeSelf());
  const uint32_t drawn = Bit(0, 2) | Bit(1, 2) | Bit(2, 2) | Bit(3, 2);
  EXPECT_EQ(surface->drawBitfield, drawn);
  MoveBy({0, -5, 0});  // not drawing: nothing marked
  EXPECT_EQ(surface->drawBitfield, drawn);

  // Holding it again starts a new stroke where the hand now is.
  hand.tool->transform()->SetPosition({0, -0.1f, 0});
  Buttons(hand)->draw = true;
  StepFrame();
  EXPECT_TRUE(surface->drawing);
  // The new start (0.5, 0) adds Bit(2, 0) alone. Had the stroke joined the old pen position at (1,
  // 0.5), a cell between them would be marked too.
  EXPECT_EQ(surface->drawBitfield, drawn | Bit(2, 0));
}

TEST_F(LandmarkTest, TheDrawButtonOutsideTheSurfaceDrawsNothing) {
  Buttons(hand)->draw = true;
  StepFrames(2);
  EXPECT_FALSE(surface->drawing);
  EXPECT_EQ(surface->drawBitfield, 0u);
}

TEST_F(LandmarkTest, AStrokeEndsWhenItsHandStops) {
  StartStroke({-0.1f, 0, 0});
  // The tool hand is disabled without OnEndActive or a button release, so the stroke has to end on
  // the disabled hand alone.
  hand.tool->SetEnabled(false);
  MoveBy({1, 0, 0});
  EXPECT_FALSE(surface->drawing);
  EXPECT_FALSE(pen->activeSelf());
  EXPECT_EQ(surface->drawBitfield, Bit(0, 2));
}

TEST_F(LandmarkTest, TheLaterHandInTheListDraws) {
  // The two hands would start in different cells, the right in Bit(0, 2) and the left in Bit(2,
  // 0), so the bitfield also tells which one drew.
  Hand left = MakeHand<DrawButton>(true, {0, -0.1f, 0});
  hand.tool->transform()->SetPosition({-0.1f, 0, 0});
  surface->OnStartActive(hand.interaction);
  surface->OnStartActive(left.interaction);
  Buttons(hand)->draw = true;
  Buttons(left)->draw = true;
  StepFrame();
  EXPECT_EQ(surface->drawHand.Get(), left.tool);
  EXPECT_EQ(surface->drawBitfield, Bit(2, 0));
}

// Complete only with all 16 cells; then the stroke ends and the map records the landmark.
TEST_F(LandmarkTest, AllSixteenCellsRecordTheLandmark) {
  // Leaves out bits 8 and 9, which gives 0xFCFF with 14 cells. The start marks bit 8, the 15th;
  // the move by one cell width marks bit 9, the 16th.
  surface->drawBitfield = 0xFFFFu & ~Bit(1, 2) & ~Bit(0, 2);
  StartStroke({-0.1f, 0, 0});
  EXPECT_TRUE(surface->drawing) << "15 cells are not complete";
  EXPECT_EQ(map->landmarksDrawn, 0);
  MoveBy({0.25f, 0, 0});
  EXPECT_FALSE(surface->drawing);
  EXPECT_FALSE(pen->activeSelf());
  EXPECT_EQ(map->landmarksDrawn, 1);
  EXPECT_TRUE(landmark->activeSelf());
  StepFrames(2);
  EXPECT_FALSE(surface->drawing) << "a complete drawing stays complete until the map resets it";

  surface->ResetDrawing();
  EXPECT_EQ(surface->drawBitfield, 0u);
  EXPECT_EQ(ShownCells(), 0u);
  StepFrame();
  EXPECT_TRUE(surface->drawing) << "the button is still held";
}

TEST_F(LandmarkTest, ASurfaceWithFewerDisplayElementsSkipsTheMissingOnes) {
  surface->mapDisplayElements.resize(3);
  surface->mapDisplayElements[1] = nullptr;
  StartStroke({0, -0.1f, 0});
  // From (0.5, 0) the move by -1 is clamped at x = 0 and marks bits 1 and 0 after the start's bit
  // 2; the move up marks bits 4, 8 and 12. Bit 1 has a null element and the last three lie past
  // the list's end, yet all are recorded.
  MoveBy({-1, 0, 0});
  MoveBy({0, 1, 0});
  EXPECT_EQ(surface->drawBitfield, Bit(0, 0) | Bit(1, 0) | Bit(2, 0) | Bit(0, 1) | Bit(0, 2) | Bit(0, 3));
  EXPECT_TRUE(surface->mapDisplayElements[0]->activeSelf());
  EXPECT_TRUE(surface->mapDisplayElements[2]->activeSelf());
  surface->ResetDrawing();
  EXPECT_FALSE(surface->mapDisplayElements[0]->activeSelf());
  EXPECT_FALSE(surface->mapDisplayElements[2]->activeSelf());
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(LandmarkTest, DisablingTheSurfaceEndsTheStroke) {
  StartStroke({-0.1f, 0, 0});
  // No OnEndActive follows; disabling alone has to end the stroke and clear entered.
  surface->SetEnabled(false);
  EXPECT_FALSE(surface->drawing);
  EXPECT_FALSE(pen->activeSelf());
  EXPECT_FALSE(surface->entered);
}

}  // namespace
}  // namespace game
