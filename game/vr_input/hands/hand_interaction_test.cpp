/*
 * Calls DoUpdate directly on hands surrounded by journalling triggers and checks which trigger
 * ends up active, what it was told and which events and hints went out. The fixture stands a
 * camera behind the origin; contacts are mostly reported directly instead of simulated, so each
 * test decides what overlaps and what the ray meets. Tests that need overlaps alone destroy the
 * camera, which takes the ray away. Table-driven tests build and destroy a fresh hand and its
 * triggers for each row, so no contact or role carries over. One test measures allocations,
 * another loads the components from scene text.
 */
#include "game/vr_input/hands/hand_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_reader.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/timers/time_manager.h"
#include "game/core/timers/timer_manager.h"
#include "game/ui/hud/eye_cursor.h"
#include "game/ui/main_menu/main_menu.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hands/hand_types.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/perched_bird.h"

namespace game {
namespace {

using engine::Vector3;
using hand_trigger_test::HandTriggerTest;
using hand_trigger_test::JournalTrigger;
using Journal = std::vector<std::string>;

// The camera sits behind the hands and looks along +z, so a motion hand's ray runs along the
// z axis through the hand at the origin. Overlapping triggers stand above the ray, out of its
// way; ray targets stand on it.
class HandInteractionTest : public HandTriggerTest {
 protected:
  // With the camera at z -1 and a hand at the origin, the motion ray (camera to aim point) and the
  // FPS ray (camera forward) both run along +z, so one target position serves both modes.
  void SetUp() override {
    HandTriggerTest::SetUp();
    camera = MakeObject("camera");
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->transform()->SetPosition(Vector3(0.0f, 0.0f, -1.0f));
    camera->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    TimeManager::instance().SetTimeScale(1.0f);
    HandTriggerTest::TearDown();
  }

  // An overlapping trigger behind the camera, out of the ray's way: the larger `distance`, the
  // farther from the aim point.
  JournalTrigger* Overlapping(const Hand& h, const char* name, float distance, int32_t priority = 0) {
    // The 2 m base puts the trigger behind the camera: a distance of 0.5 gives z -2.5 and a square
    // of 6.25 from an aim point at the origin, while 0.2 gives 4.84. Enter reports the contact
    // itself, without a physics step.
    JournalTrigger* t = MakeTrigger(name, Vector3(0.0f, 0.0f, -2.0f - distance), priority);
    Enter(h, t);
    return t;
  }
  // A trigger on the hand's ray, `z` metres ahead of the hand.
  JournalTrigger* OnRay(const char* name, float z, int32_t priority = 0) {
    return MakeTrigger(name, Vector3(0.0f, 0.0f, z), priority);
  }
  static std::string ActiveName(const Hand& h) {
    const PlayerHandTrigger* t = h.interaction->ActiveTrigger();
    return t != nullptr ? t->name() : "none";
  }

  engine::GameObject* camera = nullptr;
};

// Overlapping triggers only (no camera, so no ray).
TEST_F(HandInteractionTest, OverlapChoiceByPriorityThenNearnessThenLaterArrival) {
  struct Candidate {
    const char* name;
    float distance;
    int32_t priority;
    bool valid;
  };
  struct Row {
    const char* what;
    std::vector<Candidate> arrivals;
    const char* chosen;
  };
  // Both candidates of the tie stand at z -2.3, a square of 5.29; b is visited first because it
  // arrived last, and a's 5.29 is not below it. In the invalid row b's priority of 9 never becomes
  // the mark to beat, since validity is tested before best is replaced.
  const Row rows[] = {
      {"nearer wins at equal priority", {{"a", 0.5f, 0, true}, {"b", 0.2f, 0, true}}, "b"},
      {"nearer wins whatever the order", {{"a", 0.2f, 0, true}, {"b", 0.5f, 0, true}}, "a"},
      {"equal distance: the later arrival", {{"a", 0.3f, 0, true}, {"b", 0.3f, 0, true}}, "b"},
      {"higher priority beats nearer", {{"a", 0.1f, 0, true}, {"b", 0.9f, 2, true}}, "b"},
      {"negative priorities still compete", {{"a", 0.1f, -5, true}, {"b", 0.9f, -1, true}}, "b"},
      {"an invalid trigger is skipped", {{"a", 0.5f, 0, true}, {"b", 0.1f, 9, false}}, "a"},
      {"nothing valid", {{"a", 0.5f, 0, false}}, "none"},
  };
  // Destroying the camera and stepping a frame leaves Camera::main() with nothing to return, so
  // DoCombinedCheck skips the ray and the overlaps alone decide.
  engine::Object::Destroy(camera);
  StepFrame();
  for (const Row& r : rows) {
    Hand hand = MakeHand(false);
    std::vector<JournalTrigger*> made;
    for (const Candidate& c : r.arrivals) {
      made.push_back(Overlapping(hand, c.name, c.distance, c.priority));
      made.back()->valid = c.valid;
    }
    hand.interaction->DoUpdate();
    EXPECT_EQ(ActiveName(hand), r.chosen) << r.what;
    engine::Object::DestroyImmediate(hand.interaction->gameObject());
    for (JournalTrigger* t : made) engine::Object::DestroyImmediate(t->gameObject());
  }
}

TEST_F(HandInteractionTest, ARayHitReplacesAnOverlapOnlyWithAHigherPriority) {
  struct Row {
    const char* what;
    bool overlap;
    int32_t overlapPriority;
    bool ray;
    int32_t rayPriority;
    bool ignoreRaycast;
    const char* chosen;
  };
  // In the equal row the overlap's distance is set to 0 before the ray is scored, so no ray hit
  // can be nearer; at priority 1 distance is not consulted. In the last row IgnoreRaycast turns
  // the hit away although its priority of 5 beats the overlap's 0.
  const Row rows[] = {
      {"ray of higher priority wins", true, 0, true, 1, false, "ray"},
      {"equal priority: the overlap", true, 0, true, 0, false, "overlap"},
      {"lower ray priority: the overlap", true, 3, true, 1, false, "overlap"},
      {"ray alone", false, 0, true, 0, false, "ray"},
      {"a trigger that ignores rays is never hit", false, 0, true, 0, true, "none"},
      {"an ignoring ray trigger leaves the overlap", true, 0, true, 5, true, "overlap"},
  };
  for (const Row& r : rows) {
    Hand hand = MakeHand(false);
    JournalTrigger* overlap = r.overlap ? Overlapping(hand, "overlap", 0.3f, r.overlapPriority) : nullptr;
    JournalTrigger* ray = r.ray ? OnRay("ray", 3.0f, r.rayPriority) : nullptr;
    if (ray != nullptr) ray->ignoreRaycast = r.ignoreRaycast;
    hand.interaction->DoUpdate();
    EXPECT_EQ(ActiveName(hand), r.chosen) << r.what;
    // The ray target must be gone before the next row, or its collider would still be hit there.
    engine::Object::DestroyImmediate(hand.interaction->gameObject());
    if (overlap != nullptr) engine::Object::DestroyImmediate(overlap->gameObject());
    if (ray != nullptr) engine::Object::DestroyImmediate(ray->gameObject());
  }
}

// Nearness runs from the hand to the hit point, roughly 6, 3 and 8 m in order of creation.
// Priority 1 at 8 m wins until that trigger is destroyed; then the one at 3 m does, though it was
// made after the far one.
TEST_F(HandInteractionTest, AmongRayHitsOfOnePriorityTheOneNearestTheHandWins) {
  Hand hand = MakeHand(false);
  OnRay("far", 6.0f);
  OnRay("near", 3.0f);
  JournalTrigger* preferred = OnRay("farther but preferred", 8.0f, 1);
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "farther but preferred");
  engine::Object::DestroyImmediate(preferred->gameObject());
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "near");
}

// TriggerFlagResult is asked in the overlap loop and again in FindFromRaycast, so each row runs
// both ways. The hand's own buttons stay on motion controls throughout; only the manager's mode
// varies, which is why an overlap not marked for FPS can still be chosen in the gamepad rows.
TEST_F(HandInteractionTest, EnableFlagsKeepATriggerFromEveryHandOfAFamilyByOverlapAndByRay) {
  using Flags = PlayerHandTrigger::TriggerEnableFlags;
  struct Row {
    Flags flags;
    VRModeManager::ControllerModes mode;
    bool chosen;
  };
  const Row rows[] = {
      {Flags::NONE, VRModeManager::MOTIONTELEPORT, false},      {Flags::NONE, VRModeManager::GAMEPADVR, false},
      {Flags::MOTIONCONTROLS, VRModeManager::GAMEPADVR, false}, {Flags::MOTIONCONTROLS, VRModeManager::MOTIONFPS, true},
      {Flags::GAMEPADCONTROLS, VRModeManager::GAMEPADVR, true}, {Flags::ALL, VRModeManager::GAMEPADVR, true},
  };
  auto* manager = MakeComponent<VRModeManager>("rig");
  for (const bool byRay : {false, true}) {
    for (const Row& r : rows) {
      manager->controllerMode = r.mode;
      Hand hand = MakeHand(false);
      JournalTrigger* t = byRay ? OnRay("ray", 3.0f) : Overlapping(hand, "overlap", 0.2f);
      t->enableFlags = r.flags;
      hand.interaction->DoUpdate();
      EXPECT_EQ(hand.interaction->ActiveTrigger() == t, r.chosen)
          << (byRay ? "ray" : "overlap") << " flags " << static_cast<int>(r.flags) << " mode " << r.mode;
      engine::Object::DestroyImmediate(hand.interaction->gameObject());
      engine::Object::DestroyImmediate(t->gameObject());
    }
  }
}

// With the time scale at 0 the whole overlap loop is skipped, pruning included, so a priority 5
// overlap loses to a priority 0 ray hit. Nothing is removed from currentTriggers, and the overlap
// wins again on the first pass after time resumes, without a new Enter.
TEST_F(HandInteractionTest, StoppedTimeIgnoresOverlapsButNotTheRay) {
  Hand hand = MakeHand(false);
  Overlapping(hand, "overlap", 0.2f, 5);
  JournalTrigger* ray = OnRay("ray", 3.0f);
  TimeManager::instance().SetTimeScale(0.0f);
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "ray");
  ray->valid = false;
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "none");
  TimeManager::instance().SetTimeScale(1.0f);
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "overlap") << "the contact was kept while time stood still";
}

TEST_F(HandInteractionTest, ChangingTheActiveTriggerEndsTheOldStartsTheNewAndTellsListeners) {
  Hand hand = MakeHand(false);
  engine::Object::Destroy(camera);
  StepFrame();
  std::vector<std::string> events;
  HandInteraction::OnSetActiveTrigger.Add(engine::Delegate<void(PlayerHandTrigger*, HandInteraction*)>(
      [&events](PlayerHandTrigger* t, HandInteraction*) { events.push_back(t != nullptr ? t->name() : "none"); }));
  JournalTrigger* a = Overlapping(hand, "a", 0.5f);
  hand.interaction->DoUpdate();
  hand.interaction->DoUpdate();
  JournalTrigger* b = Overlapping(hand, "b", 0.1f);
  hand.interaction->DoUpdate();
  // The exit ends b's role at once, and the pass that follows replaces it with nothing and calls
  // OnEndActive a second time; the journal still holds a single "b left".
  Exit(hand, b);
  Exit(hand, a);
  hand.interaction->DoUpdate();
  EXPECT_EQ(events, (Journal{"a", "b", "none"}));
  EXPECT_EQ(journal, (Journal{"a entered", "a left", "b entered", "b left"}));
  EXPECT_TRUE(a->hands.empty());
  EXPECT_TRUE(b->hands.empty());
}

// One role brings two requests: an unforced one when the trigger becomes active and a forced one
// kForcedHintDelay, 3 seconds, later. lastRequested is set to 0 in between to tell them apart, and
// the steps add up to 2.9 and then 3.1 seconds.
TEST_F(HandInteractionTest, AHandKeepingATriggerAsksForThePromptAgainForcedAfterThreeSeconds) {
  Hand hand = MakeHand(false);
  JournalTrigger* a = Overlapping(hand, "a", 0.5f);
  hand.interaction->DoUpdate();
  EXPECT_EQ(HintManager::lastRequested, HintManager::GENERALINTERACT);
  HintManager::lastRequested = 0;
  StepSeconds(2.9f);
  TimerManager::OnUpdate();
  EXPECT_EQ(HintManager::lastRequested, 0);
  StepSeconds(0.2f);
  TimerManager::OnUpdate();
  EXPECT_EQ(HintManager::lastRequested, HintManager::GENERALINTERACT) << "the forced request";

  // Dropping the trigger before the three seconds withdraws the forced request.
  hand.interaction->SetHighlightTrigger(nullptr);
  // The call above frees the hand first, since setting a while it is still active would return
  // early. This one starts a new role with a new 3 second timer, and the next removes that timer.
  hand.interaction->SetHighlightTrigger(a);
  hand.interaction->SetHighlightTrigger(nullptr);
  HintManager::lastRequested = 0;
  StepSeconds(3.5f);
  TimerManager::OnUpdate();
  EXPECT_EQ(HintManager::lastRequested, 0);
}

// a at 2.5 m is chosen over b at 2.9. Once a is inactive, the pass ends its role, drops it from
// the list and picks b; walking from the end, it reaches b first, so a's removal shifts only an
// entry already scored.
TEST_F(HandInteractionTest, ADeactivatedActiveTriggerLeavesTheListAndEndsOnTheNextPass) {
  Hand hand = MakeHand(false);
  engine::Object::Destroy(camera);
  StepFrame();
  JournalTrigger* a = Overlapping(hand, "a", 0.5f);
  JournalTrigger* b = Overlapping(hand, "b", 0.9f);
  hand.interaction->DoUpdate();
  ASSERT_EQ(ActiveName(hand), "a");
  a->gameObject()->SetActive(false);
  journal.clear();
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "b");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b entered"), 1);
  EXPECT_EQ(hand.interaction->currentTriggers.size(), 1u);
  EXPECT_EQ(hand.interaction->currentTriggers[0].Get(), b);
}

// The choice: a trigger that left the overlap (its role ended) and that the same pass picks
// again by the ray is started again, so it lists the hand and the hand's press counts.
TEST_F(HandInteractionTest, ATriggerEndedByItsExitAndChosenAgainByTheRayIsStartedAgain) {
  Hand hand = MakeHand(false);
  JournalTrigger* t = OnRay("gate", 3.0f);
  // One trigger is both an overlap and a ray target, so it can lose the contact and still be
  // chosen.
  Enter(hand, t);
  hand.interaction->DoUpdate();
  ASSERT_EQ(ActiveName(hand), "gate");
  std::vector<std::string> events;
  HandInteraction::OnSetActiveTrigger.Add(engine::Delegate<void(PlayerHandTrigger*, HandInteraction*)>(
      [&events](PlayerHandTrigger* n, HandInteraction*) { events.push_back(n != nullptr ? n->name() : "none"); }));
  HintManager::lastRequested = 0;

  Exit(hand, t);
  EXPECT_TRUE(t->hands.empty());
  // SetActiveTrigger will see the same trigger with activeEnded_ set and call only OnStartActive;
  // CheckInput follows in the same pass, so the press counts for the newly listed hand.
  hand.buttons->interactDown = hand.buttons->interact = true;
  hand.interaction->DoUpdate();
  EXPECT_EQ(journal, (Journal{"gate entered", "gate left", "gate entered", "gate pressed"}));
  EXPECT_TRUE(t->IsPressedBy(hand.tool)) << "the hand is listed again";
  EXPECT_TRUE(events.empty()) << "the active trigger did not change";
  EXPECT_EQ(HintManager::lastRequested, 0) << "no second prompt";

  hand.buttons->Release();
  hand.buttons->interactUp = true;
  hand.interaction->DoUpdate();
  EXPECT_EQ(journal.back(), "gate press-release");
}

TEST_F(HandInteractionTest, SwitchingControlFamiliesClearsAndKeepsOnlyTriggersOfBoth) {
  Hand hand = MakeHand(false);
  engine::Object::Destroy(camera);
  StepFrame();
  JournalTrigger* motionOnly = Overlapping(hand, "motion only", 0.1f, 1);
  JournalTrigger* both = Overlapping(hand, "both", 0.5f);
  both->useTriggerPhysicsEvenInFPS = true;
  hand.interaction->DoUpdate();
  ASSERT_EQ(ActiveName(hand), "motion only");

  // The switch first clears the active trigger, then filters the list from the end: "both" at
  // index 1 stays, "motion only" at index 0 is overwritten by it, and the last slot is popped.
  hand.buttons->motion = false;
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "both");
  ASSERT_EQ(hand.interaction->currentTriggers.size(), 1u);
  EXPECT_EQ(hand.interaction->currentTriggers[0].Get(), both);
  EXPECT_EQ(journal, (Journal{"motion only entered", "motion only left", "both entered"}));

  // In the non-motion mode an overlap that is not marked for it stays listed but is not chosen.
  Enter(hand, motionOnly);
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "both");
  EXPECT_EQ(hand.interaction->currentTriggers.size(), 2u);

  // This switch filters as well: "motion only", entered again at index 1, is popped, so its
  // priority of 1 plays no part and "both" is chosen again. It would need a new contact to come
  // back.
  hand.buttons->motion = true;
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "both") << "cleared, then chosen again";
  EXPECT_EQ(hand.interaction->currentTriggers.size(), 1u);
}

TEST_F(HandInteractionTest, WithNonMotionControlsOnlyTheRightHandInteractsOutsideMenus) {
  struct Row {
    const char* what;
    bool left;
    bool mainMenu;
    bool inventoryRoot;
    bool chooses;
  };
  // Each row offers the same overlap, marked for FPS, so only the hand's side and the two menu
  // states can make the difference.
  const Row rows[] = {
      {"right hand", false, false, false, true},
      {"left hand", true, false, false, false},
      {"right hand in the main menu", false, true, false, false},
      {"right hand with the inventory root open", false, false, true, false},
  };
  auto* ui = MakeComponent<PlayerInventoryUI>("inventory");
  for (const Row& r : rows) {
    Hand hand = MakeHand(r.left);
    hand.buttons->motion = false;
    hand.interaction->wasMotionControls = false;
    JournalTrigger* t = Overlapping(hand, "fps", 0.2f);
    t->useTriggerPhysicsEvenInFPS = true;
    MainMenu::MainMenuOpen = r.mainMenu;
    ui->rootOpen = r.inventoryRoot;
    hand.interaction->DoUpdate();
    EXPECT_EQ(hand.interaction->ActiveTrigger() != nullptr, r.chooses) << r.what;
    engine::Object::DestroyImmediate(hand.interaction->gameObject());
    engine::Object::DestroyImmediate(t->gameObject());
  }
  MainMenu::MainMenuOpen = false;
}

// From the camera at z -1 the FPS ray follows +z and meets the target at z 3, although the hand is
// 5 m to the side. The motion ray runs from the camera through (5, 0, 0) instead and passes the
// target by.
TEST_F(HandInteractionTest, TheFpsRayFollowsTheCameraNotTheHand) {
  Hand hand = MakeHand(false, Vector3(5.0f, 0.0f, 0.0f));
  hand.buttons->motion = false;
  hand.interaction->wasMotionControls = false;
  OnRay("ahead of the camera", 3.0f);
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "ahead of the camera");
  EXPECT_TRUE(EyeCursor::highlighted) << "a head-aimed choice lights the gaze cursor";
  EyeCursor::highlighted = false;
  hand.buttons->motion = true;
  hand.interaction->DoUpdate();
  hand.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(hand), "none") << "the motion ray runs through the hand, off to the side";
}

// The disabler list is static, so one owner stops both hands. Contacts stay listed while the
// passes are blocked, which lets both hands find their triggers again without a new Enter.
TEST_F(HandInteractionTest, ADisablerEmptiesBothHandsUntilItIsRemoved) {
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  Overlapping(left, "left thing", 0.2f);
  Overlapping(right, "right thing", 0.2f);
  left.interaction->DoUpdate();
  right.interaction->DoUpdate();
  ASSERT_EQ(ActiveName(left), "left thing");
  ASSERT_EQ(ActiveName(right), "right thing");

  const int conversation = 0;
  HandInteraction::AddDisabler(&conversation);
  HandInteraction::AddDisabler(&conversation);
  for (int i = 0; i < 2; ++i) {
    left.interaction->DoUpdate();
    right.interaction->DoUpdate();
    EXPECT_EQ(ActiveName(left), "none");
    EXPECT_EQ(ActiveName(right), "none");
  }
  HandInteraction::RemoveDisabler(&conversation);
  left.interaction->DoUpdate();
  right.interaction->DoUpdate();
  EXPECT_EQ(ActiveName(left), "left thing") << "one removal undoes both additions";
  EXPECT_EQ(ActiveName(right), "right thing");
}

// Before the first pass the trigger is listed but not active, so PreDropCheck has nothing to
// route. Later it delivers the release without a new choice being made, while the press came
// through DoUpdate.
TEST_F(HandInteractionTest, PreDropCheckRoutesTheButtonsOnceMore) {
  Hand hand = MakeHand(false);
  JournalTrigger* t = Overlapping(hand, "drop zone", 0.2f);
  hand.interaction->PreDropCheck();
  EXPECT_TRUE(journal.empty()) << "nothing active yet";
  hand.buttons->interactDown = hand.buttons->interact = true;
  hand.interaction->DoUpdate();
  hand.buttons->Release();
  hand.buttons->interactUp = true;
  hand.interaction->PreDropCheck();
  EXPECT_EQ(journal.back(), "drop zone press-release");
  EXPECT_FALSE(t->IsPressedBy(hand.tool));
}

TEST_F(HandInteractionTest, BadSetupIsLoggedAtCreationAndLeavesThePassInert) {
  struct Row {
    const char* what;
    bool collider;
    bool aim;
    const char* message;
  };
  const Row rows[] = {
      {"no collider", false, true, "no collider"},
      {"no aim transform", true, false, "no aim transform"},
  };
  for (const Row& r : rows) {
    // Starts inactive so that Awake, which settles inert_ and logs the error, runs at
    // SetActive(true) with the row's fields already in place.
    engine::GameObject* go = MakeInactiveObject(r.what);
    go->AddComponent<hand_trigger_test::ButtonHandler>();
    auto* tool = go->AddComponent<PlayerToolHand>();
    if (r.collider) go->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* interaction = go->AddComponent<HandInteraction>();
    interaction->toolHand = tool;
    interaction->wasMotionControls = true;
    if (r.aim) interaction->aimTransform = go->transform();
    go->SetActive(true);
    EXPECT_TRUE(LoggedError(r.message)) << r.what;
    JournalTrigger* t = OnRay("target", 3.0f);
    interaction->DispatchTrigger(engine::TriggerEvent::Enter, t->GetComponent<engine::Collider>());
    interaction->DoUpdate();
    interaction->PreDropCheck();
    EXPECT_EQ(interaction->ActiveTrigger(), nullptr) << r.what;
    engine::Object::DestroyImmediate(go);
    engine::Object::DestroyImmediate(t->gameObject());
  }
}

// inert_ was settled when the hand woke with an aim point, so it does not cover this case.
// DoCombinedCheck notices the missing aim point and returns before scoring the overlap; as nothing
// was active before, the hand stays empty.
TEST_F(HandInteractionTest, AnAimPointDestroyedLaterLeavesThePassChoosingNothing) {
  Hand hand = MakeHand(false);
  auto* aim = MakeObject("aim point", hand.interaction->gameObject());
  hand.interaction->aimTransform = aim->transform();
  Overlapping(hand, "a", 0.2f);
  engine::Object::DestroyImmediate(aim);
  hand.interaction->DoUpdate();
  EXPECT_EQ(hand.interaction->ActiveTrigger(), nullptr);
}

TEST_F(HandInteractionTest, ANegativeRayRangeIsLoggedAndReachesNothing) {
  engine::GameObject* go = MakeInactiveObject("hand");
  go->AddComponent<hand_trigger_test::ButtonHandler>();
  auto* tool = go->AddComponent<PlayerToolHand>();
  go->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  auto* interaction = go->AddComponent<HandInteraction>();
  interaction->toolHand = tool;
  interaction->aimTransform = go->transform();
  // All layer bits are set, so the mask cannot be what keeps the ray from the target. The range,
  // raised from -4 to 0, is what falls short of the 4 m between the camera and z 3.
  interaction->raycastLayers = ~0;
  interaction->maxRaycastRange = -4.0f;
  interaction->wasMotionControls = true;
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("negative ray range"));
  EXPECT_EQ(interaction->maxRaycastRange, 0.0f);
  OnRay("target", 3.0f);
  interaction->DoUpdate();
  EXPECT_EQ(interaction->ActiveTrigger(), nullptr);
}

TEST_F(HandInteractionTest, HandsRegisterBySideAndOnlyTheLeftCarriesTheBird) {
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  EXPECT_EQ(HandInteraction::leftHand.Get(), left.interaction);
  EXPECT_EQ(HandInteraction::rightHand.Get(), right.interaction);
  EXPECT_FALSE(left.interaction->BirdLandedOn()) << "no bird";
  auto* bird = MakeComponent<FlyingPetBrain>("bird");
  FlyingPetBrain::pet = bird;
  EXPECT_FALSE(left.interaction->BirdLandedOn()) << "flying";
  aerie::testing::SetOnHand(bird, true);
  EXPECT_TRUE(left.interaction->BirdLandedOn());
  EXPECT_FALSE(right.interaction->BirdLandedOn()) << "the bird perches on the left hand only";
  FlyingPetBrain::pet.Reset();
  const engine::Ray ray = right.interaction->MotionAimRay();
  EXPECT_EQ(ray.origin(), Vector3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(ray.direction(), Vector3(0.0f, 0.0f, 1.0f));
}

// Here the contacts come from the physics step rather than from Enter: the crate is 0.3 m from the
// hand, close enough to touch, then 9.7 m away once the hand has moved to y 20.
TEST_F(HandInteractionTest, ContactsOfTheHandsSphereFillTheOverlapList) {
  Hand hand = MakeHand(false, Vector3(0.0f, 10.0f, 0.0f));
  JournalTrigger* t = MakeTrigger("crate", Vector3(0.0f, 10.3f, 0.0f));
  engine::Physics::Simulate(0.02f);
  ASSERT_EQ(hand.interaction->currentTriggers.size(), 1u);
  EXPECT_EQ(hand.interaction->currentTriggers[0].Get(), t);
  hand.interaction->transform()->SetPosition(Vector3(0.0f, 20.0f, 0.0f));
  engine::Physics::Simulate(0.02f);
  EXPECT_TRUE(hand.interaction->currentTriggers.empty());
}

TEST_F(HandInteractionTest, SteadyPassesWithFortyOverlapsAndEightRayHitsAllocateNothing) {
  Hand hand = MakeHand(false);
  for (int i = 0; i < 40; ++i) {
    // The 40 contacts outgrow the 16 entries reserved at construction, so the list grows here,
    // before anything is measured. Priorities run from 0 to 2 for overlaps and from 0 to 3 for ray
    // targets.
    Overlapping(hand, "overlap", 0.1f + 0.01f * static_cast<float>(i), i % 3);
  }
  for (int i = 0; i < 8; ++i) OnRay("ray", 2.0f + static_cast<float>(i), i % 4);
  // The ray through the aim point also meets the hand's own sphere, so it reports 8 of 9.
  for (int i = 0; i < 10; ++i) hand.interaction->DoUpdate();
  ASSERT_NE(hand.interaction->ActiveTrigger(), nullptr);
  JournalTrigger::journal = nullptr;  // the test's own journal would allocate
  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int i = 0; i < 200; ++i) {
      // Down comes at passes 0, 10, 20 and so on, and up five passes later, giving 20 presses and
      // 20 releases, so the button routing is measured along with the choice.
      hand.buttons->interactDown = (i % 10) == 0;
      hand.buttons->interactUp = (i % 10) == 5;
      hand.interaction->DoUpdate();
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(hand.interaction->currentTriggers.size(), 40u);
}

TEST_F(HandInteractionTest, ScenesAuthorTheInteractionAndTheTriggers) {
  RegisterHandTypes();
  PlayerPickupableObject::StaticType();
  const engine::BuiltObjects built = engine::SceneReader::Build("interaction scene", R"(
objects:
  - id: 1
    name: RightHand
    components:
      - type: NoneHandHandler
      - type: PlayerToolHand
        fields: {isLeftHand: false}
      - type: SphereCollider
        fields: {isTrigger: true, radius: 0.1}
      - type: HandInteraction
        fields:
          toolHand: {ref: 1, component: PlayerToolHand}
          aimTransform: {ref: 1}
          raycastLayers: 5
          maxRaycastRange: 2.5
  - id: 2
    name: Chest
    components:
      - type: BoxCollider
        fields: {isTrigger: true}
      - type: PlayerHandTrigger
        fields:
          priority: 3
          validInUIPause: true
          ignoreRaycast: true
          useTriggerPhysicsEvenInFPS: true
          hoverAnimTrigger: point
          hoverAnimTriggerEnd: point_end
          enableFlags: 2
          requireHeldObject: [{ref: 3, component: PlayerPickupableObject}]
  - id: 3
    name: Key
    components:
      - type: PlayerPickupableObject
)",
                                                                nullptr);
  // Awake runs on activation with the fields already filled in, as the registration by side and
  // the lack of a HandInteraction error show.
  engine::SceneReader::Activate(built);
  ASSERT_EQ(built.objects.size(), 3u);
  EXPECT_FALSE(LoggedError("interaction scene"));
  EXPECT_FALSE(LoggedError("HandInteraction"));
  auto* interaction = built.objects[0]->GetComponent<HandInteraction>();
  ASSERT_NE(interaction, nullptr);
  EXPECT_EQ(HandInteraction::rightHand.Get(), interaction);
  EXPECT_EQ(interaction->raycastLayers, 5);
  EXPECT_FLOAT_EQ(interaction->maxRaycastRange, 2.5f);
  EXPECT_EQ(interaction->aimTransform.Get(), built.objects[0]->transform());
  auto* chest = built.objects[1]->GetComponent<PlayerHandTrigger>();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->Priority(), 3);
  EXPECT_TRUE(chest->validInUIPause);
  EXPECT_TRUE(chest->IgnoreRaycast());
  EXPECT_TRUE(chest->UseTriggerPhysicsEvenInFPS());
  EXPECT_EQ(chest->hoverAnimTriggerEnd, "point_end");
  EXPECT_EQ(chest->enableFlags, PlayerHandTrigger::TriggerEnableFlags::GAMEPADCONTROLS);
  ASSERT_EQ(chest->requireHeldObject.size(), 1u);
  // The chest refers to object 3 before the text defines it, so references have to be resolved
  // once all the objects exist.
  EXPECT_EQ(chest->requireHeldObject[0].Get(), built.objects[2]->GetComponent<PlayerPickupableObject>());
}

}  // namespace
}  // namespace game
