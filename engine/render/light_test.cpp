// Lights: their settings, the shadow renders each camera render makes and the command buffers
// that run around them, with the shadow map as the active target.
#include "engine/render/light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class LightTest : public aerie::testing::WorldTest {
 protected:
  // A new light is a point light without shadows, so both settings are needed for the shadow pass
  // and the mask events to run.
  Light* MakeSun() {
    auto* sun = MakeComponent<Light>("sun");
    sun->SetType(LightType::Directional);
    sun->SetShadows(LightShadows::Soft);
    return sun;
  }
};

// Each case applies one change to a light that would otherwise cast shadows, then checks the
// count, the last frame and the existence of the map together. A light that never renders shadows
// must not have made a map.
TEST_F(LightTest, ShadowsRenderEachCameraRenderWhileTheLightCastsThem) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*change)(Light&, Camera&);
    bool renders;
  };
  const Case cases[] = {
      {"casting shadows", [](Light&, Camera&) {}, true},
      {"no shadows", [](Light& l, Camera&) { l.SetShadows(LightShadows::None); }, false},
      {"hard shadows", [](Light& l, Camera&) { l.SetShadows(LightShadows::Hard); }, true},
      {"light switched off", [](Light& l, Camera&) { l.SetEnabled(false); }, false},
      {"light's object inactive", [](Light& l, Camera&) { l.gameObject()->SetActive(false); }, false},
      {"shadows off in quality", [](Light&, Camera&) { QualitySettings::SetShadows(ShadowQuality::Disable); }, false},
      {"layer the camera does not see",
       [](Light& l, Camera& c) {
         // Layer 3 is bit 8, and the inverted mask clears that bit alone, so the camera still sees
         // all the other layers.
         l.gameObject()->SetLayer(3);
         c.SetCullingMask(~(1 << 3));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a reset world with its own light and camera, so that a change such as
    // the quality setting is not carried into the next one.
    World::Reset();
    Light* sun = MakeSun();
    Camera* cam = MakeComponent<Camera>("cam");
    c.change(*sun, *cam);
    StepFrames(3);
    // One camera over three frames makes three shadow renders.
    EXPECT_EQ(sun->shadowRenderCount(), c.renders ? 3 : 0);
    EXPECT_EQ(sun->lastShadowRenderFrame(), c.renders ? Time::frameCount() : -1);
    EXPECT_EQ(sun->shadowMap() != nullptr, c.renders);
  }
}

TEST_F(LightTest, ShadowMapEventsRunInOrderWithTheShadowMapActive) {
  Light* sun = MakeSun();
  auto* target = new RenderTexture(640, 480, 24);
  MakeComponent<Camera>("cam")->SetTargetTexture(target);
  // Each event publishes what is active at its moment under its own name.
  const struct {
    // The order of this list does not matter: RenderShadows fires each event at its own fixed
    // point, whatever the order of attachment.
    LightEvent evt;
    const char* global;
  } events[] = {{LightEvent::AfterScreenspaceMask, "_AfterMask"},
                {LightEvent::AfterShadowMap, "_AfterMap"},
                {LightEvent::BeforeShadowMap, "_BeforeMap"},
                {LightEvent::AfterShadowMapPass, "_AfterPass"}};
  for (const auto& e : events) {
    auto cb = CommandBuffer::Make(e.global);
    // CurrentActive is resolved when the buffer runs, not when it is recorded, so each global
    // shows the target at its event.
    cb->SetGlobalTexture(e.global, BuiltinRenderTextureType::CurrentActive);
    sun->AddCommandBuffer(e.evt, cb);
  }
  StepFrame();
  ASSERT_NE(sun->shadowMap(), nullptr);
  EXPECT_EQ(Shader::GetGlobalTexture("_AfterMap"), sun->shadowMap());
  EXPECT_EQ(Shader::GetGlobalTexture("_AfterPass"), sun->shadowMap());
  // BeforeShadowMap gets the target that was active before the light switched to its map.
  EXPECT_EQ(Shader::GetGlobalTexture("_BeforeMap"), nullptr) << "before the map nothing is active yet";
  EXPECT_EQ(Shader::GetGlobalTexture("_AfterMask"), target) << "the mask is drawn into the camera's target";
  EXPECT_EQ(RenderTexture::active(), nullptr) << "the render leaves the active target as it found it";

  // A point light has no screen-space mask.
  sun->SetType(LightType::Point);
  // The global still holds the camera target from the first frame; without clearing it the check
  // below could not tell whether the mask event ran again.
  Shader::SetGlobalTexture("_AfterMask", nullptr);
  StepFrame();
  EXPECT_EQ(Shader::GetGlobalTexture("_AfterMask"), nullptr);
}

TEST_F(LightTest, CommandBuffersComeOffByEventAndBuffer) {
  Light* sun = MakeSun();
  auto a = CommandBuffer::Make("a");
  auto b = CommandBuffer::Make("b");
  sun->AddCommandBuffer(LightEvent::AfterShadowMap, a);
  sun->AddCommandBuffer(LightEvent::AfterShadowMap, b);
  sun->AddCommandBuffer(LightEvent::BeforeShadowMap, a);
  // Refused, so the count below is 3 and not 4.
  sun->AddCommandBuffer(LightEvent::AfterShadowMap, nullptr);
  EXPECT_TRUE(LoggedError("must not be null"));
  EXPECT_EQ(sun->commandBufferCount(), 3);

  // Takes a off one event only; its attachment at BeforeShadowMap must survive, which leaves two.
  sun->RemoveCommandBuffer(LightEvent::AfterShadowMap, a.get());
  EXPECT_EQ(sun->GetCommandBuffers(LightEvent::AfterShadowMap), (std::vector<std::shared_ptr<CommandBuffer>>{b}));
  EXPECT_EQ(sun->GetCommandBuffers(LightEvent::BeforeShadowMap), (std::vector<std::shared_ptr<CommandBuffer>>{a}));
  // Removes that remaining attachment of a, so only b is left.
  sun->RemoveCommandBuffers(LightEvent::BeforeShadowMap);
  EXPECT_EQ(sun->commandBufferCount(), 1);
  sun->RemoveAllCommandBuffers();
  EXPECT_EQ(sun->commandBufferCount(), 0);

  // The light keeps its buffers alive: the maker may drop its own handle.
  auto kept = CommandBuffer::Make("kept");
  kept->SetGlobalFloat("_Kept", 3);
  sun->AddCommandBuffer(LightEvent::AfterShadowMap, kept);
  // From here the light holds the only handle. The buffer can set the global only if the light
  // kept it alive until the frame's shadow pass.
  kept.reset();
  MakeComponent<Camera>("cam");
  StepFrame();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Kept"), 3.0f);
}

// Checks the defaults first, then values beyond each limit: an intensity of -2 becomes 0, and
// shadow strengths of 3 and -1 become 1 and 0.
TEST_F(LightTest, SettingsKeepTheirRangesAndRefuseNonNumbers) {
  auto* l = MakeComponent<Light>();
  EXPECT_EQ(l->type(), LightType::Point);
  EXPECT_EQ(l->shadows(), LightShadows::None);
  l->SetIntensity(-2.0f);
  EXPECT_FLOAT_EQ(l->intensity(), 0.0f);
  l->SetIntensity(1.5f);
  // NaN is refused rather than clamped, so the earlier 1.5 stays.
  l->SetIntensity(NAN);
  EXPECT_FLOAT_EQ(l->intensity(), 1.5f);
  EXPECT_TRUE(LoggedError("intensity must be a number"));
  l->SetShadowStrength(3.0f);
  EXPECT_FLOAT_EQ(l->shadowStrength(), 1.0f);
  l->SetShadowStrength(-1.0f);
  EXPECT_FLOAT_EQ(l->shadowStrength(), 0.0f);
}

}  // namespace
}  // namespace engine
