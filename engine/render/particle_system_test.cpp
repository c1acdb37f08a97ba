#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public aerie::testing::WorldTest {
 protected:
  // An inactive object whose system is configured before it wakes.
  ParticleSystem* Make(std::string_view name, bool playOnAwake, GameObject* parent = nullptr) {
    auto* go = MakeInactiveObject(name);
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->rateOverTime = 10.0f;
    ps->startLifetime = 1.0f;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, PlayOnAwakeEmitsAtItsRate) {
  ParticleSystem* ps = Make("smoke", true);
  EXPECT_TRUE(ps->isPlaying());
  ps->Simulate(0.55f);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Simulate(0.05f);
  EXPECT_EQ(ps->particleCount(), 6) << "fractions of a particle carry over";

  ParticleSystem* idle = Make("idle", false);
  idle->Simulate(1.0f);
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_EQ(idle->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopEmittingLetsLiveParticlesFinish) {
  ParticleSystem* ps = Make("sparks", true);
  ps->Simulate(0.5f);
  ASSERT_EQ(ps->particleCount(), 5);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // Born at 0.1 s steps, each lives one second: the first die before the last.
  ps->Simulate(0.65f);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->IsAlive());
  ps->Simulate(0.4f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopAndClearRemovesParticles) {
  ParticleSystem* ps = Make("sparks", true);
  ps->Simulate(0.5f);
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, WithChildrenReachesTheHierarchyWithoutItOnlyTheSystem) {
  ParticleSystem* root = Make("fire", false);
  ParticleSystem* child = Make("embers", false, root->gameObject());
  ParticleSystem* grandchild = Make("glow", false, child->gameObject());

  root->Play(false);
  EXPECT_TRUE(root->isPlaying());
  EXPECT_FALSE(child->isPlaying());

  root->Play(true);
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());

  child->Stop(false);
  EXPECT_TRUE(root->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());

  root->Stop(true);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_FALSE(grandchild->isPlaying());

  grandchild->Emit(3);
  EXPECT_TRUE(root->IsAlive(true)) << "a child's live particles keep the effect alive";
  EXPECT_FALSE(root->IsAlive(false));
}

TEST_F(ParticleSystemTest, OneShotEndsAfterItsDurationAndLastParticle) {
  ParticleSystem* ps = Make("burst", false);
  ps->looping = false;
  ps->duration = 0.3f;
  ps->Play();
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 3) << "emission stops at the end of the duration";
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while its particles live";
  ps->Simulate(1.0f);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, FramesAgeParticlesOnGameTimeAndMaxParticlesCaps) {
  ParticleSystem* ps = Make("rain", true);
  ps->maxParticles = 4;
  ps->startLifetime = 100.0f;
  StepSeconds(1.0f);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 4);

  ps->Pause();
  ps->Clear();
  StepSeconds(0.5f);
  EXPECT_EQ(ps->particleCount(), 0) << "a paused system emits nothing";
  EXPECT_TRUE(ps->isPlaying());
  ps->Play();
  EXPECT_FALSE(ps->isPaused());
  StepSeconds(0.2f);
  EXPECT_GT(ps->particleCount(), 0);
}

}  // namespace
}  // namespace engine
