/*
 * Drives a real HandTumbler through a scripted right-hand handler and entries that record what
 * they are told. A test sets the handler's fields, then either calls LatePass for exactly one pass
 * or steps frames when time has to go by, as for smoothing and the confirm delay. Several tests
 * run a table of rows on one wheel, so each row has to clear what it leaves behind before the next
 * adds its entries. Expected angles follow from the rule that entry angle plus wheel angle is -90
 * at the selection point.
 */
#include "game/vr_input/tumbler/hand_tumbler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/tumbler/i_hand_tumbler_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// The right hand's handler with the controls the wheel reads, set by the test.
class WheelHandler : public NoneHandHandler {
  AERIE_COMPONENT(WheelHandler, NoneHandHandler)

 public:
  // What each query returns until the test changes it. Nothing here detects edges, so a button
  // left true counts as a new press in every pass.
  bool motion = false;
  engine::Vector2 stick, touch;
  float mouseY = 0.0f;
  bool menuUpDown = false, menuDownDown = false, selectDown = false, interactDown = false;
  int pulses = 0;

  bool IsMotionControls() const override { return motion; }
  engine::Vector2 StrafeAxes() const override { return stick; }
  engine::Vector2 TouchScrollDelta() const override { return touch; }
  float MouseLookY() const override { return mouseY; }
  bool MenuUpDown() const override { return menuUpDown; }
  bool MenuDownDown() const override { return menuDownDown; }
  bool ConversationSelectDown() const override { return selectDown; }
  bool WorldInteractDown() const override { return interactDown; }
  void TriggerHapticPulse(uint16_t duration) override {
    // Only pulses of the wheel's own length count, so other haptics can't upset the totals.
    if (duration == HandTumbler::kHighlightPulse) ++pulses;
  }
  void ReleaseButtons() { menuUpDown = menuDownDown = selectDown = interactDown = false; }
};

// An entry that journals what the wheel tells it.
class Entry : public engine::Behaviour, public IHandTumblerObject {
  AERIE_COMPONENT(Entry, engine::Behaviour)

 public:
  // Has to name the base: a plain transform() would call this override again without end.
  engine::Transform* transform() const override { return engine::Behaviour::transform(); }
  void OnHighlightChange(bool h) override {
    highlighted = h;
    ++highlightChanges;
  }
  void OnSelected() override {
    ++selections;
    // Runs inside the wheel's pass, which lets a test remove entries while the wheel is still
    // confirming.
    if (onSelected) onSelected();
  }
  bool highlighted = false;
  int highlightChanges = 0;
  int selections = 0;
  std::function<void()> onSelected;
};

// Leaves each test with an empty wheel in gamepad mode whose hint, visual and tumblerParent are
// unset; tests that check those attach their own. The rig and the hand are built first, because
// LatePass gives up without a VRModeManager instance and reads its controls through
// PlayerToolHand::rightHand.
class HandTumblerTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    // The rig keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    engine::GameObject* rigObject = MakeInactiveObject("rig");
    rig = rigObject->AddComponent<VRModeManager>();
    handTransform = MakeObject("right controller")->transform();
    // Whichever configuration the rig starts with, the active one ends with this hand.
    rig->oculusConfig.rightHand = rig->noVRConfig.rightHand = handTransform;
    rigObject->SetActive(true);
    rig->ActivateConfig(rig->oculusConfig);
    rig->controllerMode = VRModeManager::GAMEPADVR;
    // Inactive until both components are on it and the side is set, so that the hand starts up
    // with its handler present.
    engine::GameObject* handObject = MakeInactiveObject("right hand");
    handler = handObject->AddComponent<WheelHandler>();
    handObject->AddComponent<PlayerToolHand>()->isLeftHand = false;
    handObject->SetActive(true);
    StepFrame();  // the hand takes its handler
    wheel = MakeComponent<HandTumbler>("wheel");
    wheel->tumblerObjectParent = MakeObject("entries")->transform();
  }

  // n entries added to the wheel.
  std::vector<Entry*> AddEntries(int n) {
    std::vector<Entry*> out;
    for (int i = 0; i < n; ++i) {
      auto* e = MakeComponent<Entry>("answer");
      wheel->AddTumblerObject(e);
      out.push_back(e);
    }
    return out;
  }
  // Motion controls with the right wrist rolled so that the wheel stands at `rotation`.
  void RollTo(float rotation) {
    // Both switches are needed: LatePass takes its motion branch from the handler, while Setup
    // asks the rig.
    handler->motion = true;
    rig->controllerMode = VRModeManager::MOTIONTELEPORT;
    // Undoes the gain and its sign: a wheel angle of 180 needs a roll of -60 degrees. The new
    // angle counts from the next pass.
    handTransform->SetRotation(
        engine::Quaternion::AngleAxis(-rotation / HandTumbler::kWristRollGain, engine::Vector3::forward));
  }
  // One menu press, then frames for the wheel to settle.
  void PressMenu(bool down) {
    (down ? handler->menuDownDown : handler->menuUpDown) = true;
    // The button is down for this pass alone. Held longer, it would step again as soon as the
    // highlight moved.
    wheel->LatePass();
    handler->ReleaseButtons();
    for (int i = 0; i < 100; ++i) StepFrame();
  }

  VRModeManager* rig = nullptr;
  engine::Transform* handTransform = nullptr;
  WheelHandler* handler = nullptr;
  HandTumbler* wheel = nullptr;
};

// Checks the agreement between EntryAngle and SnapRotationToIndex that the menu buttons and the
// starting position rely on. With five entries, entry 2 sits at 324 and snaps at 306; their sum,
// 630, is -90 plus two turns.
TEST_F(HandTumblerTest, EverySnapAngleBringsItsEntryToTheSelectionPoint) {
  struct Row {
    int n;
    std::vector<float> snaps;
  };
  const Row rows[] = {
      {1, {270}}, {2, {180, 0}}, {3, {450, 330, 210}}, {4, {450, 360, 270, 180}}, {5, {450, 378, 306, 234, 162}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    AddEntries(r.n);
    for (int i = 0; i < r.n; ++i) {
      const float snap = wheel->SnapRotationToIndex(123.0f, i);
      EXPECT_NEAR(snap, r.snaps[static_cast<size_t>(i)], 1e-3f) << "entry " << i;
      const float at = HandTumbler::EntryAngle(static_cast<size_t>(i), static_cast<size_t>(r.n)) + snap;
      EXPECT_NEAR(engine::Mathf::DeltaAngle(at, HandTumbler::kSelectionAngle), 0.0f, 1e-3f) << "entry " << i;
    }
    EXPECT_EQ(wheel->SnapRotationToIndex(-3), wheel->SnapRotationToIndex(0)) << "a negative index counts as 0";
    wheel->SnapTargetRotationToIndex(r.n - 1);
    EXPECT_EQ(wheel->targetRotation, wheel->SnapRotationToIndex(r.n - 1));
    // Emptying the list is enough here: no pass has run, so no entry is selected.
    wheel->tumblerObjects.clear();
  }
}

TEST_F(HandTumblerTest, SetUpShowsTheWheelWithItsEntriesAndHidesItEmpty) {
  auto* hint = MakeComponent<InteractiveHint>("hint");
  wheel->interactiveHint = hint;
  engine::GameObject* shown = MakeObject("wheel visual");
  wheel->tumblerParent = shown;

  // needsSetup starts true, so the very first pass hides an empty wheel without any add or remove.
  wheel->LatePass();
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_EQ(wheel->CurrentActiveIndex(), -1);

  engine::GameObject* elsewhere = MakeObject("elsewhere");
  elsewhere->transform()->SetPosition({5, 5, 5});
  std::vector<Entry*> entries = AddEntries(3);
  // A foreign parent and a turn of its own, both of which Setup has to undo.
  entries[1]->transform()->SetParent(elsewhere->transform(), false);
  entries[1]->transform()->SetLocalRotation(engine::Quaternion::AngleAxis(40, engine::Vector3::up));
  wheel->LatePass();
  EXPECT_TRUE(hint->gameObject()->activeSelf());
  EXPECT_TRUE(hint->interactive());
  EXPECT_TRUE(shown->activeSelf());
  for (Entry* e : entries) {
    EXPECT_EQ(e->transform()->parent(), wheel->tumblerObjectParent.Get());
    EXPECT_EQ(e->transform()->localRotation(), engine::Quaternion::identity);
  }
  // Off motion controls the first answer starts selected, at once.
  EXPECT_EQ(wheel->CurrentActiveIndex(), 0);
  EXPECT_TRUE(entries[0]->highlighted);
  // Exact, because Setup gives all three angles the same value and smoothing has no distance left
  // to cover.
  EXPECT_EQ(wheel->currentRotation, wheel->SnapRotationToIndex(0));
  EXPECT_EQ(wheel->smoothRotation, wheel->SnapRotationToIndex(0));
  EXPECT_NEAR(entries[0]->transform()->localPosition().y, 0.0f, 1e-4f);
  // 180 + 450 is -90 up to whole turns, and turning up by -90 about the right axis gives -z.
  EXPECT_NEAR(entries[0]->transform()->localPosition().z, -wheel->radius, 1e-4f) << "at the selection point";

  for (Entry* e : entries) wheel->RemoveTumblerObject(e);
  wheel->LatePass();
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_EQ(wheel->CurrentActiveIndex(), -1);
}

// The presses in a row build on each other: with three entries, down goes from 0 to 1, 2 and 0,
// and then up wraps to 2. A lone entry wraps onto itself, so its highlight stays and no pulse is
// due.
TEST_F(HandTumblerTest, TheMenuButtonsStepThroughTheEntriesAndWrapAround) {
  struct Row {
    int n;
    std::vector<bool> presses;  // true: menu down
    std::vector<int> indices;   // after each press
  };
  const Row rows[] = {
      {1, {true, false}, {0, 0}},
      {2, {true, true, false, false}, {1, 0, 1, 0}},
      {3, {true, true, true, false}, {1, 2, 0, 2}},
      {4, {false, false, true}, {3, 2, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    std::vector<Entry*> entries = AddEntries(r.n);
    StepFrame();
    // The old index survives from row to row, yet the snap to entry 0 wins. After the three-entry
    // row it is 2; among four entries that one scores 180 - 12 = 168 against 0.
    ASSERT_EQ(wheel->CurrentActiveIndex(), 0);
    int pulses = handler->pulses;
    for (size_t p = 0; p < r.presses.size(); ++p) {
      const int before = wheel->CurrentActiveIndex();
      PressMenu(r.presses[p]);
      EXPECT_EQ(wheel->CurrentActiveIndex(), r.indices[p]) << "press " << p;
      const int changes = before != r.indices[p] ? 1 : 0;
      EXPECT_EQ(handler->pulses - pulses, changes) << "one pulse per change of highlight, press " << p;
      pulses = handler->pulses;
      EXPECT_TRUE(entries[static_cast<size_t>(r.indices[p])]->highlighted);
    }
    int lit = 0;
    for (Entry* e : entries) lit += e->highlighted ? 1 : 0;
    EXPECT_EQ(lit, 1);
    for (Entry* e : entries) engine::Object::DestroyImmediate(e->gameObject());
    // Entry does not take itself off the wheel when destroyed. The wheel's plain pointers must be
    // cleared by hand, or the next pass would call into destroyed objects.
    wheel->tumblerObjects.clear();
    wheel->selected = nullptr;
    wheel->needsSetup = true;
  }
}

TEST_F(HandTumblerTest, TheHighlightedEntryHoldsUntilAnotherIsTwelveDegreesCloser) {
  // Two entries: the half-way point between them is at a wheel angle of 90 (and 270).
  std::vector<Entry*> entries = AddEntries(2);
  struct Step {
    float rotation;
    int index;
  };
  // Past the half-way point the other entry is 2d degrees closer after d degrees: it takes over
  // beyond 6 degrees each way.
  const Step steps[] = {{180, 0}, {95, 0}, {87, 0}, {85, 0}, {83, 1}, {93, 1}, {95, 1}, {97, 0}};
  // At 85, entry 0 is 95 degrees from the selection point and entry 1 is 85, but the bonus makes
  // that 83 and entry 0 stays. At 83 the scores are 97 - 12 = 85 against 83, so entry 1 takes
  // over. On the way back, 95 gives entry 1 a score of 83 against 85, and 97 gives it 85 against
  // 83.
  for (const Step& s : steps) {
    RollTo(s.rotation);
    wheel->LatePass();
    EXPECT_EQ(wheel->currentRotation, wheel->targetRotation) << "motion controls turn the judged wheel at once";
    EXPECT_NEAR(engine::Mathf::DeltaAngle(wheel->currentRotation, s.rotation), 0.0f, 1e-2f);
    EXPECT_EQ(wheel->CurrentActiveIndex(), s.index) << "at " << s.rotation;
  }
  EXPECT_EQ(handler->pulses, 3);               // the first highlight, and each change
  EXPECT_EQ(entries[0]->highlightChanges, 3);  // on, off, on
  EXPECT_EQ(entries[1]->highlightChanges, 2);  // on, off
}

TEST_F(HandTumblerTest, TheDrawnWheelTrailsTheJudgedOneByAtMostAQuarterOfTheSpacing) {
  AddEntries(4);
  RollTo(0.0f);
  wheel->LatePass();
  // The jump of 170 degrees is far more than one frame of smoothing covers, so the limit takes
  // effect and holds the drawn angle 22.5 behind, at 147.5.
  RollTo(170.0f);
  StepFrame();
  EXPECT_LE(std::fabs(engine::Mathf::DeltaAngle(wheel->currentRotation, wheel->smoothRotation)), 22.5f + 1e-3f);
  EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(wheel->currentRotation, wheel->smoothRotation)), 20.0f)
      << "one frame of smoothing is far from done";
  for (int i = 0; i < 200; ++i) StepFrame();
  EXPECT_NEAR(engine::Mathf::DeltaAngle(wheel->currentRotation, wheel->smoothRotation), 0.0f, 0.1f);
}

TEST_F(HandTumblerTest, ConfirmingWaitsForTheAnswersToSettleAndANonModalWheelKeepsToItsOwnButtons) {
  struct Row {
    const char* name;
    bool nonModal;
    float after;  // seconds since the answers appeared
    bool select, interact;
    int selections;
  };
  const Row rows[] = {
      {"select too soon", false, 0.2f, true, false, 0},  {"select", false, 0.4f, true, false, 1},
      {"interact", false, 0.4f, false, true, 1},         {"interact too soon", false, 0.2f, false, true, 0},
      {"select, non-modal", true, 0.4f, true, false, 1}, {"interact, non-modal", true, 0.4f, false, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    wheel->isNonModalTumbler = r.nonModal;
    std::vector<Entry*> entries = AddEntries(3);
    // The first of these frames sets the wheel up and starts the 0.35 s delay; 0.2 falls short of
    // it and 0.4 passes it.
    StepSeconds(r.after);
    handler->selectDown = r.select;
    handler->interactDown = r.interact;
    wheel->LatePass();
    handler->ReleaseButtons();
    EXPECT_EQ(entries[0]->selections, r.selections);
    EXPECT_EQ(entries[1]->selections + entries[2]->selections, 0);
    for (Entry* e : entries) engine::Object::DestroyImmediate(e->gameObject());
    wheel->tumblerObjects.clear();
    wheel->selected = nullptr;
    wheel->needsSetup = true;
  }
}

TEST_F(HandTumblerTest, TheStickAndTheMouseTurnOnlyAModalWheelTouchTurnsBoth) {
  struct Row {
    const char* name;
    engine::Vector2 stick, touch;
    float mouseY;
    bool turnsModal, turnsNonModal;
  };
  const Row rows[] = {
      {"stick", {0, 1}, {}, 0, true, false},
      {"mouse", {}, {}, 1, true, false},
      {"touch", {}, {0, 1}, 0, true, true},
  };
  for (const Row& r : rows) {
    for (const bool nonModal : {false, true}) {
      SCOPED_TRACE(::testing::Message() << r.name << (nonModal ? " non-modal" : " modal"));
      wheel->isNonModalTumbler = nonModal;
      std::vector<Entry*> entries = AddEntries(3);
      // Does the set-up and its snap, so that the next pass changes targetRotation by input alone.
      wheel->LatePass();
      const float start = wheel->targetRotation;
      handler->stick = r.stick;
      handler->touch = r.touch;
      handler->mouseY = r.mouseY;
      wheel->LatePass();
      const float expected = 360.0f * engine::Time::deltaTime();
      EXPECT_NEAR(wheel->targetRotation - start, (nonModal ? r.turnsNonModal : r.turnsModal) ? expected : 0.0f, 1e-3f);
      // The handler keeps its values, which would otherwise turn the wheel in the next row's first
      // pass.
      handler->stick = handler->touch = {};
      handler->mouseY = 0;
      for (Entry* e : entries) engine::Object::DestroyImmediate(e->gameObject());
      wheel->tumblerObjects.clear();
      wheel->selected = nullptr;
      wheel->needsSetup = true;
    }
  }
}

TEST_F(HandTumblerTest, ChoosingAnAnswerThatTakesTheAnswersAwayEndsThePassAndEmptiesTheWheel) {
  auto* hint = MakeComponent<InteractiveHint>("hint");
  wheel->interactiveHint = hint;
  std::vector<Entry*> entries = AddEntries(3);
  // Removing the selected entry also clears selected, and with the list empty LatePass must return
  // before it looks for a winner.
  entries[0]->onSelected = [&] {
    for (Entry* e : entries) wheel->RemoveTumblerObject(e);
  };
  StepSeconds(0.4f);
  handler->selectDown = true;
  wheel->LatePass();
  handler->ReleaseButtons();
  EXPECT_EQ(entries[0]->selections, 1);
  EXPECT_EQ(wheel->selected, nullptr);
  StepFrame();
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  EXPECT_EQ(wheel->CurrentActiveIndex(), -1);
}

TEST_F(HandTumblerTest, TheWheelVisualTurnsWithTheJudgedAngleAndTellsItsMaterialTheChoice) {
  engine::GameObject* visual = MakeObject("tumbler");
  auto* renderer = visual->AddComponent<engine::Renderer>();
  wheel->tumbler = visual->transform();
  AddEntries(4);
  StepSeconds(0.5f);
  // Reads back through a fresh block, so the test sees what the renderer was given and not the
  // wheel's own matBlock.
  const auto read = [&](const char* property) {
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    return block.GetFloat(engine::Shader::PropertyToID(property));
  };
  EXPECT_EQ(read("_NumEntries"), 4.0f);
  EXPECT_EQ(read("_Active"), 0.0f);
  const float firstStart = read("_StartTime");
  // 45 is half the 90-degree spacing of four entries.
  const engine::Quaternion expected =
      engine::Quaternion::AngleAxis(HandTumbler::BaseAngle(4) + wheel->currentRotation - 45.0f, engine::Vector3::right);
  EXPECT_LT(engine::Quaternion::Angle(visual->transform()->localRotation(), expected), 0.01f);

  StepSeconds(0.5f);
  EXPECT_EQ(read("_StartTime"), firstStart) << "restarted only when the choice changes";
  PressMenu(true);
  EXPECT_EQ(read("_Active"), 1.0f);
  EXPECT_GT(read("_StartTime"), firstStart);
}

}  // namespace
}  // namespace game
