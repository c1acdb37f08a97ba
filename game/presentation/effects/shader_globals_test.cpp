/*
 * Checks the values that the effects components leave in the shader globals: blue noise, frame
 * number, camera and multisampling values, the sun's shadow map, hand capsules and the fog ramp. A
 * typical test sets up a component, steps a frame and reads the global back through Shader.
 * Globals outlive the frame that wrote them, so some tests first plant a marker value and then
 * check that a writer left it alone. ShadowMapTest extends the base fixture with a shadow-casting
 * sun and its publisher.
 */
#include "game/presentation/effects/shader_globals.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "game/core/options/options_test_support.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Shader;
using engine::Vector4;

// Compares component by component with float tolerance, so a failure shows which component
// differs, with `what` as its label.
void ExpectVec(const Vector4& got, const Vector4& want, const char* what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.z, want.z) << what;
  EXPECT_FLOAT_EQ(got.w, want.w) << what;
}

class ShaderGlobalsTest : public aerie::testing::WorldTest {
 protected:
  engine::Camera* MakeCamera(bool allowMsaa) {
    engine::GameObject* go = MakeObject("camera");
    // The camera test expects this position back in _CameraPos, with 1 as the fourth component.
    go->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetAllowMSAA(allowMsaa);
    return cam;
  }
};

TEST_F(ShaderGlobalsTest, BlueNoiseCyclesFromTheSecondTextureAndAnEmptyListLeavesIt) {
  auto* helper = MakeComponent<DkqShaderEffectsHelper>();
  std::vector<engine::Texture2D*> noise;
  for (int i = 0; i < 3; ++i) {
    noise.push_back(new engine::Texture2D(64, 64));
    helper->blueNoise64.emplace_back(noise.back());
  }
  // Indices into the three textures, one per frame: the cycle starts at 1, wraps to 0 after 2 and
  // comes round to 1 again.
  const std::vector<int> shown = {1, 2, 0, 1};
  for (int want : shown) {
    StepFrame();
    EXPECT_EQ(Shader::GetGlobalTexture("_BlueNoise64Tex"), noise[static_cast<size_t>(want)]) << want;
    // The expected number wraps at 16777216, so it stays between 0 and 16777215.
    EXPECT_EQ(Shader::GetGlobalInt("_FrameNum"), engine::Time::frameCount() % 16777216);
  }

  helper->blueNoise64.clear();
  auto* sentinel = new engine::Texture2D(4, 4);
  // A marker that is not in the noise list: if it is still bound after the frame, the empty list
  // wrote no texture.
  Shader::SetGlobalTexture("_BlueNoise64Tex", sentinel);
  const int before = Shader::GetGlobalInt("_FrameNum");
  StepFrame();
  EXPECT_EQ(Shader::GetGlobalTexture("_BlueNoise64Tex"), sentinel);
  EXPECT_EQ(Shader::GetGlobalInt("_FrameNum"), before + 1) << "the frame number still advances";
}

TEST_F(ShaderGlobalsTest, CameraValuesFollowTheSampleCountAndTheCamerasMultisampling) {
  struct Case {
    bool allowMsaa;
    int samples;
    int quality;
    Vector4 dither;
  };
  // In each row the dither values follow from the quality q: z is 2 to the power q, y is z - 1 and
  // x is y times z. For q = 4 that gives 16, 15 and 240. A sample count of 0 counts as quality 1.
  const std::vector<Case> cases = {
      {true, 0, 1, {2, 1, 2, 0}},
      {true, 2, 2, {12, 3, 4, 0}},
      {true, 4, 4, {240, 15, 16, 0}},
      {false, 8, 1, {2, 1, 2, 0}},  // a camera without multisampling always gets 1
  };
  auto* helper = MakeComponent<DkqShaderEffectsHelper>();
  for (const Case& c : cases) {
    engine::QualitySettings::SetAntiAliasing(c.samples);
    engine::Camera* cam = MakeCamera(c.allowMsaa);
    StepFrame();  // the render step notifies before the camera renders
    EXPECT_EQ(Shader::GetGlobalInt("_MSAAQuality"), c.quality) << c.samples << " " << c.allowMsaa;
    ExpectVec(Shader::GetGlobalVector("_DitherParams"), c.dither, "dither");
    ExpectVec(Shader::GetGlobalVector("_CameraPos"), {1, 2, 3, 1}, "camera");
    // Removed at once so that the next case renders with its own camera only; the camera globals
    // are shared, and a leftover camera could write them too.
    engine::Object::DestroyImmediate(cam->gameObject());
  }

  helper->SetEnabled(false);
  // No case above produces 99, so finding it after the frame proves that the disabled helper did
  // not write.
  Shader::SetGlobalInt("_MSAAQuality", 99);
  MakeCamera(true);
  StepFrame();
  EXPECT_EQ(Shader::GetGlobalInt("_MSAAQuality"), 99) << "disabled: no longer written";
}

// Sets up the conditions under which the shadow map is published: effects quality 2, a camera and
// a light with soft shadows. The sun is assembled while inactive, so the publisher finds a
// finished light when it is first enabled. Tests then take away one condition at a time.
class ShadowMapTest : public ShaderGlobalsTest {
 protected:
  void SetUp() override {
    ShaderGlobalsTest::SetUp();
    auto defs = testing::PlainDefinitions();
    defs[Options::FX_QUALITY] = testing::Slider(0, 3, 2);
    Options::SetDefinitions(testing::MakeDefinitions(defs));
    MakeCamera(true);
    engine::GameObject* go = MakeInactiveObject("sun");
    light = go->AddComponent<engine::Light>();
    light->SetShadows(engine::LightShadows::Soft);
    publisher = go->AddComponent<SetShadowMapAsGlobalTexture>();
    go->SetActive(true);
  }
  // Needs both halves of publishing: a command buffer on the light's AfterShadowMap event and the
  // global keyword. A false result does not tell which half is missing, so some tests also check
  // the buffers themselves.
  bool Published() const {
    return !light->GetCommandBuffers(engine::LightEvent::AfterShadowMap).empty() &&
           Shader::IsKeywordEnabled(SetShadowMapAsGlobalTexture::kKeyword);
  }
  engine::Light* light = nullptr;
  SetShadowMapAsGlobalTexture* publisher = nullptr;
};

TEST_F(ShadowMapTest, TheShadowMapIsPublishedWhileShadowsAreOn) {
  // Holds before any frame has been stepped: activating the sun in SetUp is enough to publish.
  ASSERT_TRUE(Published());
  StepFrame();
  ASSERT_NE(light->shadowMap(), nullptr);
  EXPECT_EQ(Shader::GetGlobalTexture("_SunCascadedShadowMap"), light->shadowMap());

  struct Step {
    const char* what;
    int fxQuality;
    engine::ShadowQuality quality;
    engine::LightShadows shadows;
    bool published;
  };
  // Each switch-off breaks a single condition while the other two still hold, and the row after it
  // restores that condition. HardOnly and Hard are enough to publish; soft shadows are not
  // required.
  const std::vector<Step> steps = {
      {"effects quality away from 2", 1, engine::ShadowQuality::All, engine::LightShadows::Soft, false},
      {"back to 2", 2, engine::ShadowQuality::All, engine::LightShadows::Soft, true},
      {"quality settings forbid shadows", 2, engine::ShadowQuality::Disable, engine::LightShadows::Soft, false},
      {"allowed again", 2, engine::ShadowQuality::HardOnly, engine::LightShadows::Soft, true},
      {"the light stops casting", 2, engine::ShadowQuality::All, engine::LightShadows::None, false},
      {"and casts again", 2, engine::ShadowQuality::All, engine::LightShadows::Hard, true},
  };
  for (const Step& s : steps) {
    Options::SetOption(Options::FX_QUALITY, s.fxQuality);
    engine::QualitySettings::SetShadows(s.quality);
    light->SetShadows(s.shadows);
    StepFrame();
    EXPECT_EQ(Published(), s.published) << s.what;
    // Exactly one buffer while published, so publishing again after a withdrawal must not stack a
    // second one on the light.
    EXPECT_EQ(light->GetCommandBuffers(engine::LightEvent::AfterShadowMap).size(), s.published ? 1u : 0u) << s.what;
  }
  // No frame is stepped here: disabling withdraws the buffer and the keyword immediately.
  publisher->SetEnabled(false);
  EXPECT_FALSE(Published());
  EXPECT_TRUE(light->GetCommandBuffers(engine::LightEvent::AfterShadowMap).empty());
}

TEST_F(ShadowMapTest, WithoutALightNothingIsPublishedAndTheKeywordStaysOff) {
  // The keyword is global and the fixture's sun has already switched it on in SetUp, so finding it
  // off at the end shows that this lightless publisher clears it for everyone.
  auto* lonely = MakeComponent<SetShadowMapAsGlobalTexture>();
  EXPECT_FALSE(lonely->shadowsOn);
  lonely->PublishShadowMap();
  EXPECT_EQ(lonely->commandBuffer, nullptr);
  lonely->SetEnabled(false);
  EXPECT_FALSE(Shader::IsKeywordEnabled(SetShadowMapAsGlobalTexture::kKeyword)) << "withdrawing clears the keyword";
}

TEST_F(ShaderGlobalsTest, HandCapsulesScaleWithThePalmAndMissingFingersStayZero) {
  engine::GameObject* palm = MakeObject("palm");
  palm->transform()->SetPosition({0, 1, 0});
  // The scale of 2 doubles lengths: the offset (0, 0, 1) puts the palm point at (0, 1, 2), the
  // radius 0.05 becomes 0.1 in _HandPos, and a finger radius of 0.01 becomes 0.02.
  palm->transform()->SetLocalScale({1, 1, 2});
  auto* hand = palm->AddComponent<ShaderHandPos>();
  hand->radius = 0.05f;
  hand->offset = {0, 0, 1};
  for (int f = 0; f < 3; ++f) {  // a set-up fault: three fingers only
    ShaderHandPos::FingerCapsule finger;
    finger.radius = 0.01f;
    finger.fingerTipOffset = {0, 0, 0.5f};
    for (int k = 0; k < 3; ++k) {
      engine::GameObject* joint = MakeObject("joint");
      // Finger f has its joints at x = f and y = 0, 1, 2, so each expected capsule value below can
      // be traced to one joint.
      joint->transform()->SetPosition({static_cast<float>(f), static_cast<float>(k), 0});
      (k == 0 ? finger.k0 : k == 1 ? finger.k1 : finger.k2) = joint->transform();
    }
    hand->fingers.push_back(finger);
  }
  // Nothing has written this finger's slots before, so what it keeps is zero.
  hand->fingers[2].k0.Reset();  // this finger keeps what it had

  StepFrame();
  // The second frame meets the same short list again, which shows that the error is not repeated
  // every frame.
  StepFrame();
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << "the short finger list is logged once";
  ExpectVec(Shader::GetGlobalVector("_HandPos"), {0, 1, 2, 0.1f}, "palm point with scale 2");
  // Finger f owns slots 4f to 4f + 3: its three joints, then its tip. The second finger therefore
  // starts at slot 4, and the radius travels in the fourth component of the knuckle.
  const std::vector<Vector4>& caps = Shader::GetGlobalVectorArray("_FingerCapsules");
  ASSERT_EQ(caps.size(), 20u);
  ExpectVec(caps[4], {1, 0, 0, 0.02f}, "second finger's knuckle");
  ExpectVec(caps[6], {1, 2, 0, 0}, "second finger's last joint");
  ExpectVec(caps[7], {1, 2, 0.5f, 0}, "its tip, from the last joint's space");
  // Slots 8 to 11 belong to the finger without a knuckle, 12 to 19 to the two fingers missing from
  // the list.
  for (size_t i = 8; i < 20; ++i) ExpectVec(caps[i], {0, 0, 0, 0}, "fingers without a knuckle or entry");
}

TEST_F(ShaderGlobalsTest, FogRampSetsAndClearsTheSwitch) {
  auto* ramp = new engine::Texture2D(64, 1);
  DkqFog::SetFogTexture(ramp);
  EXPECT_EQ(Shader::GetGlobalTexture("_FogRamp"), ramp);
  EXPECT_EQ(Shader::GetGlobalFloat("_UseFogRamp"), 1.0f);
  // A null ramp clears the texture and also turns the switch back to 0.
  DkqFog::SetFogTexture(nullptr);
  EXPECT_EQ(Shader::GetGlobalTexture("_FogRamp"), nullptr);
  EXPECT_EQ(Shader::GetGlobalFloat("_UseFogRamp"), 0.0f);

  engine::GameObject* go = MakeInactiveObject("fog");
  auto* fog = go->AddComponent<DkqFog>();
  fog->_fogTexture = ramp;
  // Activation copies the ramp into the component's settings, but the global keeps the null set
  // above.
  go->SetActive(true);
  EXPECT_EQ(fog->settings.fogRamp.Get(), ramp);
  EXPECT_EQ(fog->texture(), ramp);
  EXPECT_EQ(Shader::GetGlobalTexture("_FogRamp"), nullptr) << "enabling applies nothing";
}

}  // namespace
}  // namespace game
