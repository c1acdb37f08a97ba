/*
 * Drives a glove's HandAnimator with flags, pose names, stick and grip, then reads back which
 * triggers, bools and floats reached the engine's Animator. MakeGlove builds a hand, its scripted
 * handler and the glove, and leaves pointers to them in the fixture for the test bodies. Flag and
 * pose setters act at once, while the grip, the bird's stance and the stick's map movement need a
 * StepFrame. Fired empties the animator's write log as it reads it, so a bare call to it throws
 * away what came before the steps under test. The landing tests build on the same fixture with two
 * gloves.
 */
#include "game/vr_input/hands/hand_animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/ui/maps/megamap_camera_controller.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/landing_rumble.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A hand's own handler whose grip, stick, squeeze support and vibrations the test sets and reads.
class ScriptedHandHandler : public NoneHandHandler {
  AERIE_COMPONENT(ScriptedHandHandler, NoneHandHandler)

 public:
  // The glove's step passes this on unchanged as "fistblend".
  float GripValue() const override { return grip; }
  engine::Vector2 StrafeAxes() const override { return stick; }
  // Decides whether an override that asks to keep skeletal fingers really keeps them.
  bool SupportsSqueeze() const override { return squeeze; }
  // Keeps the pulses in call order, so a test can check both how many there were and how long each
  // was.
  void TriggerHapticPulse(uint16_t duration) override { pulses.push_back(duration); }

  float grip = 0.0f;
  engine::Vector2 stick;
  bool squeeze = false;
  std::vector<uint16_t> pulses;
};

// The three pointers at the end refer to the latest MakeGlove call. They belong to the world, so
// after World::Reset they must not be used until MakeGlove has run again.
class HandAnimatorTest : public aerie::testing::WorldTest {
 protected:
  // A woken glove whose animator is `glove`, on a hand that reads `handler`.
  HandAnimator* MakeGlove(bool left = true) {
    // The hand object stays inactive while its handler, side and glove are joined, so it first
    // becomes active with all of them in place.
    auto* handObject = MakeInactiveObject(left ? "left hand" : "right hand");
    handler = handObject->AddComponent<ScriptedHandHandler>();
    hand = handObject->AddComponent<PlayerToolHand>();
    hand->isLeftHand = left;
    auto* go = MakeObject("glove");
    glove = go->AddComponent<engine::Animator>();
    auto* animator = go->AddComponent<HandAnimator>();
    animator->anim = glove;
    animator->toolHand = hand;
    hand->handAnim = animator;
    handObject->SetActive(true);
    // The first frame makes `anim` the current animator. Without it, parameters set by the test
    // would have no glove to go to.
    StepFrame();
    return animator;
  }
  // A manager whose controller mode stays as the test sets it, in or out of VR.
  VRModeManager* MakeManager(bool vr) {
    // The headset's state is settled before the manager exists, so the manager starts with no user
    // present.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* manager = MakeObject("manager")->AddComponent<VRModeManager>();
    // The configuration also decides which close-up parameter the glove uses: "mapzoomVR" in VR
    // and "mapzoom" without it.
    manager->ActivateConfig(vr ? manager->oculusConfig : manager->noVRConfig);
    return manager;
  }
  // The active bird with its hand pose.
  FlyingPetBrain* MakeBird(const char* handTrigger, HandAnimator::BirdHandStance stance = HandAnimator::ADULT) {
    auto* bird = MakeObject("bird")->AddComponent<FlyingPetBrain>();
    // This static pointer is what makes a bird the active one. Rows that want no active bird rely
    // on World::Reset having dropped the one from the row before.
    FlyingPetBrain::pet = bird;
    bird->birdHandTrigger = handTrigger;
    bird->birdHandStance = stance;
    return bird;
  }
  // The pose triggers fired on the glove since the last call, in order.
  std::vector<std::string> Fired() {
    // Only trigger firings are kept; bool and float writes and trigger resets are skipped.
    std::vector<std::string> out;
    for (const engine::AnimatorWrite& w : glove->writes()) {
      if (w.kind == engine::AnimatorWrite::Kind::SetTrigger) out.push_back(w.name);
    }
    // Clears the log but not the parameter values, so GetBool and GetFloat still answer correctly
    // after a call to Fired.
    glove->ClearWrites();
    return out;
  }

  PlayerToolHand* hand = nullptr;
  ScriptedHandHandler* handler = nullptr;
  engine::Animator* glove = nullptr;
};

using Strings = std::vector<std::string>;

// Which pose wins when several flags are on: the first entry of the choice that applies.
TEST_F(HandAnimatorTest, ThePoseChoiceTakesTheFirstEntryThatApplies) {
  // Listed in the order of the pose choice, highest first. The two passing poses, meat just gone
  // and arm just lowered, are left to the next test because they depend on what happened before.
  enum Flag { Salve, OverHead, Override, Whistle, Bird, Baton, Meat, Stroking, Hover };
  struct Case {
    const char* name;
    std::vector<Flag> flags;
    // Separate from the Bird flag: the flag says that a bird sits on this hand, while the active
    // bird supplies the name of the pose. With {Meat, Baton, Bird} and no active bird there is no
    // name to use, so the choice moves on to "baton".
    bool birdActive;
    const char* pose;
  };
  const Case cases[] = {
      {"nothing", {}, true, "relaxed"},
      {"salve over everything",
       {Hover, Stroking, Meat, Baton, Bird, Whistle, Override, OverHead, Salve},
       true,
       "strokebird"},
      {"arm over the head over an override", {Hover, Whistle, Override, OverHead}, true, "rightarmup"},
      {"an override over whistling", {Bird, Whistle, Override}, true, "grabpose"},
      {"whistling over the bird", {Baton, Bird, Whistle}, true, "whistle"},
      {"the bird's hand pose over the baton", {Meat, Baton, Bird}, true, "birdpose"},
      {"no active bird: the bird's entry is skipped", {Meat, Baton, Bird}, false, "baton"},
      {"no active bird and nothing else", {Bird}, false, "relaxed"},
      {"the baton over meat", {Stroking, Meat, Baton}, true, "baton"},
      {"meat over stroking", {Hover, Stroking, Meat}, true, "pinch"},
      {"stroking over a hover pose", {Hover, Stroking}, true, "strokingpose"},
      {"a hover pose alone", {Hover}, true, "hoverpose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a glove without flags and no bird left over; either one from the row before
    // could decide the pose.
    engine::World::Reset();
    HandAnimator* animator = MakeGlove();
    if (c.birdActive) MakeBird("birdpose");
    for (Flag f : c.flags) {
      switch (f) {
        case Salve: animator->SetHealSalve(true); break;
        case OverHead: animator->SetHandOverHead(true); break;
        case Override: animator->SetHandTriggerOverride("grabpose", false); break;
        case Whistle: animator->SetWhistle(true); break;
        case Bird: animator->SetBird(true); break;
        case Baton: animator->SetBaton(true); break;
        case Meat: animator->SetMeat(true); break;
        case Stroking: animator->SetStroking(true); break;
        case Hover: animator->SetHandHoverTriggerOverride("hoverpose"); break;
      }
    }
    // Needed for the row without flags, where no setter has run and so nothing has been chosen
    // yet.
    animator->SetAnimation();
    EXPECT_EQ(animator->currentTrigger, c.pose);
    // `currentTrigger` alone would also match a pose that was only remembered; this shows that it
    // reached the animator.
    EXPECT_TRUE(glove->IsTriggerSet(c.pose));
  }
}

// Poses over time: the passing poses and what each change fires.
TEST_F(HandAnimatorTest, PosesFollowTheFlagsAndPassingPosesPlayOnce) {
  HandAnimator* animator = MakeGlove();
  MakeBird("birdpose");
  Fired();

  animator->SetBird(true);
  animator->SetWhistle(true);
  animator->SetWhistle(false);
  // The second "birdpose" fires because whistling had replaced it in the pose memory, although the
  // bird flag never changed.
  EXPECT_EQ(Fired(), (Strings{"birdpose", "whistle", "birdpose"}));
  EXPECT_TRUE(glove->GetBool("birdonhand"));
  animator->SetBird(false);
  EXPECT_FALSE(glove->GetBool("birdonhand"));
  // Drops the "relaxed" that followed the bird's leaving. It stays the remembered pose, so the
  // lists below start from it.
  Fired();

  // Meat leaves the hand: "unpinch" once, then the next choice falls through.
  animator->SetMeat(true);
  animator->SetMeat(false);
  // wasMeat is raised and used up within the one SetMeat(false) call, which is why "unpinch"
  // cannot play a second time.
  EXPECT_TRUE(animator->meat() == false && animator->wasMeat() == false);
  animator->SetAnimation();
  EXPECT_EQ(Fired(), (Strings{"pinch", "unpinch", "relaxed"}));

  // The arm comes down the same way.
  animator->SetHandOverHead(true);
  animator->SetHandOverHead(false);
  animator->SetAnimation();
  EXPECT_EQ(Fired(), (Strings{"rightarmup", "unpinch", "relaxed"}));

  // An override that waits behind a raised arm lowers it first.
  animator->SetHandOverHead(true);
  // The raised arm outranks the override, so the choice is still "rightarmup", which is already
  // remembered, and nothing fires here.
  animator->SetHandTriggerOverride("holdpose", false);
  animator->SetHandOverHead(false);
  // Lowering the arm fires two triggers in one call, and "rightarmdown" takes the place that
  // "unpinch" has when no override is waiting.
  EXPECT_EQ(Fired(), (Strings{"rightarmup", "rightarmdown", "holdpose"}));

  // The override ends with its finishing pose, which stays the remembered pose.
  animator->ClearHandTriggerOverride("letgo");
  EXPECT_EQ(Fired(), (Strings{"letgo"}));
  EXPECT_EQ(animator->currentTrigger, "letgo");
  EXPECT_TRUE(animator->handTriggerOverride.empty());
  // Without a finishing pose the choice falls to the flags.
  animator->SetHandTriggerOverride("holdpose", false);
  animator->ClearHandTriggerOverride("");
  EXPECT_EQ(Fired(), (Strings{"holdpose", "relaxed"}));

  animator->SetHandHoverTriggerOverride("hoverpose");
  animator->ClearHandHoverTriggerOverride("hoverend");
  // The hover pose ranks above only the lowered arm and "relaxed", so both names get through here
  // because no other flag is on.
  EXPECT_EQ(Fired(), (Strings{"hoverpose", "hoverend"}));
  EXPECT_TRUE(animator->handHoverTriggerOverride.empty());

  // Cancelling the raised arm chooses nothing, and the arm does not count as just lowered.
  animator->SetHandOverHead(true);
  animator->CancelOverhead();
  EXPECT_FALSE(animator->HandOverHead());
  animator->SetAnimation();
  EXPECT_EQ(Fired(), (Strings{"rightarmup", "relaxed"}));
}

// Shows that the stored stroke trigger is not itself the pose: stroking chooses "strokingpose"
// whatever name is stored.
TEST_F(HandAnimatorTest, StrokeTriggersAreStoredAndReChooseOnlyWhileStroking) {
  HandAnimator* animator = MakeGlove();
  animator->SetMeat(true);
  Fired();
  animator->SetStrokeTrigger("strokeA", true);  // not stroking: no choice
  EXPECT_EQ(animator->strokeTrigger(), "strokeA");
  animator->SetMeat(false);
  animator->SetStroking(true);
  Fired();
  // This round of meat leaves "unpinch" in the pose memory. If "strokingpose" were still
  // remembered, the new choice at the end would fire nothing and could not be told from no choice
  // at all.
  animator->SetMeat(true);
  animator->SetMeat(false);  // "unpinch" leaves wasMeat cleared; stroking is the next pose
  EXPECT_EQ(Fired(), (Strings{"pinch", "unpinch"}));
  animator->SetStrokeTrigger("strokeB", false);
  EXPECT_EQ(Fired(), Strings{});
  animator->SetStrokeTrigger("strokeC", true);
  EXPECT_EQ(Fired(), (Strings{"strokingpose"}));
  EXPECT_EQ(animator->strokeTrigger(), "strokeC");
}

// The pose memory fires a pose only when it changes, resetting the one before.
TEST_F(HandAnimatorTest, ThePoseMemoryFiresChangesOnlyAndResetsTheOldPose) {
  HandAnimator* animator = MakeGlove();
  // The pose memory starts empty, so even "relaxed" counts as a change the first time.
  animator->SetAnimation();
  EXPECT_EQ(Fired(), (Strings{"relaxed"}));
  animator->SetAnimation();
  EXPECT_EQ(Fired(), Strings{});
  animator->SetBaton(true);
  EXPECT_FALSE(glove->IsTriggerSet("relaxed"));
  EXPECT_TRUE(glove->IsTriggerSet("baton"));
  EXPECT_TRUE(glove->GetBool("batonequipped"));
}

// A pose chosen while the glove is switched off is remembered and fired after the next
// controller-mode change, together with the bird's stance.
TEST_F(HandAnimatorTest, APoseChosenWhileTheGloveIsOffPlaysAfterTheNextControllerModeChange) {
  // Made before the glove, so the manager is already there when the glove starts.
  VRModeManager* manager = MakeManager(true);
  HandAnimator* animator = MakeGlove();
  MakeBird("birdpose", HandAnimator::BABY);
  StepFrame();
  EXPECT_FLOAT_EQ(glove->GetFloat("birdhandstance"), 1.0f);
  Fired();

  // The animator shares this object, so it is inactive too; the setter still works, but its
  // trigger can only be remembered.
  glove->gameObject()->SetActive(false);
  animator->SetMeat(true);
  EXPECT_EQ(animator->currentTrigger, "pinch");
  glove->gameObject()->SetActive(true);
  StepFrame();
  EXPECT_EQ(Fired(), Strings{}) << "remembered, not fired";

  // A value that is no stance. The bird stays BABY, so only a deliberate resend can turn the 7
  // back into 1.
  glove->SetFloat("birdhandstance", 7.0f);
  manager->SetControllerMode(VRModeManager::GAMEPADVR);
  StepFrame();
  EXPECT_EQ(Fired(), (Strings{"pinch"}));
  EXPECT_FLOAT_EQ(glove->GetFloat("birdhandstance"), 1.0f) << "the stance is sent again";
  // The remembered pose is used up by the first step after the mode change.
  StepFrame();
  EXPECT_EQ(Fired(), Strings{});
}

// The grip is sent as it is read, while the stance is compared with the last one sent.
TEST_F(HandAnimatorTest, TheStepSendsTheGripAndTheBirdsStanceOnChange) {
  HandAnimator* animator = MakeGlove();
  handler->grip = 0.4f;
  StepFrame();
  EXPECT_FLOAT_EQ(glove->GetFloat("fistblend"), 0.4f);
  EXPECT_FALSE(glove->HasParameter("birdhandstance")) << "no bird, no stance";

  // The stored stance starts at -1, so ADULT, which is 0, still counts as a change and is sent.
  FlyingPetBrain* bird = MakeBird("birdpose", HandAnimator::ADULT);
  StepFrame();
  EXPECT_EQ(animator->birdHandStance(), HandAnimator::ADULT);
  // Overwrites the parameter behind the glove's back; a stance sent on every frame would put 0
  // back.
  glove->SetFloat("birdhandstance", 5.0f);
  StepFrame();
  EXPECT_FLOAT_EQ(glove->GetFloat("birdhandstance"), 5.0f) << "an unchanged stance is not sent";
  bird->birdHandStance = HandAnimator::BABY;
  StepFrame();
  EXPECT_FLOAT_EQ(glove->GetFloat("birdhandstance"), 1.0f);
}

// The "knuckles" switch between skeletal fingers and the fixed poses.
TEST_F(HandAnimatorTest, FixedPosesTakeTheFingersFromSkeletalTracking) {
  enum Pose { Whistle, Baton, BirdStill, BirdHopping, Override, KnuckleOverrideSqueeze, KnuckleOverrideNoSqueeze };
  struct Case {
    const char* name;
    Pose pose;
    bool overrides;
  };
  const Case cases[] = {
      {"whistling", Whistle, true},
      {"the baton", Baton, true},
      {"a bird sitting still", BirdStill, true},
      {"a knuckle-hopping bird", BirdHopping, false},
      {"an override", Override, true},
      {"a knuckle override on a squeezing handler", KnuckleOverrideSqueeze, false},
      {"a knuckle override without squeeze", KnuckleOverrideNoSqueeze, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    HandAnimator* animator = MakeGlove();
    MakeBird("birdpose");
    // Both knuckle override rows ask to keep the fingers, so the handler's squeeze support is the
    // only difference between them.
    handler->squeeze = c.pose == KnuckleOverrideSqueeze;
    // Skeletal input comes first, so "knuckles" is on and an overriding pose has something to
    // switch off. No frame may run between here and the checks, because the step clears the stored
    // flag.
    animator->SetKnuckles(true);
    ASSERT_TRUE(glove->GetBool("knuckles"));
    switch (c.pose) {
      case Whistle: animator->SetWhistle(true); break;
      case Baton: animator->SetBaton(true); break;
      case BirdStill: animator->SetBird(true); break;
      case BirdHopping:
        // Has to come before SetBird: it is only stored, and counts when SetBird updates the pose
        // override.
        animator->SetBirdKnuckles(true);
        animator->SetBird(true);
        break;
      case Override:
      case KnuckleOverrideSqueeze:
      case KnuckleOverrideNoSqueeze: animator->SetHandTriggerOverride("holdpose", c.pose != Override); break;
    }
    EXPECT_EQ(animator->poseOverride(), c.overrides);
    EXPECT_EQ(glove->GetBool("knuckles"), !c.overrides);
    // New skeletal input leaves "knuckles" alone while a pose holds the fingers, and sets it
    // otherwise.
    animator->SetKnuckles(false);
    // Sets the parameter so that the wrong behaviour would show. With a fixed pose it is on and
    // must be left on; without one it is off and SetKnuckles must switch it on. Both kinds of row
    // therefore end with true.
    glove->SetBool("knuckles", c.overrides);
    animator->SetKnuckles(true);
    EXPECT_TRUE(glove->GetBool("knuckles"));
  }
}

// What a fixed pose gives back depends on the stored flag at the moment it ends, not on the
// parameter's value before it began.
TEST_F(HandAnimatorTest, EndingAFixedPoseGivesTheFingersBackOnlyToSkeletalInput) {
  HandAnimator* animator = MakeGlove();
  animator->SetWhistle(true);
  animator->SetWhistle(false);
  EXPECT_FALSE(glove->GetBool("knuckles")) << "no skeletal input: not switched on";

  animator->SetKnuckles(true);
  animator->SetWhistle(true);
  EXPECT_FALSE(glove->GetBool("knuckles"));
  animator->SetWhistle(false);
  EXPECT_TRUE(glove->GetBool("knuckles"));

  // The step clears the stored flag but not the parameter, so clearing the flag after
  // skeletal input stopped finds it already off and leaves the parameter.
  StepFrame();
  EXPECT_FALSE(animator->Knuckles());
  animator->SetKnuckles(false);
  EXPECT_TRUE(glove->GetBool("knuckles"));
  // A fixed pose ending after that leaves it too.
  animator->SetBaton(true);
  EXPECT_FALSE(glove->GetBool("knuckles"));
  animator->SetBaton(false);
  // After whistling the parameter came back because the flag was still set; here the step has
  // cleared it, so nothing switches the fingers on again.
  EXPECT_FALSE(glove->GetBool("knuckles"));
}

// What each one-shot setter does to its trigger.
TEST_F(HandAnimatorTest, OneShotSettersFireOrResetTheirTriggers) {
  using Setter = void (HandAnimator::*)(bool);
  struct Case {
    const char* name;
    Setter setter;
    const char* trigger;
    // It is also the expected result turned round: after false, "preland" must be off, while
    // "mapequip" must still be on.
    bool falseResets;  // false resets the trigger; otherwise any value fires it
  };
  const Case cases[] = {
      {"Preland", &HandAnimator::SetPreland, "preland", true},
      {"PreTakeoff", &HandAnimator::SetPreTakeoff, "pretakeoff", true},
      {"LandEnd", &HandAnimator::SetLandEnd, "landend_hand", true},
      {"MapUnequip", &HandAnimator::SetMapUnequip, "mapunequip", true},
      {"MapEquip", &HandAnimator::SetMapEquip, "mapequip", false},
      {"MapChange", &HandAnimator::SetMapChange, "mapflip", false},
  };
  HandAnimator* animator = MakeGlove();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (animator->*c.setter)(true);
    EXPECT_TRUE(glove->IsTriggerSet(c.trigger));
    // A repeated value still acts.
    glove->ResetTrigger(c.trigger);
    (animator->*c.setter)(true);
    EXPECT_TRUE(glove->IsTriggerSet(c.trigger));
    (animator->*c.setter)(false);
    EXPECT_EQ(glove->IsTriggerSet(c.trigger), !c.falseResets);
  }
  // These getters answer false even right after their setters were called with true, so callers
  // cannot use them to learn the map's state.
  EXPECT_FALSE(animator->MapEquip() || animator->MapChange() || animator->MapUnequip());

  animator->Eat();
  EXPECT_TRUE(glove->IsTriggerSet("eat"));
  animator->SwipeGrab(0.7f);
  EXPECT_TRUE(glove->IsTriggerSet("swipegrab"));
  EXPECT_FLOAT_EQ(glove->GetFloat("swipedistance"), 0.7f);
  // No setter used so far in this test chooses a pose, so the memory still has its empty starting
  // value.
  EXPECT_EQ(animator->currentTrigger, "") << "a swipe does not pass the pose memory";

  Fired();
  animator->SetMotionHandshake(true);
  EXPECT_TRUE(glove->GetBool("readyforhandshake"));
  EXPECT_EQ(Fired(), Strings{}) << "the handshake chooses no pose";
}

TEST_F(HandAnimatorTest, TheMapCloseUpStartsCentredInVRAndFollowsTheStick) {
  MakeManager(true);
  HandAnimator* animator = MakeGlove();
  // A leftover position, so that starting at the centre shows as a change.
  animator->mapCloseupPosX = 0.8f;
  animator->SetMapCloseup(true);
  EXPECT_TRUE(glove->GetBool("mapzoomVR"));
  EXPECT_FALSE(glove->GetBool("mapzoom"));
  EXPECT_FLOAT_EQ(animator->mapCloseupPosX, 0.0f);

  // The target is the reversed stick, (-0.5, 1). From the centre, x goes to -0.05 and then to
  // -0.095, and y to 0.1 and then to 0.19.
  handler->stick = engine::Vector2(0.5f, -1.0f);
  StepFrame();
  // A tenth of the way to the reversed stick each frame.
  EXPECT_FLOAT_EQ(animator->mapCloseupPosX, -0.05f);
  EXPECT_FLOAT_EQ(animator->mapCloseupPosY, 0.1f);
  StepFrame();
  EXPECT_FLOAT_EQ(animator->mapCloseupPosX, -0.05f + (-0.5f + 0.05f) * 0.1f);
  // Despite their names, these parameters carry the smoothed close-up position and not the raw
  // stick.
  EXPECT_FLOAT_EQ(glove->GetFloat("leftstickleftright"), animator->mapCloseupPosX);
  EXPECT_FLOAT_EQ(glove->GetFloat("leftstickfrontback"), animator->mapCloseupPosY);

  // Putting the map away ends the close-up, and the stick no longer moves it.
  animator->SetMapUnequip(true);
  EXPECT_FALSE(animator->MapCloseup());
  EXPECT_FALSE(glove->GetBool("mapzoomVR"));
  // The stick is still pushed, so x would move on in the next frame if the close-up were still
  // running.
  const float x = animator->mapCloseupPosX;
  StepFrame();
  EXPECT_FLOAT_EQ(animator->mapCloseupPosX, x);
}

// Without VR the close-up starts at the player's point on the map, within the limits.
TEST_F(HandAnimatorTest, WithoutVRTheMapCloseUpStartsAtThePlayersPoint) {
  struct Case {
    engine::Vector2 point;
    float x;
    float y;
  };
  // The map's 0 to 1 is laid over the range 1.5 to -1.5, reversed, and then clamped to 1 either
  // way. For the point (0.6, 0.3), x is 1.5 - 0.6 * 3 = -0.3 and y is 1.5 - 0.3 * 3 = 0.6.
  const Case cases[] = {
      {{0.0f, 0.0f}, 1.0f, 1.0f},    // 1.5 either way, clamped
      {{1.0f, 1.0f}, -1.0f, -1.0f},  // -1.5, clamped
      {{0.5f, 0.5f}, 0.0f, 0.0f},    // the middle
      {{0.6f, 0.3f}, -0.3f, 0.6f},   // within the limits
      {{-2.0f, 3.0f}, 1.0f, -1.0f},  // outside the map: the lerp holds to its ends
  };
  MakeManager(false);
  auto* map = MakeObject("map camera")->AddComponent<MegamapCameraController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
    // Each row gets a new glove but shares the manager and the map camera, so the world is not
    // reset here.
    HandAnimator* animator = MakeGlove();
    map->playerPoint = c.point;
    animator->SetMapCloseup(true);
    EXPECT_TRUE(glove->GetBool("mapzoom"));
    EXPECT_FALSE(glove->GetBool("mapzoomVR"));
    EXPECT_NEAR(animator->mapCloseupPosX, c.x, 1e-5f);
    EXPECT_NEAR(animator->mapCloseupPosY, c.y, 1e-5f);
    animator->SetMapCloseup(false);
    EXPECT_FALSE(glove->GetBool("mapzoom"));
  }
}

// Without VR the reversed stick is a speed, one unit a second at full tilt, where in VR it is a
// position to approach.
TEST_F(HandAnimatorTest, WithoutVRTheStickMovesTheCloseUpByFrameTimeWithinTheLimits) {
  MakeManager(false);
  HandAnimator* animator = MakeGlove();
  // No map camera: the player's point is the middle of the map.
  animator->SetMapCloseup(true);
  handler->stick = engine::Vector2(-1.0f, 0.5f);
  StepFrame();
  // Read after the step, so it is the length of the frame that moved the close-up.
  const float dt = engine::Time::deltaTime();
  EXPECT_FLOAT_EQ(animator->mapCloseupPosX, dt);
  EXPECT_FLOAT_EQ(animator->mapCloseupPosY, -0.5f * dt);
  // Three seconds would carry x to about 3 and y to about -1.5, both past the limits, so each must
  // stop at its own end.
  StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(animator->mapCloseupPosX, 1.0f);
  EXPECT_FLOAT_EQ(animator->mapCloseupPosY, -1.0f);
}

TEST_F(HandAnimatorTest, KnucklesSwitchesTheGlovesSkeletalFingersOnChangeOnly) {
  // This local hides the fixture's `hand`, which is the PlayerToolHand.
  HandAnimator* hand = MakeGlove();
  EXPECT_FALSE(hand->Knuckles());
  hand->SetKnuckles(true);
  EXPECT_TRUE(hand->Knuckles());
  EXPECT_TRUE(glove->GetBool("knuckles"));

  // Something else clears the parameter; setting the same value again writes nothing.
  glove->SetBool("knuckles", false);
  hand->SetKnuckles(true);
  EXPECT_FALSE(glove->GetBool("knuckles"));

  glove->SetBool("knuckles", true);
  hand->SetKnuckles(false);
  EXPECT_FALSE(hand->Knuckles());
  EXPECT_FALSE(glove->GetBool("knuckles"));
}

// One held animator stays, one is destroyed while still listed and one is taken out properly; only
// the first may receive curls.
TEST_F(HandAnimatorTest, FingerCurlsReachTheGloveAndEveryLiveHeldAnimator) {
  HandAnimator* hand = MakeGlove();
  auto* kept = MakeObject("held A")->AddComponent<engine::Animator>();
  auto* gone = MakeObject("held B")->AddComponent<engine::Animator>();
  auto* removed = MakeObject("held C")->AddComponent<engine::Animator>();
  hand->AddFingerCurlAnimator(kept);
  hand->AddFingerCurlAnimator(gone);
  hand->AddFingerCurlAnimator(removed);
  hand->RemoveFingerCurlAnimator(removed);
  // Destroyed at once and not at the end of the frame, so the entry is already dead when the curls
  // are sent.
  engine::Object::DestroyImmediate(gone->gameObject());

  // Six different values, so two parameters swapped by mistake would show.
  hand->UpdateFingerCurls(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
  for (engine::Animator* a : {glove, kept}) {
    EXPECT_FLOAT_EQ(a->GetFloat("thumbcurlblend"), 0.1f);
    EXPECT_FLOAT_EQ(a->GetFloat("pointerfingercurlblend"), 0.2f);
    EXPECT_FLOAT_EQ(a->GetFloat("middlefingercurlblend"), 0.3f);
    EXPECT_FLOAT_EQ(a->GetFloat("ringfingercurlblend"), 0.4f);
    EXPECT_FLOAT_EQ(a->GetFloat("pinkycurlblend"), 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("gripstrength"), 0.6f);
  }
  EXPECT_FALSE(removed->HasParameter("gripstrength"));
  // The destroyed animator's entry is gone; the live one stays.
  ASSERT_EQ(hand->fingerCurlAnimators.size(), 1u);
  EXPECT_EQ(hand->fingerCurlAnimators[0].Get(), kept);
}

// The glove is built inactive so that both animators can be set before its first frame, which
// would otherwise make `anim` the current one.
TEST_F(HandAnimatorTest, AnAnimatorSetBeforeTheFirstFrameKeepsItsPlaceUntilTheModeChanges) {
  VRModeManager* manager = MakeManager(true);
  auto* go = MakeInactiveObject("glove");
  auto* own = go->AddComponent<engine::Animator>();
  auto* other = MakeObject("other")->AddComponent<engine::Animator>();
  auto* hand = go->AddComponent<HandAnimator>();
  hand->anim = own;
  hand->currentAnim = other;
  go->SetActive(true);
  StepFrame();
  hand->UpdateFingerCurls(1, 1, 1, 1, 1, 0.5f);
  EXPECT_FLOAT_EQ(other->GetFloat("gripstrength"), 0.5f);
  EXPECT_FALSE(own->HasParameter("gripstrength"));

  // The switch to `anim` happens inside this call, with no frame in between; a remembered pose, by
  // contrast, waits for the next step.
  manager->SetControllerMode(VRModeManager::GAMEPADFPS);
  hand->UpdateFingerCurls(1, 1, 1, 1, 1, 0.25f);
  EXPECT_FLOAT_EQ(own->GetFloat("gripstrength"), 0.25f);
}

TEST_F(HandAnimatorTest, PointBlockersAreOneListWithoutDuplicates) {
  // Only the addresses matter: owners are compared by pointer and are never read.
  int a = 0;
  int b = 0;
  HandAnimator::DisablePoint(&a);
  HandAnimator::DisablePoint(&a);
  HandAnimator::DisablePoint(&b);
  EXPECT_EQ(HandAnimator::pointBlockers.size(), 2u);
  HandAnimator::EnablePoint(&a);
  EXPECT_EQ(HandAnimator::pointBlockers, (std::vector<const void*>{&b}));
  // The list is static and would otherwise carry the addresses of these locals into later tests.
  engine::World::Reset();
  EXPECT_TRUE(HandAnimator::pointBlockers.empty());
}

class LandingRumbleTest : public HandAnimatorTest {
 protected:
  // A landing target on the right hand with its glove; the left hand has a glove of its own.
  LandingRumble* MakeTarget(uint32_t strength) {
    leftGlove = MakeGlove(true);
    // Taken before the second MakeGlove call, which points `glove`, `hand` and `handler` at the
    // right hand.
    leftAnimator = glove;
    rightGlove = MakeGlove(false);
    // Inactive until its hand, glove and strength are set, because the strength is already checked
    // when the target wakes.
    auto* target = MakeInactiveObject("landing target");
    auto* rumble = target->AddComponent<LandingRumble>();
    rumble->playerHand = hand;
    rumble->handAnim = rightGlove;
    rumble->strength = strength;
    target->SetActive(true);
    return rumble;
  }
  HandAnimator* leftGlove = nullptr;
  HandAnimator* rightGlove = nullptr;
  engine::Animator* leftAnimator = nullptr;
};

TEST_F(LandingRumbleTest, LandingAndTakeOffVibrateTheHandAndSwitchTheGlove) {
  struct Case {
    const char* name;
    uint32_t strength;
    bool bird;       // a bird is active
    float hopSpeed;  // its knuckle-hop speed
    // One pulse for landing and one for take-off, so a strength of 900 gives two entries and a
    // strength of 0 gives none.
    std::vector<uint16_t> pulses;
    bool birdKnuckles;
  };
  const Case cases[] = {
      {"a still bird", 900, true, 0.0f, {900, 900}, false},
      {"a knuckle-hopping bird", 900, true, 2.0f, {900, 900}, true},
      {"no vibration", 0, true, 2.0f, {}, true},
      {"no active bird", 900, false, 0.0f, {900, 900}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    LandingRumble* rumble = MakeTarget(c.strength);
    if (c.bird) {
      FlyingPetBrain* bird = MakeBird("birdpose");
      // Set before the landing message, since the landing passes it on: a speed of 2 sets the
      // glove's birdKnuckles and a speed of 0 does not.
      aerie::testing::PerchingOf(bird).knuckleHopSpeed = c.hopSpeed;
    }
    rumble->gameObject()->SendMessage("OnPetLandedMessage");
    // Holds in the row without an active bird as well: the message alone marks the hand as
    // occupied.
    EXPECT_TRUE(rightGlove->bird());
    EXPECT_EQ(rightGlove->birdKnuckles(), c.birdKnuckles);
    // The landing pose plays on the other hand's glove, not on the one the bird landed on.
    EXPECT_TRUE(leftAnimator->IsTriggerSet("landend_hand"));
    rumble->gameObject()->SendMessage("OnPetTakeoffMessage");
    EXPECT_FALSE(rightGlove->bird());
    EXPECT_FALSE(leftAnimator->IsTriggerSet("landend_hand"));
    EXPECT_EQ(handler->pulses, c.pulses);
  }
}

TEST_F(LandingRumbleTest, AVibrationLongerThanAControllerTakesIsLoggedAndShortened) {
  LandingRumble* rumble = MakeTarget(70000);
  // Logged while the target is being set up, before any landing.
  EXPECT_TRUE(LoggedError("strength 70000 on 'landing target'"));
  rumble->OnPetLandedMessage();
  // 70000 does not fit the 16-bit duration. It is held at the largest value, 65535; a plain
  // conversion would wrap round to 4464, a much shorter pulse.
  EXPECT_EQ(handler->pulses, (std::vector<uint16_t>{65535}));
}

}  // namespace
}  // namespace game
