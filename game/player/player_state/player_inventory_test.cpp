/*
 * Runs the unlock mask of PlayerInventory through a table of lock and unlock cases, checking the
 * resulting bits and how often OnUnlockChange fires. All cases share the one process-wide
 * inventory, so each begins with a world reset.
 */
#include "game/player/player_state/player_inventory.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

class PlayerInventoryTest : public aerie::testing::WorldTest {};

// Unlock sets bits and Lock clears them; the change event comes only when the set changed.
TEST_F(PlayerInventoryTest, UnlockingAndLockingAnnounceOnlyRealChanges) {
  using U = PlayerInventory::PlayerUnlocks;
  struct Case {
    const char* name;
    int before;
    bool unlock;
    int mask;
    int after;
    int raised;
  };
  const Case cases[] = {
      {"unlock new bits", U::WHIP, true, U::WHISTLE | U::POINTERWHISTLE, U::WHIP | U::WHISTLE | U::POINTERWHISTLE, 1},
      {"unlock what is set", U::WHISTLE, true, U::WHISTLE, U::WHISTLE, 0},
      {"unlock partly set", U::WHISTLE, true, U::WHISTLE | U::POINTERWHISTLE, U::WHISTLE | U::POINTERWHISTLE, 1},
      {"lock set bits", U::WHISTLE | U::POINTERWHISTLE | U::MAP, false, U::WHISTLE | U::POINTERWHISTLE, U::MAP, 1},
      {"lock clear bits", U::MAP, false, U::WHISTLE, U::MAP, 0},
      {"empty mask", U::MAP, true, 0, U::MAP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset drops the listener added by the previous case, which holds a reference to that
    // case's own `raised`, a local that no longer exists.
    engine::World::Reset();
    PlayerInventory& inventory = PlayerInventory::instance();
    // Written straight to the field, because going through Unlock would raise the event during
    // setup.
    inventory.playerUnlocks = c.before;
    int raised = 0;
    inventory.OnUnlockChange.Add([&raised] { ++raised; });
    if (c.unlock) {
      inventory.Unlock(c.mask);
    } else {
      inventory.Lock(c.mask);
    }
    EXPECT_EQ(inventory.playerUnlocks, c.after);
    EXPECT_EQ(raised, c.raised);
  }
}

}  // namespace
}  // namespace game
