/*
 * Plays button and hand events against linkup triggers and counts what reaches the one
 * PlayerLinkup of the fixture. Hands come and go through OnStartActive and OnEndActive, and the
 * baton helpers step a frame because the trigger reads those buttons in its update callback. The
 * size of the updater's list and the swing preventers show whether a trigger has started and
 * stopped that callback. Tests with rows build a trigger per row and destroy it again, so that it
 * cannot act in the next row.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_linkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/scene_event.h"
#include "engine/object/game_object.h"
#include "game/core/updater/updater.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/player_state/player_linkup.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"

namespace game {
namespace {

using hand_trigger_test::ButtonHandler;
using hand_trigger_test::HandTriggerTest;
using Type = PlayerHandTriggerLinkup::LinkupTriggerType;
using Abort = PlayerHandTriggerLinkup::LinkupAbortType;

class BatonButtons : public ButtonHandler {
  AERIE_COMPONENT(BatonButtons, ButtonHandler)

 public:
  bool batonDown = false, baton = false, batonUp = false;
  bool UseBatonDown() const override { return batonDown; }
  bool UseBaton() const override { return baton; }
  bool UseBatonUp() const override { return batonUp; }
};

class LinkupTest : public HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    right = MakeHand<BatonButtons>(false);
    buttons = static_cast<BatonButtons*>(right.buttons);
    linkup = MakeComponent<PlayerLinkup>("wrist device");
    // HAMMER is left out, so a trigger that asks for MAP and HAMMER finds one of its two bits and
    // must still refuse.
    PlayerInventory::instance().playerUnlocks = PlayerInventory::BATON | PlayerInventory::MAP;
  }

  PlayerHandTriggerLinkup* MakeLinkupTrigger(Type type, Abort abort, int32_t required = PlayerInventory::BATON) {
    auto* trigger = MakeTrigger<PlayerHandTriggerLinkup>("terminal");
    trigger->linkupType = type;
    trigger->linkupAbortType = abort;
    trigger->linkup = linkup;
    trigger->requiredUnlocks = required;
    return trigger;
  }
  // One frame with the baton button going down (up).
  void BatonDown() {
    // The down flag is cleared after the frame while baton stays set until BatonUp, as with a
    // button kept held.
    buttons->batonDown = buttons->baton = true;
    StepFrame();
    buttons->batonDown = false;
  }
  void BatonUp() {
    buttons->baton = false;
    buttons->batonUp = true;
    StepFrame();
    buttons->batonUp = false;
  }
  // Other callbacks may be in the list, so tests compare with a count taken before the hand comes
  // in.
  size_t Callbacks() const { return Updater::instance()->UpdateList.size(); }

  Hand right;
  BatonButtons* buttons = nullptr;
  PlayerLinkup* linkup = nullptr;
};

// What starts and aborts the linkup, by type, abort type and the unlocks owned.
TEST_F(LinkupTest, EachTypeStartsTheLinkupItsOwnWay) {
  struct Row {
    const char* name;
    Type type;
    Abort abort;
    int32_t required;
    const char* steps;  // p press, r release, d baton down, u baton up, s scene wiring's DoLinkup
    int linkups;
    int aborts;
  };
  constexpr int32_t kMapAndHammer = PlayerInventory::MAP | PlayerInventory::HAMMER;
  // Extra steps show what a type ignores. In "pdr" the baton press starts no second linkup, as
  // INTERACT holds no callback, and the release aborts nothing, as the abort type is NONE. In
  // "pdrus" just the last step counts, giving 1 linkup and 0 aborts.
  const Row rows[] = {
      {"interact: the press starts it", Type::INTERACT, Abort::NONE, PlayerInventory::BATON, "pdr", 1, 0},
      {"interact: the release aborts it", Type::INTERACT, Abort::RELEASEBUTTON, PlayerInventory::BATON, "pr", 1, 1},
      {"interact without every unlock", Type::INTERACT, Abort::NONE, kMapAndHammer, "ps", 0, 0},
      {"baton: the baton button starts it", Type::BATON, Abort::NONE, PlayerInventory::BATON, "pdu", 1, 0},
      {"baton: its release aborts it", Type::BATON, Abort::RELEASEBUTTON, PlayerInventory::BATON, "du", 1, 1},
      {"baton without every unlock", Type::BATON, Abort::NONE, kMapAndHammer, "d", 0, 0},
      {"script: only scene wiring starts it", Type::SCRIPT, Abort::RELEASEBUTTON, PlayerInventory::BATON, "pdrus", 1,
       0},
      {"no unlocks asked for", Type::INTERACT, Abort::NONE, 0, "p", 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The sequence outlives the rows, so its counters and running flag are cleared before the next
    // trigger is made.
    linkup->linkups = linkup->aborts = 0;
    linkup->doingLinkup = false;
    auto* trigger = MakeLinkupTrigger(r.type, r.abort, r.required);
    trigger->OnStartActive(right.interaction);
    for (const char* s = r.steps; *s != '\0'; ++s) {
      switch (*s) {
        case 'p': trigger->OnHandPressed(right.interaction); break;
        case 'r': trigger->OnHandReleased(right.interaction); break;
        case 'd': BatonDown(); break;
        case 'u': BatonUp(); break;
        // Goes through the name registered in Describe, so the step fails if that name changes.
        case 's': EXPECT_TRUE(engine::InvokeByName(trigger, "DoLinkup")); break;
      }
    }
    EXPECT_EQ(linkup->linkups, r.linkups);
    EXPECT_EQ(linkup->aborts, r.aborts);
    EXPECT_EQ(trigger->IsValidInteraction(right.interaction), r.required != kMapAndHammer);
    trigger->OnEndActive(right.interaction);
    engine::Object::DestroyImmediate(trigger->gameObject());
  }
}

TEST_F(LinkupTest, TheBatonTypeHoldsOneCallbackAndSwingPreventerWhileAHandIsIn) {
  Hand left = MakeHand(true);
  auto* trigger = MakeLinkupTrigger(Type::BATON, Abort::NONE);
  const size_t before = Callbacks();
  trigger->OnStartActive(left.interaction);
  trigger->OnStartActive(right.interaction);
  // The second hand finds updating already set, so one callback and one preventer serve both
  // hands.
  EXPECT_EQ(Callbacks(), before + 1);
  EXPECT_EQ(PlayerToolMelee::swingPreventers.size(), 1u);
  trigger->OnEndActive(left.interaction);
  EXPECT_TRUE(PlayerToolMelee::SwingPrevented()) << "one hand is still in";
  trigger->OnEndActive(right.interaction);
  EXPECT_FALSE(PlayerToolMelee::SwingPrevented());
  // StopUpdating lifts the preventer at once; the list is counted after a frame, which gives the
  // updater time to drop the entry.
  StepFrame();
  EXPECT_EQ(Callbacks(), before);
  EXPECT_FALSE(trigger->updating);

  // An interact-type trigger never holds either.
  auto* interact = MakeLinkupTrigger(Type::INTERACT, Abort::RELEASEBUTTON);
  interact->OnStartActive(right.interaction);
  EXPECT_FALSE(PlayerToolMelee::SwingPrevented());
  EXPECT_EQ(Callbacks(), before);
}

// A linkup started with the baton button and aborted by its release keeps the callback after
// the hand has left, until the release; one that the release does not abort lets it go at once.
TEST_F(LinkupTest, AReleaseButtonLinkupIsAbortedByTheReleaseEvenAfterTheHandLeft) {
  struct Row {
    const char* name;
    Abort abort;
    bool heldAfterLeaving;
    int aborts;
  };
  const Row rows[] = {
      {"release aborts", Abort::RELEASEBUTTON, true, 1},
      {"release does not abort", Abort::NONE, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    linkup->linkups = linkup->aborts = 0;
    linkup->doingLinkup = false;
    auto* trigger = MakeLinkupTrigger(Type::BATON, r.abort);
    const size_t before = Callbacks();
    trigger->OnStartActive(right.interaction);
    BatonDown();
    ASSERT_TRUE(linkup->doingLinkup);
    // With RELEASEBUTTON the running linkup makes HandLeft return early; with NONE it stops the
    // callback here, and the later button release goes unread.
    trigger->OnEndActive(right.interaction);
    StepFrame();
    EXPECT_EQ(PlayerToolMelee::SwingPrevented(), r.heldAfterLeaving);
    EXPECT_EQ(Callbacks(), before + (r.heldAfterLeaving ? 1 : 0));
    BatonUp();
    EXPECT_EQ(linkup->aborts, r.aborts);
    StepFrame();
    EXPECT_FALSE(PlayerToolMelee::SwingPrevented());
    EXPECT_EQ(Callbacks(), before);
    // In the NONE row nothing has aborted the linkup, so it is ended by hand.
    linkup->FinishLinkup();
    engine::Object::DestroyImmediate(trigger->gameObject());
  }
}

TEST_F(LinkupTest, DestroyingTheTriggerLetsTheBatonSwingAgain) {
  auto* trigger = MakeLinkupTrigger(Type::BATON, Abort::RELEASEBUTTON);
  const size_t before = Callbacks();
  trigger->OnStartActive(right.interaction);
  BatonDown();
  trigger->OnEndActive(right.interaction);
  ASSERT_TRUE(PlayerToolMelee::SwingPrevented()) << "kept for the release";
  // The hand has already left, so no further HandLeft will come and OnDestroy has to release both
  // the callback and the preventer.
  engine::Object::Destroy(trigger->gameObject());
  StepFrame();
  EXPECT_FALSE(PlayerToolMelee::SwingPrevented());
  EXPECT_EQ(Callbacks(), before);
}

}  // namespace
}  // namespace game
