/*
 * Runs a recording highlight and a bare interactive hint in a test world and checks what they
 * remember. The recorder logs every switch, so the order and number of calls to SetHighlight can
 * be compared exactly. The clear callback is checked for identity, for its effect and for noticing
 * that its owner is gone; the hint is checked for keeping its flag while its object is switched
 * off and on.
 */
#include "game/vr_input/hints/highlight_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/vr_input/hints/interactive_hint.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A highlight that writes down every switch it receives.
class RecordingHighlight : public HighlightBase {
  AERIE_COMPONENT(RecordingHighlight, HighlightBase)

 public:
  void SetHighlight(bool highlight) override { switches.push_back(highlight); }
  std::vector<bool> switches;
};

using HighlightBaseTest = aerie::testing::WorldTest;

TEST_F(HighlightBaseTest, TheClearActionIsOneCallbackThatSwitchesOff) {
  auto* a = MakeComponent<RecordingHighlight>("a");
  auto* b = MakeComponent<RecordingHighlight>("b");
  a->SetHighlight(true);

  // Copied by value, so the comparisons below test equality between separate delegate objects and
  // not the address of one.
  const engine::Delegate<void()> first = a->ClearHighlightAction();
  // Handed out again, it is the same callback (a timer given it can be withdrawn with it),
  // and it is not another highlight's.
  EXPECT_TRUE(first == a->ClearHighlightAction());
  EXPECT_FALSE(first == b->ClearHighlightAction());

  // The callback and the direct call each record a false, even though the second finds the
  // highlight already off.
  first();
  a->ClearHighlight();
  EXPECT_EQ(a->switches, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(b->switches.empty());
}

TEST_F(HighlightBaseTest, TheClearActionOfADestroyedHighlightIsSkippedByItsOwner) {
  auto* a = MakeComponent<RecordingHighlight>();
  const engine::Delegate<void()> action = a->ClearHighlightAction();
  EXPECT_FALSE(action.IsOwnerGone());
  engine::Object::Destroy(a);
  StepFrame();
  EXPECT_TRUE(action.IsOwnerGone());
}

using InteractiveHintTest = aerie::testing::WorldTest;

TEST_F(InteractiveHintTest, AHintActivatesItsObjectAndKeepsItsInteractiveFlag) {
  // No icon is assigned, so the hint disables itself in Awake; the flag and the object's active
  // state must work regardless.
  auto* hint = MakeComponent<InteractiveHint>("hint");
  EXPECT_FALSE(hint->interactive());
  hint->SetInteractive(true);
  hint->Deactivate();
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  EXPECT_TRUE(hint->interactive());
  hint->Activate();
  EXPECT_TRUE(hint->gameObject()->activeSelf());
  hint->SetInteractive(false);
  EXPECT_FALSE(hint->interactive());
}

}  // namespace
}  // namespace game
