/*
 * Exercises NoVRHandHandler by feeding simulated buttons and axes into the shared InputManager and
 * checking what the handler's queries answer. Button presses are visible to the queries at once,
 * within the frame in which they are set. Axis changes count only after StepFrame, when the
 * handler takes a new sample and keeps the last one to tell a crossing from a held position. Tests
 * that repeat a scenario reset the world, load the settings again and then build the manager and
 * handler, so that no stick history passes from one case to the next.
 */
#include "game/vr_input/hand_handlers/no_vr_hand_handler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/input_manager.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// The tests look buttons and axes up by these names, so a new query's button has to be listed here
// before a test can press it. LeftPrimary and RightPrimary appear both as buttons and as axes,
// which lets a trigger be driven either way.
constexpr const char* kSettings = R"(
buttons:
  - {name: LeftPrimary}
  - {name: RightPrimary}
  - {name: LeftSecondary}
  - {name: RightSecondary}
  - {name: LeftStickClick}
  - {name: RightStickClick}
  - {name: ToggleInventory}
  - {name: ToggleWhip}
  - {name: MenuTabNext}
  - {name: MenuTabPrev}
  - {name: SnapRight}
  - {name: SnapLeft}
  - {name: WorldInteract}
  - {name: ConversationSelect}
  - {name: MenuSelect}
  - {name: BirdInteract}
  - {name: MenuUp}
  - {name: MenuDown}
  - {name: MenuLeft}
  - {name: MenuRight}
  - {name: ToggleMap}
  - {name: StowItem}
axes:
  - {name: Horizontal}
  - {name: Vertical}
  - {name: HorizontalTurn}
  - {name: VerticalTurn}
  - {name: DpadHorizontal}
  - {name: DpadVertical}
  - {name: LeftPrimary}
  - {name: RightPrimary}
)";

using Query = bool (NoVRHandHandler::*)() const;

class NoVRHandHandlerTest : public aerie::testing::WorldTest {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on with names that were
  // not loaded.
  void SetUp() override { ASSERT_TRUE(input().LoadSettings(kSettings, "test settings")); }
  engine::InputManager& input() { return engine::InputManager::instance(); }
  void Press(const std::string& button, bool held) { input().SetButton(input().FindButton(button), held); }
  void Axis(const std::string& axis, float value) { input().SetAxis(input().FindAxis(axis), value); }
  // Sets both axes of one stick but steps no frame; the caller must do so before the handler can
  // see the new position.
  void Stick(const char* h, const char* v, float x, float y) {
    Axis(h, x);
    Axis(v, y);
  }
  // The object is created inactive so that `left` is already set when it is activated. Activating
  // it first would start the handler with its default side.
  NoVRHandHandler* MakeHandler(bool left) {
    auto* go = MakeInactiveObject(left ? "left hand" : "right hand");
    auto* handler = go->AddComponent<NoVRHandHandler>();
    handler->left = left;
    go->SetActive(true);
    return handler;
  }
  // A manager in `mode`, its active configuration a headset rig or not.
  VRModeManager* MakeManager(VRModeManager::ControllerModes mode, bool vr) {
    // The user is away, so the manager keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    // Both runtime calls come before the manager is created, so it starts with the user already
    // away.
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* manager = MakeComponent<VRModeManager>("manager");
    // With `vr` true the configuration the manager starts with stays active. The mode is set after
    // this, so that switching configuration cannot replace the one the test asked for.
    if (!vr) manager->ActivateConfig(manager->noVRConfig);
    manager->SetControllerMode(mode);
    return manager;
  }
};

// Half travel itself counts as pressed: 0.49 to 0.5 is a press, while 0.5 to 0.5 is held without a
// new press. A release needs the last sample at or beyond half travel and the current one short of
// it, as in -0.6 to -0.49.
TEST_F(NoVRHandHandlerTest, AxisDataCrossesHalfTravelEitherWay) {
  struct Case {
    float last, current;
    bool positive, positiveDown, positiveUp, negative, negativeDown, negativeUp;
  };
  // The jumps between 1 and -1 skip the centre, so one sample must report the release of one
  // direction and the press of the other together.
  const Case cases[] = {
      {0.4f, 0.6f, true, true, false, false, false, false},     {0.5f, 0.5f, true, false, false, false, false, false},
      {0.49f, 0.5f, true, true, false, false, false, false},    {0.6f, 0.4f, false, false, true, false, false, false},
      {-0.4f, -0.6f, false, false, false, true, true, false},   {-0.5f, -0.5f, false, false, false, true, false, false},
      {-0.6f, -0.49f, false, false, false, false, false, true}, {1.0f, -1.0f, false, false, true, true, true, false},
      {-1.0f, 1.0f, true, true, false, false, false, true},     {0.0f, 0.0f, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.last << " -> " << c.current);
    // The previous sample comes first and the current one second; swapped, the presses would read
    // as releases.
    NoVRHandHandler::AxisData a{c.last, c.current};
    EXPECT_EQ(a.Positive(), c.positive);
    EXPECT_EQ(a.PositiveDown(), c.positiveDown);
    EXPECT_EQ(a.PositiveUp(), c.positiveUp);
    EXPECT_EQ(a.Negative(), c.negative);
    EXPECT_EQ(a.NegativeDown(), c.negativeDown);
    EXPECT_EQ(a.NegativeUp(), c.negativeUp);
  }
}

// The analog trigger crossing half travel is a trigger press even with the button untouched;
// each side reads its own trigger.
TEST_F(NoVRHandHandlerTest, TheTriggerAxisPressesTheTriggerOfItsSide) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    // Each side gets a new world and a new handler, so the second pass does not inherit the axis
    // samples of the first.
    engine::World::Reset();
    ASSERT_TRUE(input().LoadSettings(kSettings, "test settings"));
    NoVRHandHandler* handler = MakeHandler(left);
    const std::string mine = left ? "LeftPrimary" : "RightPrimary";
    const std::string other = left ? "RightPrimary" : "LeftPrimary";
    Axis(mine, 0.4f);
    // The opposite trigger is fully pulled, so a handler reading the wrong side would report a
    // press below.
    Axis(other, 1.0f);
    StepFrame();
    EXPECT_FALSE(handler->Trigger());
    // The value is the raw axis, not cut off at half travel: it reads 0.4 although the trigger
    // does not yet count as pressed.
    EXPECT_FLOAT_EQ(handler->TriggerValue(), 0.4f);
    // From 0.4 to 0.6 the axis crosses 0.5, which gives one frame of went-down.
    Axis(mine, 0.6f);
    StepFrame();
    EXPECT_TRUE(handler->TriggerDown());
    EXPECT_TRUE(handler->Trigger());
    EXPECT_TRUE(handler->CommandBirdDown());
    EXPECT_FLOAT_EQ(handler->TriggerValue(), 0.6f);
    // Nothing changes in this frame, so the last and current samples are both 0.6: the press is
    // over but the trigger is still held.
    StepFrame();
    EXPECT_FALSE(handler->TriggerDown());
    EXPECT_TRUE(handler->Trigger());
    Axis(mine, 0.3f);
    StepFrame();
    EXPECT_TRUE(handler->TriggerUp());
    // The button held gives full travel, whatever the axis says.
    Press(mine, true);
    // No frame is stepped after the press. The axis still stands at 0.3, so both answers can come
    // only from the button.
    EXPECT_TRUE(handler->TriggerDown());
    EXPECT_FLOAT_EQ(handler->TriggerValue(), 1.0f);
  }
}

// For each button pressed alone on one side, exactly these went-down queries answer true.
TEST_F(NoVRHandHandlerTest, EachButtonGivesExactlyItsActions) {
  // Pairs a query with the name that the expected sets and the failure messages use for it.
  struct Named {
    const char* name;
    Query query;
  };
  // Only the queries listed here are asked. A name in a case's expected set that has no entry in
  // this table is never checked, so a new action must be added in both places.
  const Named queries[] = {
      {"TriggerDown", &NoVRHandHandler::TriggerDown},
      {"SecondaryDown", &NoVRHandHandler::SecondaryDown},
      {"BatonToggleDown", &NoVRHandHandler::BatonToggleDown},
      {"MenuToggleDown", &NoVRHandHandler::MenuToggleDown},
      {"MenuTabNextDown", &NoVRHandHandler::MenuTabNextDown},
      {"MenuTabPrevDown", &NoVRHandHandler::MenuTabPrevDown},
      {"SnapRightDown", &NoVRHandHandler::SnapRightDown},
      {"SnapLeftDown", &NoVRHandHandler::SnapLeftDown},
      {"LeftStickClickDown", &NoVRHandHandler::LeftStickClickDown},
      {"RightStickClickDown", &NoVRHandHandler::RightStickClickDown},
      {"RunToggleDown", &NoVRHandHandler::RunToggleDown},
      {"MenuBack", &NoVRHandHandler::MenuBack},
      {"UseBatonDown", &NoVRHandHandler::UseBatonDown},
      {"UseWhipDown", &NoVRHandHandler::UseWhipDown},
      {"PutAwayBatonDown", &NoVRHandHandler::PutAwayBatonDown},
      {"WorldInteractDown", &NoVRHandHandler::WorldInteractDown},
      {"HoldItemDown", &NoVRHandHandler::HoldItemDown},
      {"GrabItemDown", &NoVRHandHandler::GrabItemDown},
      {"GrabHoldDown", &NoVRHandHandler::GrabHoldDown},
      {"ConversationSelectDown", &NoVRHandHandler::ConversationSelectDown},
      {"MenuSelectDown", &NoVRHandHandler::MenuSelectDown},
      {"BirdInteractDown", &NoVRHandHandler::BirdInteractDown},
      {"MenuUpDown", &NoVRHandHandler::MenuUpDown},
      {"MenuDownDown", &NoVRHandHandler::MenuDownDown},
      {"MenuLeftDown", &NoVRHandHandler::MenuLeftDown},
      {"MenuRightDown", &NoVRHandHandler::MenuRightDown},
      {"TakeOutMap", &NoVRHandHandler::TakeOutMap},
      {"QuitToMainMenuFromMenuDown", &NoVRHandHandler::QuitToMainMenuFromMenuDown},
      {"SellItemDown", &NoVRHandHandler::SellItemDown},
      {"StowItemDown", &NoVRHandHandler::StowItemDown},
      {"CallBirdDown", &NoVRHandHandler::CallBirdDown},
      {"LaunchBirdDown", &NoVRHandHandler::LaunchBirdDown},
      {"CommandBirdDown", &NoVRHandHandler::CommandBirdDown},
      {"DrawMapLandmarkDown", &NoVRHandHandler::DrawMapLandmarkDown},
  };
  // `left` picks the handler that is asked, not the side of the button, so a button can also be
  // tried on the opposite hand.
  struct Case {
    const char* button;
    bool left;
    std::set<std::string> expected;
  };
  // One button often serves several actions, and the game has to choose by context:
  // PutAwayBatonDown answers to WorldInteract, BirdInteract and StowItem alike. UseBatonDown and
  // UseWhipDown belong to the right hand's buttons only, and the left handler ignores RightPrimary
  // altogether. The named menu buttons do work on the left hand, although its sticks do not.
  const Case cases[] = {
      {"RightPrimary",
       false,
       {"TriggerDown", "UseBatonDown", "ConversationSelectDown", "CommandBirdDown", "DrawMapLandmarkDown"}},
      {"LeftPrimary", true, {"TriggerDown", "ConversationSelectDown", "CommandBirdDown", "DrawMapLandmarkDown"}},
      {"RightPrimary", true, {}},
      {"RightSecondary", false, {"SecondaryDown", "UseWhipDown", "CallBirdDown", "LaunchBirdDown"}},
      {"LeftSecondary", true, {"SecondaryDown", "CallBirdDown", "LaunchBirdDown"}},
      {"ToggleWhip", false, {"BatonToggleDown"}},
      {"ToggleInventory", true, {"MenuToggleDown"}},
      {"MenuTabNext", false, {"MenuTabNextDown"}},
      {"MenuTabPrev", false, {"MenuTabPrevDown"}},
      {"SnapRight", false, {"SnapRightDown"}},
      {"SnapLeft", false, {"SnapLeftDown"}},
      {"LeftStickClick", false, {"LeftStickClickDown", "RunToggleDown"}},
      {"RightStickClick", false, {"RightStickClickDown"}},
      {"WorldInteract", false, {"WorldInteractDown", "GrabItemDown", "GrabHoldDown", "PutAwayBatonDown"}},
      {"ConversationSelect", false, {"ConversationSelectDown"}},
      {"MenuSelect", false, {"MenuSelectDown"}},
      {"BirdInteract", false, {"BirdInteractDown", "PutAwayBatonDown", "SellItemDown"}},
      {"MenuUp", true, {"MenuUpDown"}},
      {"MenuDown", true, {"MenuDownDown"}},
      {"MenuLeft", false, {"MenuLeftDown"}},
      {"MenuRight", false, {"MenuRightDown"}},
      {"ToggleMap", false, {"TakeOutMap", "QuitToMainMenuFromMenuDown"}},
      {"StowItem", false, {"StowItemDown", "MenuBack", "PutAwayBatonDown"}},
  };
  // Left is at index 0 and right at index 1, which the lookup in the loop relies on. Both handlers
  // share one world and one input manager.
  NoVRHandHandler* handlers[] = {MakeHandler(true), MakeHandler(false)};
  StepFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << (c.left ? " on the left" : " on the right"));
    // The release comes before the new frame begins, so the button pressed next is the only change
    // in the frame being checked.
    input().ReleaseAll();
    input().BeginFrame();
    Press(c.button, true);
    const NoVRHandHandler* handler = handlers[c.left ? 0 : 1];
    // Queries outside the expected set must answer false, so a button that gains an extra action
    // fails as well as one that loses an action.
    for (const Named& q : queries) EXPECT_EQ((handler->*q.query)(), c.expected.count(q.name) == 1) << q.name;
  }
}

TEST_F(NoVRHandHandlerTest, TheMapComesOutOnlyWithTheInventoryMenuClosed) {
  NoVRHandHandler* handler = MakeHandler(false);
  // The handler is given no pointer to this object; it has to find the inventory by itself.
  auto* ui = MakeComponent<PlayerInventoryUI>("inventory");
  input().BeginFrame();
  Press("ToggleMap", true);
  EXPECT_TRUE(handler->TakeOutMap());
  // The press and the frame stay the same and only the menu's flag changes, so the map query must
  // look at the menu when it is called. QuitToMainMenuFromMenuDown has no such condition: the
  // button table above gets it from ToggleMap with no menu present.
  ui->rootOpen = true;
  EXPECT_FALSE(handler->TakeOutMap());
  EXPECT_TRUE(handler->QuitToMainMenuFromMenuDown());
}

// A quick flick of either stick pulls the whip once in its direction.
TEST_F(NoVRHandHandlerTest, AQuickFullFlickPullsTheWhipOnceInItsDirection) {
  struct Case {
    const char* h;
    const char* v;
    float x, y;
    Query expected;
  };
  // Positive vertical pulls down and negative vertical pulls back. The last two cases use the
  // other stick with 0.2 on the cross axis, so a slightly slanted flick still counts in its main
  // direction.
  const Case cases[] = {
      {"Horizontal", "Vertical", 1, 0, &NoVRHandHandler::WhipPullRight},
      {"Horizontal", "Vertical", -1, 0, &NoVRHandHandler::WhipPullLeft},
      {"Horizontal", "Vertical", 0, 1, &NoVRHandHandler::WhipPullDown},
      {"Horizontal", "Vertical", 0, -1, &NoVRHandHandler::WhipPullBack},
      {"HorizontalTurn", "VerticalTurn", 1, 0.2f, &NoVRHandHandler::WhipPullRight},
      {"HorizontalTurn", "VerticalTurn", 0.2f, -1, &NoVRHandHandler::WhipPullBack},
  };
  // All four are asked after each flick, so a wrong direction shows up as well as a missing one.
  const Query pulls[] = {&NoVRHandHandler::WhipPullRight, &NoVRHandHandler::WhipPullLeft,
                         &NoVRHandHandler::WhipPullDown, &NoVRHandHandler::WhipPullBack};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.h << " " << c.x << ", " << c.y);
    engine::World::Reset();
    ASSERT_TRUE(input().LoadSettings(kSettings, "test settings"));
    // The right hand is used because the left handler does not sample the sticks.
    NoVRHandHandler* handler = MakeHandler(false);
    StepSeconds(0.5f);  // past the start of the level
    // The stick is at the centre in this frame, which makes the neutral time recent; full
    // deflection one frame later then falls inside the flick window.
    StepFrame();
    Stick(c.h, c.v, c.x, c.y);
    StepFrame();
    for (Query q : pulls) EXPECT_EQ((handler->*q)(), q == c.expected);
    // Held at full deflection: no further flick until the stick has been back at the centre.
    for (int i = 0; i < 10; ++i) {
      StepFrame();
      EXPECT_FALSE((handler->*c.expected)()) << "frame " << i;
    }
    Stick(c.h, c.v, 0, 0);
    // The centre has to be sampled in a frame of its own. Setting full deflection again without
    // this step would look like a stick that never moved.
    StepFrame();
    Stick(c.h, c.v, c.x, c.y);
    StepFrame();
    EXPECT_TRUE((handler->*c.expected)());
  }
}

TEST_F(NoVRHandHandlerTest, AStickPushedSlowlyOrOnlyHalfwayDoesNotFlick) {
  NoVRHandHandler* handler = MakeHandler(false);
  StepSeconds(0.5f);
  // Past half travel (out of the neutral zone) for longer than the flick window, then full.
  Stick("Horizontal", "Vertical", 0.6f, 0);
  // The last neutral sample is now at least 0.15 seconds old, so reaching full deflection is no
  // longer quick enough.
  StepSeconds(0.15f);
  Stick("Horizontal", "Vertical", 1, 0);
  StepFrame();
  EXPECT_FALSE(handler->WhipPullRight());
  // Most of the way but not to full deflection.
  Stick("Horizontal", "Vertical", 0, 0);
  // Going back to the centre renews the neutral time. The next push is therefore quick enough, and
  // only its 0.95 deflection can keep it from being a flick.
  StepFrame();
  Stick("Horizontal", "Vertical", 0.95f, 0);
  StepFrame();
  EXPECT_FALSE(handler->WhipPullRight());
}

// Right after a level starts, the neutral time 0 that a flick leaves is still inside the
// window, so a stick kept at full deflection flicks again until the window has passed.
TEST_F(NoVRHandHandlerTest, AtTheLevelsStartAHeldStickFlicksUntilTheWindowHasPassed) {
  NoVRHandHandler* handler = MakeHandler(false);
  // The stick is at full deflection before the first frame, so the handler never samples it at the
  // centre in this test.
  Stick("Horizontal", "Vertical", 1, 0);
  int flicksInWindow = 0;
  // The loop stops at 0.09 seconds to stay within the window. How many frames that takes depends
  // on the frame length, so the test asks only for more than one flick.
  while (engine::Time::timeSinceLevelLoad() < 0.09f) {
    StepFrame();
    flicksInWindow += handler->WhipPullRight() ? 1 : 0;
  }
  EXPECT_GT(flicksInWindow, 1);
  // This brings the time since the level loaded to at least 0.14 seconds, past the window. With no
  // neutral sample since, the held stick must now stay silent.
  StepSeconds(0.05f);
  for (int i = 0; i < 10; ++i) {
    StepFrame();
    EXPECT_FALSE(handler->WhipPullRight());
  }
}

// The left handler does not sample the sticks or the pad.
TEST_F(NoVRHandHandlerTest, TheLeftHandsStickQueriesNeverFire) {
  NoVRHandHandler* handler = MakeHandler(true);
  const Query queries[] = {
      &NoVRHandHandler::Teleport,          &NoVRHandHandler::TeleportDown,  &NoVRHandHandler::MenuUpDown,
      &NoVRHandHandler::MenuDownDown,      &NoVRHandHandler::MenuLeftDown,  &NoVRHandHandler::MenuRightDown,
      &NoVRHandHandler::MenuLeft,          &NoVRHandHandler::MenuRight,     &NoVRHandHandler::MenuPageLeftDown,
      &NoVRHandHandler::MenuPageRightDown, &NoVRHandHandler::WhipPullRight, &NoVRHandHandler::WhipPullLeft,
      &NoVRHandHandler::WhipPullDown,      &NoVRHandHandler::WhipPullBack,  &NoVRHandHandler::GamepadHeadLockDown,
      &NoVRHandHandler::MenuTabNextDown};
  // In this mode and configuration the right hand's stick does switch menu tabs, so the silence
  // checked here comes from the side and not from the setup.
  MakeManager(VRModeManager::GAMEPADVR, true);
  // The sequence goes from the centre to each side and straight across from 1 to -1, so went-down
  // queries are tried on every kind of crossing as well as held ones.
  const float values[] = {1, -1, 0, 1, -1};
  for (float v : values) {
    for (const char* axis :
         {"Horizontal", "Vertical", "HorizontalTurn", "VerticalTurn", "DpadHorizontal", "DpadVertical"}) {
      Axis(axis, v);
    }
    // All six axes are set before this one step, so a single sample would pick them all up.
    StepFrame();
    for (Query q : queries) EXPECT_FALSE((handler->*q)());
    EXPECT_FLOAT_EQ(handler->GamepadHeadlockHorizontal(), 0.0f);
  }
}

// Teleporting depends on the controller mode alone here: each case runs in the no-VR
// configuration.
TEST_F(NoVRHandHandlerTest, TheLeftStickTeleportsOutsideFPSModeAimedByTheHeldDirection) {
  struct Case {
    VRModeManager::ControllerModes mode;
    bool teleports;
  };
  const Case cases[] = {{VRModeManager::GAMEPADVR, true},
                        {VRModeManager::GAMEPADFPS, false},
                        {VRModeManager::MOTIONFPS, false},
                        {VRModeManager::MOTIONTELEPORT, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    engine::World::Reset();
    ASSERT_TRUE(input().LoadSettings(kSettings, "test settings"));
    MakeManager(c.mode, false);
    NoVRHandHandler* handler = MakeHandler(false);
    // Gives the handler a centred sample first, so that the later push is seen as a change.
    StepFrame();
    Stick("Horizontal", "Vertical", 0.3f, 0.3f);  // squared length 0.18: not yet
    StepFrame();
    EXPECT_FALSE(handler->Teleport());
    // The squared length is now 0.64, enough to start a teleport where 0.18 was not.
    Stick("Horizontal", "Vertical", 0.8f, 0);
    StepFrame();
    EXPECT_EQ(handler->TeleportDown(), c.teleports);
    EXPECT_EQ(handler->Teleport(), c.teleports);
    // The stick has not moved, so the went-down answer lasts one frame only.
    StepFrame();
    EXPECT_FALSE(handler->TeleportDown());
    // Released: the angle still gives the direction the stick was held in.
    Stick("Horizontal", "Vertical", 0, 0);
    StepFrame();
    EXPECT_EQ(handler->TeleportUp(), c.teleports);
    EXPECT_FALSE(handler->Teleport());
    // In the release frame the previous sample is still (0.8, 0), which points 90 degrees from
    // positive vertical. In the FPS modes the angle stays 0.
    EXPECT_NEAR(handler->TeleportAngle(), c.teleports ? 90.0f : 0.0f, 1e-3f);
  }
}

TEST_F(NoVRHandHandlerTest, TeleportAngleIsMeasuredFromPositiveVertical) {
  // No mode manager is created, so the angle has to work without one.
  NoVRHandHandler* handler = MakeHandler(false);
  struct Case {
    float x, y, degrees;
  };
  // The results match atan2(x, y) in degrees, with the horizontal part first: right is 90, left is
  // -90 and straight back is 180.
  const Case cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, -90}, {0.7f, 0.7f, 45}};
  for (const Case& c : cases) {
    Stick("Horizontal", "Vertical", c.x, c.y);
    StepFrame();
    StepFrame();  // the angle reads the previous sample
    EXPECT_NEAR(handler->TeleportAngle(), c.degrees, 1e-3f) << c.x << ", " << c.y;
  }
}

// The right stick across half travel switches menu tabs (and snaps) only in a VR
// configuration; it always pages the menu.
TEST_F(NoVRHandHandlerTest, TheRightStickSwitchesMenuTabsOnlyInAVRConfiguration) {
  for (bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "no VR");
    engine::World::Reset();
    ASSERT_TRUE(input().LoadSettings(kSettings, "test settings"));
    // Both passes use the same controller mode, so the configuration is the only difference
    // between them.
    MakeManager(VRModeManager::GAMEPADVR, vr);
    NoVRHandHandler* handler = MakeHandler(false);
    // Samples the stick at the centre, so that 0.7 is a crossing of half travel and not a position
    // already held.
    StepFrame();
    Axis("HorizontalTurn", 0.7f);
    StepFrame();
    EXPECT_EQ(handler->MenuTabNextDown(), vr);
    EXPECT_EQ(handler->SnapRightDown(), vr);
    EXPECT_FALSE(handler->MenuTabPrevDown());
    EXPECT_TRUE(handler->MenuPageRightDown());
    StepFrame();
    EXPECT_FALSE(handler->MenuTabNextDown());
    // From 0.7 straight to -0.7 the stick crosses to the other side in one frame; it need not stop
    // at the centre.
    Axis("HorizontalTurn", -0.7f);
    StepFrame();
    EXPECT_EQ(handler->MenuTabPrevDown(), vr);
    EXPECT_EQ(handler->SnapLeftDown(), vr);
    // Paging is expected in both passes, unlike the tab and snap queries beside it.
    EXPECT_TRUE(handler->MenuPageLeftDown());
  }
}

// Follows one handler through a run of frames; each step builds on the axis positions the earlier
// ones left.
TEST_F(NoVRHandHandlerTest, SticksAndPadMoveTheMenuAndTheHeadLock) {
  NoVRHandHandler* handler = MakeHandler(false);
  StepFrame();
  Axis("Vertical", 0.6f);
  StepFrame();
  EXPECT_TRUE(handler->MenuUpDown());
  // The stick returns to the centre in the same frame in which the pad is pressed, so the answers
  // below come from the pad.
  Axis("Vertical", 0);
  Axis("DpadHorizontal", -1);
  StepFrame();
  EXPECT_TRUE(handler->MenuLeftDown());
  EXPECT_TRUE(handler->MenuLeft());
  // The same pad press also serves the head lock, next to the menu.
  EXPECT_TRUE(handler->GamepadHeadLockDown());
  StepFrame();
  EXPECT_FALSE(handler->MenuLeftDown());
  EXPECT_TRUE(handler->MenuLeft());
  Axis("DpadHorizontal", 0);
  StepFrame();
  EXPECT_TRUE(handler->GamepadHeadLockUp());
  // The horizontal value adds the two sticks: 0.25 + 0.5 = 0.75. Vertical still stands at 0 from
  // above, so the vertical value is the -0.5 of VerticalTurn.
  Axis("HorizontalTurn", 0.25f);
  Axis("Horizontal", 0.5f);
  Axis("VerticalTurn", -0.5f);
  StepFrame();
  EXPECT_FLOAT_EQ(handler->GamepadHeadlockHorizontal(), 0.75f);
  EXPECT_FLOAT_EQ(handler->GamepadHeadlockVertical(), -0.5f);
}

TEST_F(NoVRHandHandlerTest, AGamepadHandNeitherMovesNorVibrates) {
  NoVRHandHandler* handler = MakeHandler(false);
  // This differs from NoneHandHandler, which does count as a motion controller although it never
  // moves either.
  EXPECT_FALSE(handler->IsMotionControls());
  EXPECT_EQ(handler->velocity(), engine::Vector3::zero);
  EXPECT_EQ(handler->angularVelocity(), engine::Vector3::zero);
  EXPECT_EQ(handler->acceleration(), engine::Vector3::zero);
  EXPECT_EQ(handler->TouchScrollDelta(), engine::Vector2::zero);
  EXPECT_FLOAT_EQ(handler->WhipValue(), 0.0f);
  EXPECT_EQ(handler->StrafeAxes(), engine::Vector2::zero);
  // There is no result to compare; the calls only have to return, for a zero duration too.
  handler->TriggerHapticPulse(0);
  handler->TriggerHapticPulse(1000);
}

}  // namespace
}  // namespace game
