// The bird's locator glows: the voice flash, the state colours, the screen and headset
// layouts, the turn after a hidden spell, and the occluded glow's panel and unlock switches.
#include "game/presentation/bird_glows/bird_minder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/bird_glows/bird_occluded_glow.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector3;

class BirdGlowTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    BirdMinder::birdVoice = -1.0f;
    PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE;
    // The bird's brain is never woken: the glows read only its place and state.
    birdObject = MakeInactiveObject("bird");
    bird = birdObject->AddComponent<FlyingPetBrain>();
    FlyingPetBrain::pet = bird;
    health = birdObject->AddComponent<BirdDamageable>();
    bird->damageable = health;

    engine::GameObject* camObject = MakeInactiveObject("rig camera");
    cam = camObject->AddComponent<engine::Camera>();
    cam->SetAspect(1.0f);
    engine::GameObject* glowObject = MakeObject("edge glow", camObject);
    glowObject->transform()->SetLocalScale(Vector3(2, 2, 2));
    glow = glowObject->AddComponent<engine::SpriteRenderer>();
    minder = camObject->AddComponent<BirdMinder>();
    minder->glow = glow;
    camObject->SetActive(true);
    StepFrame();  // a real frame time for the passes below
  }
  void TearDown() override { BirdMinder::birdVoice = -1.0f; }

  Color Tint() const { return glow->propertyBlockValues().GetColor(BirdMinder::tintColorId()); }
  bool GlowShown() const { return glow->gameObject()->activeSelf(); }

  engine::GameObject* birdObject = nullptr;
  FlyingPetBrain* bird = nullptr;
  BirdDamageable* health = nullptr;
  engine::Camera* cam = nullptr;
  engine::SpriteRenderer* glow = nullptr;
  BirdMinder* minder = nullptr;
};

TEST_F(BirdGlowTest, TheFlashIgnoresTheLevelBeforeTheFirstCall) {
  struct Case {
    float voice, factor;
  };
  // Before the first call the level is -1; squared, it would be a full flash.
  const std::vector<Case> cases = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 1.0f + 0.15625f * 0.5f}, {1.0f, 1.5f}};
  for (const Case& c : cases) {
    BirdMinder::birdVoice = c.voice;
    EXPECT_NEAR(BirdMinder::FlashFactor(0.5f), c.factor, 1e-5f) << c.voice;
  }
}

TEST_F(BirdGlowTest, TheBaseColourFollowsTheBirdsState) {
  const Color plain{1, 1, 1, 0.5f}, carrying{0, 1, 0, 0.5f}, hurt{1, 0, 0, 1};
  EXPECT_EQ(BirdMinder::BaseColor(*bird, plain, carrying, hurt), plain);
  ASSERT_TRUE(bird->FinishPickup(MakeObject("acorn")->AddComponent<BirdPickupableObject>(), false));
  EXPECT_EQ(BirdMinder::BaseColor(*bird, plain, carrying, hurt), carrying);
  health->exhausted = true;  // exhaustion wins over carrying
  EXPECT_EQ(BirdMinder::BaseColor(*bird, plain, carrying, hurt), hurt);
}

TEST_F(BirdGlowTest, ScreenLayoutShowsTheGlowOnlyForABirdOffScreen) {
  struct Case {
    const char* name;
    Vector3 bird;
    bool landedOnHand;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"straight behind", {0, 0, -5}, false, true},
      {"behind, on the hand", {0, 0, -5}, true, false},
      {"off the right edge", {20, 0, 5}, false, true},
      {"in the middle of the screen", {0, 0, 5}, false, false},
  };
  for (const Case& c : cases) {
    minder->currentAlpha = 0.5f;
    minder->wasHidden = true;
    glow->gameObject()->SetActive(true);
    bird->transform()->SetPosition(c.bird);
    aerie::testing::SetOnHand(bird, c.landedOnHand);
    // Hiding fades out at 2 per second: a few passes bring 0.5 to nothing.
    for (int i = 0; i < 40; ++i) {
      StepFrame();
      minder->OnPreCull();
    }
    EXPECT_EQ(GlowShown(), c.shown) << c.name;
  }
}

TEST_F(BirdGlowTest, TheScreenGlowSitsBeyondTheEdgeOnTheBirdsSide) {
  minder->currentAlpha = 1.0f;
  minder->wasHidden = true;                           // straight to the bird, no smoothing
  bird->transform()->SetPosition(Vector3(20, 0, 5));  // to the right
  minder->OnPreCull();
  ASSERT_TRUE(GlowShown());
  const Vector3 vp = cam->WorldToViewportPoint(glow->transform()->position());
  // Right edge (x = 1) pushed out by the 0.3 half-screen inset: 1 + 0.15 in viewport units.
  EXPECT_NEAR(vp.x, 1.15f, 1e-3f);
  EXPECT_NEAR(vp.y, 0.5f, 1e-3f);
  EXPECT_NEAR(vp.z, 1.0f, 1e-3f);
  // At the default 60-degree view the glow keeps its own size.
  EXPECT_NEAR(glow->transform()->localScale().x, 2.0f, 1e-4f);
}

TEST_F(BirdGlowTest, VrLayoutFadesAsTheBirdEntersTheViewCone) {
  minder->VRMode = true;
  struct Case {
    float degreesOffAxis;
    bool shown;
  };
  const std::vector<Case> cases = {{90.0f, true}, {45.0f, true}, {20.0f, false}};
  for (const Case& c : cases) {
    minder->currentAlpha = 0.5f;
    minder->wasHidden = true;
    glow->gameObject()->SetActive(true);
    const float a = c.degreesOffAxis * engine::Mathf::Deg2Rad;
    bird->transform()->SetPosition(Vector3(std::sin(a), 0, std::cos(a)) * 5.0f);
    for (int i = 0; i < 40; ++i) {
      StepFrame();
      minder->OnPreCull();
    }
    EXPECT_EQ(GlowShown(), c.shown) << c.degreesOffAxis;
  }
  // Shown at 45 degrees: the glow sits on the cone of 45 degrees at 0.5, on the bird's side.
  bird->transform()->SetPosition(Vector3(5, 0, 0.01f));
  minder->OnPreCull();
  const Vector3 p = glow->transform()->localPosition();
  EXPECT_NEAR(p.x, std::sin(engine::Mathf::PI / 4) * 0.5f, 1e-3f);
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
  EXPECT_NEAR(p.z, std::cos(engine::Mathf::PI / 4) * 0.5f, 1e-3f);
}

TEST_F(BirdGlowTest, AfterAHiddenSpellTheGlowPointsAtTheBirdAtOnce) {
  minder->currentAlpha = 1.0f;
  minder->wasHidden = true;
  bird->transform()->SetPosition(Vector3(0, 20, 5));  // above: angle 0
  minder->OnPreCull();
  EXPECT_NEAR(minder->currentAngle, 0.0f, 1e-4f);
  // A turn to the right is smoothed while shown...
  bird->transform()->SetPosition(Vector3(20, 0, 5));
  minder->OnPreCull();
  EXPECT_LT(minder->currentAngle, engine::Mathf::PI / 2 - 0.1f);
  // ...but after the glow was fully hidden it jumps.
  minder->wasHidden = true;
  minder->OnPreCull();
  EXPECT_NEAR(minder->currentAngle, engine::Mathf::PI / 2, 1e-4f);
}

TEST_F(BirdGlowTest, NoBirdOrALockedWhistleHidesTheGlow) {
  minder->currentAlpha = 1.0f;
  bird->transform()->SetPosition(Vector3(0, 0, -5));
  minder->OnPreCull();
  ASSERT_TRUE(GlowShown());
  PlayerInventory::instance().playerUnlocks = 0;
  minder->OnPreCull();
  EXPECT_FALSE(GlowShown());
  PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE;
  FlyingPetBrain::pet = nullptr;
  glow->gameObject()->SetActive(true);
  minder->OnPreCull();
  EXPECT_FALSE(GlowShown());
}

TEST_F(BirdGlowTest, ACallBrightensByHalfAndDiesAwayInRealTime) {
  minder->currentAlpha = 1.0f;
  bird->transform()->SetPosition(Vector3(0, 0, -5));
  BirdMinder::birdVoice = 1.0f;
  minder->OnPreCull();
  EXPECT_NEAR(Tint().r, 1.5f, 1e-4f);
  EXPECT_NEAR(Tint().a, 0.75f, 1e-4f);
  engine::Time::SetTimeScale(0.0f);  // paused: the flash still dies away
  for (int i = 0; i < 120 && BirdMinder::birdVoice > 0.0f; ++i) {
    StepFrame();
    minder->OnPreCull();
  }
  engine::Time::SetTimeScale(1.0f);
  EXPECT_EQ(BirdMinder::birdVoice, 0.0f);
}

TEST_F(BirdGlowTest, TheOccludedGlowHasNoFlashBeforeTheFirstCall) {
  engine::GameObject* markerObject = MakeInactiveObject("bird marker");
  auto* marker = markerObject->AddComponent<engine::SpriteRenderer>();
  auto* occluded = markerObject->AddComponent<BirdOccludedGlow>();
  occluded->glow = marker;
  markerObject->SetActive(true);
  EXPECT_FALSE(marker->enabled());  // off until the panel or an unlock switches it on
  BirdMinder::birdVoice = -1.0f;    // no minder has run: the level is still the starting one
  occluded->UpdateTint();
  const Color tint = marker->propertyBlockValues().GetColor(BirdMinder::tintColorId());
  EXPECT_NEAR(tint.r, 1.0f, 1e-5f);
  EXPECT_NEAR(tint.a, 0.15f, 1e-5f);
}

TEST_F(BirdGlowTest, TheOccludedGlowFollowsThePanelAndTheWhistle) {
  engine::GameObject* markerObject = MakeInactiveObject("bird marker");
  auto* marker = markerObject->AddComponent<engine::SpriteRenderer>();
  auto* occluded = markerObject->AddComponent<BirdOccludedGlow>();
  occluded->glow = marker;
  markerObject->SetActive(true);
  StepFrames(2);  // waits: no panel yet
  EXPECT_FALSE(marker->enabled());

  auto* root = MakeComponent<PanelUIRoot>("panel root");
  engine::GameObject* uiObject = MakeInactiveObject("inventory panel");
  auto* ui = uiObject->AddComponent<PlayerInventoryUI>();
  ui->panelRoot = root;
  uiObject->SetActive(true);
  StepFrames(2);  // finds the panel and subscribes

  PlayerInventory::instance().OnUnlockChange.Invoke();
  EXPECT_TRUE(marker->enabled());
  root->OnRootOpened.Invoke();
  EXPECT_FALSE(marker->enabled());
  PlayerInventory::instance().playerUnlocks = 0;
  root->OnRootClosed.Invoke();
  EXPECT_FALSE(marker->enabled());
  PlayerInventory::instance().playerUnlocks = PlayerInventory::WHISTLE;
  root->OnRootClosed.Invoke();
  EXPECT_TRUE(marker->enabled());
}

}  // namespace
}  // namespace game
