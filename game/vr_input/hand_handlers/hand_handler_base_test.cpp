/*
 * Checks what HandHandlerBase works out for a device once that device answers a small set of basic
 * controls. Each test sets plain fields on a ScriptedHandler, asks the base's derived queries and
 * compares the answers with a table of expected results. The queries are called through pointers
 * to base members, so virtual dispatch still reaches the scripted overrides. Two behaviours depend
 * on state outside the handler: teleporting on a VRModeManager in the world, and entering mouse
 * mode on the shared InputManager.
 */
#include "game/vr_input/hand_handlers/hand_handler_base.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_manager.h"
#include "engine/object/game_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A handler that answers only the queries every device must answer, from plain fields, and
// can optionally override a few of the base's defaulted queries, to show that the derived
// defaults follow the overrides.
class ScriptedHandler : public HandHandlerBase {
  AERIE_COMPONENT(ScriptedHandler, HandHandlerBase)

 public:
  bool triggerDown = false, triggerUp = false, trigger = false;
  float triggerValue = 0.0f;
  bool secondaryDown = false, secondaryUp = false, secondary = false;
  bool snapRight = false, snapLeft = false;
  bool allOthers = false;  // every other pure query
  // Keeps each requested duration in call order, so a pulse of length zero still leaves an entry
  // behind.
  std::vector<uint16_t> pulses;

  // An empty optional lets the base's default answer, while a set one wins even when it holds
  // false or zero. Setting holdItem to false is therefore not the same as leaving it unset.
  std::optional<float> grip, turn, pitch;
  std::optional<bool> leftClickDown, leftClick, rightClickDown, rightClick;
  std::optional<bool> grabItem, grabItemDown, grabItemUp, holdItem;
  std::optional<engine::Vector2> strafe;

  bool TriggerDown() const override { return triggerDown; }
  bool TriggerUp() const override { return triggerUp; }
  bool Trigger() const override { return trigger; }
  float TriggerValue() const override { return triggerValue; }
  bool SecondaryDown() const override { return secondaryDown; }
  bool SecondaryUp() const override { return secondaryUp; }
  bool Secondary() const override { return secondary; }
  bool BatonToggleDown() const override { return allOthers; }
  bool MenuToggleDown() const override { return allOthers; }
  bool MenuTabNextDown() const override { return allOthers; }
  bool MenuTabPrevDown() const override { return allOthers; }
  bool SnapRightDown() const override { return allOthers; }
  bool SnapLeftDown() const override { return allOthers; }
  bool SnapRight() const override { return snapRight; }
  bool SnapLeft() const override { return snapLeft; }
  bool AnyButton() const override { return allOthers; }
  bool MenuPageLeftDown() const override { return allOthers; }
  bool MenuPageRightDown() const override { return allOthers; }
  // The three motion vectors are constants, so clearing every field of the handler does not bring
  // them to zero.
  engine::Vector3 velocity() const override { return engine::Vector3::one; }
  engine::Vector3 angularVelocity() const override { return engine::Vector3::one; }
  engine::Vector3 acceleration() const override { return engine::Vector3::one; }
  void TriggerHapticPulse(uint16_t duration) override { pulses.push_back(duration); }

  // The qualified call to HandHandlerBase skips virtual dispatch. A plain GripValue() here would
  // call this same override again without end. The overrides below rely on the same form.
  float GripValue() const override { return grip ? *grip : HandHandlerBase::GripValue(); }
  float TurnAxis() const override { return turn ? *turn : HandHandlerBase::TurnAxis(); }
  float PitchAxis() const override { return pitch ? *pitch : HandHandlerBase::PitchAxis(); }
  bool LeftStickClickDown() const override {
    return leftClickDown ? *leftClickDown : HandHandlerBase::LeftStickClickDown();
  }
  bool LeftStickClick() const override { return leftClick ? *leftClick : HandHandlerBase::LeftStickClick(); }
  bool RightStickClickDown() const override {
    return rightClickDown ? *rightClickDown : HandHandlerBase::RightStickClickDown();
  }
  bool RightStickClick() const override { return rightClick ? *rightClick : HandHandlerBase::RightStickClick(); }
  bool GrabItem() const override { return grabItem ? *grabItem : HandHandlerBase::GrabItem(); }
  bool GrabItemDown() const override { return grabItemDown ? *grabItemDown : HandHandlerBase::GrabItemDown(); }
  bool GrabItemUp() const override { return grabItemUp ? *grabItemUp : HandHandlerBase::GrabItemUp(); }
  bool HoldItem() const override { return holdItem ? *holdItem : HandHandlerBase::HoldItem(); }
  engine::Vector2 StrafeAxes() const override { return strafe ? *strafe : HandHandlerBase::StrafeAxes(); }
};

// Tests make their components through these helpers and use the raw pointers without deleting
// them. A handler is never handed the manager, so a test that makes one also shows that the
// handler finds it unaided.
class HandHandlerBaseTest : public aerie::testing::WorldTest {
 protected:
  ScriptedHandler* MakeHandler() { return MakeComponent<ScriptedHandler>("hand"); }
  VRModeManager* MakeManager(VRModeManager::ControllerModes mode) {
    auto* manager = MakeComponent<VRModeManager>("rig");
    manager->controllerMode = mode;
    return manager;
  }
};

// The six basic controls a handler must answer.
enum class Control { TriggerDown, TriggerUp, Trigger, SecondaryDown, SecondaryUp, Secondary };
// The loops below walk this array, not the enum. A control missing from it would never be switched
// on, and the tables would pass without having tried it.
constexpr Control kControls[] = {Control::TriggerDown,   Control::TriggerUp,   Control::Trigger,
                                 Control::SecondaryDown, Control::SecondaryUp, Control::Secondary};

// Writes all six flags, so nothing is left on from an earlier step and exactly one ends up true.
// With Control::Trigger, for example, trigger is true while triggerDown and triggerUp are false.
// The analog value and the optional overrides are left as they were.
void SetOnly(ScriptedHandler& h, Control on) {
  h.triggerDown = on == Control::TriggerDown;
  h.triggerUp = on == Control::TriggerUp;
  h.trigger = on == Control::Trigger;
  h.secondaryDown = on == Control::SecondaryDown;
  h.secondaryUp = on == Control::SecondaryUp;
  h.secondary = on == Control::Secondary;
}

using BoolQuery = bool (HandHandlerBase::*)() const;
// One expectation: the query must answer true under a single control and false under the other
// five. The name is used only to label a failure.
struct Derived {
  const char* name;
  BoolQuery query;
  Control follows;
};

// Tries 19 queries against 6 controls, 114 checks in all. Checking the off cases matters as much
// as the on cases, because a query that mixed up pressed, held and released would still be true
// for some control.
TEST_F(HandHandlerBaseTest, ActionsOfAMotionControllerFollowExactlyTheirTriggerOrSecondaryControl) {
  // The GrabHold rows can follow the trigger alone because the grabItem overrides are unset here
  // and their defaults stay off.
  const Derived table[] = {
      {"WorldInteractDown", &HandHandlerBase::WorldInteractDown, Control::TriggerDown},
      {"WorldInteract", &HandHandlerBase::WorldInteract, Control::Trigger},
      {"WorldInteractUp", &HandHandlerBase::WorldInteractUp, Control::TriggerUp},
      {"HoldItem", &HandHandlerBase::HoldItem, Control::Trigger},
      {"HoldItemDown", &HandHandlerBase::HoldItemDown, Control::TriggerDown},
      {"HoldItemUp", &HandHandlerBase::HoldItemUp, Control::TriggerUp},
      {"GrabHold", &HandHandlerBase::GrabHold, Control::Trigger},
      {"GrabHoldDown", &HandHandlerBase::GrabHoldDown, Control::TriggerDown},
      {"GrabHoldUp", &HandHandlerBase::GrabHoldUp, Control::TriggerUp},
      {"ConversationSelectDown", &HandHandlerBase::ConversationSelectDown, Control::TriggerDown},
      {"MenuSelectDown", &HandHandlerBase::MenuSelectDown, Control::TriggerDown},
      {"DrawMapLandmarkDown", &HandHandlerBase::DrawMapLandmarkDown, Control::TriggerDown},
      {"DrawMapLandmark", &HandHandlerBase::DrawMapLandmark, Control::Trigger},
      {"CallBird", &HandHandlerBase::CallBird, Control::Trigger},
      {"CallBirdDown", &HandHandlerBase::CallBirdDown, Control::TriggerDown},
      {"CommandBirdDown", &HandHandlerBase::CommandBirdDown, Control::SecondaryDown},
      {"CommandBird", &HandHandlerBase::CommandBird, Control::Secondary},
      {"CommandBirdUp", &HandHandlerBase::CommandBirdUp, Control::SecondaryUp},
      {"MenuBack", &HandHandlerBase::MenuBack, Control::Secondary},
  };
  ScriptedHandler* h = MakeHandler();
  for (const Derived& row : table) {
    for (Control on : kControls) {
      SetOnly(*h, on);
      // The expected value is itself a comparison. MenuBack follows Secondary, so it must be true
      // while that is the active control and false for SecondaryDown, which makes it a held query
      // and not a pressed one.
      EXPECT_EQ((h->*row.query)(), on == row.follows) << row.name << " with control " << static_cast<int>(on);
    }
  }
}

// Turns on everything the scripted device can report, then expects these defaults to stay off. A
// default wired by mistake to a trigger, snap or menu control would show up as true.
TEST_F(HandHandlerBaseTest, DefaultsOfControlsAMotionControllerLacksStayOffWhateverItsButtonsDo) {
  // Queries that do follow a basic control are kept out of this list. The EnableMouseMode row also
  // relies on the shared input manager seeing no left or right mouse press in the current frame.
  const std::pair<const char*, BoolQuery> offs[] = {
      {"RunToggleDown", &HandHandlerBase::RunToggleDown},
      {"RunToggle", &HandHandlerBase::RunToggle},
      {"LeftStickClickDown", &HandHandlerBase::LeftStickClickDown},
      {"LeftStickClick", &HandHandlerBase::LeftStickClick},
      {"RightStickClickDown", &HandHandlerBase::RightStickClickDown},
      {"RightStickClick", &HandHandlerBase::RightStickClick},
      {"WhipPullBack", &HandHandlerBase::WhipPullBack},
      {"WhipPullLeft", &HandHandlerBase::WhipPullLeft},
      {"WhipPullRight", &HandHandlerBase::WhipPullRight},
      {"WhipPullDown", &HandHandlerBase::WhipPullDown},
      {"UseBatonDown", &HandHandlerBase::UseBatonDown},
      {"UseBatonUp", &HandHandlerBase::UseBatonUp},
      {"UseBaton", &HandHandlerBase::UseBaton},
      {"UseWhipDown", &HandHandlerBase::UseWhipDown},
      {"UseWhip", &HandHandlerBase::UseWhip},
      {"UseWhipUp", &HandHandlerBase::UseWhipUp},
      {"ReleaseBaton", &HandHandlerBase::ReleaseBaton},
      {"PutAwayBatonDown", &HandHandlerBase::PutAwayBatonDown},
      {"Grip", &HandHandlerBase::Grip},
      {"GrabItem", &HandHandlerBase::GrabItem},
      {"GrabItemDown", &HandHandlerBase::GrabItemDown},
      {"GrabItemUp", &HandHandlerBase::GrabItemUp},
      {"BirdInteractDown", &HandHandlerBase::BirdInteractDown},
      {"BirdInteract", &HandHandlerBase::BirdInteract},
      {"MenuUpDown", &HandHandlerBase::MenuUpDown},
      {"MenuDownDown", &HandHandlerBase::MenuDownDown},
      {"MenuLeftDown", &HandHandlerBase::MenuLeftDown},
      {"MenuRightDown", &HandHandlerBase::MenuRightDown},
      {"MenuLeft", &HandHandlerBase::MenuLeft},
      {"MenuRight", &HandHandlerBase::MenuRight},
      {"SwapGamepadMode", &HandHandlerBase::SwapGamepadMode},
      {"TakeOutMap", &HandHandlerBase::TakeOutMap},
      {"SellItemDown", &HandHandlerBase::SellItemDown},
      {"LaunchBirdDown", &HandHandlerBase::LaunchBirdDown},
      {"CommandBirdPreview", &HandHandlerBase::CommandBirdPreview},
      {"TeleportPreview", &HandHandlerBase::TeleportPreview},
      {"TeleportPreviewUp", &HandHandlerBase::TeleportPreviewUp},
      {"GamepadHeadLockDown", &HandHandlerBase::GamepadHeadLockDown},
      {"GamepadHeadLockUp", &HandHandlerBase::GamepadHeadLockUp},
      {"StowItemDown", &HandHandlerBase::StowItemDown},
      {"QuitToMainMenuFromMenuDown", &HandHandlerBase::QuitToMainMenuFromMenuDown},
      {"CancelMouseMode", &HandHandlerBase::CancelMouseMode},
      {"EnableMouseMode", &HandHandlerBase::EnableMouseMode},
      {"CallBirdForced", &HandHandlerBase::CallBirdForced},
      {"CallBirdForcedDown", &HandHandlerBase::CallBirdForcedDown},
      {"IsMouseControls", &HandHandlerBase::IsMouseControls},
      {"SupportsSqueeze", &HandHandlerBase::SupportsSqueeze},
      {"MouseLeft", &HandHandlerBase::MouseLeft},
      {"MouseLeftDown", &HandHandlerBase::MouseLeftDown},
      {"MouseRightDown", &HandHandlerBase::MouseRightDown},
      {"MouseLeftUp", &HandHandlerBase::MouseLeftUp},
      {"MouseRightUp", &HandHandlerBase::MouseRightUp},
      {"IsFist", &HandHandlerBase::IsFist},
  };
  ScriptedHandler* h = MakeHandler();
  // Pressed, held and released are all true together, which no real button reports in one frame.
  // That is fine here, since the aim is the strongest input and not a realistic one.
  h->triggerDown = h->triggerUp = h->trigger = true;
  h->secondaryDown = h->secondaryUp = h->secondary = true;
  h->snapLeft = h->snapRight = h->allOthers = true;
  h->triggerValue = 1.0f;
  for (const auto& [name, query] : offs) EXPECT_FALSE((h->*query)()) << name;

  EXPECT_TRUE(h->IsMotionControls());
  // GripValue has no override here, so it is 0, which lies below the handshake limit.
  EXPECT_TRUE(h->IsHandshake()) << "no grip travel is an open hand";
  const std::pair<const char*, float (HandHandlerBase::*)() const> zeros[] = {
      {"GripValue", &HandHandlerBase::GripValue},
      {"MouseLookX", &HandHandlerBase::MouseLookX},
      {"MouseLookY", &HandHandlerBase::MouseLookY},
      {"GripForce", &HandHandlerBase::GripForce},
      {"TurnAxis", &HandHandlerBase::TurnAxis},
      {"PitchAxis", &HandHandlerBase::PitchAxis},
      {"GamepadHeadlockHorizontal", &HandHandlerBase::GamepadHeadlockHorizontal},
      {"GamepadHeadlockVertical", &HandHandlerBase::GamepadHeadlockVertical},
      {"TeleportAngle", &HandHandlerBase::TeleportAngle},
  };
  for (const auto& [name, query] : zeros) EXPECT_EQ((h->*query)(), 0.0f) << name;
  // WhipValue is the exception among the analog defaults: it returns the 1.0 put into triggerValue
  // above.
  EXPECT_EQ(h->WhipValue(), 1.0f) << "the whip trigger is the primary trigger";
  // A squared length of zero covers all components of a vector in one check.
  EXPECT_EQ(h->TouchScrollDelta().sqrMagnitude(), 0.0f);
  EXPECT_EQ(h->StrafeAxes().sqrMagnitude(), 0.0f);
  EXPECT_EQ(h->FPSMove().sqrMagnitude(), 0.0f);
}

// Shows that the base builds its defaults by calling its own virtual queries, so a device that
// overrides one of them also changes the queries derived from it.
TEST_F(HandHandlerBaseTest, DerivedDefaultsFollowAHandlersOverrides) {
  ScriptedHandler* h = MakeHandler();
  // Only the pressed state is overridden, so LeftStickClick still falls back to off. RunToggle
  // must stay false until leftClick is set too.
  h->leftClickDown = true;
  EXPECT_TRUE(h->RunToggleDown());
  EXPECT_FALSE(h->RunToggle());
  h->leftClick = true;
  EXPECT_TRUE(h->RunToggle());

  // The two components differ in size and sign, so swapped axes or a lost sign would make the
  // comparison fail.
  h->strafe = engine::Vector2(0.25f, -0.75f);
  EXPECT_EQ(h->TeleportAxes(), *h->strafe);
  EXPECT_EQ(h->StrafeAxesRaw(), *h->strafe);

  h->triggerValue = 0.4f;
  EXPECT_EQ(h->WhipValue(), 0.4f);

  // An overridden hold replaces the trigger in GrabHold, not just adds to it.
  h->trigger = true;
  h->holdItem = false;
  EXPECT_FALSE(h->GrabHold());
  h->trigger = false;
  // With the trigger off and no grab override set, the overridden hold is the only thing left that
  // can make GrabHold true.
  h->holdItem = true;
  EXPECT_TRUE(h->GrabHold());
}

// holdItem stays unset, so the hold half comes from the trigger through the base's HoldItem
// queries, while the grab half comes from the overrides.
TEST_F(HandHandlerBaseTest, GrabHoldIsEitherTheGamepadGrabOrTheHold) {
  struct Row {
    bool grab, hold;
  };
  const Row rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  ScriptedHandler* h = MakeHandler();
  for (const Row& r : rows) {
    // All three phases get the same value, so each row checks the either-or rule for held, pressed
    // and released at once. The earlier table of controls is what tells the phases of the hold
    // half apart.
    h->grabItem = r.grab;
    h->grabItemDown = r.grab;
    h->grabItemUp = r.grab;
    h->trigger = h->triggerDown = h->triggerUp = r.hold;
    const bool want = r.grab || r.hold;
    EXPECT_EQ(h->GrabHold(), want) << r.grab << r.hold;
    EXPECT_EQ(h->GrabHoldDown(), want) << r.grab << r.hold;
    EXPECT_EQ(h->GrabHoldUp(), want) << r.grab << r.hold;
  }
}

TEST_F(HandHandlerBaseTest, SwapGamepadModeNeedsOneStickClickedWhileTheOtherIsHeld) {
  ScriptedHandler* h = MakeHandler();
  // Every combination of the four stick-click states.
  for (int bits = 0; bits < 16; ++bits) {
    // Each bit of the counter is one stick state. Bits 9 means left pressed while right is held,
    // which swaps, and bits 6 is the mirror case. Bits 5 means both pressed with neither held,
    // which does not.
    const bool lDown = bits & 1, l = bits & 2, rDown = bits & 4, r = bits & 8;
    h->leftClickDown = lDown;
    h->leftClick = l;
    h->rightClickDown = rDown;
    h->rightClick = r;
    EXPECT_EQ(h->SwapGamepadMode(), (lDown && r) || (rDown && l)) << "bits " << bits;
  }
  // This is bits 3 of the loop, spelled out: one stick both pressed and held, as in the first
  // frame of a click, must not count as its own partner.
  h->leftClickDown = true;
  h->leftClick = true;
  h->rightClickDown = false;
  h->rightClick = false;
  EXPECT_FALSE(h->SwapGamepadMode()) << "one stick alone";
}

// Left is -1 and right is 1. When both are on the result is -1, not a cancelled 0, so the order in
// which the directions are tested matters.
TEST_F(HandHandlerBaseTest, MotionFPSTurnFromTheSnapDirectionsWithLeftFirst) {
  struct Row {
    bool left, right;
    float turn;
  };
  const Row rows[] = {{false, false, 0.0f}, {true, false, -1.0f}, {false, true, 1.0f}, {true, true, -1.0f}};
  ScriptedHandler* h = MakeHandler();
  for (const Row& r : rows) {
    // These are the held snap states. The pressed ones come from allOthers, which stays false, so
    // the turn cannot come from them.
    h->snapLeft = r.left;
    h->snapRight = r.right;
    EXPECT_EQ(h->MotionFPSTurn(), r.turn) << r.left << r.right;
  }
}

TEST_F(HandHandlerBaseTest, CancelMouseModeOnALookAxisStrictlyBeyondHalfEitherWay) {
  struct Row {
    float turn, pitch;
    bool cancel;
  };
  // 0.5 has an exact float value, so those rows really sit on the limit. The row with -0.5 and 0.5
  // shows that the axes are judged separately: their combined length is about 0.71, yet nothing is
  // cancelled.
  const Row rows[] = {
      {0.0f, 0.0f, false},    {0.5f, 0.0f, false},   {-0.5f, 0.5f, false}, {0.5001f, 0.0f, true},
      {-0.5001f, 0.0f, true}, {0.0f, 0.5001f, true}, {0.0f, -1.0f, true},
  };
  ScriptedHandler* h = MakeHandler();
  for (const Row& r : rows) {
    h->turn = r.turn;
    h->pitch = r.pitch;
    EXPECT_EQ(h->CancelMouseMode(), r.cancel) << r.turn << ", " << r.pitch;
  }
}

// A fist needs a grip above 0.85 and a handshake a grip below 0.1. From 0.1 to 0.85, both ends
// included, the hand is neither.
TEST_F(HandHandlerBaseTest, FistAndHandshakeAreStrictThresholdsOnTheGrip) {
  struct Row {
    float grip;
    bool fist, handshake;
  };
  // The limit rows are floats, and 0.85f is slightly more than the decimal 0.85. Comparing the
  // grip with a double 0.85 would turn that row into a fist, so the limit has to be a float as
  // well.
  const Row rows[] = {
      {0.0f, false, true},   {0.0999f, false, true}, {0.1f, false, false}, {0.5f, false, false},
      {0.85f, false, false}, {0.8501f, true, false}, {1.0f, true, false},
  };
  ScriptedHandler* h = MakeHandler();
  for (const Row& r : rows) {
    h->grip = r.grip;
    EXPECT_EQ(h->IsFist(), r.fist) << r.grip;
    EXPECT_EQ(h->IsHandshake(), r.handshake) << r.grip;
  }
}

TEST_F(HandHandlerBaseTest, TeleportIsTheSecondaryButtonOnlyWhileTheControllerModeTeleports) {
  struct Row {
    VRModeManager::ControllerModes mode;
    bool teleports;
  };
  const Row rows[] = {
      {VRModeManager::MOTIONTELEPORT, true},
      {VRModeManager::GAMEPADVR, true},
      {VRModeManager::MOTIONFPS, false},
      {VRModeManager::GAMEPADFPS, false},
      {static_cast<VRModeManager::ControllerModes>(0), false},  // before the first selection
  };
  ScriptedHandler* h = MakeHandler();
  h->secondaryDown = h->secondaryUp = h->secondary = true;
  // Must run before a manager is made, since this is the only point where the handler has none to
  // find. The checks that follow also need an early miss not to be remembered.
  EXPECT_FALSE(h->Teleport() || h->TeleportDown() || h->TeleportUp()) << "no manager";

  VRModeManager* manager = MakeManager(VRModeManager::MOTIONTELEPORT);
  for (const Row& r : rows) {
    // The mode changes on a live manager between calls, so a handler that kept the first mode it
    // saw would fail from the MOTIONFPS row on.
    manager->controllerMode = r.mode;
    EXPECT_EQ(h->TeleportDown(), r.teleports) << r.mode;
    EXPECT_EQ(h->TeleportUp(), r.teleports) << r.mode;
    EXPECT_EQ(h->Teleport(), r.teleports) << r.mode;
  }

  // In teleport mode each teleport query is its own secondary state.
  manager->controllerMode = VRModeManager::MOTIONTELEPORT;
  for (Control on : kControls) {
    // Also clears the three secondary flags set at the start. Under the trigger controls all three
    // teleport queries must be false.
    SetOnly(*h, on);
    EXPECT_EQ(h->TeleportDown(), on == Control::SecondaryDown);
    EXPECT_EQ(h->TeleportUp(), on == Control::SecondaryUp);
    EXPECT_EQ(h->Teleport(), on == Control::Secondary);
  }
}

TEST_F(HandHandlerBaseTest, EnableMouseModeOnlyOnTheFrameTheLeftOrRightMouseButtonGoesDown) {
  // This instance is shared by the whole process, so button state outlives a single handler and
  // has to be reset by the test.
  engine::InputManager& input = engine::InputManager::instance();
  ScriptedHandler* h = MakeHandler();
  for (int button = 0; button < 3; ++button) {
    // The order matters: release what the previous round still holds, start a new frame, then
    // press, so that the press counts as new in this frame.
    input.ReleaseAll();
    input.BeginFrame();
    input.SetMouseButton(button, true);
    EXPECT_EQ(h->EnableMouseMode(), button < 2) << "button " << button << " went down";
    // A new frame without a release leaves the button held but no longer newly pressed, so the
    // query must drop back to false.
    input.BeginFrame();
    EXPECT_FALSE(h->EnableMouseMode()) << "button " << button << " still held";
  }
}

TEST_F(HandHandlerBaseTest, HandlersAreFoundAsTheirBaseAndAZeroPulseReachesTheDevice) {
  ScriptedHandler* h = MakeHandler();
  EXPECT_EQ(h->gameObject()->GetComponent<HandHandlerBase>(), h);
  // Asking the type system for an instance of the abstract base has to yield null, so a caller
  // must be ready for that result.
  EXPECT_TRUE(HandHandlerBase::StaticType().CreateObject() == nullptr) << "the base is abstract";
  static_cast<HandHandlerBase*>(h)->TriggerHapticPulse(0);
  // The braces build a vector with one element of value 0, not an empty one, so a base that
  // dropped zero-length pulses would fail here.
  EXPECT_EQ(h->pulses, std::vector<uint16_t>{0});
}

}  // namespace
}  // namespace game
