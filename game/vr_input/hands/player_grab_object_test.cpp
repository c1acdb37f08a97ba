/*
 * Checks the grab tool by running real hands, tools, birds and colliders in a test world and
 * stepping it frame by frame. The tests script the input handler's answers and the pickup's
 * replies, then read the outcome from the tool, the pickup and the bird. MakeHand, MakeBird and
 * Take build the usual starting state, and Press holds one button for one frame. Tests with a case
 * table reset the world for each row, so objects from one row must not be used in the next. The
 * last group presses pickups directly, to check which hand may take them.
 */
#include "game/vr_input/hands/player_grab_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/health/bird_heal_on_touch.h"
#include "game/bird/companion/interactables/bird_accept_item.h"
#include "game/bird/companion/interactables/bird_accept_item_area.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/companion/perching/pet_look_at.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_backpack.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A handler whose every query the test sets; presses hold until the test clears them.
class GrabScriptedHandler : public NoneHandHandler {
  // Queries that are not overridden here keep the answers of NoneHandHandler. The motion flag is
  // only what this handler reports; GamepadMode and MotionMode in the tool come from
  // VRModeManager, so a test may need to set both.
  AERIE_COMPONENT(GrabScriptedHandler, NoneHandHandler)

 public:
  bool GrabItemDown() const override { return grabDown; }
  bool HoldItem() const override { return hold; }
  bool HoldItemUp() const override { return holdUp; }
  bool StowItemDown() const override { return stowDown; }
  bool BirdInteractDown() const override { return birdDown; }
  bool BirdInteract() const override { return birdHeld; }
  bool UseBatonDown() const override { return batonDown; }
  bool WorldInteractDown() const override { return worldDown; }
  float GripValue() const override { return grip; }
  bool IsMotionControls() const override { return motion; }

  bool grabDown = false;
  bool hold = false;
  bool holdUp = false;
  bool stowDown = false;
  bool birdDown = false;
  bool birdHeld = false;
  bool batonDown = false;
  bool worldDown = false;
  // Starts above kStrokeGripValue (0.85), so a motion hand near the bird does not begin to stroke
  // unless the test opens it.
  float grip = 1.0f;
  bool motion = true;
};

// A pickup whose backpack and release answers the test sets; it counts what the tool asks.
class GrabScriptedPickup : public PlayerPickupableObject {
  AERIE_COMPONENT(GrabScriptedPickup, PlayerPickupableObject)

 public:
  // The offer is counted before the answer, so refusals show in the count too. On acceptance it
  // lets itself go, which is why Held turns false along with the tool's record.
  bool OnBackpack() override {
    ++backpackOffers;
    if (!backpackAccepts) return false;
    LetGo();
    return true;
  }
  // A refusal never reaches the base class, so the pickup stays held, while releases still shows
  // that it was asked.
  bool OnTriggerUp() override {
    ++releases;
    if (!dropAccepts) return false;
    return PlayerPickupableObject::OnTriggerUp();
  }
  // Only counts; the base preparation is not run.
  void PrepareForRelease() override { ++prepared; }
  // True makes the pickup use up a grab press that would otherwise start its release.
  bool GamepadUse() override { return used; }

  bool backpackAccepts = false;
  bool dropAccepts = true;
  bool used = false;
  int backpackOffers = 0;
  int releases = 0;
  int prepared = 0;
};

// Plain pointers to objects that the test world owns. They are not to be used after World::Reset,
// so each table row makes a new Hand.
struct Hand {
  PlayerToolHand* hand = nullptr;
  GrabScriptedHandler* input = nullptr;
  PlayerGrabObject* grab = nullptr;
  PlayerStrokeTool* stroke = nullptr;
};

// Shared set-up for the grab tests. The blocker list is static and the physics state is global, so
// both are cleared before and after each test to keep one test from leaking into the next.
class PlayerGrabObjectTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::Physics::Reset();
    PlayerGrabObject::blockers.clear();
    // The user is away, so the manager keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
  }
  void TearDown() override {
    PlayerGrabObject::blockers.clear();
    engine::Physics::Reset();
  }

  // The manager is added to an inactive object and wakes when that is activated. The mode is set
  // only afterwards, so waking cannot overwrite it.
  void MakeManager(VRModeManager::ControllerModes mode) {
    auto* go = MakeInactiveObject("manager");
    auto* manager = go->AddComponent<VRModeManager>();
    go->SetActive(true);
    manager->SetControllerMode(mode);
  }

  // A hand whose grab tool runs as its default tool, with a stroking tool that the hand can
  // switch to when `strokeListed`.
  Hand MakeHand(bool left, bool strokeListed = false) {
    Hand h;
    auto* go = MakeInactiveObject(left ? "left hand" : "right hand");
    h.input = go->AddComponent<GrabScriptedHandler>();
    h.hand = go->AddComponent<PlayerToolHand>();
    h.hand->isLeftHand = left;
    // Tools wake where they are authored and stop themselves at once; the hand starts them.
    auto* grabObject = MakeObject(left ? "left grab" : "right grab");
    h.grab = grabObject->AddComponent<PlayerGrabObject>();
    grabObject->transform()->SetParent(go->transform(), false);
    h.grab->_myHand = h.hand;
    // Only the right hand is the gamepad and baton hand. The left one therefore falls under step 4
    // of the pass as soon as a gamepad mode is active or the bird is perched.
    h.grab->isGamepadHand = !left;
    h.grab->isBatonHand = !left;
    auto* strokeObject = MakeObject(left ? "left stroke" : "right stroke");
    h.stroke = strokeObject->AddComponent<PlayerStrokeTool>();
    h.stroke->_myHand = h.hand;
    h.grab->strokeTool = h.stroke;
    h.hand->tools.emplace_back(h.grab);
    // Unless it is listed, the stroking tool only records what it was asked to start and the hand
    // keeps running the grab tool, so a test can go on watching its passes.
    if (strokeListed) h.hand->tools.emplace_back(h.stroke);
    h.hand->defaultTool = h.grab;
    // The hand wakes last, when its tools and default tool are in place. The frame after that lets
    // it start the grab tool, and the check stops a bad set-up from passing unnoticed.
    go->SetActive(true);
    StepFrame();
    EXPECT_EQ(h.hand->CurrentTool(), h.grab);
    return h;
  }

  GrabScriptedPickup* MakePickup(const char* name = "stone") {
    auto* go = MakeObject(name);
    go->transform()->SetPosition({0, 0, 0.1f});
    return go->AddComponent<GrabScriptedPickup>();
  }

  // A bird perched on the glove's landing target (or not perched), facing +z, with its health,
  // perch and stroke area. The landing target's default heading is `defaultAngle` degrees of
  // yaw from the bird's forward.
  FlyingPetBrain* MakeBird(bool onHand = true, float defaultAngle = 0.0f) {
    auto* go = MakeObject("bird");
    auto* bird = go->AddComponent<FlyingPetBrain>();
    bird->damageable = go->AddComponent<BirdDamageable>();
    auto* perch = go->AddComponent<LandedBehaviour>();
    perch->fixedTurnAngleThreshold = 90.0f;
    bird->landedBehaviour = perch;
    if (onHand) {
      auto* glove = MakeComponent<FlyToTargetHand>("glove landing target");
      auto* face = MakeObject("default heading");
      // The target lies on the unit circle around the origin, where the bird stands: 0 degrees
      // gives (0, 0, 1), straight ahead, and 30 degrees gives about (0.5, 0, 0.87).
      const float rad = defaultAngle * engine::Mathf::Deg2Rad;
      face->transform()->SetPosition({std::sin(rad), 0.0f, std::cos(rad)});
      glove->turnToFaceOnLanding = face->transform();
      // Landing on the glove is what makes the bird count as on the hand. Without this call the
      // bird exists and can be healed but is not perched.
      perch->OnLanded(glove);
    }
    bird->lookAt = go->AddComponent<PetLookAt>();
    bird->strokePet = go->AddComponent<StrokePet>();
    // The tool finds the bird only through this reference, so it is set once the parts are in
    // place.
    FlyingPetBrain::pet = bird;
    return bird;
  }

  // Holds the press for one frame.
  void Press(Hand& h, bool GrabScriptedHandler::*press) {
    // The flag is lowered after the frame, so exactly one step of the world sees the press.
    h.input->*press = true;
    StepFrame();
    h.input->*press = false;
  }

  // Takes the pickup the way a pressed pickup does, on a frame with the grab press down.
  void Take(Hand& h, GrabScriptedPickup* pickup) {
    h.input->grabDown = true;
    // StartPickup runs before the step, so the pass inside that step finds the ignore flag set and
    // uses it up. Passes after Take treat a grab press as new.
    h.grab->StartPickup(pickup);
    StepFrame();
    h.input->grabDown = false;
    ASSERT_EQ(h.grab->HeldPickup(), pickup);
  }
};

// Checks the hold from three sides: the tool's record, the parent transform and the pickup's own
// state. A half-finished take or release fails at least one of them.
bool InHand(const Hand& h, const GrabScriptedPickup* pickup) {
  return h.grab->HeldPickup() == pickup && pickup->transform()->parent() == h.grab->transform() && pickup->Held();
}

TEST_F(PlayerGrabObjectTest, TheGrabPressTakesAndOnlyALaterPressReleases) {
  // Covers the whole path from take to release. The press that takes must not release, a later one
  // starts the delay, and the object leaves the hand only when the delay is over.
  Hand h = MakeHand(false);
  GrabScriptedPickup* stone = MakePickup();
  // The pass of the frame whose press took the stone does not count that press again.
  Take(h, stone);
  EXPECT_TRUE(InHand(h, stone));
  EXPECT_FALSE(h.grab->Dropping()) << "the taking press released the stone";
  EXPECT_FALSE(h.grab->CanStopTool());

  StepFrame();
  EXPECT_FALSE(h.grab->Dropping());
  Press(h, &GrabScriptedHandler::grabDown);
  EXPECT_TRUE(h.grab->Dropping()) << "a later press starts the release";
  EXPECT_EQ(stone->prepared, 1);
  // The default delay is 0.5 seconds; the extra 0.05 leaves room for the frame that notices the
  // finished timer.
  StepSeconds(PlayerGrabObject::kReleaseObjectTime + 0.05f);
  EXPECT_EQ(h.grab->HeldPickup(), nullptr);
  EXPECT_FALSE(stone->Held());
  EXPECT_EQ(stone->transform()->parent(), nullptr);
  EXPECT_TRUE(h.grab->CanStopTool());
}

TEST_F(PlayerGrabObjectTest, AStowPressOnThePassAfterTheTakeStillReleases) {
  Hand h = MakeHand(false);
  GrabScriptedPickup* stone = MakePickup();
  Take(h, stone);
  // Both presses together on the pass right after the take: the stow counts, the grab does not.
  h.input->grabDown = true;
  h.input->stowDown = true;
  // The stow step runs first and sets the release timer. The grab step then finds the timer set
  // and does not start a second release, so PrepareForRelease is called once.
  StepFrame();
  h.input->grabDown = false;
  h.input->stowDown = false;
  EXPECT_TRUE(h.grab->Dropping());
  EXPECT_EQ(stone->prepared, 1) << "one release started";
}

// Measures the delay from the stow press to the release. An override of 0 or more replaces the
// tool's default, a negative one does not, and the kind of controller makes no difference.
TEST_F(PlayerGrabObjectTest, TheReleaseWaitsForThePickupsOverrideOrTheToolsDefault) {
  struct Case {
    const char* name;
    bool gamepad;
    float override;
    float expectDelay;
  };
  const Case cases[] = {
      {"no override (-1): the default", false, -1.0f, PlayerGrabObject::kReleaseObjectTime},
      {"gamepad stow, no override: the default", true, -1.0f, PlayerGrabObject::kReleaseObjectTime},
      {"override 0: the next pass", false, 0.0f, 0.0f},
      {"override 0.2", false, 0.2f, 0.2f},
      {"gamepad stow, override 1.5", true, 1.5f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    PlayerGrabObject::blockers.clear();
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    if (c.gamepad) MakeManager(VRModeManager::GAMEPADVR);
    Hand h = MakeHand(false);
    // The handler's answer is kept in line with the manager's mode, since the pass reads both.
    h.input->motion = !c.gamepad;
    GrabScriptedPickup* stone = MakePickup();
    stone->releaseTimerOverride = c.override;
    Take(h, stone);
    Press(h, &GrabScriptedHandler::stowDown);
    const float pressed = engine::Time::time();
    // With an override of 0 the release is due at once, so the row does not insist on seeing it
    // pending.
    ASSERT_TRUE(h.grab->Dropping() || c.expectDelay == 0.0f);
    if (c.expectDelay > 0.0f) {
      while (engine::Time::time() + engine::Time::deltaTime() < pressed + c.expectDelay - 1e-4f) StepFrame();
      // The loop above stops one frame short of the deadline, so a failure here means the object
      // went too early.
      EXPECT_TRUE(InHand(h, stone)) << "released early, at " << engine::Time::time() - pressed;
    }
    // One frame may be needed to reach the deadline and one more for the pass to act on it.
    StepFrames(2);
    EXPECT_FALSE(stone->Held()) << "not released after " << engine::Time::time() - pressed;
    EXPECT_FALSE(h.grab->Dropping());
  }
}

// A blocker acts at the next pass, not at the moment it is added. It must empty both hands, cancel
// a release under way, and refuse StartPickup as well as Pickup until its owner is removed.
TEST_F(PlayerGrabObjectTest, ABlockerLetsBothHandsGoAtTheNextPassAndRefusesGrabsUntilRemoved) {
  Hand left = MakeHand(true);
  Hand right = MakeHand(false);
  GrabScriptedPickup* stone = MakePickup("stone");
  GrabScriptedPickup* apple = MakePickup("apple");
  Take(left, apple);
  Take(right, stone);
  // A release under way is dropped too.
  Press(right, &GrabScriptedHandler::stowDown);
  ASSERT_TRUE(right.grab->Dropping());

  // Only the address serves as the owner's identity; the value is not read.
  const int owner = 0;
  PlayerGrabObject::AddBlocker(&owner);
  // The second call with the same owner changes nothing, so the single RemoveBlocker below is
  // enough to lift the block.
  PlayerGrabObject::AddBlocker(&owner);
  EXPECT_TRUE(InHand(right, stone)) << "held until the next pass";
  StepFrame();
  EXPECT_FALSE(stone->Held());
  EXPECT_FALSE(apple->Held());
  EXPECT_EQ(left.grab->HeldPickup(), nullptr);
  EXPECT_EQ(right.grab->HeldPickup(), nullptr);
  EXPECT_FALSE(right.grab->Dropping());
  // The blocked pass uses LetGo, so OnTriggerUp, which could refuse, is not asked.
  EXPECT_EQ(stone->releases, 0) << "let go, not dropped by a release";

  right.grab->StartPickup(stone);
  right.grab->Pickup(stone);
  EXPECT_EQ(right.grab->HeldPickup(), nullptr) << "nothing is taken while blocked";
  PlayerGrabObject::RemoveBlocker(&owner);
  EXPECT_FALSE(PlayerGrabObject::HasBlocker()) << "one owner, listed once";
  right.grab->StartPickup(stone);
  EXPECT_TRUE(InHand(right, stone));
}

// Step 4 of the pass: a hand that is not the gamepad hand offers its object to the backpack, then
// tries to drop it, and ends the pass there. An object that both refuse stays in the hand.
TEST_F(PlayerGrabObjectTest, WithTheBirdOnTheHandTheOtherHandOnlyStowsOrDrops) {
  struct Case {
    const char* name;
    bool backpackAccepts;
    bool dropAccepts;
    bool expectHeld;
  };
  const Case cases[] = {
      {"the backpack takes it", true, false, false},
      {"the backpack refuses, it drops", false, true, false},
      {"neither takes it: it stays", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    PlayerGrabObject::blockers.clear();
    Hand left = MakeHand(true);  // not the gamepad hand
    GrabScriptedPickup* stone = MakePickup();
    stone->backpackAccepts = c.backpackAccepts;
    stone->dropAccepts = c.dropAccepts;
    Take(left, stone);
    // The bird arrives after the take; had it been perched earlier, the pass inside Take would
    // already have offered the stone and the count below would not be 1.
    FlyingPetBrain* bird = MakeBird(true);
    StepFrame();
    EXPECT_EQ(stone->backpackOffers, 1);
    EXPECT_EQ(left.grab->HeldPickup() != nullptr, c.expectHeld);
    EXPECT_EQ(stone->Held(), c.expectHeld);

    // Nothing else happens on that hand: not even taking what the bird carries.
    GrabScriptedPickup* seed = MakePickup("seed");
    ASSERT_TRUE(bird->FinishPickup(seed->gameObject()->AddComponent<BirdPickupableObject>(), false));
    // Empties the hand directly, also in the row where the stone stayed, so a full hand cannot be
    // the reason that the seed is not taken.
    left.grab->HeldObject.Reset();
    Press(left, &GrabScriptedHandler::grabDown);
    Press(left, &GrabScriptedHandler::birdDown);
    EXPECT_FALSE(seed->Held());
  }
}

// The bird button counts as a grab press while the beak is full. The same press reaches the giving
// step with the seed now in the hand, and the seed must stay there.
TEST_F(PlayerGrabObjectTest, TheGamepadHandTakesWhatTheBirdCarries) {
  Hand right = MakeHand(false);
  FlyingPetBrain* bird = MakeBird(true);
  GrabScriptedPickup* seed = MakePickup("seed");
  ASSERT_TRUE(bird->FinishPickup(seed->gameObject()->AddComponent<BirdPickupableObject>(), false));
  Press(right, &GrabScriptedHandler::birdDown);
  EXPECT_TRUE(InHand(right, seed));
  EXPECT_EQ(bird->HeldObject(), nullptr) << "out of the beak";
}

// The switch needs a hand that can let go: it is empty, or the backpack takes the object, or the
// object drops. In the last row both refuse, so CanStopTool stays false and the grab tool keeps
// running.
TEST_F(PlayerGrabObjectTest, TheBatonButtonSwitchesToTheBatonOnlyWhenTheHandCanLetGo) {
  struct Case {
    const char* name;
    bool holding;
    bool backpackAccepts;
    bool dropAccepts;
    bool expectBaton;
  };
  const Case cases[] = {
      {"empty hand", false, false, false, true},
      {"the backpack takes what is held", true, true, false, true},
      {"what is held drops", true, false, true, true},
      {"neither: the grab tool stays", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    PlayerGrabObject::blockers.clear();
    PlayerInventory::instance().playerUnlocks = PlayerInventory::BATON;
    Hand right = MakeHand(false);
    auto* batonObject = MakeObject("baton");
    auto* baton = batonObject->AddComponent<PlayerToolMelee>();
    baton->_myHand = right.hand;
    // Added to the hand's own list of tools, so the hand has a baton to switch to.
    right.hand->tools.emplace_back(baton);
    GrabScriptedPickup* stone = MakePickup();
    stone->backpackAccepts = c.backpackAccepts;
    stone->dropAccepts = c.dropAccepts;
    if (c.holding) Take(right, stone);
    Press(right, &GrabScriptedHandler::batonDown);
    EXPECT_EQ(right.hand->CurrentTool() == baton, c.expectBaton);
    // The stone is still held only where the switch failed; in the other rows it was either put
    // away first or never taken.
    EXPECT_EQ(stone->Held(), c.holding && !c.expectBaton);
  }
}

// Follows a feed from the press to the peck. The stroking tool is not listed on this hand, so the
// grab tool keeps running and its waiting passes can be watched.
TEST_F(PlayerGrabObjectTest, AGamepadFeedSuspendsThePassUntilTheBirdPecks) {
  MakeManager(VRModeManager::GAMEPADVR);
  Hand right = MakeHand(false);
  FlyingPetBrain* bird = MakeBird(true);
  GrabScriptedPickup* berry = MakePickup("berry");
  auto* food = berry->gameObject()->AddComponent<PeckTarget>();
  // The steps below come to 0.5 and then 1.1 seconds, one on each side of this time.
  food->GamepadGiveToBirdTime = 1.0f;
  food->gamepadGiveToBirdTrigger = "give";
  food->animTrigger = "peck";
  food->peckTime = 5.0f;  // the peck waits for its grab, so it shows as the bird's current peck
  auto* look = static_cast<PetLookAt*>(bird->lookAt.Get());
  Take(right, berry);

  Press(right, &GrabScriptedHandler::birdDown);
  EXPECT_TRUE(right.grab->HasGiveObjectTimer());
  EXPECT_EQ(right.stroke->lastStart, PlayerStrokeTool::StartKind::GAMEPADFEED);
  EXPECT_EQ(right.stroke->feedHandTrigger, "give");
  EXPECT_EQ(right.stroke->feedBirdTrigger, "peck");
  // Equal to the current frame, which is what lets the tool be switched away with the food in
  // hand.
  EXPECT_EQ(right.grab->feedTime, engine::Time::frameCount());

  // While the bird takes the food, presses do nothing.
  right.input->grabDown = true;
  right.input->stowDown = true;
  StepSeconds(0.5f);
  // The pass returns at step 3 while the timer runs, so neither the grab nor the stow press gets
  // as far as starting a release.
  EXPECT_FALSE(right.grab->Dropping());
  EXPECT_EQ(look->CurrentPeckTarget(), nullptr);
  EXPECT_LT(look->lastPeckTime, 0.0f) << "no peck yet";
  right.input->grabDown = false;
  right.input->stowDown = false;
  // The presses are lifted first; otherwise the first pass after the feed would act on them.
  StepSeconds(0.6f);
  EXPECT_GT(look->lastPeckTime, 0.0f);
  // The frame pass asks for a peck that is not instant and ignores range, so the target stays
  // current while the bird waits for its grab.
  EXPECT_EQ(look->CurrentPeckTarget(), food) << "an animated peck waiting for its grab, not an instant one";
  EXPECT_TRUE(look->ignoreRangeCurrentPeck);
  EXPECT_FALSE(right.grab->HasGiveObjectTimer());
}

// With the stroking tool listed, starting the feed really switches the hand. CanStopTool must
// allow that on this one frame, although the berry is held and remains so.
TEST_F(PlayerGrabObjectTest, OnTheFeedsFrameTheToolMayBeSwitchedAway) {
  MakeManager(VRModeManager::GAMEPADVR);
  Hand right = MakeHand(false, /*strokeListed=*/true);
  MakeBird(true);
  GrabScriptedPickup* berry = MakePickup("berry");
  berry->gameObject()->AddComponent<PeckTarget>();
  Take(right, berry);
  Press(right, &GrabScriptedHandler::birdDown);
  EXPECT_EQ(right.hand->CurrentTool(), right.stroke) << "the feed hands the hand to the stroking tool";
  EXPECT_TRUE(berry->Held());
}

// Runs the same angles through the feed in step 13 and the stroke in step 8, which share the limit
// of 5 degrees in both directions. Outside it nothing starts and the bird is told to turn.
TEST_F(PlayerGrabObjectTest, AFeedOrStrokeStartsOnlyWithTheBirdFacingItsDefaultHeading) {
  struct Case {
    float angle;
    bool expectStart;
  };
  // The heading is measured on the perched bird, so the cases keep clear of float rounding at
  // the 5 degree edge.
  const Case cases[] = {{0.0f, true}, {4.9f, true}, {-4.9f, true}, {5.1f, false}, {-5.1f, false}, {30.0f, false}};
  for (const bool feed : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{} at {} degrees", feed ? "feed" : "stroke", c.angle));
      engine::World::Reset();
      PlayerGrabObject::blockers.clear();
      platform::xr::HeadsetRuntime::SetUserPresent(false);
      platform::xr::HeadsetRuntime::EndFrame(0.0f);
      MakeManager(VRModeManager::GAMEPADVR);
      Hand right = MakeHand(false);
      // Step 8 has a button-driven stroke only for non-motion controls; a motion hand would look
      // for a stroke area instead.
      right.input->motion = false;
      FlyingPetBrain* bird = MakeBird(true, c.angle);
      auto* perch = bird->GetComponent<LandedBehaviour>();
      if (feed) {
        GrabScriptedPickup* berry = MakePickup("berry");
        berry->gameObject()->AddComponent<PeckTarget>();
        Take(right, berry);
        Press(right, &GrabScriptedHandler::birdDown);
      } else {
        // Only the held state is set, not the press itself, so the branch for needles and salve is
        // not entered and the stroke is tested alone.
        right.input->birdHeld = true;
        StepFrame();
        right.input->birdHeld = false;
      }
      const auto started = feed ? PlayerStrokeTool::StartKind::GAMEPADFEED : PlayerStrokeTool::StartKind::GAMEPADSTROKE;
      EXPECT_EQ(right.stroke->lastStart == started, c.expectStart);
      // A running quick turn shows that TurnBirdToDefault was called; rows that start a feed or a
      // stroke must not have one.
      EXPECT_EQ(perch->UseQuickTurn() && perch->ignoreTurnTarget.SetAndNotFinished(), !c.expectStart)
          << "turned to its default heading instead";
      // The timer belongs to the feed alone, so a stroke leaves it unset even when it starts.
      EXPECT_EQ(right.grab->HasGiveObjectTimer(), feed && c.expectStart);
    }
  }
}

// The bird vanishes in the middle of a feed. The wait has to end without a peck, and the passes
// after it must go on working with no bird.
TEST_F(PlayerGrabObjectTest, ABirdThatIsGoneEndsTheFeedAndCountsAsNotPerched) {
  MakeManager(VRModeManager::GAMEPADVR);
  Hand right = MakeHand(false);
  FlyingPetBrain* bird = MakeBird(true);
  GrabScriptedPickup* berry = MakePickup("berry");
  berry->gameObject()->AddComponent<PeckTarget>();
  Take(right, berry);
  Press(right, &GrabScriptedHandler::birdDown);
  ASSERT_TRUE(right.grab->HasGiveObjectTimer());

  // Destroyed at once, so the reference to the active bird already reads null on the next line.
  engine::Object::DestroyImmediate(bird->gameObject());
  ASSERT_EQ(FlyingPetBrain::pet.Get(), nullptr);
  EXPECT_TRUE(right.grab->CheckGiveObjectTimer(false)) << "no bird to wait for";
  EXPECT_FALSE(right.grab->HasGiveObjectTimer());

  // Passes without a bird go on: the stow press works, and the bird button does nothing.
  right.input->motion = false;
  Press(right, &GrabScriptedHandler::birdDown);
  right.input->birdHeld = true;
  StepFrame();
  right.input->birdHeld = false;
  // The stroking tool's count still stands at the one feed; neither the press nor the held button
  // started anything more.
  EXPECT_EQ(right.stroke->starts, 1) << "only the feed before";
  // A feed timer left set would stop the pass at step 3, and this press would start no release.
  Press(right, &GrabScriptedHandler::stowDown);
  EXPECT_TRUE(right.grab->Dropping());
}

// A stroke needs an empty hand, a grip below 0.85 and a stroke area within the tool's radius. Each
// failing row breaks just one of the last two.
TEST_F(PlayerGrabObjectTest, AMotionHandStrokesTheBirdWithAnOpenHandNearItsStrokeArea) {
  struct Case {
    const char* name;
    float grip;
    float distance;
    bool expectStroke;
  };
  const Case cases[] = {
      {"open hand within reach", 0.5f, 0.1f, true},
      {"closed hand", 0.9f, 0.1f, false},
      {"out of reach", 0.5f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    engine::Physics::Reset();
    PlayerGrabObject::blockers.clear();
    Hand left = MakeHand(true);
    left.grab->isGamepadHand = true;  // the perched bird leaves this hand alone otherwise
    left.grab->radius = 0.2f;
    // The tool's mask starts at 0, which selects no layer, so the lowest layer is switched on for
    // the overlap query.
    left.grab->layerMask = 1;
    left.input->grip = c.grip;
    FlyingPetBrain* bird = MakeBird(true);
    auto* area = MakeObject("stroke area");
    area->transform()->SetPosition({0, 0, c.distance});
    // A trigger collider on purpose, as the search is told to include triggers.
    area->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* pet = area->AddComponent<StrokePet>();
    bird->strokePet = pet;
    StepFrame();
    EXPECT_EQ(left.stroke->lastStart == PlayerStrokeTool::StartKind::STROKE, c.expectStroke);
    if (c.expectStroke) {
      // The stroke is started with the area that was found, not merely with the bird.
      EXPECT_EQ(left.stroke->strokePet.Get(), pet);
    }
  }
}

// The needle branch comes first in the bird button's work: the bird is turned to its default
// heading, the needle goes into the hand, and the pass returns before any stroke.
TEST_F(PlayerGrabObjectTest, TheBirdButtonPlucksANeedleBeforeAnythingElse) {
  Hand right = MakeHand(false);
  right.input->motion = false;
  FlyingPetBrain* bird = MakeBird(true);
  GrabScriptedPickup* needle = MakePickup("needle");
  // The bird lists the needle's object rather than its pickup; the tool looks the pickup up on
  // that object before taking it.
  bird->damageable->currentNeedles.emplace_back(needle->gameObject());
  bird->damageable->damage = 0.5f;
  Press(right, &GrabScriptedHandler::birdDown);
  EXPECT_TRUE(InHand(right, needle));
  const LandedBehaviour* perch = bird->GetComponent<LandedBehaviour>();
  EXPECT_TRUE(perch->UseQuickTurn() && perch->ignoreTurnTarget.SetAndNotFinished()) << "turned to its default heading";
  EXPECT_EQ(right.stroke->starts, 0);
}

// Reaching the backpack takes motion mode and a distance below the radius. The same reach is
// tested with an empty hand, which toggles the panel, and with a full one, which stows.
TEST_F(PlayerGrabObjectTest, AMotionHandInTheBackpackTogglesThePanelOrStowsWhatItHolds) {
  struct Case {
    const char* name;
    bool motionMode;
    float distance;  // from the hand to the backpack's near face
    bool expectInReach;
  };
  const Case cases[] = {
      {"inside the reach", true, 0.1f, true},
      {"beyond the reach", true, 0.3f, false},
      {"a gamepad mode never reaches it", false, 0.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    engine::Physics::Reset();
    PlayerGrabObject::blockers.clear();
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    MakeManager(c.motionMode ? VRModeManager::MOTIONTELEPORT : VRModeManager::GAMEPADVR);
    Hand right = MakeHand(false);
    right.grab->radius = 0.2f;
    auto* backpackObject = MakeInactiveObject("backpack");
    // A unit box whose near face lies `distance` ahead of the hand.
    backpackObject->transform()->SetPosition({0, 0, c.distance + 0.5f});
    // The box is one unit deep and its centre lies half a unit past its near face: a distance of
    // 0.1 puts the centre at 0.6 and the face at 0.1, inside the reach of 0.2.
    backpackObject->AddComponent<engine::BoxCollider>();
    backpackObject->AddComponent<PlayerBackpack>();
    backpackObject->SetActive(true);
    auto* panelObject = MakeInactiveObject("inventory panel");
    auto* panel = panelObject->AddComponent<PlayerInventoryUI>();
    panelObject->SetActive(true);

    // An empty hand's interact press toggles the panel.
    Press(right, &GrabScriptedHandler::worldDown);
    EXPECT_EQ(panel->open, c.expectInReach);

    // A held stone goes into the backpack as soon as the hold button is up.
    panel->open = false;
    GrabScriptedPickup* stone = MakePickup();
    stone->backpackAccepts = true;
    // Keeps the pass out of the motion branch that offers the stone to the backpack while the
    // stone is being taken.
    right.input->hold = true;
    Take(right, stone);
    StepFrame();
    EXPECT_TRUE(stone->Held()) << "kept while the hold button is down";
    right.input->hold = false;
    StepFrame();
    EXPECT_EQ(stone->Held(), !c.expectInReach);
    // No offers in the other rows shows that the stone was not even presented, rather than
    // presented and refused.
    EXPECT_EQ(stone->backpackOffers, c.expectInReach ? 1 : 0);
  }
}

// Raising the hand needs a gamepad mode, the held bird button, a bird that is not on the hand, and
// no held pickup that forbids it. In the failing rows one of these is wrong.
TEST_F(PlayerGrabObjectTest, TheHandRisesOverTheHeadForTheBirdButtonInAGamepadMode) {
  struct Case {
    const char* name;
    bool gamepad;
    bool buttonHeld;
    bool birdOnHand;
    bool holding;
    bool blockHandRaise;
    bool expectRaised;
  };
  const Case cases[] = {
      {"gamepad, button held, bird away", true, true, false, false, false, true},
      {"holding something that allows it", true, true, false, true, false, true},
      {"holding something that blocks it", true, true, false, true, true, false},
      {"the bird already on the hand", true, true, true, false, false, false},
      {"button not held", true, false, false, false, false, false},
      {"motion controllers", false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    PlayerGrabObject::blockers.clear();
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    MakeManager(c.gamepad ? VRModeManager::GAMEPADVR : VRModeManager::MOTIONTELEPORT);
    Hand right = MakeHand(false);
    auto* glove = MakeObject("glove")->AddComponent<HandAnimator>();
    right.hand->handAnim = glove;
    right.input->motion = !c.gamepad;
    if (c.birdOnHand) MakeBird(true);
    if (c.holding) {
      GrabScriptedPickup* stone = MakePickup();
      stone->blockHandRaise = c.blockHandRaise;
      Take(right, stone);
    }
    right.input->birdHeld = c.buttonHeld;
    StepFrame();
    EXPECT_EQ(glove->HandOverHead(), c.expectRaised);
    right.hand->defaultTool = nullptr;
    right.hand->ClearTool();
    // The tool's StopTool lowers the hand, since no further pass would do it.
    EXPECT_FALSE(glove->HandOverHead()) << "a stopped tool lowers the hand";
  }
}

// Step 7 of the pass: with non-motion controls the held salve heals while the button is down and
// there is damage. The animation flag has to follow the healing, on as well as off.
TEST_F(PlayerGrabObjectTest, TheSalveHealsTheHurtBirdWhileTheBirdButtonIsHeld) {
  struct Case {
    const char* name;
    bool motionControls;
    bool buttonHeld;
    float damage;
    bool expectHealing;
  };
  const Case cases[] = {
      {"gamepad, held, hurt bird", false, true, 0.5f, true},
      {"the bird is well", false, true, 0.0f, false},
      {"button not held", false, false, 0.5f, false},
      {"motion controls heal by touch instead", true, true, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    PlayerGrabObject::blockers.clear();
    Hand right = MakeHand(false);
    auto* glove = MakeObject("glove")->AddComponent<HandAnimator>();
    right.hand->handAnim = glove;
    right.input->motion = c.motionControls;
    // Not perched, because this way of healing does not ask where the bird is.
    FlyingPetBrain* bird = MakeBird(false);
    bird->damageable->damage = c.damage;
    GrabScriptedPickup* salve = MakePickup("salve");
    salve->gameObject()->AddComponent<BirdHealOnTouch>();
    Take(right, salve);
    right.input->birdHeld = c.buttonHeld;
    StepFrames(3);
    EXPECT_EQ(glove->HealSalve(), c.expectHealing);
    // Compares with the starting damage, so the test does not depend on how much each pass heals.
    EXPECT_EQ(bird->damageable->damageTaken() < c.damage, c.expectHealing);
    right.input->birdHeld = false;
    StepFrame();
    EXPECT_FALSE(glove->HealSalve());
  }
}

// An item the bird accepts that counts the hand-overs.
class CountingAcceptItem : public BirdAcceptItem {
  // Stands in for an accepted item by counting only. It does not let the object go, so a
  // successful hand-over in these tests leaves it in the hand.
  AERIE_COMPONENT(CountingAcceptItem, BirdAcceptItem)

 public:
  void AcceptItem() override { ++accepted; }
  int accepted = 0;
};

// A trigger that records each input check it gets, and whether the stone was in the hand then.
class DropWatchTrigger : public PlayerHandTrigger {
  // Looks at the pickup at the moment of the check, because afterwards the stone has been dropped
  // and the order could no longer be told.
  AERIE_COMPONENT(DropWatchTrigger, PlayerHandTrigger)

 public:
  void CheckInput(HandInteraction* /*h*/, HandHandlerBase* /*handler*/) override {
    ++checks;
    stoneHeldAtCheck = watched != nullptr && watched->Held();
  }
  const PlayerPickupableObject* watched = nullptr;
  int checks = 0;
  bool stoneHeldAtCheck = false;
};

// On release the tool first runs PreDropCheck on the hand's interaction and only then drops the
// object. A trigger such as a pot depends on that order to take the object itself.
TEST_F(PlayerGrabObjectTest, ATriggerUnderTheHandSeesTheReleaseBeforeTheObjectDrops) {
  Hand right = MakeHand(false);
  // The hand's interaction, woken with the hand as the scene would.
  engine::GameObject* handObject = right.hand->gameObject();
  // The hand is switched off while the interaction is added and given its references, so that it
  // wakes complete when the hand comes back on.
  handObject->SetActive(false);
  handObject->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  auto* interaction = handObject->AddComponent<HandInteraction>();
  interaction->toolHand = right.hand;
  interaction->aimTransform = right.hand->transform();
  handObject->SetActive(true);
  ASSERT_EQ(HandInteraction::rightHand.Get(), interaction);
  auto* triggerObject = MakeObject("pot");
  triggerObject->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  auto* pot = triggerObject->AddComponent<DropWatchTrigger>();
  GrabScriptedPickup* stone = MakePickup();
  pot->watched = stone;
  right.input->hold = true;
  Take(right, stone);
  interaction->SetHighlightTrigger(pot);
  ASSERT_EQ(interaction->ActiveTrigger(), pot);
  // Earlier frames may already have checked the trigger, so the count is compared with this
  // baseline.
  const int checksBefore = pot->checks;

  right.input->hold = false;
  // Both answers are needed: the motion branch runs only when hold is false, and it drops only on
  // HoldItemUp.
  right.input->holdUp = true;
  StepFrame();
  right.input->holdUp = false;
  EXPECT_EQ(pot->checks, checksBefore + 1);
  EXPECT_TRUE(pot->stoneHeldAtCheck) << "the trigger saw the release while the stone was still held";
  EXPECT_FALSE(stone->Held());
}

// Step 13 tries the hand-over first and falls back to dropping. An acceptor outside its area
// counts as none, so the third row drops the seed although it has one.
TEST_F(PlayerGrabObjectTest, TheBirdButtonHandsOverWhatTheBirdAcceptsInItsAreaOrDropsWhatShouldDrop) {
  struct Case {
    const char* name;
    bool acceptor;
    float distance;  // from the hand-over area's centre
    bool dropOnBird;
    int expectAccepted;
    bool expectHeld;
  };
  const Case cases[] = {
      {"accepted inside the area", true, 0.1f, false, 1, true},
      {"outside the area: kept", true, 0.5f, false, 0, true},
      {"outside the area, dropped on the bird button", true, 0.5f, true, 0, false},
      {"nothing to accept it, dropped on the bird button", false, 0.1f, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    PlayerGrabObject::blockers.clear();
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    // The hand-over is looked for on the bird button only in motion mode.
    MakeManager(VRModeManager::MOTIONTELEPORT);
    Hand right = MakeHand(false);
    auto* areaObject = MakeInactiveObject("hand-over areas");
    auto* areas = areaObject->AddComponent<BirdAcceptItemArea>();
    auto* centre = MakeObject("beak");
    // The seed starts 0.1 ahead of the origin, so the centre is set relative to that: 0.1 away is
    // inside the area of 0.3, and 0.5 away is outside.
    centre->transform()->SetPosition({0, 0, 0.1f + c.distance});
    areas->areas.push_back({centre->transform(), 0.3f, BirdAcceptItemAreaType::FACE});
    areaObject->SetActive(true);
    GrabScriptedPickup* seed = MakePickup("seed");
    seed->dropOnBirdInteraction = c.dropOnBird;
    CountingAcceptItem* accept = nullptr;
    if (c.acceptor) {
      accept = seed->gameObject()->AddComponent<CountingAcceptItem>();
      accept->acceptAreaType = BirdAcceptItemAreaType::FACE;
    }
    // With the hold button down the motion branch that drops objects is not entered, so a lost
    // seed can only come from the bird button.
    right.input->hold = true;
    Take(right, seed);
    Press(right, &GrabScriptedHandler::birdDown);
    if (accept != nullptr) {
      EXPECT_EQ(accept->accepted, c.expectAccepted);
    }
    EXPECT_EQ(seed->Held(), c.expectHeld);
  }
}

// The object is inactive while the radius is set, so Awake, which checks and corrects it, sees the
// negative value.
TEST_F(PlayerGrabObjectTest, ANegativeReachIsLoggedAndTakenAsNone) {
  auto* go = MakeInactiveObject("grab");
  auto* grab = go->AddComponent<PlayerGrabObject>();
  grab->radius = -1.0f;
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("negative radius"));
  EXPECT_EQ(grab->radius, 0.0f);
}

// Pressing a plain pickup with the grip: which hand may take it, and what the press does.
class PickupPressTest : public PlayerGrabObjectTest {};

// Asks the pickup itself whether a hand may press it. The perched bird closes only the left hand
// in these rows, and a pickup that refuses closes every hand.
TEST_F(PickupPressTest, AHandMayTakeAPickupUnlessItHoldsItTheBirdSitsThereOrThePickupRefuses) {
  struct Case {
    const char* name;
    bool left;
    bool heldByThisHand;
    bool birdOnHand;
    bool canPickup;
    bool valid;
  };
  const Case cases[] = {
      {"a free pickup, right hand", false, false, false, true, true},
      {"a free pickup, left hand", true, false, false, true, true},
      {"this hand holds it", false, true, false, true, false},
      {"the bird sits on the left hand", true, false, true, true, false},
      {"the bird sits on the left hand, right hand asks", false, false, true, true, true},
      {"the pickup refuses", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    MakeManager(VRModeManager::MOTIONTELEPORT);
    Hand h = MakeHand(c.left);
    // Left inactive, as it only tells the pickup which hand is asking.
    auto* interaction = MakeInactiveObject("interaction")->AddComponent<HandInteraction>();
    interaction->toolHand = h.hand;
    if (c.birdOnHand) MakeBird(true);
    GrabScriptedPickup* stone = MakePickup();
    stone->canPickup = c.canPickup;
    if (c.heldByThisHand) Take(h, stone);
    EXPECT_EQ(stone->IsValidInteraction(interaction), c.valid);
    // Cleared so that the next row does not find this row's bird.
    FlyingPetBrain::pet = nullptr;
  }
}

// Presses the pickup directly instead of calling the tool. A second press by the same hand must
// change nothing, and a press by the other hand must move the stone and leave the first tool
// empty.
TEST_F(PickupPressTest, TheGripOnAPickupTakesItIntoTheHandsGrabToolOnce) {
  MakeManager(VRModeManager::MOTIONTELEPORT);
  Hand right = MakeHand(false);
  Hand left = MakeHand(true);
  GrabScriptedPickup* stone = MakePickup();
  stone->OnHandPressed(right.hand);
  StepFrame();
  EXPECT_TRUE(InHand(right, stone));
  // Pressed again by the hand that holds it: it stays.
  stone->OnHandPressed(right.hand);
  StepFrame();
  EXPECT_TRUE(InHand(right, stone));
  // The other hand's grip takes it over.
  stone->OnHandPressed(left.hand);
  StepFrame();
  EXPECT_TRUE(InHand(left, stone));
  // The first tool must forget the stone, or two tools would claim the same object.
  EXPECT_EQ(right.grab->HeldPickup(), nullptr);
}

}  // namespace
}  // namespace game
