/*
 * Checks NoneHandHandler by setting mouse buttons and named buttons on the shared InputManager and
 * asking the handler in the same frame. The handler keeps no samples, so BeginFrame is enough to
 * move from went-down to held and the tests step no world frames.
 */
#include "game/vr_input/hand_handlers/none_hand_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_manager.h"
#include "engine/object/game_object.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Only named buttons need an entry; mouse buttons are set by index.
constexpr const char* kSettings = R"(
buttons:
  - {name: ToggleInventory}
  - {name: ToggleWhip}
  - {name: MenuTabNext}
  - {name: MenuTabPrev}
  - {name: SnapRight}
  - {name: SnapLeft}
)";

class NoneHandHandlerTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { ASSERT_TRUE(input().LoadSettings(kSettings, "test settings")); }
  engine::InputManager& input() { return engine::InputManager::instance(); }
  void Press(const char* button, bool held) { input().SetButton(input().FindButton(button), held); }
};

// The mouse button at `buttonOffset` is the trigger and the next one the secondary button,
// with their held, went-down and went-up frames.
TEST_F(NoneHandHandlerTest, MouseButtonsFromTheOffsetAreTriggerAndSecondary) {
  struct Case {
    int offset;
    int pressed;  // mouse button held since this frame
    bool trigger, secondary;
  };
  // Each offset is tried with its trigger, with the button after it and with one outside the pair.
  // The case of offset 2 with mouse button 0 shows that the default button stops counting once the
  // offset has moved.
  const Case cases[] = {
      {0, 0, true, false}, {0, 1, false, true}, {0, 2, false, false},
      {2, 2, true, false}, {2, 3, false, true}, {2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", mouse " << c.pressed);
    auto* handler = MakeComponent<NoneHandHandler>();
    handler->buttonOffset = c.offset;
    EXPECT_EQ(handler->TriggerButtonIndex(), c.offset);
    EXPECT_EQ(handler->SecondaryButtonIndex(), c.offset + 1);

    // The frame begins before the button is set, so the change belongs to the frame being queried.
    // In the opposite order the press would already be a frame old.
    input().BeginFrame();
    input().SetMouseButton(c.pressed, true);
    EXPECT_EQ(handler->Trigger(), c.trigger);
    EXPECT_EQ(handler->TriggerDown(), c.trigger);
    EXPECT_FALSE(handler->TriggerUp());
    EXPECT_FLOAT_EQ(handler->TriggerValue(), c.trigger ? 1.0f : 0.0f);
    EXPECT_EQ(handler->Secondary(), c.secondary);
    EXPECT_EQ(handler->SecondaryDown(), c.secondary);
    // This holds in every case, also where the pressed button is neither the trigger nor the
    // secondary one.
    EXPECT_TRUE(handler->AnyButton());

    input().BeginFrame();  // still held: no longer went down
    EXPECT_EQ(handler->Trigger(), c.trigger);
    EXPECT_FALSE(handler->TriggerDown());
    EXPECT_FALSE(handler->SecondaryDown());

    // The release gets its own frame, in which went-up is true and held is already false. It also
    // leaves no button down for the next case.
    input().BeginFrame();
    input().SetMouseButton(c.pressed, false);
    EXPECT_FALSE(handler->Trigger());
    EXPECT_EQ(handler->TriggerUp(), c.trigger);
    EXPECT_EQ(handler->SecondaryUp(), c.secondary);
    EXPECT_FALSE(handler->AnyButton());
  }
}

TEST_F(NoneHandHandlerTest, MenuBatonTabAndSnapActionsAreTheNamedButtons) {
  auto* handler = MakeComponent<NoneHandHandler>();
  using Query = bool (NoneHandHandler::*)() const;
  // `held` is null for the actions that the handler offers only as a went-down query.
  struct Case {
    const char* button;
    Query down;
    Query held;  // or null
  };
  const Case cases[] = {
      {"ToggleInventory", &NoneHandHandler::MenuToggleDown, nullptr},
      {"ToggleWhip", &NoneHandHandler::BatonToggleDown, nullptr},
      {"MenuTabNext", &NoneHandHandler::MenuTabNextDown, nullptr},
      {"MenuTabPrev", &NoneHandHandler::MenuTabPrevDown, nullptr},
      {"SnapRight", &NoneHandHandler::SnapRightDown, &NoneHandHandler::SnapRight},
      {"SnapLeft", &NoneHandHandler::SnapLeftDown, &NoneHandHandler::SnapLeft},
  };
  for (const Case& pressed : cases) {
    SCOPED_TRACE(pressed.button);
    // Releases the button of the previous pass before the new frame, so only one button is down at
    // a time.
    input().ReleaseAll();
    input().BeginFrame();
    Press(pressed.button, true);
    for (const Case& c : cases) {
      // Both references point into the same array, so equal addresses mean the same case. The
      // other actions must stay false.
      const bool expect = &c == &pressed;
      EXPECT_EQ((handler->*c.down)(), expect) << c.button;
      if (c.held != nullptr) {
        EXPECT_EQ((handler->*c.held)(), expect) << c.button;
      }
    }
    // The button is not released, so in the new frame went-down ends while the held query goes on.
    input().BeginFrame();
    EXPECT_FALSE((handler->*pressed.down)());
    if (pressed.held != nullptr) {
      EXPECT_TRUE((handler->*pressed.held)());
    }
  }
}

TEST_F(NoneHandHandlerTest, AMotionControllerThatNeitherMovesNorPagesNorVibrates) {
  auto* handler = MakeComponent<NoneHandHandler>();
  input().BeginFrame();
  // The offset is left at its default of 0, so this button is the trigger.
  input().SetMouseButton(0, true);
  EXPECT_TRUE(handler->IsMotionControls());
  EXPECT_FALSE(handler->MenuPageLeftDown());
  EXPECT_FALSE(handler->MenuPageRightDown());
  EXPECT_EQ(handler->velocity(), engine::Vector3::zero);
  EXPECT_EQ(handler->angularVelocity(), engine::Vector3::zero);
  EXPECT_EQ(handler->acceleration(), engine::Vector3::zero);
  handler->TriggerHapticPulse(0);
  // The largest duration the 16-bit parameter can hold.
  handler->TriggerHapticPulse(65535);
  // Base behaviour follows the mouse trigger.
  EXPECT_TRUE(handler->CallBirdDown());
  EXPECT_TRUE(handler->WorldInteractDown());
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
}

}  // namespace
}  // namespace game
