/*
 * Drives the input step with made-up hands and checks the tools, held maps and recorded outcomes
 * that follow. As a rule a test builds hands through the fixture, steps a frame so that they are
 * running, sets the presses and calls PollGlobalInput directly; one test goes through the update
 * list instead. The baton, map and touch controller tables reset the world for each case, because
 * hands, manager and bird are reached through statics.
 */
#include "game/vr_input/input/general_input_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/options/options.h"
#include "game/core/options/options_test_support.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/maps/megamap.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Action = GeneralInputHandler::Action;

// A hand's fallback handler whose three global actions the test presses.
class PressedHandler : public NoneHandHandler {
  AERIE_COMPONENT(PressedHandler, NoneHandHandler)

 public:
  // A press stays down until the test clears it, so repeated polls each count as a new press.
  bool MenuToggleDown() const override { return menu; }
  bool BatonToggleDown() const override { return baton; }
  bool TakeOutMap() const override { return map; }
  bool menu = false, baton = false, map = false;
};

// A tool that is neither the baton nor the grab tool.
class OtherTool : public PlayerHandTool {
  AERIE_COMPONENT(OtherTool, PlayerHandTool)
};

// A baton that can refuse to stop.
class StubbornBaton : public PlayerToolMelee {
  AERIE_COMPONENT(StubbornBaton, PlayerToolMelee)

 public:
  bool CanStopTool() const override { return canStop; }
  bool canStop = true;
};

class GeneralInputHandlerTest : public aerie::testing::WorldTest {
 protected:
  struct Hand {
    PlayerToolHand* hand = nullptr;
    PressedHandler* input = nullptr;
    PlayerGrabObject* grab = nullptr;
  };

  // The handler and these two lists are static, so what an earlier test left in them would change
  // what this one sees: a leftover blocker would stop the panel from toggling, for example.
  void SetUp() override {
    handler().ResetRecord();
    PanelUIRoot::defaultPanelBlockers.clear();
    PlayerToolMelee::batonMenuModeObjects.clear();
  }
  GeneralInputHandler& handler() { return GeneralInputHandler::instance(); }

  // A hand whose default tool is its grab tool (unless `withGrab` is false).
  Hand MakeHand(bool left, bool withGrab = true) {
    Hand h;
    // The object stays inactive until its handler, side and tools are in place, so the hand starts
    // up complete.
    auto* go = MakeInactiveObject(left ? "left hand" : "right hand");
    h.input = go->AddComponent<PressedHandler>();
    h.hand = go->AddComponent<PlayerToolHand>();
    h.hand->isLeftHand = left;
    if (withGrab) {
      h.grab = MakeObject(left ? "left grab" : "right grab", go)->AddComponent<PlayerGrabObject>();
      h.grab->_myHand = h.hand;
      h.hand->tools.emplace_back(h.grab);
      // ClearTool falls back to this tool, which the map step relies on to free a hand that runs
      // something else.
      h.hand->defaultTool = h.grab;
    }
    go->SetActive(true);
    return h;
  }
  // The baton; a stubborn one (of a type derived from the baton's) can refuse to stop.
  template <typename T = PlayerToolMelee>
  T* GiveBaton(Hand& h) {
    // The baton joins the tools but is not selected, so the hand goes on running its grab tool
    // until SetHandTool or a press changes that. Tests that want a running baton must select it.
    auto* baton = MakeObject("baton", h.hand->gameObject())->AddComponent<T>();
    baton->_myHand = h.hand;
    h.hand->tools.emplace_back(baton);
    return baton;
  }
  VRModeManager* MakeManager(VRModeManager::ControllerModes mode) {
    // The user is away, so the manager keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* manager = MakeComponent<VRModeManager>("manager");
    manager->SetControllerMode(mode);
    return manager;
  }
  // The item manager with the map item, whose pickup carries a Megamap.
  void MakeMapItem() {
    // The Megamap on the pickup is what HoldsMap looks for, so a spawned map is recognised as one
    // on the next poll.
    auto* prefab = MakeInactiveObject("map pickup");
    prefab->AddComponent<Megamap>();
    auto* item = new InventoryItem();
    item->pickupPrefab = prefab;
    MakeComponent<ItemManager>("items")->mapItemPrefab = item;
  }
  // A map already held by the hand's grab tool.
  void HoldMap(Hand& h) {
    auto* held = MakeObject("held map");
    held->AddComponent<Megamap>();
    h.grab->HeldObject = held;
  }
  // Options with the baton toggle option; the comfort option agrees with `mode`, so that the
  // manager keeps it.
  void SetBatonToggles(int value, VRModeManager::ControllerModes mode) {
    auto defs = testing::PlainDefinitions();
    defs[Options::BATON_BUTTON_TOGGLES].defaultValue = value;
    defs[Options::VR_COMFORT_CONTROLS].defaultValue = (mode & VRModeManager::FPS) != 0 ? 0 : 1;
    Options::SetDefinitions(testing::MakeDefinitions(defs));
  }
  std::string LastReason() const {
    const auto& all = GeneralInputHandler::instance().outcomes();
    // An empty result means either no outcome yet or a last outcome that was not a refusal, so
    // check the counts as well.
    return all.empty() ? std::string() : std::string(all.back().reason);
  }
};

TEST_F(GeneralInputHandlerTest, TheMenuTogglesOnceWhicheverHandsPressIt) {
  struct Case {
    bool right, left;
    int toggles;
  };
  // Both hands pressing is the case that matters: the two presses are joined by an or, so one poll
  // makes one request and not two, which would open and close the menu again.
  const Case cases[] = {{true, false, 1}, {false, true, 1}, {true, true, 1}, {false, false, 0}};
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  StepFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "right " << c.right << ", left " << c.left);
    // The request counter starts over for each case, while the handler's own count runs on to the
    // sum 1 + 1 + 1 + 0 = 3 checked after the loop.
    PanelUIRoot::toggleRequests = 0;
    right.input->menu = c.right;
    left.input->menu = c.left;
    handler().PollGlobalInput();
    EXPECT_EQ(PanelUIRoot::toggleRequests, c.toggles);
  }
  EXPECT_EQ(handler().Count(Action::MenuToggled), 3);
}

// What the baton toggle on the right hand does, from the menu, the unlock, the running tool,
// the toggle option and the controller mode.
TEST_F(GeneralInputHandlerTest, TheBatonToggleTakesOutOrPutsAwayTheBaton) {
  enum class Running { Grab, Baton, Other };
  struct Case {
    const char* name;
    bool menuOpen;
    bool unlocked;
    Running running;
    int toggles;  // BATON_BUTTON_TOGGLES; -1: no options installed
    VRModeManager::ControllerModes mode;
    bool batonCanStop;
    // kCount stands for no outcome at all: the check loop stops before it, so all counts must then
    // be zero.
    Action expected;
    Running after;
    int putAways;
  };
  using M = VRModeManager;
  // Taking the baton out ignores the toggle option, which is why the second case passes 0 and
  // still gets the baton. The option matters only once the baton is running, where 0 refuses and 1
  // lets it be put away.
  const Case cases[] = {
      {"takes out the baton", false, true, Running::Grab, 1, M::MOTIONTELEPORT, true, Action::BatonTakenOut,
       Running::Baton, 0},
      {"from another tool", false, true, Running::Other, 0, M::MOTIONTELEPORT, true, Action::BatonTakenOut,
       Running::Baton, 0},
      {"menu open", true, true, Running::Grab, 1, M::MOTIONTELEPORT, true, Action::kCount, Running::Grab, 0},
      {"not unlocked", false, false, Running::Grab, 1, M::MOTIONTELEPORT, true, Action::BatonRefused, Running::Grab, 0},
      {"out, motion: put back", false, true, Running::Baton, 1, M::MOTIONFPS, true, Action::BatonCleared, Running::Grab,
       0},
      {"out, no options: toggles", false, true, Running::Baton, -1, M::MOTIONTELEPORT, true, Action::BatonCleared,
       Running::Grab, 0},
      {"out, cannot stop", false, true, Running::Baton, 1, M::MOTIONTELEPORT, false, Action::BatonRefused,
       Running::Baton, 0},
      {"out, toggling off", false, true, Running::Baton, 0, M::MOTIONTELEPORT, true, Action::BatonRefused,
       Running::Baton, 0},
      {"out, gamepad: put away later", false, true, Running::Baton, 1, M::GAMEPADVR, true, Action::BatonPutAwayLater,
       Running::Baton, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    handler().ResetRecord();
    MakeManager(c.mode);
    if (c.toggles >= 0) SetBatonToggles(c.toggles, c.mode);
    PlayerInventory::instance().playerUnlocks = c.unlocked ? PlayerInventory::BATON : 0;
    MakeComponent<PlayerInventoryUI>("inventory")->rootOpen = c.menuOpen;
    MakeHand(true);
    Hand right = MakeHand(false);
    PlayerToolMelee* baton = nullptr;
    if (c.batonCanStop) {
      baton = GiveBaton(right);
    } else {
      // Given as a derived type, so the case also shows that the step recognises a baton by IsA
      // and not by exact type.
      baton = GiveBaton<StubbornBaton>(right);
      static_cast<StubbornBaton*>(baton)->canStop = false;
    }
    auto* other = MakeObject("other")->AddComponent<OtherTool>();
    right.hand->tools.emplace_back(other);
    StepFrame();
    // Selects by the baton's actual type, so that the stubborn one is asked for as itself. This
    // comes after the frame step, when the hand is running.
    if (c.running == Running::Baton) right.hand->SetHandTool(&baton->GetType());
    if (c.running == Running::Other) right.hand->SetHandTool<OtherTool>();
    right.input->baton = true;
    handler().PollGlobalInput();

    // Checking all kinds, not just the expected one, catches a press that records two outcomes,
    // such as a refusal beside a take-out.
    for (int a = 0; a < static_cast<int>(Action::kCount); ++a) {
      const auto action = static_cast<Action>(a);
      EXPECT_EQ(handler().Count(action), action == c.expected ? 1 : 0) << GeneralInputHandler::ActionName(action);
    }
    const PlayerHandTool* now = right.hand->CurrentTool();
    const PlayerHandTool* expectedTool = c.after == Running::Grab    ? right.grab
                                         : c.after == Running::Baton ? static_cast<PlayerHandTool*>(baton)
                                                                     : other;
    EXPECT_EQ(now, expectedTool);
    // Only the gamepad case expects a request, and there the baton is still the current tool after
    // the poll, since the put-away is merely asked for.
    EXPECT_EQ(baton->delayedPutAwayRequests, c.putAways);
  }
}

// Which hand gets the map, or why none does.
TEST_F(GeneralInputHandlerTest, TheMapGoesIntoTheRightGrabToolOrIsRefusedWithAReason) {
  enum class Where { Left, Right, None };
  struct Case {
    const char* name;
    VRModeManager::ControllerModes mode;
    bool unlocked;
    bool leftPresses, rightPresses;
    bool leftHolds, rightHolds;  // the hand's grab tool holds a map already
    bool birdOnHand;
    bool leftRunsOther;  // the left hand runs another tool (its default is the grab tool)
    bool leftHasGrab;
    bool items;
    Where where;
    // Part of the expected refusal text; empty means that no refusal may be recorded, whether a
    // map came or the press was ignored.
    const char* reason;
  };
  using M = VRModeManager;
  // None with an empty reason means an ignored press, as with a right-hand press in motion mode.
  // The two bird cases reach the right hand differently: in motion mode the left hand asks and the
  // map is moved over, while in gamepad mode the right hand is chosen from the start.
  const Case cases[] = {
      {"left hand in motion mode", M::MOTIONTELEPORT, true, true, false, false, false, false, false, true, true,
       Where::Left, ""},
      {"not unlocked", M::MOTIONTELEPORT, false, true, false, false, false, false, false, true, true, Where::None,
       "not unlocked"},
      {"the right hand's press is not the map in motion mode", M::MOTIONTELEPORT, true, false, true, false, false,
       false, false, true, true, Where::None, ""},
      {"already in the left hand", M::MOTIONTELEPORT, true, true, false, true, false, false, false, true, true,
       Where::None, "already in that hand"},
      {"already in the right hand", M::MOTIONFPS, true, true, false, false, true, false, false, true, true, Where::None,
       "already in the right hand"},
      {"bird on the hand: right hand", M::MOTIONTELEPORT, true, true, false, false, false, true, false, true, true,
       Where::Right, ""},
      {"bird on the hand, gamepad: right hand by mode", M::GAMEPADVR, true, false, true, false, false, true, false,
       true, true, Where::Right, ""},
      {"gamepad mode: the right hand", M::GAMEPADFPS, true, false, true, false, false, false, false, true, true,
       Where::Right, ""},
      {"gamepad mode ignores the left hand", M::GAMEPADFPS, true, true, false, false, false, false, false, true, true,
       Where::None, ""},
      {"another tool is cleared to the grab tool", M::MOTIONTELEPORT, true, true, false, false, false, false, true,
       true, true, Where::Left, ""},
      {"no grab tool after clearing", M::MOTIONTELEPORT, true, true, false, false, false, false, true, false, true,
       Where::None, "no grab tool"},
      {"no map item", M::MOTIONTELEPORT, true, true, false, false, false, false, false, true, false, Where::None,
       "no map item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    handler().ResetRecord();
    MakeManager(c.mode);
    // The locked case still unlocks the baton, so it fails if the step accepts just any unlock.
    PlayerInventory::instance().playerUnlocks = c.unlocked ? PlayerInventory::MAP : PlayerInventory::BATON;
    if (c.items) MakeMapItem();
    Hand left = MakeHand(true, c.leftHasGrab);
    Hand right = MakeHand(false);
    OtherTool* other = nullptr;
    if (c.leftRunsOther) {
      other = MakeObject("other")->AddComponent<OtherTool>();
      // When the left hand runs this tool and has no grab tool, ClearTool leaves nothing that
      // could hold the map, which is the case refused for having no grab tool.
      left.hand->tools.emplace_back(other);
    }
    if (c.birdOnHand) {
      auto* bird = MakeComponent<FlyingPetBrain>("bird");
      FlyingPetBrain::pet = bird;
      // Later motion cases expect the left hand, so the bird must not outlast its case; the reset
      // at the top of the loop sees to that.
      aerie::testing::SetOnHand(bird, true);
    }
    StepFrame();
    if (other != nullptr) left.hand->SetHandTool<OtherTool>();
    if (c.leftHolds) HoldMap(left);
    if (c.rightHolds) HoldMap(right);
    left.input->map = c.leftPresses;
    right.input->map = c.rightPresses;
    handler().PollGlobalInput();

    // leftHasGrab is tested first because left.grab is null without it. A hand that began with a
    // map is left out, so only a newly spawned map counts.
    const bool leftGot = c.leftHasGrab && !c.leftHolds && left.grab->HeldObject;
    const bool rightGot = !c.rightHolds && right.grab->HeldObject;
    EXPECT_EQ(leftGot, c.where == Where::Left);
    EXPECT_EQ(rightGot, c.where == Where::Right);
    EXPECT_EQ(handler().Count(Action::MapSpawned), c.where == Where::None ? 0 : 1);
    if (c.where != Where::None) {
      PlayerGrabObject* grab = c.where == Where::Left ? left.grab : right.grab;
      auto* map = dynamic_cast<engine::GameObject*>(grab->HeldObject.Get());
      ASSERT_NE(map, nullptr);
      EXPECT_NE(map->GetComponent<Megamap>(), nullptr);
      // Sharing a root shows that the map hangs in the same hierarchy as the tool and was not left
      // loose in the world.
      EXPECT_EQ(map->transform()->root(), grab->transform()->root());
      EXPECT_EQ(handler().outcomes().back().rightHand, c.where == Where::Right);
    }
    const std::string reason = c.reason;
    EXPECT_EQ(handler().Count(Action::MapRefused), reason.empty() ? 0 : 1);
    if (!reason.empty()) {
      EXPECT_NE(LastReason().find(reason), std::string::npos) << LastReason();
    }
  }
}

// With a hand missing (not created yet, or without a handler) the steps that need it are
// skipped; the others still run.
TEST_F(GeneralInputHandlerTest, AMissingHandSkipsOnlyTheStepsThatNeedIt) {
  PlayerInventory::instance().playerUnlocks = PlayerInventory::MAP | PlayerInventory::BATON;
  MakeManager(VRModeManager::MOTIONTELEPORT);
  MakeMapItem();
  handler().PollGlobalInput();  // no hands at all
  EXPECT_EQ(handler().outcomes().size(), 0u);

  Hand left = MakeHand(true);
  StepFrame();
  left.input->menu = true;
  left.input->map = true;
  // The baton step reads only the right hand, so this press on the left must leave no baton
  // outcome.
  left.input->baton = true;
  handler().PollGlobalInput();  // no right hand: menu and map still work
  EXPECT_EQ(handler().Count(Action::MenuToggled), 1);
  EXPECT_EQ(handler().Count(Action::MapSpawned), 1);
  EXPECT_EQ(handler().Count(Action::BatonTakenOut) + handler().Count(Action::BatonRefused), 0);

  // The bird on the hand sends the map to a right hand that does not exist.
  left.grab->HeldObject.Reset();
  auto* bird = MakeComponent<FlyingPetBrain>("bird");
  FlyingPetBrain::pet = bird;
  aerie::testing::SetOnHand(bird, true);
  // The left hand was emptied first, or this poll would stop at the map already in that hand. The
  // menu is still pressed, so this is also its second toggle.
  handler().PollGlobalInput();
  EXPECT_EQ(handler().Count(Action::MapSpawned), 1);
  EXPECT_NE(LastReason().find("no right hand"), std::string::npos) << LastReason();
  EXPECT_FALSE(left.grab->HeldObject);

  // A hand whose handler is gone counts as missing.
  engine::Object::DestroyImmediate(left.input);
  handler().PollGlobalInput();
  // Still 2: one toggle from the first poll with a hand and one from the bird poll, none after the
  // handler went.
  EXPECT_EQ(handler().Count(Action::MenuToggled), 2);
}

// On the Touch controllers button Two is the map on the left hand and the baton on the right,
// through the hands' rig handlers.
TEST_F(GeneralInputHandlerTest, TouchControllerButtonTwoGivesTheLeftHandTheMapOnlyWhenUnlocked) {
  using platform::xr::Button;
  using platform::xr::Controller;
  using platform::xr::HeadsetRuntime;
  struct Case {
    int unlocks;
    Controller pressed;
    bool map, baton;
  };
  const Case cases[] = {
      {PlayerInventory::MAP | PlayerInventory::BATON, Controller::LTouch, true, false},
      {PlayerInventory::BATON, Controller::LTouch, false, false},
      {PlayerInventory::MAP | PlayerInventory::BATON, Controller::RTouch, false, true},
      {PlayerInventory::MAP, Controller::RTouch, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "unlocks " << c.unlocks
                                      << (c.pressed == Controller::LTouch ? ", left" : ", right"));
    engine::World::Reset();
    handler().ResetRecord();
    PlayerInventory::instance().playerUnlocks = c.unlocks;
    MakeMapItem();
    // Kept inactive until both touch objects are in oculusConfig, so the manager starts with its
    // hands known.
    auto* managerObject = MakeInactiveObject("manager");
    auto* manager = managerObject->AddComponent<VRModeManager>();
    auto* space = MakeObject("tracking space");
    for (Controller controller : {Controller::LTouch, Controller::RTouch}) {
      auto* touch = MakeObject(controller == Controller::LTouch ? "touch left" : "touch right", space);
      auto* h = touch->AddComponent<OculusHandHandler>();
      h->controller = controller;
      h->origin = space->transform();
      (controller == Controller::LTouch ? manager->oculusConfig.leftHand : manager->oculusConfig.rightHand) =
          touch->transform();
    }
    managerObject->SetActive(true);
    Hand left = MakeHand(true);
    Hand right = MakeHand(false);
    PlayerToolMelee* baton = GiveBaton(right);
    StepFrame();
    // Without this check the hands could be using their own fallback handlers, which ignore the
    // button, and the cases that expect nothing would pass for the wrong reason.
    ASSERT_NE(dynamic_cast<OculusHandHandler*>(left.hand->handHandler()), nullptr);

    HeadsetRuntime::SetButton(c.pressed, Button::Two, true);
    // The button is set, the headset frame ended and the game frame stepped, in that order, so
    // that the press has reached the hand's handler by the time of the poll.
    HeadsetRuntime::EndFrame(1.0f / 72.0f);
    StepFrame();
    handler().PollGlobalInput();
    EXPECT_EQ(static_cast<bool>(left.grab->HeldObject), c.map);
    EXPECT_FALSE(right.grab->HeldObject);
    EXPECT_EQ(right.hand->CurrentTool() == baton, c.baton);
    if (c.pressed == Controller::LTouch && !c.map) {
      EXPECT_NE(LastReason().find("not unlocked"), std::string::npos);
    }
  }
}

TEST_F(GeneralInputHandlerTest, InitializeAddsTheStepToTheUpdateListOnce) {
  Hand left = MakeHand(true);
  MakeHand(false);
  StepFrame();
  GeneralInputHandler::Initialize();
  // A second registration would poll twice a frame and make six requests in the three frames
  // below, not three.
  GeneralInputHandler::Initialize();
  EXPECT_TRUE(GeneralInputHandler::initialized);
  left.input->menu = true;
  StepFrames(3);
  EXPECT_EQ(PanelUIRoot::toggleRequests, 3);
  // Three toggles from a closed panel give open, closed, open.
  EXPECT_TRUE(PanelUIRoot::defaultPanelOpen);
  // A blocker keeps the panel as it is; the request is still made.
  PanelUIRoot::AddDefaultPanelBlocker(this);
  StepFrame();
  EXPECT_EQ(PanelUIRoot::toggleRequests, 4);
  EXPECT_TRUE(PanelUIRoot::defaultPanelOpen);
  // The blocker list is static and was given this fixture's address, so the entry is taken out
  // before the test object goes away.
  PanelUIRoot::RemoveDefaultPanelBlocker(this);
}

TEST_F(GeneralInputHandlerTest, TheSummaryCountsEachActionAndNamesEachRefusalOnce) {
  EXPECT_EQ(handler().Summary(), "nothing");
  MakeManager(VRModeManager::MOTIONTELEPORT);
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  StepFrame();
  left.input->menu = true;
  left.input->map = true;  // not unlocked
  handler().PollGlobalInput();
  handler().PollGlobalInput();
  left.input->menu = false;
  left.input->map = false;
  right.input->baton = true;  // not unlocked either
  handler().PollGlobalInput();
  PlayerInventory::instance().playerUnlocks = PlayerInventory::MAP;
  right.input->baton = false;
  left.input->map = true;
  handler().PollGlobalInput();  // no map item
  // The kinds come in enum order, not in the order they happened, so the baton refusal stands
  // before the map ones. Map refused is 3 from two polls while locked and one without an item, and
  // its reason list has two entries because the repeat is dropped.
  EXPECT_EQ(handler().Summary(),
            "menu toggled 2, baton toggle refused 1 (the baton is disabled), map refused 3 (the map is not unlocked; "
            "there is no map item)");
}

TEST_F(GeneralInputHandlerTest, TheRecordKeepsTheFirstOutcomesAndCountsThemAll) {
  Hand left = MakeHand(true);
  StepFrame();
  left.input->menu = true;
  // With a limit of 64 this polls 69 times: the list stops at 64 entries while the count goes on
  // to 69.
  for (size_t i = 0; i < GeneralInputHandler::kMaxOutcomes + 5; ++i) handler().PollGlobalInput();
  EXPECT_EQ(handler().outcomes().size(), GeneralInputHandler::kMaxOutcomes);
  EXPECT_EQ(handler().Count(Action::MenuToggled), static_cast<int>(GeneralInputHandler::kMaxOutcomes) + 5);
  EXPECT_FALSE(handler().outcomes().front().rightHand);
}

}  // namespace
}  // namespace game
