/*
 * Drives a hand, its meat, the thrown piece and the pouch through drawing, throwing and eating,
 * and reads the outcome from the hand's current tool and the brain's interest list. A substitute
 * handler supplies the trigger release and the hand's motion. Pecks are made by calling
 * OnThisPecked directly, as scene wiring would.
 */
#include "game/bird/companion/feeding/player_meat.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {
namespace {

using engine::Vector3;

// A hand whose trigger release and motion the test sets.
class ThrowingHandler : public NoneHandHandler {
  AERIE_COMPONENT(ThrowingHandler, NoneHandHandler)

 public:
  bool TriggerUp() const override { return released; }
  Vector3 velocity() const override { return handVelocity; }
  Vector3 angularVelocity() const override { return handSpin; }

  // Stays true until a test changes it, unlike a real release, so tests step a single frame after
  // setting it.
  bool released = false;
  Vector3 handVelocity{0, 2, 5};
  Vector3 handSpin{1, 0, 0};
};

// An empty tool that gives the hand something to fall back to, which makes a cleared tool visible
// as a change of CurrentTool.
class DefaultHandTool : public PlayerHandTool {
  AERIE_COMPONENT(DefaultHandTool, PlayerHandTool)
};

// The hand is assembled inactive and switched on only after its tools, default tool and thrown
// piece are linked, so that the components wake with their references in place.
class PlayerMeatTest : public carry_test::CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    FlyingPetBrain::pet = brain;
    brain->meatObj = MakeInactiveObject("beak meat");
    auto* go = MakeInactiveObject("hand");
    handler = go->AddComponent<ThrowingHandler>();
    hand = go->AddComponent<PlayerToolHand>();
    meat = MakeObject("meat", go)->AddComponent<PlayerMeat>();
    fallback = MakeObject("open hand", go)->AddComponent<DefaultHandTool>();
    meat->_myHand = hand;
    fallback->_myHand = hand;
    engine::GameObject* thrownGo = MakeObject("thrown meat");
    thrownGo->AddComponent<engine::Rigidbody>();
    thrown = thrownGo->AddComponent<PlayerThrowMeat>();
    meat->throwMeat = thrown;
    hand->tools = {meat, fallback};
    hand->defaultTool = fallback;
    go->SetActive(true);
    StepFrame();
    pouch = MakeComponent<PlayerMeatTrigger>("pouch");
  }
  // Looks for the target by address in the brain's shared list, so the held and the thrown piece
  // are told apart.
  bool Interested(IPetTarget* t) const {
    const auto& list = FlyingPetBrain::interestingTargets;
    return std::any_of(list.begin(), list.end(), [t](const FlyingPetBrain::InterestEntry& e) { return e.target == t; });
  }
  // Takes the tool type from the pouch, so drawing also depends on the pouch naming the right
  // tool.
  void DrawMeat() {
    hand->SetHandTool(pouch->ToolType());
    ASSERT_EQ(hand->CurrentTool(), meat);
  }

  ThrowingHandler* handler = nullptr;
  PlayerToolHand* hand = nullptr;
  PlayerMeat* meat = nullptr;
  DefaultHandTool* fallback = nullptr;
  PlayerThrowMeat* thrown = nullptr;
  PlayerMeatTrigger* pouch = nullptr;
};

TEST_F(PlayerMeatTest, HeldMeatIsTheInterestUntilThrownThenTheThrownPieceIs) {
  DrawMeat();
  EXPECT_FALSE(thrown->gameObject()->activeSelf());
  StepFrame();
  EXPECT_TRUE(Interested(meat));
  EXPECT_FALSE(Interested(thrown));

  // Moved away from the origin so that a thrown piece that failed to take the hand's pose would be
  // noticed.
  meat->transform()->SetPosition({1, 1, 1});
  handler->released = true;
  StepFrame();
  EXPECT_EQ(hand->CurrentTool(), fallback) << "the hand goes back to its default tool";
  EXPECT_TRUE(thrown->gameObject()->activeSelf());
  EXPECT_EQ(thrown->transform()->parent(), nullptr);
  EXPECT_EQ(thrown->transform()->position(), Vector3(1, 1, 1)) << "it leaves from the hand";
  EXPECT_EQ(thrown->GetComponent<engine::Rigidbody>()->velocity(), handler->handVelocity);
  EXPECT_FALSE(Interested(meat));
  EXPECT_TRUE(Interested(thrown));
}

// gettingPecked is set by hand because OnThisPecked would also clear the tool, and then there
// would be no held piece left to release.
TEST_F(PlayerMeatTest, ReleasingWhileThePieceIsPeckedDoesNotThrowIt) {
  DrawMeat();
  StepFrame();
  meat->gettingPecked = true;
  handler->released = true;
  StepFrame();
  EXPECT_EQ(hand->CurrentTool(), meat);
  EXPECT_FALSE(thrown->gameObject()->activeSelf());
  EXPECT_TRUE(Interested(meat));
}

TEST_F(PlayerMeatTest, EatenPiecesAreInTheBeakAndLoseTheInterestAfterTheBite) {
  DrawMeat();
  StepFrame();
  meat->OnThisPecked();
  EXPECT_TRUE(brain->meatObj->activeSelf()) << "the bird shows the meat in its beak";
  EXPECT_EQ(hand->CurrentTool(), fallback);
  EXPECT_TRUE(meat->gettingPecked);
  // 1.0 s is within the 1.5 s bite and 1.0 + 0.6 = 1.6 s is past it, so the interest must hold at
  // the first check and be gone at the second.
  StepSeconds(1.0f);
  EXPECT_TRUE(Interested(meat));
  StepSeconds(0.6f);
  EXPECT_FALSE(meat->gettingPecked);
  EXPECT_FALSE(Interested(meat));

  // Shown and registered by hand in place of a throw, since only the eating of the thrown piece is
  // under test here.
  thrown->gameObject()->SetActive(true);
  FlyingPetBrain::AddInterestObject(thrown);
  thrown->OnThisPecked();
  EXPECT_FALSE(thrown->gameObject()->activeSelf());
  StepSeconds(1.0f);
  EXPECT_TRUE(Interested(thrown));
  StepSeconds(0.6f);
  EXPECT_FALSE(Interested(thrown));
}

TEST_F(PlayerMeatTest, MeatWithoutAThrownPieceIsReportedAndStaysInTheHand) {
  // Must exist before the meat is switched on, because the error is logged from Awake.
  engine::LogCapture log;
  auto* go = MakeInactiveObject("other meat");
  auto* lone = go->AddComponent<PlayerMeat>();
  lone->_myHand = hand;
  go->SetActive(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "other meat")) << "named at creation";
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "throwMeat"));
  // Replaces the fixture's meat, so that asking for the PlayerMeat type can only find the piece
  // without a thrown counterpart.
  hand->tools = {lone, fallback};
  hand->SetHandTool(&PlayerMeat::StaticType());
  ASSERT_EQ(hand->CurrentTool(), lone);
  handler->released = true;
  StepFrame();
  EXPECT_EQ(hand->CurrentTool(), lone);
  EXPECT_TRUE(Interested(lone));
}

// The ignore range is 1.5 times the notice range: 2 gives 3 and 4 gives 6. Different distances on
// the two pieces show that each uses its own.
TEST_F(PlayerMeatTest, PetTargetRanges) {
  meat->_interestedInMeatDist = 2.0f;
  thrown->_interestedInMeatDist = 4.0f;
  EXPECT_FLOAT_EQ(meat->noticeRange(), 2.0f);
  EXPECT_FLOAT_EQ(meat->ignoreRange(), 3.0f);
  EXPECT_FLOAT_EQ(thrown->ignoreRange(), 6.0f);
  EXPECT_EQ(meat->Priority(), FlyingPetBrain::food);
  EXPECT_EQ(pouch->ToolType(), &PlayerMeat::StaticType());
}

}  // namespace
}  // namespace game
