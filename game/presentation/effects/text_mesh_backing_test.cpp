// The backing of a text: its size and place from the text's bounds, its alpha from the text's,
// hiding at once for an empty text and easing from the earlier size when text returns.
#include "game/presentation/effects/text_mesh_backing.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/presentation/effects/scene_helpers.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Builds a sign with a text and a child quad as its backing. The last two tests use only the world
// fixture, for the cloth and portal helpers.
class TextMeshBackingTest : public aerie::testing::WorldTest {
 protected:
  // A text "abcd" (2 × 1 with the default font) and its backing, whose local z is 0.3.
  TextMeshBacking* Make(bool smooth, bool flip = false) {
    // The sign stays inactive until the backing is assigned, because Awake disables a component
    // that has none.
    engine::GameObject* go = MakeInactiveObject("sign");
    text_ = go->AddComponent<engine::TextMesh>();
    text_->SetText("abcd");
    engine::GameObject* quad = MakeObject("backing", go);
    quad->transform()->SetLocalPosition({0, 0, 0.3f});
    renderer_ = quad->AddComponent<engine::SpriteRenderer>();
    auto* backing = go->AddComponent<TextMeshBacking>();
    backing->_backing = quad->transform();
    backing->_offset = {0.5f, -0.25f};
    backing->_smoothRescale = smooth;
    backing->_flip = flip;
    go->SetActive(true);
    return backing;
  }
  engine::Transform* quad(TextMeshBacking* b) const { return b->_backing.Get(); }

  // These point at the objects of the latest Make call, so a test that calls it twice works with
  // the second sign from then on.
  engine::TextMesh* text_ = nullptr;
  engine::SpriteRenderer* renderer_ = nullptr;
};

TEST_F(TextMeshBackingTest, BackingFitsTheTextPlusTheMarginAndKeepsItsDepth) {
  for (bool flip : {false, true}) {
    TextMeshBacking* backing = Make(false, flip);
    StepFrame();
    // The text's 2 × 1 plus the default margin of 0.2 gives 2.2 × 1.2. The text has no depth, so z
    // is the margin alone. Flipping negates only the width.
    EXPECT_EQ(quad(backing)->localScale(), engine::Vector3(flip ? -2.2f : 2.2f, 1.2f, 0.2f)) << flip;
    EXPECT_EQ(quad(backing)->localPosition(), engine::Vector3(0.5f, -0.25f, 0.3f));
    text_->SetText("abcdefgh");
    StepFrame();
    EXPECT_EQ(quad(backing)->localScale().y, 1.2f);
    // Eight characters are 4 wide, plus 0.2. The absolute value lets one check serve both flip
    // states.
    EXPECT_NEAR(std::fabs(quad(backing)->localScale().x), 4.2f, 1e-5f) << "no smoothing: at once";
  }
}

TEST_F(TextMeshBackingTest, AlphaIsTheMaterialsTimesTheTexts) {
  TextMeshBacking* backing = Make(false);
  auto* material = new engine::Material();
  material->SetColor("_Color", engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
  renderer_->SetSharedMaterial(material);
  text_->SetAlpha(0.5f);
  StepFrame();
  engine::MaterialPropertyBlock block;
  renderer_->GetPropertyBlock(block);
  // 0.5 from the material times 0.5 from the text gives 0.25, while red, green and blue pass
  // through unchanged.
  EXPECT_EQ(block.GetColor("_Color"), engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
  (void)backing;
}

TEST_F(TextMeshBackingTest, AnEmptyTextHidesAtOnceAndReturningTextEasesFromTheEarlierSize) {
  TextMeshBacking* backing = Make(true);
  StepFrame();  // the first frame after enabling takes the size at once
  EXPECT_EQ(quad(backing)->localScale(), engine::Vector3(2.2f, 1.2f, 0.2f));
  StepSeconds(0.1f);
  text_->SetText("");
  StepFrame();
  // Smoothing is on here, yet a single frame is enough to hide the backing.
  EXPECT_EQ(quad(backing)->localScale(), engine::Vector3()) << "hidden at once";

  text_->SetText("abcdefgh");
  // This frame only starts the ease, from the saved 2.2 towards 4.2. After 0.1 s of the 0.25 s the
  // smooth step is at about 0.35, so the width is near 2.9, between the two bounds checked below.
  StepFrame();
  StepSeconds(0.1f);
  const float mid = quad(backing)->localScale().x;
  EXPECT_GT(mid, 2.2f) << "eases from the size before the text was emptied";
  EXPECT_LT(mid, 4.2f);
  // Now about 0.4 s in, past the 0.25 s rescale time, so the ease has landed on its target.
  StepSeconds(0.3f);
  EXPECT_NEAR(quad(backing)->localScale().x, 4.2f, 1e-5f);
  EXPECT_NEAR(quad(backing)->localPosition().x, 0.5f, 1e-5f);
}

TEST_F(TextMeshBackingTest, WithoutATextOrABackingItDisablesItself) {
  auto* lone = MakeComponent<TextMeshBacking>("no text");
  EXPECT_FALSE(lone->enabled());
  engine::GameObject* go = MakeInactiveObject("text only");
  go->AddComponent<engine::TextMesh>();
  // The text is present this time, so the missing backing alone must disable the component.
  auto* noBacking = go->AddComponent<TextMeshBacking>();
  go->SetActive(true);
  EXPECT_FALSE(noBacking->enabled());
}

TEST_F(TextMeshBackingTest, ClothRestartsOnlyWhenItsObjectReturns) {
  engine::GameObject* go = MakeInactiveObject("flag");
  auto* cloth = go->AddComponent<engine::Cloth>();
  auto* workaround = go->AddComponent<ClothActivateWorkaround>();
  workaround->cloth = cloth;
  go->SetActive(true);
  // The first activation is not a return, so it leaves the flag down. Deactivating raises it, and
  // the next activation uses it up.
  EXPECT_FALSE(workaround->wasDisabled);
  go->SetActive(false);
  EXPECT_TRUE(workaround->wasDisabled);
  // Switched off by hand so that the final check can tell a real restart from a cloth that was
  // simply left on.
  cloth->SetEnabled(false);  // the restart switches it off and on: it ends on
  go->SetActive(true);
  EXPECT_FALSE(workaround->wasDisabled);
  EXPECT_TRUE(cloth->enabled());
}

TEST_F(TextMeshBackingTest, PortalTriggersSetTheirPortalOnEnterOrExitOnly) {
  auto* portal = MakeComponent<engine::OcclusionPortal>("door");
  auto* other = MakeComponent<engine::BoxCollider>("player");
  auto* enter = MakeComponent<EnterPortalTrigger>("enter");
  enter->portal = portal;
  // The two triggers want opposite states, so the portal shows which one acted last.
  enter->setOpen = false;
  auto* exit = MakeComponent<ExitPortalTrigger>("exit");
  exit->portal = portal;
  exit->setOpen = true;
  // Events are dispatched straight to the components, so no physics step or overlapping colliders
  // are needed.
  exit->DispatchTrigger(engine::TriggerEvent::Enter, other);
  enter->DispatchTrigger(engine::TriggerEvent::Exit, other);
  EXPECT_TRUE(portal->open()) << "the wrong events change nothing";
  enter->DispatchTrigger(engine::TriggerEvent::Enter, other);
  EXPECT_FALSE(portal->open());
  exit->DispatchTrigger(engine::TriggerEvent::Exit, other);
  EXPECT_TRUE(portal->open());
}

}  // namespace
}  // namespace game
