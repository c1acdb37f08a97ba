// Steady frames of the headset roll allocate nothing: the tracker turning 1,000 live particles
// of a corrected system while the head rolls, across the 0/360 seam.
#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/presentation/post_process/hmd_roll_tracker.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class CameraServicesAllocationTest : public aerie::testing::WorldTest {};

TEST_F(CameraServicesAllocationTest, RollCorrectionOverAThousandParticlesAllocatesNothing) {
  engine::GameObject* head = MakeObject("head");
  head->SetTag("MainCamera");
  head->AddComponent<engine::Camera>();
  // Built inactive so that the particle limit and the correction's settings are in place before
  // the components wake.
  engine::GameObject* go = MakeInactiveObject("sparks");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  // Long enough that no particle expires during the 220 frames; with emission at rate 0, the count
  // stays at the 1,000 emitted below.
  ps->startLifetime = 1000.0f;
  ps->maxParticles = 1000;
  ps->rateOverTime = 0.0f;
  go->AddComponent<ParticleSystemHMDRollCorrection>()->correctInitialRotation = true;
  go->SetActive(true);
  ps->Emit(1000);
  // Activating the correction has already made the tracker through instance(); this call mirrors
  // start-up and would register it if that were still outstanding.
  HMDRollTracker::Init();

  float roll = 350.0f;
  const auto frame = [&] {
    // The seventh frame is the first beyond a full turn: 350 + 7 * 1.5 = 360.5, which the tracker
    // reads as 0.5.
    roll += 1.5f;
    head->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, roll));
    StepFrame();
  };
  // Warm-up frames let one-time allocations happen before the counter is created, so it sees
  // steady frames alone.
  for (int i = 0; i < 20; ++i) frame();
  aerie::testing::AllocationCounter steady;
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_EQ(ps->particleCount(), 1000);
  EXPECT_NEAR(HMDRollTracker::instance().roll, 320.0f, 1e-2f);  // 350 + 220 * 1.5, past the seam
}

}  // namespace
}  // namespace game
