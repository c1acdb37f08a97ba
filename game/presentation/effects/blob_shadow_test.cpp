// The blob shadow: its alpha with height over flat ground, hiding far away or with no ground,
// the plain horizontal follow without blocking layers, and doing nothing without its parts.
#include "game/presentation/effects/blob_shadow.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

class BlobShadowTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    // Flat ground, its top at y = 0, on layer 8.
    engine::GameObject* ground = MakeObject("ground");
    ground->SetLayer(8);
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize(Vector3(100, 1, 100));
    stone = MakeObject("stone");
    sprite = MakeObject("shadow")->AddComponent<engine::SpriteRenderer>();
    shadow = MakeComponent<BlobShadow>("shadow caster");
    shadow->spriteRendererComponent = sprite;
    shadow->trackedTransform = stone->transform();
    shadow->blockingLayers = 1 << 8;
    shadow->baseAlpha = 0.4f;
  }
  engine::GameObject* stone = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  BlobShadow* shadow = nullptr;
};

TEST_F(BlobShadowTest, AlphaFollowsTheHeightAboveTheGround) {
  struct Case {
    float height;
    bool shown;
    float alpha;  // baseAlpha 0.4
  };
  // inverse-lerp(10, 5, h) x (clamp01(h / 0.1) + 1): half strength on the ground, doubling by
  // 0.1 up, fading between 5 and 10, and nothing found beyond 10.
  const std::vector<Case> cases = {
      {0.0f, true, 0.4f}, {0.05f, true, 0.6f},  {0.5f, true, 0.8f},
      {7.5f, true, 0.4f}, {9.9f, true, 0.016f}, {10.5f, false, 0.0f},
  };
  for (const Case& c : cases) {
    stone->transform()->SetPosition(Vector3(1, c.height, 2));
    StepFrame();
    EXPECT_EQ(sprite->enabled(), c.shown) << c.height;
    if (!c.shown) continue;
    EXPECT_NEAR(sprite->color().a, c.alpha, 1e-3f) << c.height;
    const Vector3 p = sprite->transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.01f, 1e-4f);  // raised by the ground offset
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
  }
}

TEST_F(BlobShadowTest, FarFromTheMainCameraItIsHidden) {
  engine::GameObject* camObject = MakeObject("camera");
  camObject->AddComponent<engine::Camera>();
  camObject->SetTag(engine::Camera::kMainCameraTag);
  camObject->transform()->SetPosition(Vector3(0, 50, 0));  // height does not count
  stone->transform()->SetPosition(Vector3(19, 1, 0));
  StepFrame();
  EXPECT_TRUE(sprite->enabled());
  stone->transform()->SetPosition(Vector3(20, 1, 0));
  StepFrame();
  EXPECT_FALSE(sprite->enabled());
}

TEST_F(BlobShadowTest, WithoutBlockingLayersItOnlyFollowsAcross) {
  shadow->blockingLayers = 0;
  sprite->transform()->SetPosition(Vector3(0, 3, 0));
  stone->transform()->SetPosition(Vector3(4, 20, 5));
  StepFrame();
  EXPECT_TRUE(sprite->enabled());
  const Vector3 p = sprite->transform()->position();
  EXPECT_EQ(p, Vector3(4, 3, 5));
}

TEST_F(BlobShadowTest, WithoutASpriteOrATrackedObjectItDoesNothing) {
  sprite->SetEnabled(false);
  stone->transform()->SetPosition(Vector3(0, 1, 0));
  shadow->trackedTransform = nullptr;
  StepFrame();
  EXPECT_FALSE(sprite->enabled());
  shadow->trackedTransform = stone->transform();
  shadow->spriteRendererComponent = nullptr;
  StepFrame();
  EXPECT_FALSE(sprite->enabled());
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace game
