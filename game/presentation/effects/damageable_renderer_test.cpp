// The damage tint: every material slot gets the clamped damage once per change and the buff
// colour on every call; the bird's breathe-fire particles play for 2 s.
#include "game/presentation/effects/damageable_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "game/presentation/effects/trigger_bird_fire_effect.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Two material slots let the tests tell a write to every slot from a write to the first alone. The
// object stays inactive until the materials and `rend` are set, so it never goes active half
// wired.
class DamageableRendererTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::GameObject* go = MakeInactiveObject("spider");
    body = go->AddComponent<engine::SpriteRenderer>();
    body->SetSharedMaterials(
        {engine::Ref<engine::Material>(new engine::Material()), engine::Ref<engine::Material>(new engine::Material())});
    damage = go->AddComponent<DamageableRenderer>();
    damage->rend = body;
    go->SetActive(true);
  }
  float Damaged(int slot) const { return body->propertyBlockValues(slot).GetFloat(DamageableRenderer::damagedId()); }
  engine::SpriteRenderer* body = nullptr;
  DamageableRenderer* damage = nullptr;
};

TEST_F(DamageableRendererTest, DamageIsClampedAndWrittenOncePerChange) {
  struct Case {
    float value, written;
  };
  // Each value differs from the one before it, so no call is skipped as a repeat: 0.25 passes
  // through, 2 is cut to 1 and -1 is raised to 0. The last value, -1, is also the one repeated
  // below.
  for (const Case& c : {Case{0.25f, 0.25f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
    damage->SetPercent(c.value);
    EXPECT_FLOAT_EQ(Damaged(0), c.written) << c.value;
    EXPECT_FLOAT_EQ(Damaged(1), c.written) << c.value;
  }
  // The same value again does not write: a value put there since is left alone.
  engine::MaterialPropertyBlock other;
  // 0.9 is a marker that no SetPercent call here would write. It survives the repeated -1 and
  // gives way to 0.5, which is a new value.
  other.SetFloat(DamageableRenderer::damagedId(), 0.9f);
  body->SetPropertyBlock(other, 0);
  damage->SetPercent(-1.0f);
  EXPECT_FLOAT_EQ(Damaged(0), 0.9f);
  damage->SetPercent(0.5f);
  EXPECT_FLOAT_EQ(Damaged(0), 0.5f);
}

TEST_F(DamageableRendererTest, TheBuffColourGoesToEverySlotAndKeepsTheDamage) {
  // The damage goes in before the colour, so the loop can show that writing one property does not
  // drop the other from a slot.
  damage->SetPercent(0.5f);
  const engine::Color gold{1, 0.8f, 0, 1};
  damage->SetBuffColor(gold);
  for (int slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(body->propertyBlockValues(slot).GetColor(DamageableRenderer::buffColorId()), gold);
    EXPECT_FLOAT_EQ(Damaged(slot), 0.5f);
  }
}

TEST_F(DamageableRendererTest, TheFireEffectPlaysItsActiveParticlesForTwoSeconds) {
  auto* effect = MakeComponent<TriggerBirdFireEffect>("head equipment");
  auto* flame = MakeComponent<engine::ParticleSystem>("flame");
  engine::GameObject* hidden = MakeObject("spare flame");
  auto* spare = hidden->AddComponent<engine::ParticleSystem>();
  spare->Stop();
  hidden->SetActive(false);
  effect->particles = {flame, spare};
  // Switched off first, so that enabled() afterwards can only come from TriggerNow.
  effect->SetEnabled(false);
  effect->TriggerNow();
  EXPECT_TRUE(effect->enabled());
  EXPECT_TRUE(flame->isPlaying());
  EXPECT_FALSE(spare->isPlaying());
  // 1.9 s stops just short of the 2 s, and the further 0.2 s goes just past them.
  StepSeconds(1.9f);
  EXPECT_TRUE(flame->isPlaying());
  StepSeconds(0.2f);
  EXPECT_FALSE(effect->enabled());
  EXPECT_FALSE(flame->isPlaying());
}

}  // namespace
}  // namespace game
