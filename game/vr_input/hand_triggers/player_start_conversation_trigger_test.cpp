/*
 * Tests how presses, the two timers and the conversation camera decide when a conversation starts
 * and when the bird lands. The fixture links one conversation, its starter and a trigger; the
 * tests press the trigger directly, then step frames or seconds so that queued calls run and
 * timers expire. Results are read mostly from counters on the starter and the landing target. The
 * restart timer is shared by the conversation triggers, so tests set or clear it through the
 * class.
 */
#include "game/vr_input/hand_triggers/player_start_conversation_trigger.h"

#include <gtest/gtest.h>

#include "game/bird/flight/brain/fly_to_target.h"
#include "game/story/conversation/conversation_camera.h"
#include "game/story/conversation/ink_conversation.h"
#include "game/story/conversation/ink_conversation_starter.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"

namespace game {
namespace {

using hand_trigger_test::HandTriggerTest;

class ConversationTriggerTest : public HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    hand = MakeHand(false);
    auto* go = MakeObject("villager");
    conversation = go->AddComponent<InkConversation>();
    starter = go->AddComponent<InkConversationStarter>();
    // The trigger reaches the conversation only through the starter's ink, so IsValidInteraction
    // reads the running flag set on this object.
    starter->ink = conversation;
    trigger = MakeTrigger<PlayerStartConversationTrigger>("talk");
    trigger->conversationStarter = starter;
  }
  // The conversation ends as the conversation system ends one.
  void EndConversation() {
    conversation->running = false;
    PlayerStartConversationTrigger::globalConversationRestartTimer.Set(2.0f);
  }

  Hand hand;
  InkConversation* conversation = nullptr;
  InkConversationStarter* starter = nullptr;
  PlayerStartConversationTrigger* trigger = nullptr;
};

TEST_F(ConversationTriggerTest, APressStartsTheConversationAtTheNextPassWithoutCountingAsAPress) {
  int pressEvents = 0;
  PlayerHandTrigger::OnHandPressedEvent.Add(engine::CallbackList<>::Callback([&pressEvents] { ++pressEvents; }));
  EXPECT_EQ(trigger->ControlHintVerb(), PlayerHandTrigger::ControlHintVerbs::TALK);
  trigger->OnStartActive(hand.interaction);
  trigger->OnHandPressed(hand.interaction);
  EXPECT_EQ(starter->starts, 0) << "queued, not started at once";
  StepFrame();
  EXPECT_EQ(starter->starts, 1);
  EXPECT_EQ(pressEvents, 0);
  EXPECT_FALSE(trigger->IsPressedBy(hand.tool));
}

// The trigger's own timer runs 2 s from the first press. The press at about 1.5 s is refused and
// does not lengthen the wait, since OnHandPressed returns before it sets the timer; at about 2.1 s
// the next one is taken.
TEST_F(ConversationTriggerTest, TwoPressesWithinTwoSecondsStartOneConversation) {
  trigger->OnHandPressed(hand.interaction);
  trigger->OnHandPressed(hand.interaction);
  StepFrame();
  conversation->running = false;  // ended at once, without the restart timer
  StepSeconds(1.5f);
  trigger->OnHandPressed(hand.interaction);
  StepFrame();
  EXPECT_EQ(starter->starts, 1);
  StepSeconds(0.6f);
  trigger->OnHandPressed(hand.interaction);
  StepFrame();
  EXPECT_EQ(starter->starts, 2);
}

TEST_F(ConversationTriggerTest, APressSoonAfterAnyConversationEndedDoesNothing) {
  trigger->OnHandPressed(hand.interaction);
  StepFrame();
  // Past the trigger's own 2 s, so only the shared timer can refuse the next press.
  StepSeconds(2.1f);
  EndConversation();
  StepSeconds(1.0f);
  trigger->OnHandPressed(hand.interaction);
  StepFrame();
  EXPECT_EQ(starter->starts, 1);

  // A conversation that ends between the press and the queued start stops the start too.
  StepSeconds(2.1f);
  trigger->OnHandPressed(hand.interaction);
  // The press was accepted and queued, but StartConversation reads the shared timer again and
  // returns.
  EndConversation();
  StepFrame();
  EXPECT_EQ(starter->starts, 1);
}

TEST_F(ConversationTriggerTest, TheTriggerIsForHandsOnlyWhileNoTimerRunsAndTheConversationIsNotOn) {
  struct Row {
    const char* name;
    bool restartRunning, validRunning, storyRunning, noStarter;
    bool valid;
  };
  const Row rows[] = {
      {"idle", false, false, false, false, true},           {"restart timer runs", true, false, false, false, false},
      {"own timer runs", false, true, false, false, false}, {"conversation on", false, false, true, false, false},
      {"no starter", false, false, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Rows share one trigger, so both timers are cleared before a row sets its own.
    PlayerStartConversationTrigger::globalConversationRestartTimer.Clear();
    trigger->validTimer.Clear();
    if (r.restartRunning) PlayerStartConversationTrigger::globalConversationRestartTimer.Set(2.0f);
    if (r.validRunning) trigger->validTimer.Set(2.0f);
    conversation->running = r.storyRunning;
    trigger->conversationStarter = r.noStarter ? nullptr : starter;
    EXPECT_EQ(trigger->IsValidInteraction(hand.interaction), r.valid);
  }
  // Finished timers no longer count.
  PlayerStartConversationTrigger::globalConversationRestartTimer.Set(0.5f);
  trigger->validTimer.Set(0.5f);
  conversation->running = false;
  trigger->conversationStarter = starter;
  // Both timers were set to 0.5 s, so 0.6 s finishes them without clearing them.
  StepSeconds(0.6f);
  EXPECT_TRUE(trigger->IsValidInteraction(hand.interaction));
}

// With a landing target the bird is set down once the camera has moved the rig: at the next
// pass when it already has, after the fade to black when it has not, at once when there is no
// conversation camera to wait for.
TEST_F(ConversationTriggerTest, TheBirdLandsOnceTheConversationCameraHasMovedTheRig) {
  struct Row {
    const char* name;
    bool camera;
    bool switchComplete;
    int landingsBeforeFade;
  };
  const Row rows[] = {
      {"rig already moved", true, true, 1},
      {"rig moves after the fade", true, false, 0},
      {"no conversation camera", false, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ConversationCamera* camera = nullptr;
    if (r.camera) {
      camera = MakeComponent<ConversationCamera>("conversation camera");
      camera->switchComplete = r.switchComplete;
    }
    auto* perch = MakeComponent<FlyToTarget>("perch");
    trigger->landTarget = perch;
    trigger->landTrigger = "landtalk";
    // The press of the row before left this timer running, and it would turn this press away.
    trigger->validTimer.Clear();
    conversation->running = false;
    trigger->OnHandPressed(hand.interaction);
    // The press needs one pass to start the conversation and another to land the bird; the third
    // shows that nothing lands twice.
    StepFrames(3);
    EXPECT_EQ(perch->forcedLandings, r.landingsBeforeFade);
    if (camera != nullptr) {
      // In the row that waits, this queues the landing and the next frame runs it; where the rig
      // had already moved no handler is on the list, so the count stays 1.
      camera->OnFadeComplete.Invoke();
      StepFrame();
      camera->OnFadeComplete.Invoke();  // the handler removed itself
      StepFrame();
      EXPECT_EQ(perch->forcedLandings, 1);
      EXPECT_TRUE(camera->OnFadeComplete.Empty());
      // The last row needs a world without a conversation camera, so each row removes its own.
      engine::Object::DestroyImmediate(camera->gameObject());
    }
    EXPECT_EQ(perch->lastForcedLandTrigger, "landtalk");
  }
}

}  // namespace
}  // namespace game
