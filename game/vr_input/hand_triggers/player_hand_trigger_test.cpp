/*
 * Drives a hand trigger directly, without running the game loop, and checks what it passes on to
 * its kind. JournalTrigger stands in for that kind: the hooks it receives end up as strings in the
 * fixture's journal, such as "door entered", and the tests compare or count them. Hands come in
 * through OnStartActive, press and release through CheckInput, GrabCheckInput or direct calls, and
 * go out through OnEndActive or by disabling the trigger. The press mark belongs to a hand's place
 * in the trigger's list, so the order of those calls decides which releases count. The remaining
 * tests cover the gates on an interaction and the highlight, hint and glove pose that follow it.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hints/highlight_base.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/hints/recording_highlight.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {
namespace {

using hand_trigger_test::HandTriggerTest;
using hand_trigger_test::JournalTrigger;
using Flags = PlayerHandTrigger::TriggerEnableFlags;
using Journal = std::vector<std::string>;

// Adds nothing to the shared fixture; it gives these tests their own suite name and serves as the
// base for the held-object fixture further down.
class PlayerHandTriggerTest : public HandTriggerTest {};

TEST_F(PlayerHandTriggerTest, TheFirstHandInEntersAndTheLastHandOutLeaves) {
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  auto* trigger = MakeTrigger("door");

  // The left hand comes in twice on purpose. Only the first call of the three finds the list
  // empty, so the journal gets one entry, and the repeat must not add a second left entry. Entries
  // keep the order of arrival and store the hand's tool, though the calls take its interaction.
  trigger->OnStartActive(left.interaction);
  trigger->OnStartActive(right.interaction);
  trigger->OnStartActive(left.interaction);
  EXPECT_EQ(journal, Journal{"door entered"});
  ASSERT_EQ(trigger->hands.size(), 2u) << "a hand stands in the list once";
  EXPECT_EQ(trigger->hands[0].hand.Get(), left.tool);
  EXPECT_EQ(trigger->hands[1].hand.Get(), right.tool);

  // The right hand is still listed here, so the kind hears nothing. The repeated left call checks
  // that leaving depends on the list becoming empty and not on a count of calls: two ends for two
  // starts would otherwise leave with the right hand still inside.
  trigger->OnEndActive(left.interaction);
  EXPECT_EQ(journal, Journal{"door entered"}) << "one hand is still in";
  trigger->OnEndActive(left.interaction);
  EXPECT_EQ(journal, Journal{"door entered"}) << "a hand that is not listed changes nothing";
  trigger->OnEndActive(right.interaction);
  EXPECT_EQ(journal, (Journal{"door entered", "door left"}));
  EXPECT_TRUE(trigger->hands.empty());
}

// What reaches the kind when one hand's buttons go through CheckInput on successive frames.
TEST_F(PlayerHandTriggerTest, InputRoutingTurnsButtonsIntoPressesAndPressReleases) {
  struct Frame {
    bool down, held, up;
  };
  struct Row {
    const char* name;
    bool active;        // the hand made the trigger active first
    bool onButtonHeld;  // the kind presses on every held frame
    std::vector<Frame> frames;
    int presses;        // OnHandPressed calls (and events raised)
    int pressReleases;  // OnHandPressRelease calls
    bool pressedAfter;  // the hand's mark is still set at the end
  };
  // A press goes through even for an unlisted hand, but a release needs the mark kept with a
  // listed hand, hence 1 press and 0 press-releases in the never-active row. With onButtonHeld the
  // down frame and both held frames press, giving 3, yet the single release still reports once.
  // Without it the same held frames add nothing to the 1 press from the down edge.
  const Row rows[] = {
      {"press, then release",
       true,
       false,
       {{true, true, false}, {false, true, false}, {false, false, true}},
       1,
       1,
       false},
      {"press and release in one frame", true, false, {{true, false, true}}, 1, 1, false},
      {"release without a press", true, false, {{false, false, true}}, 0, 0, false},
      {"a hand that never made it active", false, false, {{true, true, false}, {false, false, true}}, 1, 0, false},
      {"held button, kind presses on the edge only",
       true,
       false,
       {{true, true, false}, {false, true, false}},
       1,
       0,
       true},
      {"held button, kind presses while held",
       true,
       true,
       {{true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}},
       3,
       1,
       false},
      {"two releases after one press",
       true,
       false,
       {{true, true, false}, {false, false, true}, {false, false, true}},
       1,
       1,
       false},
  };
  // One hand serves all rows while each row gets a new trigger, so a mark left set at the end of a
  // row, as in the edge-only one, can't reach the next.
  Hand hand = MakeHand(false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    journal.clear();
    auto* trigger = MakeTrigger("t");
    trigger->onButtonHeld = r.onButtonHeld;
    int events = 0;
    // The event belongs to the class and not to one trigger, so the callback would outlive this
    // row. It captures a local by reference and has to be removed before the loop body ends;
    // keeping it in a named variable lets Remove be given the same callback as Add.
    const engine::CallbackList<>::Callback counter([&events] { ++events; });
    PlayerHandTrigger::OnHandPressedEvent.Add(counter);
    if (r.active) trigger->OnStartActive(hand.interaction);
    // Drops the "t entered" entry of active rows, which leaves only what CheckInput causes.
    journal.clear();
    for (const Frame& f : r.frames) {
      // All three buttons are written on every frame, so nothing carries over from the one before.
      // A down edge also counts as held: the frame {true, false, true} reaches the trigger with
      // interact set.
      hand.buttons->interactDown = f.down;
      hand.buttons->interact = f.held || f.down;
      hand.buttons->interactUp = f.up;
      trigger->CheckInput(hand.interaction, hand.buttons);
    }
    PlayerHandTrigger::OnHandPressedEvent.Remove(counter);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t pressed"), r.presses);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t press-release"), r.pressReleases);
    EXPECT_EQ(events, r.presses) << "every press raises the event, listed hand or not";
    EXPECT_EQ(trigger->IsPressedBy(hand.tool), r.pressedAfter);
  }
}

TEST_F(PlayerHandTriggerTest, GripRoutingReadsTheGrabButtonsNotTheWorldInteractButton) {
  Hand hand = MakeHand(false);
  auto* trigger = MakeTrigger("pump");
  trigger->OnStartActive(hand.interaction);
  journal.clear();

  // The hand is already listed, so the empty journal can only come from which buttons are read,
  // not from a missing hand.
  hand.buttons->interactDown = hand.buttons->interact = true;
  trigger->GrabCheckInput(hand.interaction, hand.buttons);
  EXPECT_TRUE(journal.empty());

  // The interact buttons are let go first, so that the press that follows can be put down to the
  // grab buttons alone.
  hand.buttons->Release();
  hand.buttons->grabDown = hand.buttons->grab = true;
  trigger->GrabCheckInput(hand.interaction, hand.buttons);
  EXPECT_TRUE(trigger->IsPressedBy(hand.tool));
  hand.buttons->Release();
  hand.buttons->grabUp = true;
  trigger->GrabCheckInput(hand.interaction, hand.buttons);
  EXPECT_EQ(journal, (Journal{"pump pressed", "pump press-release"}));
}

TEST_F(PlayerHandTriggerTest, AReleaseReachesTheKindOnlyFromTheHandThatPressed) {
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  auto* trigger = MakeTrigger("lever");
  trigger->OnStartActive(left.interaction);
  trigger->OnStartActive(right.interaction);

  trigger->OnHandPressed(left.interaction);
  EXPECT_TRUE(trigger->IsPressedBy(left.tool));
  EXPECT_FALSE(trigger->IsPressedBy(right.tool));
  // Both hands are listed, but only the left one carries a mark. The first left release uses it
  // up, so the second returns false.
  EXPECT_FALSE(trigger->OnHandReleased(right.interaction));
  EXPECT_TRUE(trigger->OnHandReleased(left.interaction));
  EXPECT_FALSE(trigger->OnHandReleased(left.interaction)) << "the mark is spent";

  // The right hand now has a mark of its own, and OnEndActive removes it together with the hand's
  // entry. That ending is not reported as a press-release, which is why the count below stays at
  // 1, from the left hand.
  trigger->OnHandPressed(right.interaction);
  trigger->OnEndActive(right.interaction);
  EXPECT_FALSE(trigger->OnHandReleased(right.interaction)) << "ending the active role drops the mark";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "lever press-release"), 1);
}

TEST_F(PlayerHandTriggerTest, EnableFlagsAdmitControllerFamilies) {
  struct Row {
    Flags flags;
    bool withManager;
    VRModeManager::ControllerModes mode;
    bool admitted;
  };
  // In the last two rows no manager exists, so their mode is never applied. The trigger then
  // answers as if motion controls were in use: MOTIONCONTROLS is admitted and GAMEPADCONTROLS is
  // refused, although both rows name GAMEPADFPS.
  const Row rows[] = {
      {Flags::ALL, true, VRModeManager::MOTIONTELEPORT, true},
      {Flags::ALL, true, VRModeManager::GAMEPADFPS, true},
      {Flags::NONE, true, VRModeManager::MOTIONTELEPORT, false},
      {Flags::NONE, true, VRModeManager::GAMEPADVR, false},
      {Flags::MOTIONCONTROLS, true, VRModeManager::MOTIONFPS, true},
      {Flags::MOTIONCONTROLS, true, VRModeManager::GAMEPADVR, false},
      {Flags::MOTIONCONTROLS, true, VRModeManager::GAMEPADFPS, false},
      {Flags::GAMEPADCONTROLS, true, VRModeManager::GAMEPADFPS, true},
      {Flags::GAMEPADCONTROLS, true, VRModeManager::MOTIONTELEPORT, false},
      {Flags::MOTIONCONTROLS, false, VRModeManager::GAMEPADFPS, true},
      {Flags::GAMEPADCONTROLS, false, VRModeManager::GAMEPADFPS, false},
  };
  auto* trigger = MakeTrigger("t");
  for (const Row& r : rows) {
    VRModeManager* manager = nullptr;
    if (r.withManager) {
      manager = MakeComponent<VRModeManager>("rig");
      manager->controllerMode = r.mode;
    }
    trigger->enableFlags = r.flags;
    EXPECT_EQ(trigger->TriggerFlagResult(), r.admitted)
        << "flags " << static_cast<int>(r.flags) << " mode " << r.mode << " manager " << r.withManager;
    // The trigger is never handed the manager and has to find it by itself, so the object must be
    // gone before the next row. One left over would decide the rows that expect none.
    if (manager != nullptr) engine::Object::DestroyImmediate(manager->gameObject());
  }
}

TEST_F(PlayerHandTriggerTest, AStoppedInventoryPauseKeepsOnlyTriggersMarkedValidInIt) {
  struct Row {
    bool rootOpen;
    float timeScale;
    bool validInUIPause;
    bool valid;
  };
  // Only an open root together with a time scale of 0 blocks the trigger, and validInUIPause lifts
  // that block. An open inventory with time running, or stopped time with the inventory closed,
  // leaves the interaction valid.
  const Row rows[] = {
      {true, 0.0f, false, false}, {true, 0.0f, true, true},   {true, 1.0f, false, true},
      {false, 0.0f, false, true}, {false, 1.0f, false, true},
  };
  Hand hand = MakeHand(false);
  auto* ui = MakeComponent<PlayerInventoryUI>("inventory");
  auto* trigger = MakeTrigger("t");
  for (const Row& r : rows) {
    ui->rootOpen = r.rootOpen;
    engine::Time::SetTimeScale(r.timeScale);
    trigger->validInUIPause = r.validInUIPause;
    EXPECT_EQ(trigger->IsValidInteraction(hand.interaction), r.valid)
        << "root open " << r.rootOpen << " scale " << r.timeScale << " valid in pause " << r.validInUIPause;
  }
  // The time scale is global engine state, so it is put back here whatever value the last row
  // used.
  engine::Time::SetTimeScale(1.0f);
}

// requireHeldObject: the hand's grab tool must hold one of the listed pickups, a pooled copy of
// one, or an unpooled copy made from one.
class RequiredHeldObjectTest : public PlayerHandTriggerTest {
 protected:
  // The base SetUp runs first because the objects below are built with its helpers. Each tool is
  // linked both ways, through _myHand and through the hand's tools list. The second tool is a
  // plain PlayerHandTool, so its type differs from the grab tool's and SetHandTool can tell them
  // apart.
  void SetUp() override {
    PlayerHandTriggerTest::SetUp();
    hand = MakeHand(false);
    grab = MakeObject("grab tool")->AddComponent<PlayerGrabObject>();
    grab->_myHand = hand.tool;
    hand.tool->tools.emplace_back(grab);
    other = MakeObject("other tool")->AddComponent<PlayerHandTool>();
    other->_myHand = hand.tool;
    hand.tool->tools.emplace_back(other);
    key = MakeObject("key")->AddComponent<PlayerPickupableObject>();
    door = MakeTrigger("door");
    door->requireHeldObject.emplace_back(key);
  }
  // Selects the running tool by its type, or none for null. The held object goes to the grab tool
  // even when another tool is selected, which is how a row can have the key in the grab tool while
  // that tool is not the one running.
  void Hold(PlayerHandTool* tool, PlayerPickupableObject* held) {
    hand.tool->SetHandTool(tool != nullptr ? &tool->GetType() : nullptr);
    grab->HeldObject = held;
  }

  Hand hand;
  PlayerGrabObject* grab = nullptr;
  PlayerHandTool* other = nullptr;
  PlayerPickupableObject* key = nullptr;
  JournalTrigger* door = nullptr;
};

TEST_F(RequiredHeldObjectTest, OnlyTheListedObjectOrACopyOfItInTheGrabToolCounts) {
  // The template object becomes the second listed pickup below, next to the key. The key gets a
  // PooledPrefab too, but no MyPrefab is set on it here, so its row rests on being the listed
  // object itself.
  auto* pool = MakeObject("key pool template");
  pool->AddComponent<PooledPrefab>();
  key->gameObject()->AddComponent<PooledPrefab>();

  auto* pooledCopy = MakeObject("pooled key")->AddComponent<PlayerPickupableObject>();
  pooledCopy->gameObject()->AddComponent<PooledPrefab>()->MyPrefab = pool->GetComponent<PooledPrefab>();
  door->requireHeldObject.emplace_back(pool->AddComponent<PlayerPickupableObject>());

  // This copy has no PooledPrefab, so OtherPrefabData is its only tie to the key.
  auto* madeCopy = MakeObject("made key")->AddComponent<PlayerPickupableObject>();
  madeCopy->OtherPrefabData = key;
  auto* stranger = MakeObject("stone")->AddComponent<PlayerPickupableObject>();
  // The two links disagree here: MyPrefab leads to the listed template, OtherPrefabData to the
  // unlisted stone. The row expects it to be valid, so for a pooled object the template wins.
  auto* strangerFromKey = MakeObject("pooled stone")->AddComponent<PlayerPickupableObject>();
  strangerFromKey->gameObject()->AddComponent<PooledPrefab>()->MyPrefab = pool->GetComponent<PooledPrefab>();
  strangerFromKey->OtherPrefabData = stranger;

  struct Row {
    const char* name;
    PlayerHandTool* tool;
    PlayerPickupableObject* held;
    bool valid;
  };
  const Row rows[] = {
      {"the listed key", grab, key, true},
      {"a pooled copy of a listed template", grab, pooledCopy, true},
      {"an unpooled copy made from the key", grab, madeCopy, true},
      {"an unrelated pickup", grab, stranger, false},
      {"nothing in the grab tool", grab, nullptr, false},
      {"the key but another tool runs", other, key, false},
      {"no tool at all", nullptr, key, false},
      {"pooled: its template decides, not what it was made from", grab, strangerFromKey, true},
  };
  for (const Row& r : rows) {
    Hold(r.tool, r.held);
    EXPECT_EQ(door->IsValidInteraction(hand.interaction), r.valid) << r.name;
  }
  // With an empty list the check is skipped altogether, so even a hand with no tool and nothing
  // held passes.
  door->requireHeldObject.clear();
  Hold(nullptr, nullptr);
  EXPECT_TRUE(door->IsValidInteraction(hand.interaction)) << "nothing required";
}

TEST_F(PlayerHandTriggerTest, HighlightsSwitchOnOnlyWhileActiveAndEnabledAndAlwaysOff) {
  auto* trigger = MakeTrigger("chest");
  auto* shown = MakeComponent<RecordingHighlight>("shown");
  auto* disabled = MakeComponent<RecordingHighlight>("disabled");
  disabled->SetEnabled(false);
  auto* hidden = MakeComponent<RecordingHighlight>("hidden");
  hidden->gameObject()->SetActive(false);
  auto* remote = MakeComponent<RecordingHighlight>("remote");
  // The remote highlight is reached by id through the global registry. The second id added below
  // is never registered, so SetHighlight has to pass over an id that finds nothing, just as it
  // passes over the null entry in the direct list.
  const Guid remoteId = GuidText::FromText("0f8fad5b-d9cb-469f-a165-70867728950e");
  GlobalReference::GlobalReferences::Set(remoteId, remote);
  trigger->highlights = {shown, nullptr, disabled, hidden};
  trigger->remoteHighlights.emplace_back(remoteId);
  trigger->remoteHighlights.emplace_back(GuidText::FromText("1f8fad5b-d9cb-469f-a165-70867728950e"));

  trigger->SetHighlight(true);
  EXPECT_TRUE(shown->last);
  EXPECT_FALSE(disabled->last);
  EXPECT_EQ(disabled->calls, 1) << "told, with false";
  EXPECT_FALSE(hidden->last);
  EXPECT_TRUE(remote->last);

  trigger->SetHighlight(false);
  // Two calls each, one per SetHighlight, show that a disabled or hidden highlight is still told
  // every time. It receives false when the others are switched on, and false again when they are
  // switched off.
  for (RecordingHighlight* h : {shown, disabled, hidden, remote}) {
    EXPECT_FALSE(h->last) << h->name();
    EXPECT_EQ(h->calls, 2) << h->name();
  }
}

TEST_F(PlayerHandTriggerTest, EnteringAndLeavingSwitchTheHighlightAndTheHint) {
  Hand hand = MakeHand(false);
  auto* trigger = MakeTrigger("stall");
  auto* highlight = MakeComponent<RecordingHighlight>("glow");
  auto* hint = MakeComponent<InteractiveHint>("icon");
  trigger->highlights = {highlight};
  trigger->interactiveHint = hint;

  // Nothing here calls SetHighlight, so the changes come from the first hand entering and the last
  // one leaving.
  trigger->OnStartActive(hand.interaction);
  EXPECT_TRUE(highlight->last);
  EXPECT_TRUE(hint->interactive());
  trigger->OnEndActive(hand.interaction);
  EXPECT_FALSE(highlight->last);
  EXPECT_FALSE(hint->interactive());
}

TEST_F(PlayerHandTriggerTest, DisablingDropsTheHandsLeavesOnceAndHidesTheHint) {
  Hand hand = MakeHand(false);
  auto* trigger = MakeTrigger("stall");
  auto* hint = MakeComponent<InteractiveHint>("icon");
  trigger->interactiveHint = hint;
  trigger->OnStartActive(hand.interaction);
  trigger->OnHandPressed(hand.interaction);

  // Disabling has to do the work of OnEndActive for hands still inside. The kind hears "stall
  // left" but no press-release, although the button was pressed, because the mark is dropped and
  // not released.
  trigger->SetEnabled(false);
  EXPECT_TRUE(trigger->hands.empty());
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  EXPECT_EQ(journal, (Journal{"stall entered", "stall pressed", "stall left"}));
  EXPECT_FALSE(trigger->OnHandReleased(hand.interaction)) << "the press went with the list";

  // The list is already empty here, so neither disabling again nor enabling adds a second "stall
  // left". Enabling does bring the hint's object back.
  trigger->SetEnabled(false);
  trigger->SetEnabled(true);
  EXPECT_TRUE(hint->gameObject()->activeSelf());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "stall left"), 1) << "an empty list does not leave again";
}

TEST_F(PlayerHandTriggerTest, HoverPoseFollowsTheActiveRoleWhenTheTriggerNamesOne) {
  Hand hand = MakeHand(false);
  auto* plain = MakeTrigger("plain");
  auto* hover = MakeTrigger("hover");
  hover->hoverAnimTrigger = "point";
  hover->hoverAnimTriggerEnd = "point_end";

  // A trigger without a hover name leaves the glove's override empty, so only a trigger that names
  // a pose changes it.
  plain->OnStartActive(hand.interaction);
  EXPECT_TRUE(hand.glove->handHoverTriggerOverride.empty());
  plain->OnEndActive(hand.interaction);

  // The override holds "point" for as long as the hand is in the active role and is emptied when
  // that ends; the end name does not stay behind in it.
  hover->OnStartActive(hand.interaction);
  EXPECT_EQ(hand.glove->handHoverTriggerOverride, "point");
  hover->OnEndActive(hand.interaction);
  EXPECT_TRUE(hand.glove->handHoverTriggerOverride.empty());
}

}  // namespace
}  // namespace game
