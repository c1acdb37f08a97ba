// Steady frames of the screen fade allocate nothing: 32 listed requests with moving opacities,
// audio following the fade and a black period past its collection, with the triangle drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "game/core/scenes/gc_manager.h"
#include "game/presentation/effects/combined_fade.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class CombinedFadeAllocationTest : public aerie::testing::WorldTest {};

TEST_F(CombinedFadeAllocationTest, SteadyFramesWithThirtyTwoRequestsAllocateNothing) {
  engine::GameObject* go = MakeObject("rig camera");
  go->AddComponent<engine::Camera>();
  go->SetTag(engine::Camera::kMainCameraTag);
  go->AddComponent<CombinedFade>();

  std::vector<CombinedFade::FadeRef> held;
  for (int i = 0; i < 32; ++i) {
    held.push_back(std::make_shared<CombinedFade::FadeInstanceData>(1e9f, 0.02f * static_cast<float>(i),
                                                                    engine::Color(0, 0, 0, 1), i % 4 == 0, true, true));
    CombinedFade::AddFade(held.back());
  }
  int frame = 0;
  const auto step = [&] {
    held[static_cast<size_t>(frame % 32)]->opacity = 0.01f * static_cast<float>(frame % 90);
    ++frame;
    StepFrame();
  };
  for (int i = 0; i < 20; ++i) step();
  aerie::testing::AllocationCounter moving;
  for (int i = 0; i < 200; ++i) step();
  EXPECT_EQ(moving.Count(), 0) << "moving fades";
  EXPECT_EQ(engine::GL::draws().size(), 1u);
  EXPECT_LT(engine::AudioListener::volume(), 1.0f);

  held[5]->opacity = 1.0f;  // a black period: its collection and release happen once, then steady
  for (int i = 0; i < 5; ++i) StepFrame();
  ASSERT_EQ(GCManager::ForcedCollections(), 1);
  aerie::testing::AllocationCounter black;
  for (int i = 0; i < 200; ++i) StepFrame();
  EXPECT_EQ(black.Count(), 0) << "a long black period";
  EXPECT_EQ(GCManager::ForcedCollections(), 1);
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f);
}

}  // namespace
}  // namespace game
