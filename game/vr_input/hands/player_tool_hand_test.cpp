/*
 * Checks the hand's choice of handler and its switching of tools, mostly through a journal: the
 * test tools write a line for each start and stop, so a test sees the order of calls as well as
 * the tool left running. Hands are built inactive, given their handler and tools, and then woken;
 * Wake also steps a frame so that Start runs. The journal is one list shared by the tools, so
 * tests with starts during set-up clear it just before the action they check. The tests at the end
 * turn to the tools themselves: their initial state, hidden objects, events and linked tools.
 */
#include "game/vr_input/hands/player_tool_hand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_manager.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// One list for all tools of a test. SetUp empties it, and the table tests that read it empty it
// again for each row.
std::vector<std::string> journal;

// A tool that writes its starts and stops to the journal and can refuse either.
class JournalTool : public PlayerHandTool {
  AERIE_COMPONENT(JournalTool, PlayerHandTool)

 public:
  void StartTool() override {
    // Written before the base call, so a tool's own line stands ahead of whatever the base sets
    // off in turn, such as its event and the starts of linked tools.
    journal.push_back("start " + name());
    PlayerHandTool::StartTool();
  }
  void StopTool() override {
    journal.push_back("stop " + name());
    PlayerHandTool::StopTool();
  }
  bool CanStopTool() const override { return canStop; }
  bool CanStartTool() const override { return canStart; }
  bool canStop = true;
  bool canStart = true;
};

// Another tool type, and one derived from JournalTool (which must not match it exactly).
class OtherJournalTool : public JournalTool {
  AERIE_COMPONENT(OtherJournalTool, JournalTool)
};

// Tools of distinct types for cycling, each of which can refuse to be cycled to.
class CycleToolA : public JournalTool {
  AERIE_COMPONENT(CycleToolA, JournalTool)

 public:
  bool CanCycleTo() const override { return canCycle; }
  bool canCycle = true;
};
// B, C and D derive from A only to share `canCycle`. The hand compares exact types, so each still
// counts as a type of its own.
class CycleToolB : public CycleToolA {
  AERIE_COMPONENT(CycleToolB, CycleToolA)
};
class CycleToolC : public CycleToolA {
  AERIE_COMPONENT(CycleToolC, CycleToolA)
};
class CycleToolD : public CycleToolA {
  AERIE_COMPONENT(CycleToolD, CycleToolA)
};

// A platform handler on a rig hand object.
class RigHandHandler : public NoneHandHandler {
  // It is a NoneHandHandler too, but sits on another object than the hand's own, so the tests tell
  // the two apart by address.
  AERIE_COMPONENT(RigHandHandler, NoneHandHandler)
};

// The helpers keep building apart from waking, so a test can fill in tools, the default tool and
// the side before Awake and Start read them.
class PlayerToolHandTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { journal.clear(); }

  // A hand (inactive until `Wake`) with its own NoneHandHandler.
  PlayerToolHand* MakeHand(bool left, const char* name = "hand") {
    auto* go = MakeInactiveObject(name);
    go->AddComponent<NoneHandHandler>();
    auto* hand = go->AddComponent<PlayerToolHand>();
    // Set while the object is inactive, because Awake reads the side when it registers the hand.
    hand->isLeftHand = left;
    return hand;
  }
  template <typename T = JournalTool>
  T* MakeTool(PlayerToolHand* hand, const char* name, bool listed = true) {
    // The tool's object is active, so the tool is created at once and switches its object off; its
    // owner is filled in only afterwards. An unlisted tool still names the hand as its owner,
    // which is how the tests make default tools.
    auto* tool = MakeObject(name)->AddComponent<T>();
    tool->_myHand = hand;
    if (listed) hand->tools.emplace_back(tool);
    return tool;
  }
  // Activation runs Awake, which registers the hand and sets its own handler. The frame step runs
  // Start, which consults the manager and starts the default tool.
  void Wake(PlayerToolHand* hand) {
    hand->gameObject()->SetActive(true);
    StepFrame();
  }
};

TEST_F(PlayerToolHandTest, HandsRegisterBySideAndFindEachOther) {
  PlayerToolHand* left = MakeHand(true, "left");
  PlayerToolHand* right = MakeHand(false, "right");
  Wake(left);
  Wake(right);
  EXPECT_EQ(PlayerToolHand::leftHand.Get(), left);
  EXPECT_EQ(PlayerToolHand::rightHand.Get(), right);
  // OtherHand reads the static reference at each call, so the left hand finds the right one
  // although it woke first.
  EXPECT_EQ(left->OtherHand(), right);
  EXPECT_EQ(right->OtherHand(), left);
  EXPECT_TRUE(left->IsLeftHand());
  EXPECT_FALSE(right->IsLeftHand());
}

// Which handler a hand reads after its first frame, by what the VR mode manager offers.
TEST_F(PlayerToolHandTest, ChoosesTheRigHandsHandlerOrFallsBackToItsOwn) {
  enum class Rig { NoManager, HandWithHandler, HandWithoutHandler, NoHandObject, GamepadHands, GamepadWithout };
  struct Case {
    const char* name;
    Rig rig;
    bool left;
    bool expectRigHandler;
  };
  const Case cases[] = {
      {"no manager, left", Rig::NoManager, true, false},
      {"rig hand with handler, left", Rig::HandWithHandler, true, true},
      {"rig hand with handler, right", Rig::HandWithHandler, false, true},
      {"rig hand without handler", Rig::HandWithoutHandler, false, false},
      {"no rig hand object", Rig::NoHandObject, true, false},
      {"gamepad mode: the gamepad hand's handler", Rig::GamepadHands, false, true},
      {"gamepad mode without gamepad hands", Rig::GamepadWithout, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset drops the previous row's manager and, through the hand's reset hook, the
    // registered hands; a leftover manager would spoil the row that expects none.
    engine::World::Reset();
    // The user is away, so the manager keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    RigHandHandler* rigHandler = nullptr;
    if (c.rig != Rig::NoManager) {
      auto* managerObject = MakeInactiveObject("manager");
      auto* manager = managerObject->AddComponent<VRModeManager>();
      const bool gamepad = c.rig == Rig::GamepadHands || c.rig == Rig::GamepadWithout;
      // The hand objects are assigned while the manager is inactive, so they are in place when it
      // wakes.
      if (c.rig != Rig::NoHandObject) {
        auto* leftObj = MakeObject("rig left");
        auto* rightObj = MakeObject("rig right");
        if (gamepad) {
          // In the row without gamepad hands the objects and their handlers exist but are not
          // given to the manager. The hand must then stay on its own handler, which shows that it
          // asks the manager and does not search the scene.
          if (c.rig == Rig::GamepadHands) {
            manager->leftHandGamepad = leftObj->transform();
            manager->rightHandGamepad = rightObj->transform();
          }
        } else {
          manager->oculusConfig.leftHand = leftObj->transform();
          manager->oculusConfig.rightHand = rightObj->transform();
        }
        if (c.rig != Rig::HandWithoutHandler) {
          rigHandler = (c.left ? leftObj : rightObj)->AddComponent<RigHandHandler>();
          // The other side's handler must not be taken by this hand.
          (c.left ? rightObj : leftObj)->AddComponent<RigHandHandler>();
        }
      }
      managerObject->SetActive(true);
      // The mode is set before the hand exists, so the hand meets it through the lookup in Start
      // and not through the change event.
      if (gamepad) manager->SetControllerMode(VRModeManager::GAMEPADVR);
    }
    PlayerToolHand* hand = MakeHand(c.left);
    // Fetched before waking, when it is the only handler on the hand's object; the checks below
    // compare addresses.
    NoneHandHandler* own = hand->GetComponent<NoneHandHandler>();
    hand->gameObject()->SetActive(true);
    ASSERT_EQ(hand->handHandler(), own);  // from creation on
    StepFrame();
    if (c.expectRigHandler) {
      EXPECT_EQ(hand->handHandler(), rigHandler);
    } else {
      EXPECT_EQ(hand->handHandler(), own);
    }
  }
}

// The hand looks its handler up again on every change of configuration or controller mode.
TEST_F(PlayerToolHandTest, FollowsTheManagersConfigurationAndControllerMode) {
  platform::xr::HeadsetRuntime::SetUserPresent(false);
  platform::xr::HeadsetRuntime::EndFrame(0.0f);
  auto* managerObject = MakeInactiveObject("manager");
  auto* manager = managerObject->AddComponent<VRModeManager>();
  auto* touch = MakeObject("touch right")->AddComponent<RigHandHandler>();
  auto* pad = MakeObject("gamepad right")->AddComponent<RigHandHandler>();
  manager->oculusConfig.rightHand = touch->transform();
  manager->rightHandGamepad = pad->transform();
  managerObject->SetActive(true);
  PlayerToolHand* hand = MakeHand(false);
  NoneHandHandler* own = hand->GetComponent<NoneHandHandler>();
  Wake(hand);
  EXPECT_EQ(hand->handHandler(), touch);

  // The hand follows within the call itself: the new handler is checked straight afterwards, with
  // no frame step in between.
  manager->SetControllerMode(VRModeManager::GAMEPADFPS);
  EXPECT_EQ(hand->handHandler(), pad);
  manager->SetControllerMode(VRModeManager::MOTIONFPS);
  EXPECT_EQ(hand->handHandler(), touch);
  manager->ActivateConfig(manager->noVRConfig);  // no hand objects there
  EXPECT_EQ(hand->handHandler(), own);
  manager->ActivateConfig(manager->oculusConfig);
  EXPECT_EQ(hand->handHandler(), touch);
  // A handler that goes away leaves the hand on its own at the next change.
  engine::Object::DestroyImmediate(touch);
  // Destroying the handler starts no lookup by itself; the change of mode does. MOTIONTELEPORT
  // differs from the MOTIONFPS set above, so this is a real change. The hand object is gone with
  // no handler to offer, so the hand falls back.
  manager->SetControllerMode(VRModeManager::MOTIONTELEPORT);
  EXPECT_EQ(hand->handHandler(), own);
}

TEST_F(PlayerToolHandTest, SwitchHandHandlerFallsBackToTheHandsOwnHandler) {
  PlayerToolHand* hand = MakeHand(true);
  Wake(hand);
  auto* rig = MakeObject("rig")->AddComponent<RigHandHandler>();
  hand->SwitchHandHandler(nullptr, rig);
  EXPECT_EQ(hand->handHandler(), rig);
  hand->SwitchHandHandler(rig, nullptr);
  EXPECT_EQ(hand->handHandler(), hand->GetComponent<NoneHandHandler>());
}

TEST_F(PlayerToolHandTest, AHandWithoutItsOwnHandlerIsLoggedAndReadsNothing) {
  auto* go = MakeInactiveObject("bare hand");
  auto* hand = go->AddComponent<PlayerToolHand>();
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("'bare hand' has no NoneHandHandler"));
  HandHandlerBase* handler = hand->handHandler();
  ASSERT_NE(handler, nullptr);
  // The mouse buttons a NoneHandHandler reads do not reach it.
  engine::InputManager::instance().SetMouseButton(0, true);
  EXPECT_FALSE(handler->Trigger());
  EXPECT_FALSE(handler->AnyButton());
  StepFrame();
  auto* rig = MakeObject("rig")->AddComponent<RigHandHandler>();
  hand->SwitchHandHandler(nullptr, rig);
  hand->SwitchHandHandler(rig, nullptr);
  EXPECT_EQ(hand->handHandler(), handler) << "the stand-in is the hand's own handler";
  // One error in all: neither the frame step nor the two switches report the missing handler
  // again.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(PlayerToolHandTest, TheDefaultToolStartsBeforeTheFirstFrame) {
  PlayerToolHand* hand = MakeHand(false);
  // The default tool is left out of `tools` on purpose, as the hand starts it straight from its
  // own field.
  JournalTool* grab = MakeTool(hand, "default", false);
  hand->defaultTool = grab;
  Wake(hand);
  EXPECT_EQ(hand->CurrentTool(), grab);
  EXPECT_EQ(journal, (std::vector<std::string>{"start default"}));
}

// SetHandTool by type: what starts and stops, from which running tool.
TEST_F(PlayerToolHandTest, SetHandToolSwitchesRestartsOrRefuses) {
  struct Case {
    const char* name;
    bool startWithA;        // A runs before the request
    bool aCanStop;          // A answers CanStopTool
    bool bCanStart;         // B answers CanStartTool
    const char* requested;  // "A", "B", "derived" (a type derived from A's), "none"
    std::vector<std::string> expected;
    const char* current;  // the running tool after the request ("" for none)
  };
  // An empty `expected` list means that no tool was stopped or started. Both refusals are asked
  // before anything is stopped, so A runs on without a restart. In the rows where A already runs,
  // the default tool stays out, because its check acts only on an empty hand.
  const Case cases[] = {
      {"switch from A to B", true, true, true, "B", {"stop A", "start B"}, "B"},
      {"the running type restarts", true, true, true, "A", {"stop A", "start A"}, "A"},
      {"a tool that cannot stop keeps running", true, false, true, "B", {}, "A"},
      {"a tool that cannot start is not started", true, true, false, "B", {}, "A"},
      {"an unheld type changes nothing", true, true, true, "none", {}, "A"},
      {"a derived type does not match", true, true, true, "derived", {}, "A"},
      {"from an empty hand", false, true, true, "B", {"start B"}, "B"},
      {"empty hand, unheld type, default starts", false, true, true, "none", {"start default"}, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    journal.clear();
    PlayerToolHand* hand = MakeHand(false);
    JournalTool* a = MakeTool(hand, "A");
    auto* b = MakeTool<OtherJournalTool>(hand, "B");
    a->canStop = c.aCanStop;
    b->canStart = c.bCanStart;
    Wake(hand);
    // Waking starts nothing yet, as no default tool is set, so A runs only in the rows that ask
    // for it.
    if (c.startWithA) hand->SetHandTool<JournalTool>();
    // Only now a default tool: the request alone decides whether it starts.
    JournalTool* fallback = MakeTool(hand, "default", false);
    hand->defaultTool = fallback;
    journal.clear();

    const std::string requested = c.requested;
    if (requested == "A") hand->SetHandTool<JournalTool>();
    if (requested == "B") hand->SetHandTool<OtherJournalTool>();
    if (requested == "derived") {
      // A keeps running although it is no longer listed. Of the remaining entries only B's type is
      // related to the requested one, so a lookup that accepted derived types would stop A and
      // start B.
      hand->tools.erase(hand->tools.begin());  // only B (derived from A's type) is held
      hand->SetHandTool<JournalTool>();
    }
    // A null type finds no tool, just as an unheld type would, and leaves only the default-tool
    // check to run.
    if (requested == "none") hand->SetHandTool(nullptr);

    EXPECT_EQ(journal, c.expected);
    PlayerHandTool* current = hand->CurrentTool();
    EXPECT_EQ(current != nullptr ? current->name() : std::string(), c.current);
  }
}

TEST_F(PlayerToolHandTest, FindToolMatchesTheExactType) {
  PlayerToolHand* hand = MakeHand(false);
  // The derived tool is listed first, so a lookup that accepted derived types would answer index 0
  // for JournalTool instead of 1.
  MakeTool<OtherJournalTool>(hand, "derived");
  JournalTool* base = MakeTool(hand, "base");
  EXPECT_EQ(hand->FindTool(&JournalTool::StaticType()), base);
  EXPECT_EQ(hand->FindToolIndex(&JournalTool::StaticType()), 1);
  EXPECT_EQ(hand->FindToolIndex(&OtherJournalTool::StaticType()), 0);
  EXPECT_EQ(hand->FindToolIndex(&PlayerGrabObject::StaticType()), -1);
  EXPECT_EQ(hand->FindToolIndex(nullptr), -1);
}

TEST_F(PlayerToolHandTest, ClearToolStopsTheToolAndStartsTheDefault) {
  PlayerToolHand* hand = MakeHand(false);
  JournalTool* a = MakeTool(hand, "A");
  Wake(hand);
  hand->SetHandTool<JournalTool>();
  journal.clear();
  hand->ClearTool();
  EXPECT_EQ(journal, (std::vector<std::string>{"stop A"}));
  EXPECT_EQ(hand->CurrentTool(), nullptr);  // no default tool: the hand stays empty
  // With nothing running there is no tool to stop, so the journal keeps its single line.
  hand->ClearTool();
  EXPECT_EQ(journal.size(), 1u);

  JournalTool* fallback = MakeTool(hand, "default", false);
  // Setting the field starts nothing; it is read at the next default-tool check. The request below
  // therefore goes from an empty hand straight to A.
  hand->defaultTool = fallback;
  hand->SetHandTool<JournalTool>();
  EXPECT_EQ(hand->CurrentTool(), a);
  journal.clear();
  hand->ClearTool();
  EXPECT_EQ(journal, (std::vector<std::string>{"stop A", "start default"}));
  EXPECT_EQ(hand->CurrentTool(), fallback);
}

// The enumeration form never restarts the running tool, unlike the type form.
TEST_F(PlayerToolHandTest, SetHandToolByEnumerationSwitchesOnlyToAnotherType) {
  PlayerToolHand* hand = MakeHand(false);
  // The enumeration maps to these two concrete types, so the journal tools cannot stand in for
  // them, and the starts are counted through the tools' own event.
  auto* grab = MakeTool<PlayerGrabObject>(hand, "grab");
  auto* baton = MakeTool<PlayerToolMelee>(hand, "baton");
  int grabStarts = 0;
  int batonStarts = 0;
  grab->OnStartTool.Add([&](PlayerHandTool*) { ++grabStarts; });
  baton->OnStartTool.Add([&](PlayerHandTool*) { ++batonStarts; });
  Wake(hand);

  hand->SetHandTool(PlayerToolHand::GRAB);
  EXPECT_EQ(hand->CurrentTool(), grab);
  // The grab tool's type already runs, so the request is dropped before it reaches the form that
  // restarts.
  hand->SetHandTool(PlayerToolHand::GRAB);
  EXPECT_EQ(grabStarts, 1);
  hand->SetHandTool(PlayerToolHand::MELEE);
  EXPECT_EQ(hand->CurrentTool(), baton);
  EXPECT_EQ(batonStarts, 1);
  // 7 is no enumerator, so the request ends without touching the baton.
  hand->SetHandTool(static_cast<PlayerToolHand::ToolTypeEnum>(7));
  EXPECT_EQ(hand->CurrentTool(), baton);
  // The type form stops and starts the running baton again, which takes the count from 1 to 2.
  hand->SetHandTool<PlayerToolMelee>();
  EXPECT_EQ(batonStarts, 2);
}

// NextTool and PrevTool over tools A, B and C (each of its own type), from the running tool.
TEST_F(PlayerToolHandTest, CyclingStepsToTheNextToolThatCanBeCycledTo) {
  enum class Dir { Next, Prev };
  struct Case {
    const char* name;
    const char* running;  // "" none, "D" a default tool that is not listed
    const char* refuse;   // the tools answering CanCycleTo false
    const char* listed;   // the entries of `tools`: a letter, '-' empty, 'X' a tool of the other hand
    Dir dir;
    std::vector<std::string> expected;
    const char* after;  // the running tool afterwards
  };
  // In "next passes a tool that refuses" the search starts at B, index 1, passes C at index 2 and
  // wraps to (2 + 1 + 3) % 3 = 0, which is A. A lone tool steps back onto itself, (0 - 1 + 1) % 1
  // = 0, and so restarts. The first row with no running tool has A refuse to be cycled to and
  // still expects A, because an empty hand does not ask CanCycleTo.
  const Case cases[] = {
      {"next", "B", "", "ABC", Dir::Next, {"stop B", "start C"}, "C"},
      {"next wraps to the first", "C", "", "ABC", Dir::Next, {"stop C", "start A"}, "A"},
      {"next passes a tool that refuses", "B", "C", "ABC", Dir::Next, {"stop B", "start A"}, "A"},
      {"prev", "B", "", "ABC", Dir::Prev, {"stop B", "start A"}, "A"},
      {"prev wraps to the last", "A", "", "ABC", Dir::Prev, {"stop A", "start C"}, "C"},
      {"prev passes a tool that refuses", "B", "A", "ABC", Dir::Prev, {"stop B", "start C"}, "C"},
      {"no other tool: the running one restarts", "B", "AC", "ABC", Dir::Next, {"stop B", "start B"}, "B"},
      {"a lone tool restarts", "A", "", "A", Dir::Prev, {"stop A", "start A"}, "A"},
      {"no running tool: the first entry", "", "A", "ABC", Dir::Next, {"start A"}, "A"},
      {"no running tool, prev: the first entry", "", "", "ABC", Dir::Prev, {"start A"}, "A"},
      {"no running tool, nothing listed", "", "", "", Dir::Next, {}, ""},
      {"unlisted running tool, next: from the first", "D", "", "ABC", Dir::Next, {"stop D", "start A"}, "A"},
      {"unlisted, next, first refuses", "D", "A", "ABC", Dir::Next, {"stop D", "start B"}, "B"},
      {"unlisted running tool, prev: from the last", "D", "", "ABC", Dir::Prev, {"stop D", "start C"}, "C"},
      {"unlisted, prev, last refuses", "D", "C", "ABC", Dir::Prev, {"stop D", "start B"}, "B"},
      {"unlisted and none can be cycled to", "D", "ABC", "ABC", Dir::Next, {}, "D"},
      {"unlisted, nothing listed", "D", "", "", Dir::Prev, {}, "D"},
      {"an empty entry is skipped", "A", "", "A-C", Dir::Next, {"stop A", "start C"}, "C"},
      {"another hand's tool is skipped", "A", "", "AXC", Dir::Next, {"stop A", "start C"}, "C"},
      {"skipped entries first, no running tool", "", "", "-XB", Dir::Next, {"start B"}, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    journal.clear();
    PlayerToolHand* hand = MakeHand(false);
    // This hand is not woken: the ownership check compares only addresses, and it must not take
    // part in the row.
    PlayerToolHand* other = MakeHand(true, "other hand");
    // The four tools start out unlisted; the row's `listed` string alone decides which of them
    // enter `tools`, and in what order.
    CycleToolA* byLetter[4] = {MakeTool<CycleToolA>(hand, "A", false), MakeTool<CycleToolB>(hand, "B", false),
                               MakeTool<CycleToolC>(hand, "C", false), MakeTool<CycleToolD>(hand, "D", false)};
    // Letters map to array positions: 'C' - 'A' = 2 picks the third tool.
    for (const char* r = c.refuse; *r != 0; ++r) byLetter[*r - 'A']->canCycle = false;
    for (const char* e = c.listed; *e != 0; ++e) {
      if (*e == '-') {
        hand->tools.emplace_back();
      } else if (*e == 'X') {
        // It names the other hand as its owner, and that alone makes the lookups pass it over; its
        // type is one that this hand could otherwise cycle to.
        hand->tools.emplace_back(MakeTool<CycleToolD>(other, "X", false));
      } else {
        hand->tools.emplace_back(byLetter[*e - 'A']);
      }
    }
    const std::string running = c.running;
    // D is in no row's list, so SetHandTool could not find it; the default-tool field is the way
    // to get it running.
    if (running == "D") hand->defaultTool = byLetter[3];
    Wake(hand);
    if (!running.empty() && running != "D") {
      for (CycleToolA* tool : byLetter) {
        if (tool->name() == running) hand->SetHandTool(&tool->GetType());
      }
    }
    // Drops the starts from waking and from the set-up above, so that only the cycling step is
    // compared.
    journal.clear();

    if (c.dir == Dir::Next) {
      hand->NextTool();
    } else {
      hand->PrevTool();
    }
    EXPECT_EQ(journal, c.expected);
    PlayerHandTool* current = hand->CurrentTool();
    EXPECT_EQ(current != nullptr ? current->name() : std::string(), c.after);
  }
}

// Empty entries and tools of the other hand are reported once each and never taken.
TEST_F(PlayerToolHandTest, BadToolEntriesAreLoggedOnceAndSkipped) {
  PlayerToolHand* hand = MakeHand(false, "right");
  PlayerToolHand* other = MakeHand(true, "left");
  // Both grab tools have the same type and the foreign one is listed first, so a lookup that
  // ignored the owner would return it.
  auto* foreign = MakeTool<PlayerGrabObject>(other, "left grab", false);
  auto* own = MakeTool<PlayerGrabObject>(hand, "right grab", false);
  hand->tools = {nullptr, foreign, own};
  Wake(hand);
  EXPECT_TRUE(LoggedError("tool 0 of 'right' is empty"));
  EXPECT_TRUE(LoggedError("tool 1 of 'right' ('left grab') belongs to the hand 'left'"));
  // Start goes through the whole list, so both errors are there before the first lookup.
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);

  EXPECT_EQ(hand->FindTool(&PlayerGrabObject::StaticType()), own);
  EXPECT_EQ(hand->FindToolIndex(&PlayerGrabObject::StaticType()), 2);
  hand->SetHandTool(PlayerToolHand::GRAB);
  EXPECT_EQ(hand->CurrentTool(), own);
  // With a single usable entry, each direction comes back to the same tool and restarts it.
  hand->NextTool();
  hand->PrevTool();
  EXPECT_EQ(hand->CurrentTool(), own);
  // The foreign tool switched its object off at creation and only a start switches it on, so an
  // inactive object shows that it was not started.
  EXPECT_FALSE(foreign->gameObject()->activeSelf());
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u) << "each entry is reported once";

  // A tool of the hand that is put in a reported slot is taken.
  auto* later = MakeTool<JournalTool>(hand, "later", false);
  // Slot 0 was reported while it was empty. The entry is judged by what stands there now, so the
  // old report does not keep the new tool out.
  hand->tools[0] = later;
  EXPECT_EQ(hand->FindToolIndex(&JournalTool::StaticType()), 0);
}

// Takes over the hand fixture's helpers and gives the tests of the tools themselves a suite of
// their own.
class PlayerHandToolTest : public PlayerToolHandTest {};

// Every tool begins stopped: its object is switched off at creation, and only its start
// switches it on.
TEST_F(PlayerHandToolTest, ToolsBeginStopped) {
  auto* go = MakeObject("tool");
  auto* tool = go->AddComponent<JournalTool>();
  EXPECT_FALSE(go->activeSelf());
  auto* hidden = MakeObject("holster");
  tool->objectsToHideWhenToolRunning = {hidden};
  EXPECT_TRUE(hidden->activeSelf()) << "only the tool's own object";

  // Authored under a hand that is woken later: off after the hand's wake, and the default
  // tool alone is on.
  PlayerToolHand* hand = MakeHand(false);
  // The tools are children of an inactive hand, so they wake together with it. Their switching off
  // has to hold through that, or the second tool would show beside the default one.
  auto* first = MakeObject("first", hand->gameObject())->AddComponent<JournalTool>();
  auto* second = MakeObject("second", hand->gameObject())->AddComponent<OtherJournalTool>();
  first->_myHand = hand;
  second->_myHand = hand;
  hand->tools = {first, second};
  hand->defaultTool = first;
  Wake(hand);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_EQ(journal, (std::vector<std::string>{"start first"}));
}

TEST_F(PlayerHandToolTest, StartAndStopSwitchTheToolHiddenObjectsAndLinkedTools) {
  PlayerToolHand* hand = MakeHand(false);
  JournalTool* tool = MakeTool(hand, "tool");
  auto* linkedA = MakeObject("linked A")->AddComponent<JournalTool>();
  auto* linkedB = MakeObject("linked B")->AddComponent<JournalTool>();
  // The null entry stands between two real ones, so the test also shows that it is passed over
  // without ending the walk: B still starts.
  tool->linkedTools = {linkedA, nullptr, linkedB};
  auto* hidden = MakeObject("holster");
  tool->objectsToHideWhenToolRunning = {hidden, nullptr};
  tool->OnStartTool.Add([&](PlayerHandTool* t) { journal.push_back("OnStartTool " + t->name()); });
  tool->OnStopTool.Add([&](PlayerHandTool* t) { journal.push_back("OnStopTool " + t->name()); });
  EXPECT_EQ(tool->myHand(), hand);

  // Called on the tool directly. The hand is not woken and matters only as the answer of myHand().
  tool->StartTool();
  EXPECT_TRUE(tool->gameObject()->activeSelf());
  EXPECT_FALSE(hidden->activeSelf());
  tool->StopTool();
  EXPECT_FALSE(tool->gameObject()->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  // For starts and stops alike the order is the tool's own line, then its event, then the linked
  // tools as listed.
  EXPECT_EQ(journal, (std::vector<std::string>{"start tool", "OnStartTool tool", "start linked A", "start linked B",
                                               "stop tool", "OnStopTool tool", "stop linked A", "stop linked B"}));
}

TEST_F(PlayerHandToolTest, LinkedToolsThatLeadBackAreReportedNotRepeated) {
  auto* a = MakeObject("A")->AddComponent<JournalTool>();
  auto* b = MakeObject("B")->AddComponent<JournalTool>();
  a->linkedTools = {b};
  b->linkedTools = {a};
  a->StartTool();
  EXPECT_TRUE(LoggedError("linked tools of 'A' lead back to it"));
  // A starts B, and B's link calls A once more. That call writes the third line on entry, because
  // the override logs before it calls the base, and the base's guard ends the chain there.
  EXPECT_EQ(journal, (std::vector<std::string>{"start A", "start B", "start A"}));
  journal.clear();
  a->StopTool();
  EXPECT_EQ(journal, (std::vector<std::string>{"stop A", "stop B", "stop A"}));
  // The guard is released: the next start works again.
  journal.clear();
  // With B's link back to A removed, one start must pass through A and B exactly once; a guard
  // still held from the calls above would keep B from starting.
  b->linkedTools.clear();
  a->StartTool();
  EXPECT_EQ(journal, (std::vector<std::string>{"start A", "start B"}));
}

}  // namespace
}  // namespace game
