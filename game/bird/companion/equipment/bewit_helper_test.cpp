/*
 * Fires the teleport and panel events by hand and watches the cloth's scales and its count of
 * motion clears. The fixture hangs a strap with cloth and helper under a bird whose perch can be
 * switched on or off the hand. Stepped time then shows when the scales return.
 */
#include "game/bird/companion/equipment/bewit_helper.h"

#include <gtest/gtest.h>

#include "engine/render/cloth.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/teleport/player_teleport.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class BewitHelperTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    auto* birdObject = MakeObject("bird");
    perch = birdObject->AddComponent<aerie::testing::TestPerch>();
    auto* brain = birdObject->AddComponent<FlyingPetBrain>();
    brain->landedBehaviour = perch;
    FlyingPetBrain::pet = brain;
    // Kept inactive until the cloth is assigned, because the helper reads the cloth's scales in
    // Awake.
    auto* strap = MakeInactiveObject("strap");
    strap->transform()->SetParent(birdObject->transform(), false);
    cloth = strap->AddComponent<engine::Cloth>();
    // 0.8 and 0.4 differ from the helper's defaults of 1.0 and 0.5, so Restored passes only if the
    // values came from the cloth.
    cloth->SetWorldAccelerationScale(0.8f);
    cloth->SetWorldVelocityScale(0.4f);
    helper = strap->AddComponent<BewitHelper>();
    helper->cloth = cloth;
    strap->SetActive(true);
  }
  void OnHand(bool on) {
    perch->onHand = on;
    perch->SetEnabled(on);
  }
  bool Calm() const { return cloth->worldAccelerationScale() == 0.0f && cloth->worldVelocityScale() == 0.0f; }
  bool Restored() const { return cloth->worldAccelerationScale() == 0.8f && cloth->worldVelocityScale() == 0.4f; }

  aerie::testing::TestPerch* perch = nullptr;
  engine::Cloth* cloth = nullptr;
  BewitHelper* helper = nullptr;
};

TEST_F(BewitHelperTest, ATeleportWithTheBirdOnTheHandCalmsTheStrapUntilATenthOfASecondAfterItEnds) {
  OnHand(true);
  PlayerTeleport::OnTeleport.Invoke();
  EXPECT_TRUE(Calm());
  EXPECT_TRUE(helper->teleporting);
  EXPECT_EQ(cloth->transformMotionClears(), 1);
  PlayerTeleport::OnTeleportEnd.Invoke();
  EXPECT_EQ(cloth->transformMotionClears(), 2);
  StepSeconds(0.05f);
  EXPECT_TRUE(Calm()) << "still settling";
  // Now 0.15 s past the end, beyond the 0.1 s settle time.
  StepSeconds(0.1f);
  EXPECT_TRUE(Restored());
  // One clear each from the start, the end and Finish.
  EXPECT_EQ(cloth->transformMotionClears(), 3);
}

TEST_F(BewitHelperTest, ANewTeleportBeforeTheStrapSettlesKeepsItCalmAndOneOffTheHandLeavesItAlone) {
  OnHand(true);
  PlayerTeleport::OnTeleport.Invoke();
  PlayerTeleport::OnTeleportEnd.Invoke();
  StepSeconds(0.05f);
  PlayerTeleport::OnTeleport.Invoke();
  // The first end's timer was due at 0.1 s and the clock now stands at 0.15 s, so it has fired
  // while teleporting was set again.
  StepSeconds(0.1f);
  EXPECT_TRUE(Calm()) << "the first end's timer finds a new move under way";
  PlayerTeleport::OnTeleportEnd.Invoke();
  StepSeconds(0.15f);
  EXPECT_TRUE(Restored());

  // Off the hand the start returns before raising the flag, so the end returns too and the clear
  // count must not move.
  OnHand(false);
  const int clears = cloth->transformMotionClears();
  PlayerTeleport::OnTeleport.Invoke();
  PlayerTeleport::OnTeleportEnd.Invoke();
  EXPECT_TRUE(Restored());
  EXPECT_EQ(cloth->transformMotionClears(), clears);
}

TEST_F(BewitHelperTest, TheInventoryPanelFoundLaterCalmsItTooAndADestroyedHelperHearsNothing) {
  StepFrames(2);  // no panel yet: the helper asks again each pass
  auto* root = MakeComponent<PanelUIRoot>("panel root");
  engine::GameObject* uiObject = MakeInactiveObject("inventory panel");
  auto* ui = uiObject->AddComponent<PlayerInventoryUI>();
  // Set while the object is inactive, so the panel already has its root when it comes alive and
  // the helper's next query can find it.
  ui->panelRoot = root;
  uiObject->SetActive(true);
  StepFrames(2);
  OnHand(true);
  root->OnRootOpened.Invoke();
  EXPECT_TRUE(Calm());
  root->OnRootClosed.Invoke();
  StepSeconds(0.15f);
  EXPECT_TRUE(Restored());

  // Only the helper goes; the cloth stays and the bird is still on the hand, so a handler left
  // registered would calm the strap and fail the last check.
  engine::Object::DestroyImmediate(helper);
  PlayerTeleport::OnTeleport.Invoke();
  root->OnRootOpened.Invoke();
  EXPECT_TRUE(Restored());
}

}  // namespace
}  // namespace game
