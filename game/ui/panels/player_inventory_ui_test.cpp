/*
 * Checks two rules of the inventory panel through its static queries: the drop highlight is held
 * per source, and toggling is refused while the root is moving.
 */
#include "game/ui/panels/player_inventory_ui.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using PlayerInventoryUITest = aerie::testing::WorldTest;

TEST_F(PlayerInventoryUITest, TheDropHighlightStaysOnWhileAnySourceAsks) {
  // Only the addresses matter: sources are compared by pointer, so the equal values do not make
  // them one source.
  const int left = 0, right = 0;
  struct Step {
    bool highlight;
    const void* source;
    bool on;
  };
  // The rows share one source list and build on each other, so their order matters.
  const Step steps[] = {
      {false, &left, false},                                                // withdrawing without having asked
      {true, &left, true},    {true, &left, true},  {false, &left, false},  // asking twice counted once
      {true, &left, true},    {true, &right, true}, {false, &left, true},   // the right one still asks
      {false, &right, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    PlayerInventoryUI::SetDropHighlight(s.highlight, s.source);
    EXPECT_EQ(PlayerInventoryUI::DropHighlighted(), s.on);
  }
}

TEST_F(PlayerInventoryUITest, ThePanelTogglesExceptWhileItsRootOpensOrCloses) {
  auto* ui = MakeComponent<PlayerInventoryUI>("inventory");
  ui->Toggle();
  EXPECT_TRUE(PlayerInventoryUI::IsOpen());
  // The flag is static and shared by all panels, so it is set here without any root object.
  PanelUIRoot::openingOrClosing = true;
  ui->Toggle();
  EXPECT_TRUE(PlayerInventoryUI::IsOpen());
  PanelUIRoot::openingOrClosing = false;
  ui->Toggle();
  EXPECT_FALSE(PlayerInventoryUI::IsOpen());
}

}  // namespace
}  // namespace game
