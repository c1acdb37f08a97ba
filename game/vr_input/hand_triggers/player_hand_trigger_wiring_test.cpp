// The wiring kinds: the generic trigger's scene events, the exec triggers' targets, and the
// towel request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/scene_wiring/i_exec.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_exec.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_generic.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_generic_exec_int.h"
#include "game/vr_input/hand_triggers/set_hand_towel_trigger.h"
#include "game/vr_input/hints/highlight_base.h"

namespace game {
namespace {

using hand_trigger_test::HandTriggerTest;
using Journal = std::vector<std::string>;

// Set only while a WiringTest runs; the components below have no other way to reach the fixture,
// so they share this pointer.
Journal* wiringJournal = nullptr;

void Write(const std::string& line) {
  if (wiringJournal != nullptr) wiringJournal->push_back(line);
}

// What the generic trigger's scene events call.
class EventTarget : public engine::Behaviour {
  AERIE_COMPONENT(EventTarget, engine::Behaviour)

 public:
  // The strings registered here are the ones the test hands to the scene events' Add, so both must
  // match.
  static void Describe(engine::TypeBuilder<EventTarget>& t) {
    t.Method("Entered", &EventTarget::Entered);
    t.Method("Left", &EventTarget::Left);
    t.Method("Triggered", &EventTarget::Triggered);
  }
  void Entered() { Write("entered"); }
  void Left() { Write("left"); }
  // A null hand is written as none, so an event raised without a hand shows up in the journal
  // instead of crashing.
  void Triggered(PlayerToolHand* hand) { Write(std::string("triggered by ") + (hand ? hand->name() : "none")); }
};

// A scene-wiring target of both kinds.
class ExecTarget : public engine::Behaviour, public IExec, public IExecInt {
  AERIE_COMPONENT(ExecTarget, engine::Behaviour)

 public:
  void Execute() override { Write(name() + " executed"); }
  void Execute(int intVal) override { Write(name() + " executed " + std::to_string(intVal)); }
};

class HighlightSwitch : public HighlightBase {
  AERIE_COMPONENT(HighlightSwitch, HighlightBase)

 public:
  void SetHighlight(bool highlight) override { Write(highlight ? "highlight on" : "highlight off"); }
};

class WiringTest : public HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    wiringJournal = &lines;
  }
  // The pointer is cleared before the base teardown, so a component called during it writes
  // nothing.
  void TearDown() override {
    wiringJournal = nullptr;
    HandTriggerTest::TearDown();
  }

  int PressEvents() const { return pressEvents; }
  // Call it once per test: a further call adds a second callback, and one press would then count
  // twice.
  void CountPressEvents() {
    PlayerHandTrigger::OnHandPressedEvent.Add(engine::CallbackList<>::Callback([this] { ++pressEvents; }));
  }

  Journal lines;
  int pressEvents = 0;
};

// One enter, press, wiring call and leave, in that order, must give exactly six journal lines. The
// highlight switches on before the entered event and off before the left event, and the press
// passes its own hand on.
TEST_F(WiringTest, GenericTriggerRaisesItsSceneEventsWithThePressingHand) {
  Hand left = MakeHand(true);
  // The right hand never touches the trigger, yet it must exist: ExecuteTriggeredEvents takes no
  // hand, and its journal line is expected to name this one.
  Hand right = MakeHand(false);
  auto* trigger = MakeTrigger<PlayerHandTriggerGeneric>("lever");
  trigger->controlHintVerb = PlayerHandTrigger::ControlHintVerbs::TALK;
  trigger->highlights.emplace_back(MakeComponent<HighlightSwitch>("glow"));
  auto* target = MakeComponent<EventTarget>("target");
  trigger->OnHandEntered.Add(target, "Entered");
  trigger->OnHandLeft.Add(target, "Left");
  trigger->OnHandTriggered.Add(target, "Triggered");

  EXPECT_EQ(trigger->ControlHintVerb(), PlayerHandTrigger::ControlHintVerbs::TALK);
  trigger->OnStartActive(left.interaction);
  trigger->OnHandPressed(left.interaction);
  EXPECT_TRUE(trigger->IsPressedBy(left.tool)) << "the base press comes first";
  trigger->ExecuteTriggeredEvents();
  trigger->OnEndActive(left.interaction);
  EXPECT_EQ(lines, (Journal{"highlight on", "entered", "triggered by left hand", "triggered by right hand",
                            "highlight off", "left"}))
      << "scene wiring's press names the right hand";
  (void)right;
}

// Both exec kinds walk their targets on a press and when executed themselves; only the press
// counts as one (press event, pressed mark).
TEST_F(WiringTest, ExecTriggersExecuteTheirTargetsOnPressAndWhenExecuted) {
  enum class How { PRESS, EXECUTE, SECONDARY_PRESS, SECONDARY_EXECUTE };
  struct Row {
    const char* name;
    bool intKind;
    How how;
    Journal expected;
    // The expected pressed mark, and also the expected event count: true stands for one press
    // event, false for none.
    bool pressed;
  };
  const Row rows[] = {
      {"exec: press", false, How::PRESS, {"a executed", "b executed"}, true},
      {"exec: executed", false, How::EXECUTE, {"a executed", "b executed"}, false},
      {"exec int: press", true, How::PRESS, {"a executed 7"}, true},
      {"exec int: executed", true, How::EXECUTE, {"a executed 7"}, false},
      {"exec int: secondary press", true, How::SECONDARY_PRESS, {"a executed -3"}, false},
      {"exec int: secondary from wiring", true, How::SECONDARY_EXECUTE, {"a executed -3"}, false},
  };
  Hand hand = MakeHand(false);
  CountPressEvents();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    lines.clear();
    pressEvents = 0;
    // Each row builds its own targets and trigger, so marks left on an earlier row's trigger can't
    // carry over.
    auto* a = MakeComponent<ExecTarget>("a");
    auto* b = MakeComponent<ExecTarget>("b");
    auto* gone = MakeComponent<ExecTarget>("gone");
    PlayerHandTrigger* trigger = nullptr;
    if (r.intKind) {
      auto* t = MakeTrigger<PlayerHandTriggerGenericExecInt>("dial");
      t->triggerExec = a;
      // Two different values show which path ran: 7 comes from the plain press or Execute, -3 from
      // the secondary ones.
      t->val = 7;
      t->secondaryVal = -3;
      trigger = t;
    } else {
      auto* t = MakeTrigger<PlayerHandTriggerExec>("button");
      // Missing entries, destroyed targets and objects that are no target are skipped.
      t->triggerExecs = {engine::Ref<engine::Object>(a), engine::Ref<engine::Object>(),
                         engine::Ref<engine::Object>(gone), engine::Ref<engine::Object>(MakeObject("plain")),
                         engine::Ref<engine::Object>(b)};
      trigger = t;
    }
    // Destroyed only after it went into the list, so the trigger meets a reference that was good
    // when stored and is dead at the press.
    engine::Object::DestroyImmediate(gone->gameObject());
    trigger->OnStartActive(hand.interaction);
    switch (r.how) {
      case How::PRESS: trigger->OnHandPressed(hand.interaction); break;
      // The base pointer is cast across to IExec, which both trigger kinds implement; the EXECUTE
      // rows rely on the result not being null.
      case How::EXECUTE: dynamic_cast<IExec*>(trigger)->Execute(); break;
      case How::SECONDARY_PRESS: trigger->OnSecondaryPressed(hand.tool); break;
      case How::SECONDARY_EXECUTE:
        // The cast holds because the one row with this kind has intKind set, which makes the
        // trigger an exec int.
        static_cast<PlayerHandTriggerGenericExecInt*>(trigger)->ExecuteSecondaryTriggeredEvents();
        break;
    }
    EXPECT_EQ(lines, r.expected);
    EXPECT_EQ(trigger->IsPressedBy(hand.tool), r.pressed);
    EXPECT_EQ(pressEvents, r.pressed ? 1 : 0);
  }
}

// Two ways to have no usable target: triggerExec never set, then set to a plain object with no
// IExecInt. Both presses and the secondary call must leave the journal empty.
TEST_F(WiringTest, ExecIntTriggerWithoutAnIntTargetDoesNothing) {
  Hand hand = MakeHand(false);
  auto* trigger = MakeTrigger<PlayerHandTriggerGenericExecInt>("dial");
  trigger->OnHandPressed(hand.interaction);
  trigger->triggerExec = MakeObject("plain");
  trigger->OnHandPressed(hand.interaction);
  trigger->ExecuteSecondaryTriggeredEvents();
  EXPECT_TRUE(lines.empty());
}

TEST_F(WiringTest, TheTowelRequestLeavesTheLeftGloveAsItWas) {
  auto* towel = MakeComponent<SetHandTowelTrigger>("towel");
  towel->Execute();  // no left hand: nothing to ask, nothing fails
  Hand left = MakeHand(true);
  StepFrame();
  // Counted after one settled frame, so writes made while the hand starts up are not taken for the
  // towel request's.
  const size_t writes = left.glove->anim->writes().size();
  EXPECT_TRUE(engine::InvokeByName(towel, "Execute")) << "scene events reach it by name";
  EXPECT_EQ(left.glove->anim->writes().size(), writes);
}

}  // namespace
}  // namespace game
