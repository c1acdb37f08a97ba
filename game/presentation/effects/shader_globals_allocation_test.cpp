// Steady frames of the shader-global writers allocate nothing: blue noise and frame number, the
// camera values, the published shadow map and a five-finger hand.
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"
#include "game/core/options/options_test_support.h"
#include "game/presentation/effects/shader_globals.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Adds nothing to the world fixture. It exists so that this suite has its own name.
class ShaderGlobalsAllocationTest : public aerie::testing::WorldTest {};

TEST_F(ShaderGlobalsAllocationTest, SteadyFramesOfEveryWriterAllocateNothing) {
  auto defs = testing::PlainDefinitions();
  // Effects quality 2 is the level at which the shadow map gets published, so the publisher has
  // real work to do in the measured frames.
  defs[Options::FX_QUALITY] = testing::Slider(0, 3, 2);
  Options::SetDefinitions(testing::MakeDefinitions(defs));

  MakeObject("camera")->AddComponent<engine::Camera>();
  // Built inactive so that the noise list is filled before the helper is first enabled.
  engine::GameObject* rig = MakeInactiveObject("rig");
  auto* helper = rig->AddComponent<DkqShaderEffectsHelper>();
  for (int i = 0; i < 4; ++i) helper->blueNoise64.emplace_back(new engine::Texture2D(64, 64));
  rig->SetActive(true);

  engine::GameObject* sunObject = MakeInactiveObject("sun");
  sunObject->AddComponent<engine::Light>()->SetShadows(engine::LightShadows::Soft);
  auto* publisher = sunObject->AddComponent<SetShadowMapAsGlobalTexture>();
  sunObject->SetActive(true);

  auto* hand = MakeComponent<ShaderHandPos>();
  for (int f = 0; f < ShaderHandPos::kFingers; ++f) {
    ShaderHandPos::FingerCapsule finger;
    finger.radius = 0.01f;
    finger.k0 = MakeObject("k0")->transform();
    finger.k1 = MakeObject("k1")->transform();
    finger.k2 = MakeObject("k2")->transform();
    hand->fingers.push_back(finger);
  }

  // Twenty warm-up frames let buffers and lists reach their final size before the counter starts.
  StepFrames(20);
  aerie::testing::AllocationCounter steady;
  StepFrames(200);
  // Read before the checks below, so nothing they allocate can be counted. Those checks show that
  // the writers were running and that the zero does not come from idle components.
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_TRUE(publisher->shadowsOn);
  EXPECT_NE(engine::Shader::GetGlobalTexture("_SunCascadedShadowMap"), nullptr);
  // Five fingers times four vectors each.
  EXPECT_EQ(engine::Shader::GetGlobalVectorArray("_FingerCapsules").size(), 20u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game
