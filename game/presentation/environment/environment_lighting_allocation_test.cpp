// Once the first blend has made the blend materials, the sun's clone and the pooled fog
// target, the frames of a later blend (fog ramp, sky, sun, ambient light and post-processing
// together) allocate nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/presentation/environment/environment_lighting_manager.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;
using Manager = EnvironmentLightingManager;

engine::Light* MakeSun(const std::string& name, float intensity, float yaw) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  auto* light = go->AddComponent<engine::Light>();
  light->SetIntensity(intensity);
  return light;
}

EnvironmentLightingVolume* MakeArea(const std::string& name, float priority, float intensity, engine::Color fog) {
  engine::GameObject* go = engine::GameObject::CreateInactive(name);
  auto* v = go->AddComponent<EnvironmentLightingVolume>();
  v->_priority = priority;
  v->_mainLight = MakeSun(name + " sun", intensity, priority * 30.0f);
  auto* sky = new engine::Material();
  sky->SetFloat("_Exposure", intensity);
  v->_skybox = sky;
  v->_fogRamp.SetKeys({{fog, 0.0f}, {fog, 1.0f}}, {});
  v->_ambientIntensity = intensity;
  engine::GameObject* postGo = engine::GameObject::Create(name + " post");
  v->_post = postGo->AddComponent<engine::PostProcessVolume>();
  v->_transitionTime = 1.0f;
  return v;
}

TEST(EnvironmentLightingAllocationTest, StepsOfALaterBlendAllocateNothing) {
  engine::World::Reset();
  auto frame = [] { engine::World::Current().RunFrame(); };
  auto settle = [&] {
    for (int i = 0; i < 400 && (Manager::fadeTime() >= 0.0f || Manager::nextFadeTime() >= 0.0f); ++i) frame();
  };
  EnvironmentLightingVolume* day = MakeArea("day", 0, 1.0f, {1, 0, 0, 1});
  EnvironmentLightingVolume* grove = MakeArea("grove", 1, 0.5f, {0, 0, 1, 1});
  day->gameObject()->SetActive(true);
  settle();
  grove->gameObject()->SetActive(true);  // the first blend makes what blends reuse
  settle();
  grove->gameObject()->SetActive(false);  // the second blend, back to the day
  frame();
  frame();
  for (int i = 0; i < 5; ++i) frame();  // warm-up frames of the blend
  ASSERT_GE(Manager::fadeTime(), 0.0f);
  const long allocations = AllocationsDuring([&] {
    for (int i = 0; i < 20; ++i) frame();
  });
  ASSERT_GE(Manager::fadeTime(), 0.0f) << "still blending while measured";
  EXPECT_EQ(allocations, 0);
  settle();
  engine::World::Reset();
}

}  // namespace
}  // namespace game
