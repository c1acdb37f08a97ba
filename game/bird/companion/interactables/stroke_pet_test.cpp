/*
 * Drives a StrokePet through whole strokes on a perched test bird, with a fake tool in place of
 * the player's hand. The fixture wires animator, perch, health, buffs and sphere together, and the
 * tests move the tool's point, step time and read the pet's fields, the animator and the awards.
 * StopStroke on the fake tool leads back to the pet, which closes the loop that Update and
 * TrackHand rely on. The random generator starts from a fixed seed for each test, so the weighted
 * choices repeat from run to run.
 */
#include "game/bird/companion/interactables/stroke_pet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/math/random.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_stroke_tool.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/story/trophies/trophy_manager.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A hand tool that strokes: motion tracked or a gamepad, with a stroking point the test moves.
// Putting it away stops the stroke, as the hand does when it clears its tool.
class FakeStrokeTool : public engine::Behaviour, public IStrokeTool {
  AERIE_COMPONENT(FakeStrokeTool, engine::Behaviour)

 public:
  bool IsMotionControls() const override { return motion; }
  engine::Transform* StrokeToolTransform() const override { return point.Get(); }
  float StrokeInnerRadius() const override { return inner; }
  float StrokeOuterRadius() const override { return outer; }
  float BreakDistance() const override { return breakDistance; }
  // The pet only asks its tool to stop, so without this call back a broken-off stroke would go on
  // and ask again each frame.
  void StopStroke() override {
    ++stops;
    if (StrokePet* p = pet.Get()) p->StopStroke();
  }
  Haptics HapticKind() const override { return haptics; }
  // Both kinds of pulse go into one counter, so a test can compare the haptic kinds by number
  // alone.
  void PulseHand(uint16_t) override { ++pulses; }
  void PulseHandEx(uint16_t, float, float) override { ++pulses; }
  void SetGloveStrokeTrigger(std::string_view trigger, bool) override { gloveTriggers.emplace_back(trigger); }

  bool motion = true;
  engine::Ref<engine::Transform> point;
  engine::Ref<StrokePet> pet;
  float inner = 0.05f;
  float outer = 0.1f;
  float breakDistance = 0.3f;
  Haptics haptics = Haptics::STEAMVR;
  int stops = 0;
  int pulses = 0;
  std::vector<std::string> gloveTriggers;
};

// Names the triggers stroke0, stroke1 and so on, so a chosen trigger tells its index in the list.
std::vector<StrokePet::StrokeData> Data(std::initializer_list<float> weights) {
  std::vector<StrokePet::StrokeData> out;
  int i = 0;
  for (float w : weights) out.push_back({"stroke" + std::to_string(i++), w});
  return out;
}

// A perched bird on the glove with its stroke sphere (radius 0.1 at the origin), buffs and
// health, and a tool with its stroking point.
class StrokePetTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::Random::InitState(7);
    TrophyManager::instance()->ClearAwards();
    // The object stays inactive until its fields are filled, because StrokePet::Awake copies
    // strokeData and sums the weights of both lists.
    auto* go = MakeInactiveObject("bird");
    anim = go->AddComponent<engine::Animator>();
    perch = go->AddComponent<aerie::testing::TestPerch>();
    bird = go->AddComponent<FlyingPetBrain>();
    bird->landedBehaviour = perch;
    bird->animator = anim;
    health = go->AddComponent<BirdDamageable>();
    bird->damageable = health;
    buffs = go->AddComponent<BuffableLocalTimers>();
    bird->buffable = buffs;
    sphere = MakeObject("back", go)->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    pet = go->AddComponent<StrokePet>();
    pet->strokeCenter = sphere;
    pet->petAnimator = anim;
    // The total is 10, so the third entry would win about eight draws in ten if repeats were
    // allowed.
    pet->strokeData = Data({1, 1, 8});
    pet->feedingLinkupData = Data({1});
    pet->speed = 1.0f;
    pet->minimumGamepadStrokeTime = 1.0f;
    // Travel of more than 2 cm gives a pulse, which the 3 cm steps of the haptics test exceed on
    // each frame.
    pet->hapticPulseDist = 0.02f;
    go->SetActive(true);
    perch->onHand = true;
    perch->SetEnabled(true);
    tool = MakeComponent<FakeStrokeTool>("tool");
    tool->point = MakeObject("fingers")->transform();
    tool->pet = pet;
  }
  void TearDown() override {
    TrophyManager::instance()->ClearAwards();
    aerie::testing::WorldTest::TearDown();
  }
  void Hand(engine::Vector3 p) { tool->point->SetPosition(p); }
  void StartMotion() {
    tool->motion = true;
    pet->StartStroke(tool->point->position(), false, tool, "");
  }
  void StartGamepad() {
    tool->motion = false;
    // The trigger is chosen before the start, so the first animation already counts for the rule
    // against repeats. It reaches the bird's animator but not the fake glove's list.
    pet->StartStroke({}, false, tool, pet->ChooseStrokeTrigger());
  }
  bool Awarded() const {
    for (auto t : TrophyManager::instance()->awarded()) {
      if (t == TrophyManager::PETBIRDFORTIME) return true;
    }
    return false;
  }

  engine::Animator* anim = nullptr;
  aerie::testing::TestPerch* perch = nullptr;
  FlyingPetBrain* bird = nullptr;
  BirdDamageable* health = nullptr;
  BuffableLocalTimers* buffs = nullptr;
  engine::SphereCollider* sphere = nullptr;
  StrokePet* pet = nullptr;
  FakeStrokeTool* tool = nullptr;
};

// Sets the list, its total and the last index by hand and checks that only the allowed indices
// come out. With weights 1, 1, 8 and index 2 just played, draws below 2 give index 0 or 1 and
// larger ones wrap round to 0. With 0, 5, 0 and index 1 played, r is already negative there, so
// index 2 follows in spite of its zero weight.
TEST_F(StrokePetTest, StrokeChoiceNeverRepeatsAndFallsThroughToTheNextEntry) {
  struct Case {
    const char* name;
    std::vector<StrokePet::StrokeData> data;
    int last;
    std::vector<int> allowed;  // indices that may be chosen
  };
  const std::vector<Case> cases = {
      {"heavy third just played", Data({1, 1, 8}), 2, {0, 1}},
      {"single entry every time", Data({1}), 0, {0}},
      {"zero weights walk to the entry after the last", Data({0, 0, 1}), 2, {0}},
      {"only the last has weight: the one after it", Data({0, 5, 0}), 1, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The draw is random, so each case is repeated to reach its different outcomes.
    for (int i = 0; i < 50; ++i) {
      pet->currentStrokeData = c.data;
      pet->totalWeight = 0.0f;
      // The total must match the replaced list, since ChooseStrokeTrigger draws from it and sums
      // again only when gear has changed.
      for (const auto& d : c.data) pet->totalWeight += d.weight;
      pet->lastStrokeIndex = c.last;
      const std::string& chosen = pet->ChooseStrokeTrigger();
      const int index = pet->lastStrokeIndex;
      ASSERT_NE(std::find(c.allowed.begin(), c.allowed.end(), index), c.allowed.end()) << chosen;
      EXPECT_EQ(chosen, c.data[index].trigger);
    }
  }
}

// The entry with all the weight is chosen although a weightless one stands before it: subtracting
// 0 leaves r at or above zero, and only the second step takes it below.
TEST_F(StrokePetTest, FeedChoiceFollowsTheWeightsAndEndsOnTheLastEntry) {
  pet->feedingLinkupData = Data({0, 1, 0});
  pet->totalFeedWeight = 1.0f;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(pet->ChooseFeedTrigger(), "stroke1");
  // All weights 0: r stays at 0, never below it, so the walk ends on the last entry.
  pet->feedingLinkupData = Data({0, 0});
  pet->totalFeedWeight = 0.0f;
  EXPECT_EQ(pet->ChooseFeedTrigger(), "stroke1");
}

TEST_F(StrokePetTest, EmptyAnimationListsAreLoggedAndChooseNothing) {
  engine::LogCapture log;
  // This bird gets no lists at all, so activating it logs both errors, each with the object's
  // name.
  auto* go = MakeInactiveObject("plainBird");
  auto* bare = go->AddComponent<StrokePet>();
  go->SetActive(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "strokeData"));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "feedingLinkupData"));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "plainBird"));
  EXPECT_FALSE(bare->enabled()) << "the stroke area waits for a stroke";
  EXPECT_EQ(bare->ChooseStrokeTrigger(), "");
  EXPECT_EQ(bare->ChooseFeedTrigger(), "");
}

TEST_F(StrokePetTest, TrophyCountSurvivesShortPausesAndRestartsAfterLongOnes) {
  struct Case {
    float first, pause, second;
    bool awarded;
  };
  const Case cases[] = {{40, 5, 20.5f, true}, {40, 11, 20.5f, false}, {59, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause);
    TrophyManager::instance()->ClearAwards();
    pet->currentPetTimeForTrophy = 0.0f;
    // An unset timer does not reset the count on the next start, so nothing carries over from the
    // case before.
    pet->resetTrophyTimer = {};
    Hand({0.0f, 0.0f, 0.0f});
    StartMotion();
    StepSeconds(c.first);
    pet->StopStroke();
    if (c.pause > 0) StepSeconds(c.pause);
    if (c.second > 0) {
      StartMotion();
      StepSeconds(c.second);
      pet->StopStroke();
    }
    EXPECT_EQ(Awarded(), c.awarded);
  }
}

TEST_F(StrokePetTest, AGamepadStrokeRunsItsMinimumTimeAndCyclesAnimations) {
  StartGamepad();
  ASSERT_TRUE(pet->stroking());
  StepSeconds(0.2f);
  pet->StopStroke();
  EXPECT_TRUE(pet->stroking()) << "released early, it runs out its minimum time";
  // About 0.9 s have passed, still under the minimum of 1 s; the next 0.2 s go beyond it, and
  // Update carries out the stop asked for earlier.
  StepSeconds(0.7f);
  EXPECT_TRUE(pet->stroking());
  StepSeconds(0.2f);
  EXPECT_FALSE(pet->stroking());
  EXPECT_FALSE(pet->enabled());

  // Held: a new animation each second, never the same twice running, on bird and glove.
  StartGamepad();
  StepSeconds(5.05f);
  // The animation changes about once a second, so five seconds give at least four glove triggers
  // with room for frame timing.
  ASSERT_GE(tool->gloveTriggers.size(), 4u);
  for (size_t i = 1; i < tool->gloveTriggers.size(); ++i) EXPECT_NE(tool->gloveTriggers[i], tool->gloveTriggers[i - 1]);
  EXPECT_TRUE(pet->usingStrokeInterestTarget);
  // The bird leaving the glove breaks it off.
  perch->onHand = false;
  StepFrame();
  EXPECT_GE(tool->stops, 1);
  // The tool's own stop request only waits for the minimum time, as the stroke began another one
  // shortly before. Aborting skips that wait.
  pet->AbortStroke();
  EXPECT_FALSE(pet->stroking());
  // The pet was registered as an interest object while the gamepad stroke ran and must not stay
  // behind.
  EXPECT_TRUE(FlyingPetBrain::interestingTargets.empty());
}

// Follows one motion stroke through three hand positions: to the side within the inner radius,
// over the centre, and out of reach. At a speed of 1, half a second moves the blend by about 0.5,
// so the limits of 0.3 leave room for frame timing.
TEST_F(StrokePetTest, TheMotionBlendFollowsTheHandAndTheStrokeBreaksFarAway) {
  Hand({0.05f, 0.0f, 0.0f});  // inside the inner radius (0.15), to the right
  StartMotion();
  StepSeconds(0.5f);
  EXPECT_LT(pet->currentValues.x, -0.3f) << "o points from the hand to the centre";
  EXPECT_NEAR(pet->currentValues.y, 0.0f, 1e-4f);
  // The animator gets the negated value, so a hand on the right gives a positive strokeLR.
  EXPECT_GT(anim->GetFloat("strokeLR"), 0.3f);
  EXPECT_TRUE(anim->GetBool("stroking"));
  EXPECT_EQ(tool->pulses, 0) << "the hand has not moved";

  // Straight above the centre (l.x, l.y) is zero and normalises to zero: no movement.
  const engine::Vector2 before = pet->currentValues;
  // The hand is still 0.05 from the centre and so inside the inner radius, but with no sideways
  // part there is no direction to move in.
  Hand({0.0f, 0.0f, 0.05f});
  StepSeconds(0.3f);
  EXPECT_NEAR(pet->currentValues.x, before.x, 1e-5f);
  EXPECT_EQ(tool->pulses, 1) << "the hand moved 7 cm";

  // Beyond radius + breakDistance (0.4) the stroke breaks.
  Hand({0.45f, 0.0f, 0.0f});
  StepFrame();
  EXPECT_FALSE(pet->stroking());
  EXPECT_FALSE(anim->GetBool("stroking"));
}

// Each frame moves the hand 3 cm, past the 2 cm pulse distance, so SteamVR pulses nine times. The
// Oculus frame interval of 2 blocks the two frames after each pulse, leaving frames 0, 3 and 6.
TEST_F(StrokePetTest, HandTravelPulsesTheControllerOculusPulsesSpacedByFrames) {
  struct Case {
    IStrokeTool::Haptics kind;
    int pulses;  // over nine frames, each moving the hand 3 cm
  };
  // No waiting time between pulses, so the frame count alone limits them.
  pet->oculusPulseInterval = 0.0f;
  pet->oculusPulseFrameInterval = 2;
  for (const Case c : {Case{IStrokeTool::Haptics::STEAMVR, 9}, Case{IStrokeTool::Haptics::OCULUS, 3},
                       Case{IStrokeTool::Haptics::NONE, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    tool->haptics = c.kind;
    tool->pulses = 0;
    pet->hapticFrameCount = 0;
    // One step before the first position of the loop, so its first frame already counts as travel.
    Hand({0.0f, -0.12f, 0.0f});
    StartMotion();
    for (int f = 0; f < 9; ++f) {
      Hand({0.0f, -0.09f + 0.03f * static_cast<float>(f), 0.0f});
      StepFrame();
    }
    EXPECT_EQ(tool->pulses, c.pulses);
    pet->StopStroke();
  }
}

TEST_F(StrokePetTest, OutsideTheOuterRadiusTheFrameCountComparesWithTheInnerRadius) {
  // lastLen between the radii counts as "outside" for the outer run: with one required frame
  // the values move back on the first frame outside.
  pet->requiredConsecutiveFrames = 1;
  Hand({0.17f, 0.0f, 0.0f});  // between inner 0.15 and outer 0.2
  StartMotion();
  StepFrame();
  EXPECT_FLOAT_EQ(pet->currentValues.x, 0.0f) << "between the radii nothing changes";
  pet->currentValues = {};
  // Now beyond the outer radius of 0.2. The direction to the centre is negative in x and is
  // subtracted, so x rises.
  Hand({0.25f, 0.0f, 0.0f});
  StepFrame();
  EXPECT_GT(pet->currentValues.x, 0.0f) << "counted on from the frame between the radii";
}

// Damage of 0.5 equals the threshold and gives no buff; only 0.8 is above it. Dropping the damage
// to 0.3 during the stroke lets the next Update take the buff away, without the stroke having to
// stop.
TEST_F(StrokePetTest, OnlyAHurtBirdGetsTheHealBuffUntilItHeals) {
  struct Case {
    float damage;
    bool buffed;
  };
  for (const Case c : {Case{0.4f, false}, Case{0.5f, false}, Case{0.8f, true}}) {
    SCOPED_TRACE(c.damage);
    health->SetDamage(c.damage, 0);
    Hand({});
    StartMotion();
    const auto* regen = buffs->GetBuffs(BuffDefinition::HEALTHREGEN);
    EXPECT_EQ(pet->buffApplied, c.buffed);
    EXPECT_EQ(regen != nullptr && !regen->empty(), c.buffed);
    health->SetDamage(0.3f, 0);
    StepFrame();
    EXPECT_FALSE(pet->buffApplied) << "healed below the threshold";
    EXPECT_TRUE(regen == nullptr || regen->empty());
    // Ends the stroke, so the next case starts with the component disabled and no tool.
    pet->StopStroke();
  }
}

}  // namespace
}  // namespace game
