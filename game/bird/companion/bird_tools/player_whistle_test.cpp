/*
 * Steps a whistle, its hand and a flying bird through frames and checks the outcome: which fly
 * target the bird's follower holds, what the pointer line looks like, and how blows are counted
 * and announced. SetUp wires the scene; the tests then set button fields on the scripted hand,
 * often through Press or Command, and step frames so that the whistle reads them. A field keeps
 * its value until the test clears it, which is how a button is held over several frames.
 * Table-driven tests run their rows in one scene, so a row must undo whatever could decide the
 * next one.
 */
#include "game/bird/companion/bird_tools/player_whistle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "game/bird/companion/bird_tools/player_whistle_blocker.h"
#include "game/bird/companion/bird_tools/player_whistle_face_trigger.h"
#include "game/bird/companion/bird_tools/whistle_target_base.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/bird_pickup_object_area.h"
#include "game/bird/flight/targets/fly_to_target_item.h"
#include "game/core/timers/time_manager.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A hand whose buttons the test presses.
class ScriptedHandler : public NoneHandHandler {
  AERIE_COMPONENT(ScriptedHandler, NoneHandHandler)

 public:
  // These answers come straight from the fields, with no edge detection: a "down" lasts one frame
  // only because Press clears its field after stepping a single frame.
  bool CallBirdDown() const override { return callDown; }
  bool CallBirdForcedDown() const override { return forcedDown; }
  bool CallBird() const override { return callHeld; }
  bool CommandBird() const override { return command; }
  bool CommandBirdUp() const override { return commandUp; }
  bool LaunchBirdDown() const override { return launchDown; }
  bool IsMotionControls() const override { return motion; }

  bool callDown = false;
  bool forcedDown = false;
  bool callHeld = false;
  bool command = false;
  bool commandUp = false;
  bool launchDown = false;
  // A hand that is not motion-controlled calls on the button alone; a motion controller must
  // be at the face.
  bool motion = false;
};

// A whistle target that counts the blows it receives.
class CountingTarget : public WhistleTargetBase {
  AERIE_COMPONENT(CountingTarget, WhistleTargetBase)

 public:
  void OnWhistleBlow() override {
    ++blows;
    // The base call is kept so that the target's ordinary reaction to a blow still runs; one test
    // reads the static current target afterwards.
    WhistleTargetBase::OnWhistleBlow();
  }
  int blows = 0;
};

// Used as a shift for the layer masks: 1 << 0 gives 1, the mask with only this layer in it.
constexpr int kDefaultLayer = 0;

class PlayerWhistleTest : public aerie::testing::WorldTest {
 protected:
  // Objects that need wiring are made inactive, given their components and fields, and only then
  // activated, because a component reads its settings when it wakes. The hand comes before the
  // whistle, which refers to it.
  void SetUp() override {
    engine::Physics::Reset();
    // Both unlock bits are set here, so a test about a locked whistle has to overwrite the mask
    // after SetUp.
    PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE | PlayerInventory::POINTERWHISTLE;

    auto* handObject = MakeInactiveObject("left hand");
    handler = handObject->AddComponent<ScriptedHandler>();
    toolHand = handObject->AddComponent<PlayerToolHand>();
    handObject->SetActive(true);

    // The bird, flying, with its follower and two sets of flight stats.
    auto* birdObject = MakeInactiveObject("bird");
    // The bird starts in the air with no follow target, so FollowTarget() is null until something
    // sends it somewhere.
    birdObject->transform()->SetPosition(engine::Vector3(0, 5, 20));
    follower = birdObject->AddComponent<FlyTo>();
    follower->stats = {birdObject->AddComponent<FlyStats>(), birdObject->AddComponent<FlyStats>()};
    bird = birdObject->AddComponent<FlyingPetBrain>();
    birdObject->SetActive(true);
    circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->circleTarget = circle;

    landing = MakeComponent<FlyToTarget>("glove landing");
    // The glove point lies at z 0.1 and the pre-landing point 1 m up at z 2. Tests that put a wall
    // on the way rely on the line between these two positions.
    landing->Component::transform()->SetPosition(engine::Vector3(0, 0, 0.1f));
    preland = MakeComponent<FlyToTarget>("pre-landing");
    preland->Component::transform()->SetPosition(engine::Vector3(0, 1, 2));

    auto* go = MakeInactiveObject("whistle");
    whistle = go->AddComponent<PlayerWhistle>();
    whistle->_myHand = toolHand;
    // Targets are placed 20 m away by default, inside this range; with nothing to hit, the line
    // runs the whole 30 m.
    whistle->maxRange = 30.0f;
    whistle->validLayers = 1 << kDefaultLayer;
    whistle->fuzzyBlockingLayers = 1 << kDefaultLayer;
    whistle->handLandingTarget = landing;
    whistle->handPrelandTarget = preland;
    line = go->AddComponent<engine::LineRenderer>();
    line->SetStartWidth(0.02f);
    whistle->_lineRenderer = line;
    // The marker at the line's end, whose transform the whistle hands out as a pet target.
    whistle->validLineEnd = MakeObject("line end");
    go->SetActive(true);
  }
  void TearDown() override {
    // The inventory is a shared instance that outlives the fixture, so the unlocks are cleared
    // lest they carry over into the next test.
    PlayerInventory::instance().playerUnlocks = 0;
    engine::Physics::Reset();
  }

  // One frame with a button pressed this frame.
  void Press(bool ScriptedHandler::*button) {
    // The button is chosen by pointer to member, so one helper serves any of the handler's bool
    // fields. The field is cleared after the step, but no frame runs with it released until the
    // test steps again.
    handler->*button = true;
    StepFrame();
    handler->*button = false;
  }
  // Holds the command button for a frame, then releases it.
  void Command() {
    // Two frames are needed: the first aims and may select a target, the second carries out the
    // command. The held flag drops before the release flag rises, so the second frame sees a
    // release without a hold.
    handler->command = true;
    StepFrame();
    handler->command = false;
    Press(&ScriptedHandler::commandUp);
  }
  // Turns the whistle `degrees` to the right of +z.
  void PointAt(float degrees) {
    // The qualified call matters: on a whistle, plain transform() gives the line-end marker when
    // there is one, and turning that would not turn the pointer.
    whistle->Component::transform()->SetRotation(engine::Quaternion::Euler(0, degrees, 0));
  }
  // A target with a small box at `distance` metres along the direction `degrees` right of +z.
  CountingTarget* MakeTarget(float degrees, float distance = 20.0f, std::string_view name = "target") {
    auto* go = MakeInactiveObject(name);
    const float r = degrees * engine::Mathf::Deg2Rad;
    // The angle is measured in the horizontal plane: 0 degrees gives (0, 0, 20), and 2.5 degrees
    // gives about (0.87, 0, 19.98). The box reaches only 0.1 m from its centre, so at 2.5 degrees
    // a ray along +z passes it by.
    go->transform()->SetPosition(engine::Vector3(std::sin(r), 0, std::cos(r)) * distance);
    go->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.2f, 0.2f, 0.2f));
    auto* target = go->AddComponent<CountingTarget>();
    go->SetActive(true);
    return target;
  }
  // The caller must destroy the wall if later steps of the same test need a clear way.
  engine::GameObject* MakeWall(const engine::Vector3& at, const engine::Vector3& size) {
    auto* wall = MakeObject("wall");
    wall->transform()->SetPosition(at);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    return wall;
  }
  FlyToTarget* FollowTarget() const { return follower->FollowTarget(); }

  // Filled by SetUp and not deleted by the fixture; the objects belong to the test world.
  ScriptedHandler* handler = nullptr;
  PlayerToolHand* toolHand = nullptr;
  FlyTo* follower = nullptr;
  FlyingPetBrain* bird = nullptr;
  FlyToTarget* circle = nullptr;
  FlyToTarget* landing = nullptr;
  FlyToTarget* preland = nullptr;
  PlayerWhistle* whistle = nullptr;
  engine::LineRenderer* line = nullptr;
};

TEST_F(PlayerWhistleTest, CallBlowsSwallowedByTheRequiredCountAreCountedButDoNotCallTheBird) {
  int blows = 0;
  PlayerWhistle::OnWhistleBlow.Add([&blows] { ++blows; });
  // Stored as -2. The two swallowed blows bring it up to 0, and from 0 on a call goes through, so
  // the third press is the first to move the bird.
  whistle->SetCallRequiredCount(2);
  Press(&ScriptedHandler::callDown);
  Press(&ScriptedHandler::callDown);
  EXPECT_EQ(FollowTarget(), nullptr);
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 2);
  EXPECT_EQ(whistle->callRequiredCount, 0);

  Press(&ScriptedHandler::callDown);
  EXPECT_EQ(FollowTarget(), preland) << "the way to the pre-landing point is clear";
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 3);
  EXPECT_EQ(blows, 3);
}

TEST_F(PlayerWhistleTest, CallIsRefusedWhileBlockedLockedOrPerchedOnTheHand) {
  struct Case {
    const char* label;
    int unlocks;
    bool blocked;
    bool onHand;
    bool forced;
  };
  const Case cases[] = {
      {"whistle locked", PlayerInventory::POINTERWHISTLE, false, false, false},
      {"blocked", PlayerInventory::WHISTLE, true, false, false},
      {"already on the hand", PlayerInventory::WHISTLE, false, true, false},
      {"forced call, blocked", PlayerInventory::WHISTLE, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlayerInventory::instance().playerUnlocks = c.unlocks;
    int key = 0;
    // The address of a local serves as the blocker's identity. It has to be removed before the
    // iteration ends, or a dangling key would keep the whistle blocked in later rows.
    if (c.blocked) PlayerWhistle::AddBlocker(&key);
    aerie::testing::SetOnHand(bird, c.onHand);
    // The count is static and carries over from row to row, so the test compares it with its value
    // just before the press: a refused call must not count as a blow.
    const int before = PlayerWhistle::ExtraWhistleCount();
    Press(c.forced ? &ScriptedHandler::forcedDown : &ScriptedHandler::callDown);
    EXPECT_EQ(FollowTarget(), nullptr);
    EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), before);
    // Removal is unconditional because erasing a key that was never added has no effect.
    PlayerWhistle::RemoveBlocker(&key);
    aerie::testing::SetOnHand(bird, false);
  }
}

TEST_F(PlayerWhistleTest, TheCallChoosesTheGloveOrThePreLandingPoint) {
  struct Case {
    const char* label;
    bool wobbling;
    bool wallOnTheWay;
    bool alreadyToGlove;
    bool toGlove;
  };
  const Case cases[] = {
      {"clear way", false, false, false, false},
      {"wobbling flight, clear way", true, false, false, true},
      {"wall between glove and pre-landing point", false, true, false, true},
      {"already flying to the glove", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each row starts from a known follow target, since the choice depends on whether the bird is
    // already heading for the glove.
    follower->SetFollowTarget(c.alreadyToGlove ? landing : nullptr, true);
    // Both sets of stats get the value, so the result does not depend on which of them the
    // follower is using. A value above zero makes the flight count as wobbling.
    for (const engine::Ref<FlyStats>& s : follower->stats) s->WobbleChangeTime = c.wobbling ? 1.0f : 0.0f;
    // The line from the glove (0, 0, 0.1) to the pre-landing point (0, 1, 2) is at height 0.47
    // when z is 1, well inside this 4 m square wall centred at height 0.5.
    engine::GameObject* wall =
        c.wallOnTheWay ? MakeWall(engine::Vector3(0, 0.5f, 1), engine::Vector3(4, 4, 0.1f)) : nullptr;
    // Called directly, without a button, so only the choice of target is under test.
    whistle->RequestFlyToHand();
    EXPECT_EQ(FollowTarget(), c.toGlove ? landing : preland);
    // The wall must be gone at once: in the next row it would send the bird to the glove by itself
    // and hide whether the existing flight to the glove was respected.
    if (wall != nullptr) engine::Object::DestroyImmediate(wall);
  }
}

TEST_F(PlayerWhistleTest, AnItemHeldUpInTheOtherHandIsOfferedToTheBird) {
  auto* area = MakeComponent<BirdPickupObjectArea>("pick-up area");
  // The area sits at height 1, which separates the item held up at 1.5 from the one held low at
  // 0.5 further down.
  area->Component::transform()->SetPosition(engine::Vector3(0, 1, 0));
  BirdPickupObjectArea::instance = area;
  auto* grab = MakeObject("right grab")->AddComponent<PlayerGrabObject>();
  whistle->grabHand = grab;
  auto* itemObject = MakeInactiveObject("berry");
  itemObject->transform()->SetPosition(engine::Vector3(0.3f, 1.5f, 0.3f));
  auto* item = itemObject->AddComponent<PlayerPickupableObject>();
  itemObject->AddComponent<PeckTarget>();
  itemObject->SetActive(true);
  grab->HeldObject = item;

  whistle->RequestFlyToHand();
  // The test adds no FlyToTargetItem itself, so finding one shows that the item's object was
  // fitted with a target for the bird.
  auto* target = itemObject->GetComponent<FlyToTargetItem>();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(FollowTarget(), target);
  EXPECT_TRUE(target->requestedInHand);
  EXPECT_FALSE(target->circle);
  EXPECT_FLOAT_EQ(target->circleRadius, 8.0f);
  EXPECT_FLOAT_EQ(target->extraTargetHeight, 10.0f);
  EXPECT_FLOAT_EQ(target->reachTolerance, 0.1f);

  // Held low, or an item that must not be raised, is not offered: the bird comes to the hand.
  for (bool low : {true, false}) {
    SCOPED_TRACE(low ? "held low" : "blocks hand raise");
    // Each pass fails one condition only: first the item is low but may be raised, then it is high
    // enough but blocks raising.
    item->blockHandRaise = !low;
    itemObject->transform()->SetPosition(engine::Vector3(0.3f, low ? 0.5f : 1.5f, 0.3f));
    // Without this reset the pre-landing target left by the first pass would satisfy the second
    // one even if its call did nothing.
    follower->SetFollowTarget(nullptr, true);
    whistle->RequestFlyToHand();
    EXPECT_EQ(FollowTarget(), preland);
  }
}

TEST_F(PlayerWhistleTest, ACommandCirclesOverTheGroundHitAndOnlyCountsAtTheSky) {
  MakeWall(engine::Vector3(0, 0, 10), engine::Vector3(10, 10, 0.2f));
  Command();
  EXPECT_EQ(FollowTarget(), circle);
  // The wall is centred at z 10 and 0.2 m thick, so its near face, where the ray lands, is at 10 -
  // 0.1 = 9.9. The circle target is moved to that hit.
  EXPECT_NEAR(circle->Component::transform()->position().z, 9.9f, 0.05f);
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 1);

  // Cleared so that a null follow target after the second command shows that pointing at nothing
  // sends the bird nowhere.
  follower->SetFollowTarget(nullptr, true);
  // Half a turn leaves the wall behind the whistle. The blow still counts, which takes the total
  // from 1 to 2.
  PointAt(180.0f);
  Command();
  EXPECT_EQ(FollowTarget(), nullptr);
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 2);
}

TEST_F(PlayerWhistleTest, ACommandOnASelectedTargetBlowsOnItAndClearsTheSelection) {
  CountingTarget* target = MakeTarget(0.0f);
  std::vector<WhistleTargetBase*> announced;
  PlayerWhistle::OnWhistleTarget.Add([&announced](WhistleTargetBase* t) { announced.push_back(t); });
  // The two halves of Command() are written out here so that the selection can be checked while
  // the button is still held.
  handler->command = true;
  StepFrame();
  EXPECT_TRUE(PlayerWhistle::IsAiming());
  EXPECT_EQ(whistle->CurrentWhistleTarget(), target);
  // The target stands at 0 degrees, right on the ray, so it is selected by a direct hit and not by
  // the fuzzy pick.
  EXPECT_TRUE(whistle->isRaycastTargetHit);
  handler->command = false;
  Press(&ScriptedHandler::commandUp);
  EXPECT_FALSE(PlayerWhistle::IsAiming());
  EXPECT_EQ(target->blows, 1);
  // This static on the target class is separate from the whistle's own selection: it still names
  // the target after the whistle has dropped it.
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), target);
  EXPECT_EQ(whistle->CurrentWhistleTarget(), nullptr);
  EXPECT_EQ(FollowTarget(), nullptr) << "a plain target sends the bird nowhere";
  // One entry means that the selection was announced when made, and that clearing it on release
  // raised no further event with null.
  EXPECT_EQ(announced, std::vector<WhistleTargetBase*>{target});
}

TEST_F(PlayerWhistleTest, AimingShowsTheLineOnceAndTheBirdWatchesItsEndUntilReleased) {
  int aims = 0;
  int stops = 0;
  PlayerWhistle::OnWhistleAim.Add([&aims] { ++aims; });
  PlayerWhistle::OnWhistleAimStop.Add([&stops] { ++stops; });
  const auto watched = [this] {
    for (const auto& e : FlyingPetBrain::interestingTargets) {
      // The list holds IPetTarget pointers, and the whistle has several base classes, so it is
      // cast to that base before its address is compared.
      if (e.target == static_cast<IPetTarget*>(whistle)) return true;
    }
    return false;
  };
  handler->command = true;
  // Three held frames with a single aim event show that the event marks the change to aiming, not
  // each frame of it.
  StepFrames(3);
  EXPECT_EQ(aims, 1);
  EXPECT_TRUE(PlayerWhistle::IsAiming());
  EXPECT_TRUE(line->enabled());
  EXPECT_TRUE(watched());
  EXPECT_EQ(static_cast<IPetTarget*>(whistle)->transform(), whistle->LineEnd()->transform());

  handler->command = false;
  // Only the hold ends here and no release flag is raised: letting go of the command is enough to
  // switch the line off and stop the bird watching it.
  StepFrames(2);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(PlayerWhistle::IsAiming());
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(watched());

  // Without the pointer unlock the command button shows nothing.
  PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE;
  handler->command = true;
  StepFrame();
  EXPECT_EQ(aims, 1);
  EXPECT_FALSE(line->enabled());
}

TEST_F(PlayerWhistleTest, TheFuzzyPickSelectsWithinThreeDegreesAndKeepsWithinFour) {
  struct Case {
    const char* label;
    bool selectedBefore;
    float angle;
    bool blockedSight;
    bool selected;
  };
  const Case cases[] = {
      {"2.5 degrees off", false, 2.5f, false, true},
      {"3.5 degrees off", false, 3.5f, false, false},
      {"3.5 degrees off, selected before", true, 3.5f, false, true},
      {"3.5 degrees off, selected before, out of sight", true, 3.5f, true, false},
      {"4 degrees off, selected before", true, 4.0f, false, false},
      {"2.5 degrees off, out of sight", false, 2.5f, true, false},
  };
  // Held through the whole table, so the whistle goes on aiming between rows.
  handler->command = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The target sits to one side of the ray, so that only the fuzzy pick can find it.
    CountingTarget* target = MakeTarget(c.angle);
    if (c.selectedBefore) {
      PointAt(0.0f);
      // To get a target selected first, it is put on the ray at 0 degrees for one frame and then
      // moved aside. At 3.5 degrees and 20 m it ends up about 1.22 m off the ray, beyond the
      // select angle but within the deselect angle.
      target->Component::transform()->SetPosition(engine::Vector3(0, 0, 20));
      StepFrame();
      ASSERT_EQ(whistle->CurrentWhistleTarget(), target);
      const float r = c.angle * engine::Mathf::Deg2Rad;
      target->Component::transform()->SetPosition(engine::Vector3(std::sin(r), 0, std::cos(r)) * 20.0f);
    }
    engine::GameObject* wall = nullptr;
    if (c.blockedSight) {
      const float r = c.angle * engine::Mathf::Deg2Rad;
      // The wall stands halfway along the line of sight. At 2.5 degrees its centre is 0.44 m off
      // the pointer ray and it reaches 0.15 m to either side, so it hides the target without being
      // hit by the ray itself.
      wall = MakeWall(engine::Vector3(std::sin(r), 0, std::cos(r)) * 10.0f, engine::Vector3(0.3f, 0.3f, 0.3f));
    }
    StepFrame();
    EXPECT_EQ(whistle->CurrentWhistleTarget() == target, c.selected);
    EXPECT_FALSE(whistle->isRaycastTargetHit);
    // The limit is two sight rays per aiming frame; rows with an earlier selection have stepped
    // two frames, the others one.
    EXPECT_LE(whistle->lineOfSightRays, 2 * (c.selectedBefore ? 2 : 1));
    whistle->lineOfSightRays = 0;
    engine::Object::DestroyImmediate(target->gameObject());
    if (wall != nullptr) engine::Object::DestroyImmediate(wall);
    // This extra frame lets the whistle run once without the destroyed target. The ray counter is
    // zeroed after it, so the next row counts only its own frames.
    StepFrame();
    whistle->lineOfSightRays = 0;
  }
}

TEST_F(PlayerWhistleTest, TwoTargetsAtTheSameAngleGoToTheLaterOne) {
  // The two targets mirror each other about the pointing direction, both 2 degrees off, so the
  // angle alone cannot decide. The one created second has to win.
  MakeTarget(-2.0f, 20.0f, "left");
  CountingTarget* right = MakeTarget(2.0f, 20.0f, "right");
  handler->command = true;
  StepFrame();
  EXPECT_EQ(whistle->CurrentWhistleTarget(), right);
}

TEST_F(PlayerWhistleTest, TheLineBendsTowardsAFuzzyTargetAndThinsThere) {
  handler->command = true;
  // First frame with nothing to point at: the line is straight, runs the full range and gives the
  // width to compare with.
  StepFrame();
  ASSERT_TRUE(line->enabled());
  EXPECT_EQ(whistle->PointCount(), 50) << "30 m of line";
  EXPECT_FLOAT_EQ(line->startWidth(), 0.02f) << "a straight line keeps its width";

  CountingTarget* target = MakeTarget(2.5f);
  StepFrame();
  ASSERT_EQ(whistle->CurrentWhistleTarget(), target);
  const int n = line->positionCount();
  ASSERT_EQ(n, 50);
  EXPECT_NEAR((line->GetPosition(0) - whistle->Component::transform()->position()).magnitude(), 0.0f, 1e-4f);
  // The line must end at the target's position itself, not at the far end of the pointer ray.
  EXPECT_NEAR((line->GetPosition(n - 1) - target->position()).magnitude(), 0.0f, 1e-4f);
  // The middle point leans off the straight chord towards the pointing direction (+z).
  const engine::Vector3 mid = line->GetPosition(n / 2);
  // The target's x is about 0.87, so a straight chord would have its middle near 0.44. The test
  // demands less than about 0.39, which only a curve that sets out along +z meets.
  EXPECT_LT(mid.x, target->position().x * 0.5f - 0.05f);
  // 2.5 of the 4 degrees bend: thinned to roughly 1 - (1 - cos 2.5) / (1 - cos 4) of the way.
  const float t = (1.0f - std::cos(2.5f * engine::Mathf::Deg2Rad)) / (1.0f - std::cos(4.0f * engine::Mathf::Deg2Rad));
  // Worked through: t is 0.000952 / 0.002436, about 0.39, so the scale is 1 - 0.99 * 0.39, about
  // 0.61, and the width falls from 0.02 to about 0.0123.
  EXPECT_NEAR(line->startWidth(), 0.02f * engine::Mathf::Lerp(1.0f, 0.01f, t), 0.002f);
}

TEST_F(PlayerWhistleTest, ThePointCountFollowsTheLineLength) {
  struct Case {
    float range;
    int points;
  };
  // Nothing stands in the way, so the line is as long as the range. The rows cover both limits, 2
  // points for a very short line and MAXPOINTS for a long one, with 1 m in between giving 4.
  for (const Case& c : {Case{0.2f, 2}, Case{1.0f, 4}, Case{20.0f, 50}}) {
    SCOPED_TRACE(c.range);
    whistle->maxRange = c.range;
    handler->command = true;
    StepFrame();
    EXPECT_EQ(line->positionCount(), c.points);
    EXPECT_TRUE(line->useWorldSpace());
  }
}

TEST_F(PlayerWhistleTest, AZeroDeselectAngleIsLoggedAndTheLineIsNeverThinned) {
  auto* go = MakeInactiveObject("bad whistle");
  auto* bad = go->AddComponent<PlayerWhistle>();
  bad->_myHand = toolHand;
  // Set before activation because the angle is checked once, at creation. Zero would make the
  // thinning divide by 1 - cos 0, which is 0.
  bad->whistleTargetFuzzyDeselectAngle = 0.0f;
  bad->maxRange = 30.0f;
  bad->fuzzyBlockingLayers = 1;
  auto* badLine = go->AddComponent<engine::LineRenderer>();
  badLine->SetStartWidth(0.02f);
  bad->_lineRenderer = badLine;
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("'bad whistle' has whistleTargetFuzzyDeselectAngle 0"));

  // At 2.5 degrees the target is within the 3 degree select angle, so the line does bend; the
  // unchanged width therefore comes from the thinning being off, not from a straight line.
  MakeTarget(2.5f);
  handler->command = true;
  StepFrame();
  ASSERT_NE(bad->CurrentWhistleTarget(), nullptr);
  EXPECT_FLOAT_EQ(badLine->startWidth(), 0.02f);
}

TEST_F(PlayerWhistleTest, SuppressedBlowsAreAnnouncedButNotCounted) {
  int blows = 0;
  PlayerWhistle::OnWhistleBlow.Add([&blows] { ++blows; });
  whistle->SuppressWhistleCount(5.0f);
  Press(&ScriptedHandler::callDown);
  EXPECT_EQ(blows, 1);
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 0);
  // Steps just past the 5 second window, so the same press that was only announced before is now
  // counted too.
  StepSeconds(5.1f);
  Press(&ScriptedHandler::callDown);
  EXPECT_EQ(blows, 2);
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 1);
}

TEST_F(PlayerWhistleTest, BlockersHoldTheWhistleAndANewWhistleStartsWithNone) {
  auto* blocker = MakeComponent<PlayerWhistleBlocker>("menu");
  blocker->StartBlock();
  // The second start must add nothing, or a single stop would leave the whistle blocked.
  blocker->StartBlock();
  EXPECT_EQ(PlayerWhistle::whistleBlockers.size(), 1u);
  Press(&ScriptedHandler::callDown);
  EXPECT_EQ(FollowTarget(), nullptr);
  // Disabling reaches StopBlock through OnDisable, so a blocker that is switched off cannot leave
  // its block behind.
  blocker->SetEnabled(false);
  EXPECT_FALSE(PlayerWhistle::Blocked());

  int key = 0;
  PlayerWhistle::AddBlocker(&key);
  whistle->SuppressWhistleCount(100.0f);
  // The blockers and the suppression time are static, so creating a second whistle clears them for
  // the first one as well. The local key is never removed by hand because this wipes it.
  MakeObject("second")->AddComponent<PlayerWhistle>();
  EXPECT_FALSE(PlayerWhistle::Blocked());
  EXPECT_FLOAT_EQ(PlayerWhistle::allowWhistleCountTime, 0.0f);
}

TEST_F(PlayerWhistleTest, RaisingTheHandToTheFaceWithTheCallHeldCallsTheBird) {
  auto* face = MakeObject("face");
  face->transform()->SetPosition(engine::Vector3(0, 0, 5));
  auto* faceCollider = face->AddComponent<engine::SphereCollider>();
  faceCollider->SetIsTrigger(true);
  face->AddComponent<PlayerWhistleFaceTrigger>();
  handler->motion = true;
  Press(&ScriptedHandler::callDown);
  EXPECT_EQ(FollowTarget(), nullptr) << "away from the face the call button alone does nothing";
  // Trigger messages need a rigidbody on one side of the pair; a kinematic one lets the test place
  // the hand by its transform without gravity moving it.
  auto* body = whistle->gameObject()->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  whistle->gameObject()->AddComponent<engine::SphereCollider>();
  // Gives physics time to see the hand outside the face trigger, so that the move below counts as
  // entering it.
  StepFrames(2);

  handler->callHeld = true;
  whistle->Component::transform()->SetPosition(engine::Vector3(0, 0, 5));
  StepFrames(2);
  EXPECT_TRUE(whistle->nearFace);
  EXPECT_EQ(FollowTarget(), preland);
  // The call stays held over two frames, yet one blow is counted: the gesture calls once, not on
  // each frame at the face.
  EXPECT_EQ(PlayerWhistle::ExtraWhistleCount(), 1);

  whistle->Component::transform()->SetPosition(engine::Vector3(0, 0, -5));
  StepFrames(2);
  EXPECT_FALSE(whistle->nearFace);
}

TEST_F(PlayerWhistleTest, TheLaunchButtonTossesOnlyAPerchedBirdWithACameraTimeAndNoInventoryOpen) {
  struct Case {
    const char* label;
    bool onHand;
    bool camera;
    float timeScale;
    bool inventoryOpen;
    bool tossed;
  };
  const Case cases[] = {
      {"perched, camera, time running", true, true, 1.0f, false, true},
      {"not on the hand", false, true, 1.0f, false, false},
      {"no main camera", true, false, 1.0f, false, false},
      {"time stopped", true, true, 0.0f, false, false},
      {"inventory open", true, true, 1.0f, true, false},
  };
  // Camera and inventory are shared by the rows, so each row sets both again, along with the time
  // scale and the perch. Rows after the first break one condition each.
  auto* cam = MakeObject("camera")->AddComponent<engine::Camera>();
  auto* inventory = MakeComponent<PlayerInventoryUI>("inventory");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    follower->SetFollowTarget(nullptr, true);
    aerie::testing::SetOnHand(bird, c.onHand);
    // The main camera is found by its tag, so retagging takes it away and brings it back without
    // destroying the object.
    cam->gameObject()->SetTag(c.camera ? engine::Camera::kMainCameraTag : "Untagged");
    inventory->rootOpen = c.inventoryOpen;
    TimeManager::instance().SetTimeScale(c.timeScale);
    Press(&ScriptedHandler::launchDown);
    // Restored right after the press so that stopped time does not spill into the next row or
    // another test.
    TimeManager::instance().SetTimeScale(1.0f);
    // The tossed bird circles where it was.
    EXPECT_EQ(FollowTarget() == circle, c.tossed);
  }
}

}  // namespace
}  // namespace game
