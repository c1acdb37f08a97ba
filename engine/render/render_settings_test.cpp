// The scene-wide lighting settings and every rendering static start afresh with each World.
#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/cubemap.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class RenderSettingsTest : public aerie::testing::WorldTest {};

// Covers three rules: a set value reads back unchanged, a refused value leaves the earlier one in
// place, and an object that has since been destroyed reads as null.
TEST_F(RenderSettingsTest, KeepsWhatIsSetAndRefusesWhatCannotBe) {
  auto* sun = MakeComponent<Light>("sun");
  auto* sky = new Material();
  RenderSettings::SetSun(sun);
  RenderSettings::SetSkybox(sky);
  SphericalHarmonicsL2 probe;
  probe(0, 0) = 0.8f;  // red, constant term
  // Channel 2, coefficient 8 lands at index 2 * 9 + 8 = 26 of `values`, the last of the 27 floats,
  // which is read directly below.
  probe(2, 8) = -0.1f;
  RenderSettings::SetAmbientProbe(probe);
  EXPECT_FLOAT_EQ(RenderSettings::ambientProbe().values[0], 0.8f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientProbe().values[26], -0.1f) << "channel by channel, nine each";
  // Halving a float and adding the two halves is exact in binary arithmetic, so the sum can be
  // compared with == and no tolerance.
  EXPECT_EQ(RenderSettings::ambientProbe() * 0.5f + RenderSettings::ambientProbe() * 0.5f, probe);

  // Nothing has set the intensity before this, so the value that must survive the refusal is the
  // default, 1.
  RenderSettings::SetAmbientIntensity(NAN);
  EXPECT_TRUE(LoggedError("ambient intensity must be a number"));
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.0f);
  RenderSettings::SetFogDensity(NAN);
  EXPECT_TRUE(LoggedError("fog density must be a number"));

  RenderSettings::SetCustomReflection(new Texture2D(4, 4));
  EXPECT_TRUE(LoggedError("is not a cube map"));
  EXPECT_EQ(RenderSettings::customReflection(), nullptr);
  auto* cube = new Cubemap(64, TextureFormat::RGBAHalf, true);
  RenderSettings::SetCustomReflection(cube);
  RenderSettings::SetDefaultReflectionMode(DefaultReflectionMode::Custom);
  EXPECT_EQ(RenderSettings::customReflection(), cube);

  // Destroying the object takes its Light with it. The sky material does not belong to that
  // object, so its setting must outlive the sun's.
  Object::DestroyImmediate(sun->gameObject());
  EXPECT_EQ(RenderSettings::sun(), nullptr) << "a destroyed sun reads as none";
  EXPECT_EQ(RenderSettings::skybox(), sky);
}

// Moves each static away from its default first, since a check after the reset proves nothing
// about a value that never changed.
TEST_F(RenderSettingsTest, AFreshWorldStartsEveryRenderingStaticAfresh) {
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  RenderSettings::SetAmbientMode(AmbientMode::Flat);
  SphericalHarmonicsL2 probe;
  probe(1, 1) = 1;
  RenderSettings::SetAmbientProbe(probe);
  QualitySettings::SetRealtimeReflectionProbes(false);
  // The unary plus turns the captureless lambda into a plain function pointer.
  Camera::onPreRender().Add(+[](Camera*) {});
  RenderTexture::GetTemporary(8, 8);
  // With the 8x8 texture above still handed out and this one released at once, both temporary
  // counters stand at 1 before the reset.
  RenderTexture::ReleaseTemporary(RenderTexture::GetTemporary(16, 16));
  RenderTexture::SetActive(new RenderTexture(4, 4, 0));
  Graphics::Blit(new Texture2D(1, 1), nullptr, nullptr);
  // The push and the Begin are left open on purpose: the errors expected after the reset show that
  // neither carried over.
  GL::PushMatrix();
  GL::Begin(GL::LINES);
  auto* probeComponent = MakeComponent<ReflectionProbe>();
  const int firstId = probeComponent->RenderProbe();

  World::Reset();
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogMode(), FogMode::ExponentialSquared);
  EXPECT_EQ(RenderSettings::ambientMode(), AmbientMode::Skybox);
  EXPECT_EQ(RenderSettings::ambientProbe(), SphericalHarmonicsL2());
  EXPECT_TRUE(QualitySettings::realtimeReflectionProbes());
  EXPECT_EQ(Camera::onPreRender().Count(), 0u);
  EXPECT_EQ(RenderTexture::outstandingTemporaryCount(), 0);
  EXPECT_EQ(RenderTexture::pooledTemporaryCount(), 0);
  EXPECT_EQ(RenderTexture::active(), nullptr);
  EXPECT_TRUE(Graphics::blits().empty());
  EXPECT_TRUE(GL::draws().empty());
  GL::PopMatrix();
  EXPECT_TRUE(LoggedError("GL.PopMatrix without a matching PushMatrix")) << "the matrix stack is clean";
  GL::Vertex3(0, 0, 0);
  EXPECT_TRUE(LoggedError("GL.Vertex outside Begin")) << "no draw is open";
  EXPECT_EQ(MakeComponent<ReflectionProbe>()->RenderProbe(), firstId) << "render ids start again";

  // The render step attaches itself to the new World too.
  auto* cam = MakeComponent<Camera>();
  // The reset hook in the render step clears `attachedTo`, so the handler is added again even if
  // the new World has the old one's address. Without that the count would stay 0.
  StepFrame();
  EXPECT_EQ(cam->renderCount(), 1);
}

}  // namespace
}  // namespace engine
