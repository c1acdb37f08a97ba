// The per-camera render of the "UpdateAllRenderers" step: cameras by depth, the order of the
// messages, callbacks and command-buffer events within one camera's render, and what each
// camera culls.
#include "engine/render/render_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/render_test_support.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

using render_test::Heard;
using render_test::RenderListener;

// Builds scenes whose objects carry a RenderListener, so that component messages and static
// callbacks land in one list and their relative order can be compared line by line.
class RenderStepTest : public aerie::testing::WorldTest {
 protected:
  // The list is a function-local static that no World reset touches, so lines from an earlier test
  // would otherwise still be in it.
  void SetUp() override { Heard().clear(); }

  Camera* MakeCamera(const char* name, float depth) {
    GameObject* go = MakeObject(name);
    go->AddComponent<RenderListener>();
    auto* cam = go->AddComponent<Camera>();
    cam->SetDepth(depth);
    return cam;
  }
  Renderer* MakeRenderer(const char* name, int layer) {
    GameObject* go = MakeObject(name);
    go->SetLayer(layer);
    go->AddComponent<RenderListener>();
    return go->AddComponent<Renderer>();
  }
  // Logs each static callback with the value of the global "_Step" at that moment.
  void ListenToCallbacks() {
    const auto note = [](const char* what) {
      // Captures the pointer, not the text: this holds because the callers pass string literals,
      // which live as long as the program.
      return [what](Camera* c) {
        Heard().push_back(fmt::format("{} {} _Step={}", what, c->name(), Shader::GetGlobalFloat("_Step")));
      };
    };
    Camera::onPreCull().Add(note("onPreCull"));
    Camera::onPreRender().Add(note("onPreRender"));
    Camera::onPostRender().Add(note("onPostRender"));
  }
  // The lines of one camera's render, with the renderers it sees.
  static std::vector<std::string> RenderOf(const std::string& cam, float stepBefore, float stepAfter,
                                           std::initializer_list<const char*> seen) {
    // Within each stage the component message comes before the static callback. Both pre-render
    // callbacks expect `stepBefore` and only the last expects `stepAfter`, because the command
    // buffers run between onPreRender and onPostRender. Numbers go through the same fmt formatting
    // as in the callbacks, so 2.0f is "2" on both sides.
    std::vector<std::string> out{"OnPreCull " + cam + " @" + cam,
                                 fmt::format("onPreCull {} _Step={}", cam, stepBefore)};
    for (const char* r : seen) out.push_back(fmt::format("OnWillRenderObject {} @{}", r, cam));
    out.push_back("OnPreRender " + cam + " @" + cam);
    out.push_back(fmt::format("onPreRender {} _Step={}", cam, stepBefore));
    out.push_back("OnPostRender " + cam + " @" + cam);
    out.push_back(fmt::format("onPostRender {} _Step={}", cam, stepAfter));
    return out;
  }
};

// The cameras are made in the order far, near, tie but must render as near, tie, far, which shows
// both the sort by depth and the creation order for equal depths.
TEST_F(RenderStepTest, CamerasRenderByDepthAndEachRunsItsMessagesCallbacksAndBuffersInOrder) {
  Camera* far = MakeCamera("far", 1);
  Camera* nearCam = MakeCamera("near", -1);
  MakeCamera("tie", -1);  // same depth as "near", made later: renders after it
  // Clears bit 5 alone, so this camera skips layer 5 ("hud") and still sees layer 0 ("rock").
  far->SetCullingMask(~(1 << 5));
  MakeRenderer("rock", 0);
  MakeRenderer("hud", 5);
  // This renderer and the next must appear in no camera's list: one is disabled itself, the other
  // sits on an inactive object.
  MakeRenderer("switched off", 0)->SetEnabled(false);
  MakeRenderer("put away", 0)->gameObject()->SetActive(false);
  ListenToCallbacks();

  // Added out of event order: they run by event, so "_Step" ends at the later event's value.
  auto late = CommandBuffer::Make("late");
  late->SetGlobalFloat("_Step", 2);
  auto early = CommandBuffer::Make("early");
  early->SetGlobalFloat("_Step", 1);
  nearCam->AddCommandBuffer(CameraEvent::AfterEverything, late);
  nearCam->AddCommandBuffer(CameraEvent::BeforeSkybox, early);

  StepFrame();

  std::vector<std::string> expected;
  // The global outlives the camera that set it: "near" starts at 0 and its buffers leave 2, while
  // "tie" and "far" have no buffers and read 2 throughout.
  for (const auto& part : {RenderOf("near", 0, 2, {"rock", "hud"}), RenderOf("tie", 2, 2, {"rock", "hud"}),
                           RenderOf("far", 2, 2, {"rock"})}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(Heard(), expected);
  EXPECT_EQ(late->executionCount(), 1);
  EXPECT_EQ(early->executionCount(), 1);
  EXPECT_EQ(Camera::current(), nullptr) << "no camera is current outside a render";
}

TEST_F(RenderStepTest, OnlyEnabledCamerasOfActiveObjectsRenderAndOnlyWhileTheStepIsInTheLoop) {
  Camera* on = MakeCamera("on", 0);
  Camera* off = MakeCamera("off", 0);
  Camera* away = MakeCamera("away", 0);
  off->SetEnabled(false);
  away->gameObject()->SetActive(false);
  StepFrames(3);
  EXPECT_EQ(on->renderCount(), 3);
  EXPECT_EQ(off->renderCount(), 0);
  EXPECT_EQ(away->renderCount(), 0);

  FrameLoop loop = FrameLoop::Default();
  // The edit is made on a local loop and takes effect with SetFrameLoop. The assertion stops the
  // test if no step was removed, as the count below would then measure an unchanged loop.
  ASSERT_TRUE(loop.Find(StageKind::PostLateUpdate)->RemoveStep("UpdateAllRenderers"));
  world().SetFrameLoop(loop);
  StepFrames(2);
  EXPECT_EQ(on->renderCount(), 3) << "a loop without the step renders nothing";
}

TEST_F(RenderStepTest, ACameraSwitchedOffByAnEarlierCamerasHandlerDoesNotRenderThatFrame) {
  Camera* first = MakeCamera("first", 0);
  Camera* second = MakeCamera("second", 1);
  // By the time this handler runs, the frame's camera order already holds `second`. What keeps it
  // out is the isActiveAndEnabled check that RenderFrame makes just before each Render.
  Camera::onPostRender().Add([second](Camera* c) {
    if (c->name() == "first") second->SetEnabled(false);
  });
  StepFrame();
  EXPECT_EQ(first->renderCount(), 1);
  EXPECT_EQ(second->renderCount(), 0);
}

TEST_F(RenderStepTest, RendererObjectsHearWillRenderOncePerCameraAndRenderer) {
  MakeCamera("a", 0);
  MakeCamera("b", 0);
  Renderer* r = MakeRenderer("tree", 0);
  // The object has one listener but two renderers, so the message must be sent for each renderer
  // and not once per object.
  r->gameObject()->AddComponent<Renderer>();  // a second renderer on the same object
  ListenToCallbacks();
  StepFrame();
  int heardByTree = 0;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test that
  // leaves out the callback lines.
  for (const std::string& line : Heard()) heardByTree += line.rfind("OnWillRenderObject tree", 0) == 0 ? 1 : 0;
  EXPECT_EQ(heardByTree, 4) << "two cameras times two renderers";
}

}  // namespace
}  // namespace engine
