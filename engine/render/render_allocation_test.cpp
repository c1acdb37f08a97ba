// Steady render frames allocate nothing: cameras that cull renderers whose handlers set
// property blocks, shadow renders with command buffers, immediate drawing after the render,
// blits through temporaries, line points, particle buffers and time-sliced probe renders.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Tints its renderer each time a camera is about to draw it.
class Tinter final : public Behaviour {
  AERIE_COMPONENT(Tinter, Behaviour)
 public:
  // The handler is not an override, so it is registered under its name for the engine to find.
  static void Describe(TypeBuilder<Tinter>& t) { t.Method("OnWillRenderObject", &Tinter::OnWillRenderObject); }
  void OnWillRenderObject() {
    block.SetColor(tintId, Color(1, 1, 1, 0.5f));
    block.SetFloat(damageId, 0.25f);
    GetComponent<Renderer>()->SetPropertyBlock(block, 0);
  }
  // The block is a member so that the same one is refilled on each call, and the ids are looked up
  // once at construction, which keeps name lookups out of the measured frames.
  MaterialPropertyBlock block;
  int tintId = Shader::PropertyToID("_TintColor");
  int damageId = Shader::PropertyToID("_Damaged");
};

// Draws a full-view triangle after its camera has rendered.
class Overlay final : public Behaviour {
  AERIE_COMPONENT(Overlay, Behaviour)
 public:
  static void Describe(TypeBuilder<Overlay>& t) { t.Method("OnPostRender", &Overlay::OnPostRender); }
  void OnPostRender() {
    material->SetColor(colorId, Color(0, 0, 0, 0.5f));
    material->SetPass(0);
    // Push and pop bracket the change, so the orthographic matrix does not leak into later
    // drawing.
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::Begin(GL::TRIANGLES);
    // In the 0 to 1 view the long edge runs from (0, 2) to (2, 0) through the corner (1, 1), so
    // this single triangle covers the whole square.
    GL::Vertex3(0, 2, 1);
    GL::Vertex3(2, 0, 1);
    GL::Vertex3(0, 0, 1);
    GL::End();
    GL::PopMatrix();
  }
  Material* material = nullptr;
  int colorId = Shader::PropertyToID("_Color");
};

// Blends a ramp through a temporary, rebuilds a rope and turns particles, every late frame.
class Effects final : public Behaviour {
  AERIE_COMPONENT(Effects, Behaviour)
 public:
  void LateUpdate() override {
    // Taken and released within the same call, after the blit has used it, so none is outstanding
    // between frames.
    RenderTexture* rt = RenderTexture::GetTemporary(64, 1, 0, RenderTextureFormat::ARGB32);
    // Cycles through 0.0 to 0.9, for example 0.3 in frame 23, so the material value keeps
    // changing.
    blend->SetFloat(blendId, static_cast<float>(Time::frameCount() % 10) / 10.0f);
    Graphics::Blit(ramp, rt, blend);
    RenderTexture::ReleaseTemporary(rt);
    // Overwrites a fixed array in place; the time component makes the points differ from frame to
    // frame.
    for (size_t i = 0; i < points.size(); ++i) points[i] = Vector3(0, static_cast<float>(i), Time::time());
    rope->SetPositionCount(static_cast<int>(points.size()));
    rope->SetPositions(points);
    // Only the first n entries are valid after this call, so the loop and the write-back stop at
    // n.
    const int n = particles->GetParticles(buffer);
    for (int i = 0; i < n; ++i)
      buffer[static_cast<size_t>(i)].SetRotation(buffer[static_cast<size_t>(i)].rotation() + 1);
    particles->SetParticles(buffer, n);
  }
  Material* blend = nullptr;
  Texture2D* ramp = nullptr;
  LineRenderer* rope = nullptr;
  ParticleSystem* particles = nullptr;
  std::array<Vector3, 40> points{};
  // Sized once, well above the roughly 200 particles that a rate of 200 and a lifetime of 1 keep
  // alive.
  std::vector<ParticleSystem::Particle> buffer = std::vector<ParticleSystem::Particle>(1000);
  int blendId = Shader::PropertyToID("_Blend");
};

class RenderAllocationTest : public aerie::testing::WorldTest {};

// Builds a scene that uses many render features at once, lets it warm up, and then demands zero
// allocations over 300 frames. The checks after the count prove that the features really ran,
// since an idle scene would pass too.
TEST_F(RenderAllocationTest, SteadyRenderFramesAllocateNothing) {
  GameObject* rig = MakeObject("rig");
  rig->SetTag(Camera::kMainCameraTag);
  auto* cam = rig->AddComponent<Camera>();
  // The material pointer starts as null and OnPostRender dereferences it, so it must be set before
  // the first frame. The pointers in Effects need the same.
  rig->AddComponent<Overlay>()->material = new Material();
  auto globals = CommandBuffer::Make("globals");
  globals->SetGlobalFloat("_Wet", 0.5f);
  globals->SetGlobalTexture("_Screen", BuiltinRenderTextureType::CurrentActive);
  cam->AddCommandBuffer(CameraEvent::AfterEverything, globals);
  // A second camera, so that work done per camera can be told apart from work done per frame.
  MakeComponent<Camera>("second")->SetDepth(-1);
  // The unary plus turns the captureless lambda into a plain function pointer.
  Camera::onPreRender().Add(+[](Camera* c) { Shader::SetGlobalVector("_CameraPos", c->transform()->position()); });

  auto* sun = MakeComponent<Light>("sun");
  sun->SetType(LightType::Directional);
  sun->SetShadows(LightShadows::Soft);
  auto shadows = CommandBuffer::Make("shadows");
  shadows->SetGlobalTexture("_SunCascadedShadowMap", BuiltinRenderTextureType::CurrentActive);
  sun->AddCommandBuffer(LightEvent::AfterShadowMap, shadows);

  for (int i = 0; i < 50; ++i) {
    GameObject* go = MakeObject("glow");
    go->AddComponent<Renderer>()->SetSharedMaterial(new Material());
    go->AddComponent<Tinter>();
  }

  // Configured while inactive, so the first enabling already sees EveryFrame and not the default
  // OnAwake.
  auto* probe = MakeInactiveObject("probe")->AddComponent<ReflectionProbe>();
  probe->SetMode(ReflectionProbeMode::Realtime);
  probe->SetRefreshMode(ReflectionProbeRefreshMode::EveryFrame);
  probe->SetTimeSlicingMode(ReflectionProbeTimeSlicingMode::IndividualFaces);
  probe->gameObject()->SetActive(true);

  GameObject* fx = MakeObject("fx");
  auto* effects = fx->AddComponent<Effects>();
  effects->blend = new Material();
  effects->ramp = new Texture2D(64, 1);
  effects->rope = MakeComponent<LineRenderer>("rope");
  effects->particles = MakeComponent<ParticleSystem>("sparks");
  effects->particles->rateOverTime = 200;
  effects->particles->startLifetime = 1;

  StepFrames(120);  // every list, pool and record has reached its size
  // Confirms one render per frame for this camera; if it did not render, the measurement would
  // mean nothing.
  ASSERT_EQ(cam->renderCount(), 120);
  // Created after the warm-up so that growth of lists and pools is not counted, and read before
  // the other checks run.
  aerie::testing::AllocationCounter steady;
  StepFrames(300);
  EXPECT_EQ(steady.Count(), 0);

  // Two cameras over 120 + 300 frames give 840.
  EXPECT_EQ(sun->shadowRenderCount(), 2 * 420) << "once per camera render";
  EXPECT_EQ(Shader::GetGlobalTexture("_SunCascadedShadowMap"), sun->shadowMap());
  // One draw and one blit remain after 420 frames, so these records do not pile up from frame to
  // frame.
  EXPECT_EQ(GL::draws().size(), 1u);
  EXPECT_EQ(Graphics::blits().size(), 1u);
  EXPECT_EQ(RenderTexture::outstandingTemporaryCount(), 0);
  EXPECT_GT(effects->particles->particleCount(), 100);
  // At six frames per render, 420 frames allow 70; the bound of 60 leaves some slack.
  EXPECT_GT(probe->renderCount(), 60);
  EXPECT_FALSE(log.Count(LogType::Error));
}

}  // namespace
}  // namespace engine
