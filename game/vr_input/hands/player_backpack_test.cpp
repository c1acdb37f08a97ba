/*
 * Checks that waking a backpack fills the shared statics, that a world reset clears them, and that
 * a missing collider is reported. The backpack is built inactive so its target is set before Awake
 * copies it.
 */
#include "game/vr_input/hands/player_backpack.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class PlayerBackpackTest : public aerie::testing::WorldTest {};

TEST_F(PlayerBackpackTest, TheBackpackPublishesItsColliderAndTargetUntilTheWorldResets) {
  auto* target = MakeObject("target");
  auto* go = MakeInactiveObject("backpack");
  auto* collider = go->AddComponent<engine::BoxCollider>();
  auto* backpack = go->AddComponent<PlayerBackpack>();
  backpack->magnetizeTarget = target->transform();
  // Adding the component to an inactive object publishes nothing yet; activation does.
  EXPECT_FALSE(PlayerBackpack::BackpackCollider);
  go->SetActive(true);
  EXPECT_EQ(PlayerBackpack::BackpackCollider.Get(), collider);
  EXPECT_EQ(PlayerBackpack::MagnetizeTarget.Get(), target->transform());
  EXPECT_EQ(PlayerBackpack::ItemCount, 0);

  // Set to a nonzero value first, so the 0 after the reset proves that the hook cleared it.
  PlayerBackpack::ItemCount = 3;
  engine::World::Reset();
  EXPECT_FALSE(PlayerBackpack::BackpackCollider);
  EXPECT_FALSE(PlayerBackpack::MagnetizeTarget);
  EXPECT_EQ(PlayerBackpack::ItemCount, 0);
}

TEST_F(PlayerBackpackTest, ABackpackWithoutAColliderIsLogged) {
  auto* go = MakeInactiveObject("backpack");
  go->AddComponent<PlayerBackpack>();
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("'backpack' has no collider"));
  EXPECT_FALSE(PlayerBackpack::BackpackCollider);
}

}  // namespace
}  // namespace game
