/*
 * Drives a pump through simulated hands and frames and checks the handle position, the completed
 * strokes and what follows from them. Grip, MoveTo and Release feed the pump's own input check,
 * and StepFrame runs its per-frame callback, so a test sees the chain from button to water.
 * PumpTest keeps saving out of the way with a huge interval, while PumpSaveTest allows it and
 * points the save data at a temporary folder. In both, the pump must have had OnStartActive for a
 * hand before that hand grips. Tables build new hands and a new pump for each row, because the
 * handle keeps its state between strokes.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_pump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "engine/loop/time.h"
#include "engine/render/particle_system.h"
#include "game/bird/companion/interactables/landed_interaction_animate.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/save/game_save.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_spawn_point.h"
#include "game/player/player_state/spawn_point_manager.h"
#include "game/story/conversation/hud_convo_message_manager.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/minigame_base.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/perched_bird.h"

namespace game {
namespace {

using hand_trigger_test::HandTriggerTest;
using State = PlayerHandTriggerPump::PumpState;
using Verb = PlayerHandTrigger::ControlHintVerbs;

// Counts the calls of its method "Count", as the pump's completion event's target.
class CompletionCounter : public engine::Behaviour {
  AERIE_COMPONENT(CompletionCounter, engine::Behaviour)

 public:
  // The event calls its target by this name, so it must match the string given to
  // OnPumpComplete.Add.
  static void Describe(engine::TypeBuilder<CompletionCounter>& t) { t.Method("Count", &CompletionCounter::Count); }
  void Count() { ++count; }
  int count = 0;
};

class PumpTest : public HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    // The pump's messages end up in this fixture member, where the save tests read them. TearDown
    // clears the pointer before the member is destroyed.
    HudConvoMessageManager::current = &hud;
  }
  void TearDown() override {
    HudConvoMessageManager::current = nullptr;
    HandTriggerTest::TearDown();
  }

  // A pump at the origin whose handle goes up with the hand (0.5 m for a full stroke) and
  // finishes a half stroke by itself past half way. It saves only where a test allows it.
  PlayerHandTriggerPump* MakePump() {
    auto* p = MakeTrigger<PlayerHandTriggerPump>("pump");
    // With 0.5 as the divisor a hand at height y puts the handle at 2y, counted from a grip at 0
    // with the handle at the bottom.
    p->requiredDelta = 0.5f;
    p->gamepadPumpSpeed = 2.0f;
    p->motionAutoCompleteFrac = 0.5f;
    // No test runs that long, so AutoSave returns at its interval check before it touches the
    // minigame, the messages or the save.
    p->minSaveInterval = 1e9f;
    p->handMotionVector = engine::Vector3::up;
    p->anim = p->gameObject()->AddComponent<engine::Animator>();
    perch = MakeComponent<LandedInteractionAnimate>("perch");
    p->landedInteractionAnimate = perch;
    // The bird sits on the pump's perch, so the water's animation turns it.
    auto* bird = MakeComponent<FlyingPetBrain>("bird");
    aerie::testing::SetPerch(bird, perch->transform());
    perching = &aerie::testing::PerchingOf(bird);
    completions = MakeComponent<CompletionCounter>("listener");
    p->OnPumpComplete.Add(completions, "Count");
    hint = MakeComponent<InteractiveHint>("hint");
    p->interactiveHint = hint;
    return p;
  }

  // The grip goes down (and stays held) or comes up, through the pump's own input check.
  void Grip(const Hand& h) {
    // grabDown is an edge and lasts for one check, while grab stays set: the pump asks GrabHold in
    // each pass and would otherwise let the hand go.
    h.buttons->grabDown = h.buttons->grab = true;
    pump->CheckInput(h.interaction, h.buttons);
    h.buttons->grabDown = false;
  }
  void Release(const Hand& h) {
    h.buttons->grab = false;
    h.buttons->grabUp = true;
    pump->CheckInput(h.interaction, h.buttons);
    h.buttons->grabUp = false;
  }
  // The pump stands unturned with its motion axis up, so the change in y is the whole displacement
  // along the axis.
  static void MoveTo(const Hand& h, float y) { h.tool->transform()->SetPosition({0.0f, y, 0.0f}); }

  // A rig in a gamepad mode, which it keeps.
  VRModeManager* GamepadRig() {
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* manager = MakeComponent<VRModeManager>("rig");
    manager->controllerMode = VRModeManager::GAMEPADVR;
    return manager;
  }
  // Frames until the handle stops by itself (a limit keeps a fault from hanging the test).
  int FramesWhileRegistered(int limit = 500) {
    int frames = 0;
    // Reaching the limit ends the loop without failing, so callers check the end state or the
    // completion count themselves.
    while (pump->UpdateRegistered() && frames < limit) {
      StepFrame();
      ++frames;
    }
    return frames;
  }

  HudConvoMessageManager hud;
  PlayerHandTriggerPump* pump = nullptr;
  LandedInteractionAnimate* perch = nullptr;
  aerie::testing::TestPerch* perching = nullptr;
  CompletionCounter* completions = nullptr;
  InteractiveHint* hint = nullptr;
};

TEST_F(PumpTest, HandStrokesMoveTheHandleByTheAverageDisplacementOfTheGrippingHands) {
  // A script of grips, moves, releases and frames for hands 0 and 1 (both start at y 0):
  // 'g' grip, 'm' move to y, 'r' release with its button edge, 'l' the grip ends without an
  // edge (only the pump's own pass can notice), 'd' the hand is destroyed, 'f' one frame.
  struct Step {
    char op;
    int hand = 0;
    float y = 0.0f;
  };
  struct Row {
    const char* name;
    std::vector<Step> script;
    float position;
    State state;
    int completions;
    bool registered;
    size_t handsListed;
  };
  // Positions are the average rise divided by 0.5. One hand at 0.2 gives 0.4; at 0.7 it gives 1.4,
  // held at 1 with the state now LAST_AT_TOP. With a resting second hand, 0.4 averages to 0.2 and
  // again gives 0.4. A destroyed hand is dropped before the count is taken, so the remaining 0.15
  // is divided by one and gives 0.3.
  const Row rows[] = {
      {"one hand halfway up", {{'g', 0}, {'m', 0, 0.2f}, {'f'}}, 0.4f, State::LAST_AT_BOTTOM, 0, true, 1},
      {"one hand past the top stops the handle at 1",
       {{'g', 0}, {'m', 0, 0.7f}, {'f'}},
       1.0f,
       State::LAST_AT_TOP,
       0,
       true,
       1},
      {"one hand up and back down past the bottom completes one stroke",
       {{'g', 0}, {'m', 0, 0.7f}, {'f'}, {'m', 0, -0.1f}, {'f'}},
       0.0f,
       State::LAST_AT_BOTTOM,
       1,
       true,
       1},
      {"down first from the bottom completes nothing",
       {{'g', 0}, {'m', 0, -0.3f}, {'f'}, {'m', 0, 0.0f}, {'f'}},
       0.0f,
       State::LAST_AT_BOTTOM,
       0,
       true,
       1},
      {"a pushing hand against a resting one moves the handle by their average",
       {{'g', 0}, {'g', 1}, {'m', 0, 0.4f}, {'f'}},
       0.4f,
       State::LAST_AT_BOTTOM,
       0,
       true,
       2},
      {"a second hand's start is taken at its own grip, the handle's only at the first",
       {{'g', 0}, {'m', 0, 0.2f}, {'f'}, {'m', 1, 0.5f}, {'g', 1}, {'m', 0, 0.3f}, {'m', 1, 0.6f}, {'f'}},
       0.4f,  // (0.3 + 0.1) / 2 / 0.5 from the first grip's handle position 0
       State::LAST_AT_BOTTOM,
       0,
       true,
       2},
      {"a hand whose grip ended unnoticed weighs like the other in its last pass",
       {{'g', 0}, {'g', 1}, {'m', 0, 0.1f}, {'m', 1, 0.1f}, {'f'}, {'m', 0, 0.4f}, {'m', 1, 0.4f}, {'l', 1}, {'f'}},
       0.8f,  // half of each hand's 0.4: without the common divisor the hand left counts whole (1.2, the top)
       State::LAST_AT_BOTTOM,
       0,
       true,
       1},
      {"a gripping hand that is destroyed lets go, leaving the handle where it is",
       {{'g', 0}, {'m', 0, 0.2f}, {'f'}, {'d', 0}, {'f'}},
       0.4f,
       State::LAST_AT_BOTTOM,
       0,
       false,
       0},
      {"of two hands, one destroyed leaves the other moving the handle alone",
       {{'g', 0}, {'g', 1}, {'m', 0, 0.1f}, {'m', 1, 0.1f}, {'f'}, {'d', 1}, {'m', 0, 0.15f}, {'f'}},
       0.3f,
       State::LAST_AT_BOTTOM,
       0,
       true,
       1},
      {"letting go below the auto-complete fraction leaves the handle where it is",
       {{'g', 0}, {'m', 0, 0.15f}, {'f'}, {'r', 0}, {'f'}},
       0.3f,
       State::LAST_AT_BOTTOM,
       0,
       false,
       0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Hand hands[2] = {MakeHand(true), MakeHand(false)};
    pump = MakePump();
    for (Hand& h : hands) pump->OnStartActive(h.interaction);
    for (const Step& s : r.script) {
      const Hand& h = hands[s.hand];
      switch (s.op) {
        case 'g': Grip(h); break;
        case 'm': MoveTo(h, s.y); break;
        case 'r': Release(h); break;
        // grab is cleared without grabUp and without an input check, so the pump can learn of it
        // only by asking GrabHold in its pass.
        case 'l': h.buttons->grab = false; break;
        case 'd': engine::Object::DestroyImmediate(h.tool->gameObject()); break;
        case 'f': StepFrame(); break;
      }
    }
    EXPECT_NEAR(pump->lastPumpPosition, r.position, 1e-4f);
    // The animator must show the same value that the pump remembers, also after the handle was
    // held at an end.
    EXPECT_NEAR(pump->anim->GetFloat("handleupdown"), r.position, 1e-4f);
    EXPECT_EQ(pump->currentState, r.state);
    EXPECT_EQ(completions->count, r.completions);
    EXPECT_EQ(perching->quickTurnsToDefault, r.completions) << "the water flows with every completed stroke";
    EXPECT_EQ(pump->UpdateRegistered(), r.registered);
    EXPECT_EQ(pump->handStartPositions.size(), r.handsListed);
    EXPECT_EQ(pump->ControlHintVerb(), r.state == State::LAST_AT_TOP ? Verb::SAVE : Verb::GENERICINTERACT);
    // The script has already destroyed this hand, so its pointer is cleared before the loop below,
    // which would destroy it again.
    for (const Step& s : r.script) {
      if (s.op == 'd') hands[s.hand].tool = nullptr;
    }
    for (Hand& h : hands) {
      if (h.tool != nullptr) engine::Object::DestroyImmediate(h.tool->gameObject());
    }
    engine::Object::DestroyImmediate(pump->gameObject());
  }
}

TEST_F(PumpTest, ReleasingPastTheAutoCompleteFractionFinishesTheHalfStrokeAtPumpSpeedAndStops) {
  struct Row {
    const char* name;
    float releaseAt;  // hand height at the release
    bool fromTop;
    State endState;
    float endPosition;
    int completions;
  };
  // Both rows leave a fifth of the way to go: 0.4 / 0.5 = 0.8 from the bottom, and 1 - 0.4 / 0.5 =
  // 0.2 from the top. That is past the fraction of 0.5 in either direction.
  const Row rows[] = {
      {"0.8 of the way up runs on to the top", 0.4f, false, State::LAST_AT_TOP, 1.0f, 0},
      {"0.8 of the way down runs on to the bottom and completes", -0.4f, true, State::LAST_AT_BOTTOM, 0.0f, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Hand hand = MakeHand(false);
    pump = MakePump();
    if (r.fromTop) {
      // Set before the grip, because the first grip takes startPumpPosition from lastPumpPosition.
      pump->currentState = State::LAST_AT_TOP;
      pump->lastPumpPosition = 1.0f;
    }
    pump->OnStartActive(hand.interaction);
    Grip(hand);
    MoveTo(hand, r.releaseAt);
    StepFrame();
    Release(hand);
    EXPECT_TRUE(pump->gamepadPumping);
    const float before = pump->lastPumpPosition;
    StepFrame();
    // The step is a full one only while the end is out of reach: 0.2 is left at a speed of 2, so
    // the frame has to be shorter than 0.1 s.
    EXPECT_NEAR(std::fabs(pump->lastPumpPosition - before), engine::Time::deltaTime() * pump->gamepadPumpSpeed, 1e-4f);
    FramesWhileRegistered();
    EXPECT_EQ(pump->currentState, r.endState);
    // An exact comparison works because the pump assigns 0 or 1 at the ends instead of keeping the
    // computed value.
    EXPECT_EQ(pump->lastPumpPosition, r.endPosition);
    EXPECT_FALSE(pump->gamepadPumping);
    EXPECT_FALSE(pump->UpdateRegistered());
    EXPECT_EQ(completions->count, r.completions);
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    engine::Object::DestroyImmediate(hand.tool->gameObject());
    engine::Object::DestroyImmediate(pump->gameObject());
  }
}

TEST_F(PumpTest, AGamepadPressRunsOneWholeStrokeAndFreesTheHandleForTheNext) {
  GamepadRig();
  Hand hand = MakeHand(false);
  pump = MakePump();
  pump->OnStartActive(hand.interaction);
  EXPECT_EQ(pump->ControlHintVerb(), Verb::SAVE) << "a gamepad always shows the save prompt";

  Grip(hand);
  EXPECT_FALSE(pump->UpdateRegistered()) << "a gamepad pumps on the press-release, not on the press";
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  Release(hand);
  ASSERT_TRUE(pump->gamepadPumping);
  // The press returned before listing the hand, so the hand's movement cannot steer a gamepad
  // stroke.
  EXPECT_TRUE(pump->handStartPositions.empty());

  // Up to the top: the handle turns there without a completion ...
  float highest = 0.0f;
  // The second condition ends the loop if the handle stops on the way up, which the checks after
  // it then report.
  while (pump->currentState == State::LAST_AT_BOTTOM && pump->UpdateRegistered()) {
    StepFrame();
    highest = std::max(highest, pump->lastPumpPosition);
    // A second press while the handle runs changes nothing.
    Grip(hand);
    Release(hand);
  }
  // The turn writes exactly 1, and the loop reads it in that same frame, before the way down
  // begins.
  EXPECT_EQ(highest, 1.0f);
  EXPECT_EQ(completions->count, 0);
  EXPECT_TRUE(pump->UpdateRegistered());
  // ... and comes straight back down, where the stroke completes and the handle stops.
  FramesWhileRegistered();
  EXPECT_EQ(pump->currentState, State::LAST_AT_BOTTOM);
  EXPECT_EQ(pump->lastPumpPosition, 0.0f);
  EXPECT_EQ(completions->count, 1);
  EXPECT_FALSE(pump->gamepadPumping);
  EXPECT_TRUE(hint->gameObject()->activeSelf());

  // This works only if the end of the first stroke cleared gamepadPumping; left set, it would
  // refuse the press.
  Grip(hand);
  Release(hand);
  EXPECT_TRUE(pump->gamepadPumping) << "the next press starts the next stroke";
  FramesWhileRegistered();
  EXPECT_EQ(completions->count, 2);
}

TEST_F(PumpTest, AMotionGripStopsTheBatonAndHidesTheHintUntilTheRelease) {
  Hand hand = MakeHand(false);
  auto* baton = hand.tool->gameObject()->AddComponent<PlayerToolMelee>();
  baton->_myHand = hand.tool;
  hand.tool->tools.push_back(baton);
  hand.tool->SetHandTool<PlayerToolMelee>();
  // Makes sure that the baton really is in the hand; otherwise the empty hand after the grip would
  // prove nothing.
  ASSERT_EQ(hand.tool->CurrentTool(), baton);
  pump = MakePump();
  pump->OnStartActive(hand.interaction);
  Grip(hand);
  EXPECT_EQ(hand.tool->CurrentTool(), nullptr) << "the hand goes back to its default tool (none here)";
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  Release(hand);
  EXPECT_TRUE(hint->gameObject()->activeSelf());
}

TEST_F(PumpTest, DisablingStopsTheHandleAndForgetsTheHands) {
  Hand hand = MakeHand(false);
  pump = MakePump();
  pump->OnStartActive(hand.interaction);
  Grip(hand);
  MoveTo(hand, 0.7f);
  StepFrame();
  // The handle has to be at the top here: going from there to the bottom through SetState would
  // count as a completion, and the last check shows that disabling does not.
  ASSERT_EQ(pump->currentState, State::LAST_AT_TOP);
  pump->SetEnabled(false);
  EXPECT_FALSE(pump->UpdateRegistered());
  EXPECT_EQ(pump->currentState, State::LAST_AT_BOTTOM);
  EXPECT_EQ(pump->lastPumpPosition, 0.0f);
  EXPECT_TRUE(pump->handStartPositions.empty());
  EXPECT_FALSE(pump->playingLoopSound);
  // A callback left behind would run in these frames.
  StepFrames(3);
  EXPECT_EQ(completions->count, 0);
}

TEST_F(PumpTest, ANonPositiveTravelOrSpeedIsLoggedAndLeavesThePumpInert) {
  struct Row {
    float requiredDelta, gamepadPumpSpeed;
  };
  // Each row spoils one of the two values. The NAN row passes a test for `<= 0` but fails `> 0`,
  // which is the form that Configured uses.
  for (const Row& r : {Row{0.0f, 2.0f}, Row{-0.5f, 2.0f}, Row{0.5f, 0.0f}, Row{0.5f, -1.0f}, Row{NAN, 2.0f}}) {
    SCOPED_TRACE(::testing::Message() << r.requiredDelta << " " << r.gamepadPumpSpeed);
    // The two modes start the handle in different methods, OnHandPressed for motion and
    // OnHandPressRelease for the gamepad, and each has its own check.
    for (const bool gamepad : {false, true}) {
      // Cleared for each pass, so the error found below comes from this pump and not from an
      // earlier one.
      log.Clear();
      VRModeManager* rig = gamepad ? GamepadRig() : nullptr;
      Hand hand = MakeHand(false);
      pump = MakePump();
      pump->requiredDelta = r.requiredDelta;
      pump->gamepadPumpSpeed = r.gamepadPumpSpeed;
      pump->OnStartActive(hand.interaction);
      Grip(hand);
      // With valid settings this height would bring the handle to the top, so a position of 0
      // shows that the grip was ignored.
      MoveTo(hand, 0.7f);
      StepFrame();
      Release(hand);
      StepFrames(2);
      EXPECT_TRUE(LoggedError("must be above 0"));
      EXPECT_FALSE(pump->UpdateRegistered());
      EXPECT_FALSE(pump->gamepadPumping);
      EXPECT_EQ(pump->lastPumpPosition, 0.0f);
      EXPECT_TRUE(pump->handStartPositions.empty());
      engine::Object::DestroyImmediate(hand.tool->gameObject());
      engine::Object::DestroyImmediate(pump->gameObject());
      // A rig left in place would keep the next row's motion pass in gamepad mode.
      if (rig != nullptr) engine::Object::DestroyImmediate(rig->gameObject());
    }
  }
}

TEST_F(PumpTest, TheLoopSoundPlaysWhileTheHandleMovesAndStopsWhenItRests) {
  Hand hand = MakeHand(false);
  pump = MakePump();
  pump->motionThreshold = 0.5f;
  pump->motionlessTime = 0.25f;
  pump->OnStartActive(hand.interaction);
  Grip(hand);
  StepFrame();
  EXPECT_FALSE(pump->playingLoopSound) << "a handle at rest is silent";
  // This moves the handle by 0.2 within one frame, which is above the threshold of 0.5 per second
  // for any frame shorter than 0.4 s.
  MoveTo(hand, 0.1f);
  StepFrame();
  EXPECT_TRUE(pump->playingLoopSound);
  // The hand rests from here on. After 0.1 s the pause is still below motionlessTime; the next
  // step brings it to about 0.3 s, past the 0.25 s allowed.
  StepSeconds(0.1f);
  EXPECT_TRUE(pump->playingLoopSound);
  StepSeconds(0.2f);
  EXPECT_FALSE(pump->playingLoopSound);
}

// The completed strokes' water: the fountain, the water plane with its fill animation for 3 s.
TEST_F(PumpTest, TheFirstCompletedStrokeShowsTheWaterAndPlaysItsFillOnce) {
  Hand hand = MakeHand(false);
  pump = MakePump();
  auto* fountainObject = MakeObject("fountain");
  auto* fountain = fountainObject->AddComponent<engine::ParticleSystem>();
  fountainObject->SetActive(false);
  pump->fountainSystem = fountain;
  engine::GameObject* plane = MakeObject("water");
  plane->SetActive(false);
  pump->waterPlane = plane;
  auto* fill = MakeComponent<engine::Animator>("water anim");
  fill->SetEnabled(false);
  pump->waterAnim = fill;
  // Starts as true so that the later check shows the completed stroke cleared it.
  perch->ignoreLanding = true;

  pump->OnStartActive(hand.interaction);
  Grip(hand);
  // A full stroke within one grip: 0.7 gives 1.4 and stops at the top, then -0.1 gives -0.2 and
  // stops at the bottom. The start positions stay the same, so it can be repeated without a new
  // grip.
  const auto stroke = [&] {
    MoveTo(hand, 0.7f);
    StepFrame();
    MoveTo(hand, -0.1f);
    StepFrame();
  };
  stroke();
  ASSERT_EQ(completions->count, 1);
  EXPECT_TRUE(fountainObject->activeSelf());
  EXPECT_TRUE(fountain->isPlaying());
  EXPECT_TRUE(plane->activeSelf());
  EXPECT_TRUE(fill->enabled());
  EXPECT_FALSE(perch->ignoreLanding);
  EXPECT_EQ(perching->quickTurnsToDefault, 1);
  // 2.9 s and then 0.2 s more check either side of the 3 s after which OnTimer switches the
  // animator off.
  StepSeconds(2.9f);
  EXPECT_TRUE(fill->enabled());
  StepSeconds(0.2f);
  EXPECT_FALSE(fill->enabled()) << "the fill animation is switched off 3 s later";

  stroke();
  EXPECT_EQ(completions->count, 2);
  EXPECT_FALSE(fill->enabled()) << "the water plane is already shown: no second fill";
}

// Adds a real save to the pump tests: the hand already grips the handle when a test begins, so
// Stroke can be called at once. The save takes several frames, so a test that looks for the slot
// file calls FinishSave first.
class PumpSaveTest : public PumpTest {
 protected:
  void SetUp() override {
    PumpTest::SetUp();
    // Comes before Initialize and before any stroke, so the slot file is written to the temporary
    // folder.
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    GameSave::Initialize();
    hand = MakeHand(false);
    pump = MakePump();
    // Even with an interval of 0 the time must be strictly greater than lastSaveTime, which starts
    // at 0; the frame at the end of SetUp provides that.
    pump->minSaveInterval = 0.0f;
    pump->OnStartActive(hand.interaction);
    Grip(hand);
    StepFrame();  // some time since the level loaded
  }
  void TearDown() override {
    engine::DataFolders::Reset();
    PumpTest::TearDown();
  }
  void Stroke() {
    MoveTo(hand, 0.7f);
    StepFrame();
    MoveTo(hand, -0.1f);
    StepFrame();
  }
  // Frames until a running save has brought the normal loop back.
  void FinishSave() {
    // Gives up after 200 frames without failing, so a save that never ends shows in the checks
    // that follow.
    for (int i = 0; i < 200 && GameSave::service().performingSave; ++i) StepFrame();
  }
  bool SlotWritten() const { return engine::File::Exists(folder.File("NORMAL.sav")); }

  // A member, so the folder is still there while TearDown puts the data path back.
  engine::TempFolder folder{"aerie-pump"};
  Hand hand;
};

TEST_F(PumpSaveTest, ACompletedStrokeSavesTheGameToTheSlotFileAndSetsTheLinkedSpawnPoint) {
  auto* spawn = MakeComponent<PlayerSpawnPoint>("spawn");
  spawn->guid = UnityGuidWrapper(GuidText::FromText("4f1c2d3e-0a0b-4c5d-8e9f-0123456789ab"));
  pump->simpleLinkedSpawnPoint = spawn;
  auto* minigame = MakeComponent<MinigameBase>("minigame");
  minigame->running = true;
  // AutoSave looks the minigame up through this reference; the abort count below shows that it was
  // found.
  MinigameBase::runningMinigame = minigame;

  Stroke();
  EXPECT_TRUE(GameSave::service().performingSave) << "the save starts with the stroke";
  EXPECT_EQ(SpawnPointManager::instance()->savedGuid, spawn->guid.GUID());
  EXPECT_EQ(minigame->aborts, 1) << "a running minigame ends before the save";
  // An ASSERT, because the lines below index the first message and must not run on an empty list.
  ASSERT_EQ(hud.messages.size(), 1u);
  EXPECT_EQ(hud.messages[0].text, "SAVEMSG");
  EXPECT_FALSE(hud.messages[0].interruptible);
  EXPECT_TRUE(hud.messages[0].responses.empty());
  EXPECT_TRUE(hud.messages[0].noHandTrigger);
  FinishSave();
  EXPECT_TRUE(SlotWritten());
  EXPECT_GT(pump->lastSaveTime, 0.0f);
}

TEST_F(PumpSaveTest, AStrokeTooSoonAfterTheLastSaveFlowsWithoutSavingAndABlockedSaveSaysSoAndRetries) {
  pump->minSaveInterval = 5.0f;
  // No save has happened yet, so the 5 s count from the level load, and a stroke before that would
  // not save.
  StepSeconds(5.1f);
  Stroke();
  FinishSave();
  ASSERT_TRUE(SlotWritten());
  // With the first file gone, the slot check at the end can pass only through a new save.
  engine::File::Delete(folder.File("NORMAL.sav"));
  const float savedAt = pump->lastSaveTime;

  Stroke();  // within 5 s of the save: water and the event, no save, no message
  EXPECT_EQ(completions->count, 2);
  EXPECT_FALSE(GameSave::service().performingSave);
  EXPECT_EQ(hud.messages.size(), 1u);
  EXPECT_EQ(pump->lastSaveTime, savedAt);

  // The interval must be over, or the stroke would return before CanSave is asked and no failure
  // message would appear.
  StepSeconds(5.1f);
  int blocker = 0;
  // The variable's address only identifies the blocker, and the same address takes it away again
  // below.
  GameSave::AddBlocker(&blocker);
  Stroke();
  EXPECT_FALSE(GameSave::service().performingSave);
  ASSERT_EQ(hud.messages.size(), 2u);
  EXPECT_EQ(hud.messages[1].text, "SAVEFAILMSG");
  EXPECT_EQ(pump->lastSaveTime, savedAt) << "a failed save leaves the time, so the next stroke tries again";

  GameSave::RemoveBlocker(&blocker);
  // No waiting is needed here: the refused stroke left lastSaveTime at the first save, which is
  // already more than 5 s ago.
  Stroke();
  EXPECT_TRUE(GameSave::service().performingSave);
  FinishSave();
  EXPECT_TRUE(SlotWritten());
}

}  // namespace
}  // namespace game
