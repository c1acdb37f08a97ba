// Steady frames of the damage model allocate nothing: hits that flash the highlight and update
// the renderers, stuns that start, move and end, and immobilisers coming and going.

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/player/damage/damageable.h"
#include "game/presentation/effects/damageable_renderer.h"
#include "game/vr_input/hints/highlight_base.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Keeps the last value it was given, so the test can read after the run whether the flash was
// switched off again.
class FlagHighlight : public HighlightBase {
  AERIE_COMPONENT(FlagHighlight, HighlightBase)

 public:
  void SetHighlight(bool highlight) override { on = highlight; }
  bool on = false;
};

class DamageableAllocationTest : public aerie::testing::WorldTest {};

TEST_F(DamageableAllocationTest, HitsAndStunsAllocateNothingFrameToFrame) {
  auto* damageable = MakeComponent<Damageable>("turret");
  // The renderer gets its rend while the object is still inactive, so activation finds it already
  // set.
  engine::GameObject* go = MakeInactiveObject("turret body");
  auto* body = go->AddComponent<engine::SpriteRenderer>();
  body->SetSharedMaterials({engine::Ref<engine::Material>(new engine::Material())});
  auto* renderer = go->AddComponent<DamageableRenderer>();
  renderer->rend = body;
  go->SetActive(true);
  auto* highlight = MakeComponent<FlagHighlight>("flash");
  damageable->damageableRenderers = {renderer};
  damageable->damageHighlight = highlight;
  // Small enough that the run never defeats: 350 baton hits and 210 bird hits add 0.35 + 0.105 =
  // 0.455 before rescaling. After a defeat the hits and stuns would do nothing and the count would
  // prove little.
  damageable->damagePercentPerBatonHit = 0.001f;
  damageable->damagePercentPerBirdHit = 0.0005f;
  engine::Object* web = MakeObject("web");
  int stunEnds = 0;
  damageable->OnEndStunned.Add([&stunEnds](Damageable*) { ++stunEnds; });

  auto frame = [&](int i) {
    if (i % 3 == 0) damageable->OnBatonHit();
    if (i % 5 == 0) damageable->OnBirdHit();
    if (i % 40 == 0) damageable->Stun(0.2f);
    if (i % 40 == 10) damageable->Stun(0.1f);
    if (i % 7 == 0) damageable->Immobilize(web);
    if (i % 7 == 3) damageable->ReleaseImmobilization(web);
    StepFrame();
  };
  for (int i = 0; i < 50; ++i) frame(i);  // the timer and callback lists reach their size
  // Counting continues at 50 instead of restarting, so the hit, stun and immobiliser rhythms run
  // on unbroken.
  EXPECT_EQ(aerie::testing::AllocationsDuring([&] {
              for (int i = 50; i < 1050; ++i) frame(i);
            }),
            0);
  EXPECT_FALSE(damageable->defeated());
  // The counter also saw the warm-up, but only three stun calls fall there (frames 0, 10 and 40),
  // so more than ten ends must include measured ones.
  EXPECT_GT(stunEnds, 10) << "the stuns ended inside the measured frames";
  StepSeconds(0.2f);
  EXPECT_FALSE(highlight->on) << "the flash was cleared by its timer";
}

}  // namespace
}  // namespace game
