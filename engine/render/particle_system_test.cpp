/*
 * Checks how a ParticleSystem emits, ages, stops and exposes its particles. Tests build systems
 * through Make, which gives them a rate of 10 per second and a lifetime of one second, so the
 * expected counts follow from simple arithmetic. Time moves either by Simulate on one system or by
 * StepSeconds, which runs the world's frames. Settings a test changes after Make apply to
 * particles born later, so they are set before the first emission that matters.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public aerie::testing::WorldTest {
 protected:
  // An inactive object whose system is configured before it wakes.
  ParticleSystem* Make(std::string_view name, bool playOnAwake, GameObject* parent = nullptr) {
    // The object stays inactive until the end because playOnAwake is read when it wakes; set after
    // SetActive(true), the flag would come too late.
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
  // 0.55 s at 10 per second is 5.5 particles: five are born and the half is kept, so the next 0.05
  // s completes the sixth.
  ps->Simulate(0.55f);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Simulate(0.05f);
  EXPECT_EQ(ps->particleCount(), 6) << "fractions of a particle carry over";

  ParticleSystem* idle = Make("idle", false);
  // Simulate advances time but does not start a stopped system, so nothing is born.
  idle->Simulate(1.0f);
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_EQ(idle->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopEmittingLetsLiveParticlesFinish) {
  ParticleSystem* ps = Make("sparks", true);
  ps->Simulate(0.5f);
  ASSERT_EQ(ps->particleCount(), 5);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
  // After Stop the system no longer counts as playing, although IsAlive stays true until the last
  // particle dies.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // Born at 0.1 s steps, each lives one second: the first die before the last.
  ps->Simulate(0.65f);
  // The clock is at 1.15 s. The particle born at 0.1 s died at 1.1 s and the next goes at 1.2 s,
  // so four of five remain; at 1.55 s the last, born at 0.5 s, is gone too.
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
  // Clearing takes effect within the call: no Simulate is needed before the count reads zero.
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

// Three nested systems show that the flag covers every depth below the system, and that without it
// a call leaves both parents and descendants alone.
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

  // Stopping the middle system alone must not cut off the one below it, which is still playing
  // when the root is stopped.
  child->Stop(false);
  EXPECT_TRUE(root->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());

  root->Stop(true);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_FALSE(grandchild->isPlaying());

  // Emit works on a stopped system, so the grandchild has live particles while nothing in the
  // hierarchy is playing.
  grandchild->Emit(3);
  EXPECT_TRUE(root->IsAlive(true)) << "a child's live particles keep the effect alive";
  EXPECT_FALSE(root->IsAlive(false));
}

TEST_F(ParticleSystemTest, OneShotEndsAfterItsDurationAndLastParticle) {
  ParticleSystem* ps = Make("burst", false);
  ps->looping = false;
  ps->duration = 0.3f;
  // Play comes after looping and duration are set. Emission then covers 0.3 s at 10 per second,
  // which gives three particles.
  ps->Play();
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 3) << "emission stops at the end of the duration";
  EXPECT_FALSE(ps->isEmitting());
  // Running out of duration differs from Stop: the system goes on playing until its particles are
  // gone. The last is born at about 0.3 s and dies at 1.3 s, before the clock reaches 1.5 s.
  EXPECT_TRUE(ps->isPlaying()) << "still playing while its particles live";
  ps->Simulate(1.0f);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, FramesAgeParticlesOnGameTimeAndMaxParticlesCaps) {
  ParticleSystem* ps = Make("rain", true);
  ps->maxParticles = 4;
  // With this lifetime none expires during the test, so the count of 4 comes from the cap alone;
  // one second would otherwise give about ten.
  ps->startLifetime = 100.0f;
  StepSeconds(1.0f);
  EXPECT_EQ(ps->particleCount(), 4);
  // The cap holds for particles emitted by hand as well as for those from the rate.
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 4);

  ps->Pause();
  // Clearing first makes the zero below meaningful: half a second of emission would have refilled
  // the system up to its cap.
  ps->Clear();
  StepSeconds(0.5f);
  EXPECT_EQ(ps->particleCount(), 0) << "a paused system emits nothing";
  // Pausing is a state within playing, so isPlaying stays true and Play resumes.
  EXPECT_TRUE(ps->isPlaying());
  ps->Play();
  EXPECT_FALSE(ps->isPaused());
  StepSeconds(0.2f);
  EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, BuffersReadAndWriteBackTheLiveParticles) {
  ParticleSystem* ps = Make("sparks", false);
  ps->startLifetime = 2.0f;
  ps->startSpeed = 3.0f;
  ps->startSize = 0.5f;
  ps->startRotation = 10.0f;
  ps->startColor = Color(1, 0.5f, 0, 1);
  ps->Emit(3);
  // The system is not playing, yet its three emitted particles age: 2.0 - 0.5 leaves 1.5 s of
  // life, and 3 units per second for 0.5 s moves them 1.5 along z.
  ps->Simulate(0.5f);

  std::vector<ParticleSystem::Particle> buffer(8);
  ASSERT_EQ(ps->GetParticles(buffer), 3);
  const ParticleSystem::Particle& p = buffer[0];
  EXPECT_FLOAT_EQ(p.remainingLifetime, 1.5f);
  EXPECT_FLOAT_EQ(p.startLifetime, 2.0f);
  EXPECT_EQ(p.position, Vector3(0, 0, 1.5f)) << "moved along the forward axis at its speed";
  EXPECT_EQ(p.velocity, Vector3(0, 0, 3));
  EXPECT_FLOAT_EQ(p.rotation(), 10.0f);
  EXPECT_FLOAT_EQ(p.rotation3D.z, 10.0f) << "the view-axis rotation is the 3D rotation's z";
  EXPECT_FLOAT_EQ(p.startSize, 0.5f);
  EXPECT_EQ(p.startColor, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(ps->GetParticles(std::span(buffer).first(2)), 2) << "as many as the buffer holds";

  // A roll correction turns each particle and writes them back; one given no life dies.
  for (auto& q : buffer) q.SetRotation(q.rotation() + 360.0f);
  // SetParticles still counts this particle, so three are read back; the next Simulate removes it
  // and leaves two.
  buffer[1].remainingLifetime = 0.0f;
  ps->SetParticles(buffer, 3);
  std::vector<ParticleSystem::Particle> again(8);
  ASSERT_EQ(ps->GetParticles(again), 3);
  // The angle is kept as written, 10 + 360, and is not wrapped into one turn.
  EXPECT_FLOAT_EQ(again[2].rotation(), 370.0f);
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 2);

  const struct {
    // A count beyond the buffer is cut to its size: 20 asked from 8 entries gives 8. The cap of 10
    // set below is large enough not to interfere.
    int count;
    int live;
  } cases[] = {{0, 0}, {8, 8}, {20, 8}};
  ps->maxParticles = 10;
  for (const auto& c : cases) {
    ps->SetParticles(buffer, c.count);
    EXPECT_EQ(ps->particleCount(), c.live) << c.count << " asked";
  }
  ps->maxParticles = 5;
  ps->SetParticles(buffer, 8);
  EXPECT_EQ(ps->particleCount(), 5) << "capped at maxParticles";
  // A negative count is refused with an error and the five particles already set stay.
  ps->SetParticles(buffer, -1);
  EXPECT_TRUE(LoggedError("-1 particles cannot be set"));
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, AChangedStartColourTintsOnlyTheParticlesBornAfterIt) {
  ParticleSystem* ps = Make("glow", false);
  ps->startColor = Color(1, 0, 0, 1);
  ps->Play();
  ps->Simulate(0.25f);
  const int red = ps->particleCount();
  ASSERT_GT(red, 0);
  ps->startColor = Color(0, 1, 0, 1);
  ps->Simulate(0.25f);
  std::vector<ParticleSystem::Particle> buffer(16);
  const int count = ps->GetParticles(buffer);
  ASSERT_GT(count, red);
  for (int i = 0; i < count; ++i) {
    // Particles come back oldest first, so the first `red` entries were born before the colour
    // changed. At 0.25 s that is two, and five in all at 0.5 s.
    EXPECT_EQ(buffer[static_cast<size_t>(i)].startColor, i < red ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1)) << i;
  }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStartAtTheObjectAndStayWhenItMoves) {
  ParticleSystem* ps = Make("smoke", false);
  ps->simulationSpace = ParticleSystemSimulationSpace::World;
  ps->startSpeed = 1.0f;
  ps->startLifetime = 5.0f;
  ps->transform()->SetPosition(Vector3(5, 0, 0));
  // A turn of 90 degrees about y points forward from +z to +x, so the direction of travel shows
  // that rotation is applied at birth.
  ps->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  ps->Emit(1);
  // The move must follow Emit: if the particle followed its object, it would end at x = -4 and not
  // at 6.
  ps->transform()->SetPosition(Vector3(-5, 0, 0));
  ps->Simulate(1.0f);
  ParticleSystem::Particle p;
  ASSERT_EQ(ps->GetParticles(std::span(&p, 1)), 1);
  EXPECT_EQ(p.position, Vector3(6, 0, 0)) << "born at (5, 0, 0), moving along the object's forward (+x)";
}

}  // namespace
}  // namespace engine
