// Command buffers: the globals they write when they run (not when they are filled), the
// render targets they resolve where they run, and their recorded draws.
#include "engine/render/command_buffer.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class CommandBufferTest : public aerie::testing::WorldTest {};

TEST_F(CommandBufferTest, GlobalsChangeOnlyWhenTheBufferRunsAtItsCameraEvent) {
  auto* cam = MakeComponent<Camera>("cam");
  auto cb = CommandBuffer::Make("globals");
  cb->SetGlobalFloat("_Wet", 0.5f);
  cb->SetGlobalColor("_Tint", Color(1, 0, 0, 1));
  cb->SetGlobalVector(Shader::PropertyToID("_Wind"), Vector4(1, 2, 3, 4));
  cam->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, cb);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wet"), 0.0f) << "filling a buffer changes nothing";

  StepFrame();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wet"), 0.5f);
  EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color(1, 0, 0, 1));
  EXPECT_EQ(Shader::GetGlobalVector("_Wind"), Vector4(1, 2, 3, 4));

  // Written again every render: a value changed between frames is put back.
  Shader::SetGlobalFloat("_Wet", 0.0f);
  StepFrame();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wet"), 0.5f);
  EXPECT_EQ(cb->executionCount(), 2);

  cb->Clear();
  Shader::SetGlobalFloat("_Wet", 0.0f);
  StepFrame();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wet"), 0.0f) << "a cleared buffer writes nothing";

  // Deferred-only events never run on these forward cameras.
  auto gbuffer = CommandBuffer::Make("gbuffer");
  gbuffer->SetGlobalFloat("_Deferred", 1);
  cam->AddCommandBuffer(CameraEvent::AfterGBuffer, gbuffer);
  StepFrame();
  EXPECT_EQ(gbuffer->executionCount(), 0);
}

TEST_F(CommandBufferTest, BuiltInTargetsResolveToWhatIsActiveWhereTheBufferRuns) {
  auto* screenCam = MakeComponent<Camera>("screen");
  auto* mirrorCam = MakeComponent<Camera>("mirror");
  auto* mirror = new RenderTexture(256, 256, 16);
  mirrorCam->SetTargetTexture(mirror);
  mirrorCam->SetDepth(1);
  auto* noise = new RenderTexture(8, 8, 0);
  auto* untouched = new RenderTexture(4, 4, 0);  // what the globals hold before the buffers run

  const struct {
    const char* global;
    RenderTargetIdentifier target;
    Texture* onScreen;  // resolved on the screen camera (which renders first, depth 0)
    Texture* onMirror;
  } cases[] = {
      {"_Active", BuiltinRenderTextureType::CurrentActive, nullptr, mirror},
      {"_CamTarget", BuiltinRenderTextureType::CameraTarget, nullptr, mirror},
      {"_Depth", BuiltinRenderTextureType::Depth, nullptr, nullptr},
      {"_Noise", RenderTargetIdentifier(noise), noise, noise},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.global);
    auto onScreen = CommandBuffer::Make("screen");
    onScreen->SetGlobalTexture(c.global, c.target);
    screenCam->AddCommandBuffer(CameraEvent::AfterEverything, onScreen);
    // The mirror's buffer copies into a name of its own, so both results can be read.
    auto onMirror = CommandBuffer::Make("mirror");
    onMirror->SetGlobalTexture(std::string(c.global) + "Mirror", c.target);
    mirrorCam->AddCommandBuffer(CameraEvent::AfterEverything, onMirror);
    Shader::SetGlobalTexture(c.global, untouched);
    Shader::SetGlobalTexture(std::string(c.global) + "Mirror", untouched);
    StepFrame();
    EXPECT_EQ(Shader::GetGlobalTexture(c.global), c.onScreen);
    EXPECT_EQ(Shader::GetGlobalTexture(std::string(c.global) + "Mirror"), c.onMirror);
    screenCam->RemoveAllCommandBuffers();
    mirrorCam->RemoveAllCommandBuffers();
  }
  EXPECT_TRUE(mirror->IsCreated()) << "a camera's render creates its target";
}

TEST_F(CommandBufferTest, DrawRendererIsRecordedWithTheMaterialsValuesAndTheCamera) {
  auto* cam = MakeComponent<Camera>("cam");
  auto* r = MakeComponent<Renderer>("outline");
  auto* m = new Material();
  m->SetFloat("_Width", 2.0f);
  auto cb = CommandBuffer::Make("outline");
  cb->DrawRenderer(r, m, 0, 1);
  cb->DrawRenderer(nullptr, m);
  EXPECT_TRUE(LoggedError("DrawRenderer needs a renderer and a material"));
  EXPECT_EQ(cb->commandCount(), 1);
  cam->AddCommandBuffer(CameraEvent::AfterForwardAlpha, cb);

  StepFrame();
  auto draws = Graphics::drawRendererCalls();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].renderer.Get(), r);
  EXPECT_EQ(draws[0].material.Get(), m);
  EXPECT_EQ(draws[0].shaderPass, 1);
  EXPECT_EQ(draws[0].camera.Get(), cam);
  EXPECT_FLOAT_EQ(draws[0].values.GetFloat(Shader::PropertyToID("_Width")), 2.0f);

  // Outside a camera the buffer still runs; a destroyed renderer is drawn as nothing.
  Object::DestroyImmediate(r->gameObject());
  cam->RemoveAllCommandBuffers();
  StepFrame();
  Graphics::ExecuteCommandBuffer(*cb);
  EXPECT_TRUE(Graphics::drawRendererCalls().empty());
  EXPECT_EQ(cb->executionCount(), 2);
}

TEST_F(CommandBufferTest, ExecutedAtOnceItResolvesTheActiveTarget) {
  auto* target = new RenderTexture(32, 32, 0);
  auto cb = CommandBuffer::Make();
  cb->SetGlobalTexture("_Grab", BuiltinRenderTextureType::CurrentActive);
  RenderTexture::SetActive(target);
  Graphics::ExecuteCommandBuffer(*cb);
  EXPECT_EQ(Shader::GetGlobalTexture("_Grab"), target);
}

}  // namespace
}  // namespace engine
