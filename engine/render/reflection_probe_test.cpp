// Reflection probes: renders that finish a face per frame when time-sliced, in the next frame
// or at once otherwise; the refresh modes; the texture materials sample.
#include "engine/render/reflection_probe.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/cubemap.h"
#include "engine/render/render_texture.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class ReflectionProbeTest : public aerie::testing::WorldTest {
 protected:
  // The object stays inactive until the settings are in place. Refresh mode starts as OnAwake, so
  // a realtime probe enabled before the switch to ViaScripting would render by itself and upset
  // the counts. The size of 64 differs from the default 128, so later size checks show that the
  // setter worked.
  ReflectionProbe* MakeProbe(ReflectionProbeTimeSlicingMode slicing) {
    GameObject* go = MakeInactiveObject("probe");
    auto* p = go->AddComponent<ReflectionProbe>();
    p->SetMode(ReflectionProbeMode::Realtime);
    p->SetRefreshMode(ReflectionProbeRefreshMode::ViaScripting);
    p->SetTimeSlicingMode(slicing);
    p->SetResolution(64);
    go->SetActive(true);
    return p;
  }
};

TEST_F(ReflectionProbeTest, ARenderFinishesAfterTheFramesItsTimeSlicingTakes) {
  const struct {
    ReflectionProbeTimeSlicingMode mode;
    int framesToFinish;  // 0: finished in the call
  } cases[] = {{ReflectionProbeTimeSlicingMode::IndividualFaces, 6},
               {ReflectionProbeTimeSlicingMode::AllFacesAtOnce, 1},
               {ReflectionProbeTimeSlicingMode::NoTimeSlicing, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each case gets a fresh world, so probes from earlier cases play no part in it.
    World::Reset();
    ReflectionProbe* p = MakeProbe(c.mode);
    const int id = p->RenderProbe();
    EXPECT_GT(id, 0);
    // The check comes before the step, so finishing early fails as well as finishing late: with
    // IndividualFaces the render must still be pending ahead of frame 6 and done after it. With 0
    // frames the body is skipped, and the checks below directly follow the call.
    for (int frame = 1; frame <= c.framesToFinish; ++frame) {
      EXPECT_FALSE(p->IsFinishedRendering(id)) << "before frame " << frame;
      StepFrame();
    }
    EXPECT_TRUE(p->IsFinishedRendering(id));
    EXPECT_EQ(p->facesRendered(), 6);
    StepFrames(2);
    EXPECT_EQ(p->facesRendered(), 6) << "nothing more renders without a request";
  }
}

TEST_F(ReflectionProbeTest, RendersHaveTheirOwnIdsAndWaitWhileTheProbeIsOff) {
  ReflectionProbe* p = MakeProbe(ReflectionProbeTimeSlicingMode::IndividualFaces);
  const int first = p->RenderProbe();
  const int second = p->RenderProbe();
  EXPECT_NE(first, second);
  // Ids are positive, so this sum is larger than both; ids 1 and 2 would give 103.
  EXPECT_TRUE(p->IsFinishedRendering(first + second + 100)) << "an id it never started is not pending";

  // Three of six faces are done here. The ten frames while disabled would be more than enough for
  // the other three, so a still pending render proves the pause, and three further frames complete
  // both.
  StepFrames(3);
  p->SetEnabled(false);
  StepFrames(10);
  EXPECT_FALSE(p->IsFinishedRendering(first)) << "a switched-off probe renders nothing";
  p->SetEnabled(true);
  StepFrames(3);
  EXPECT_TRUE(p->IsFinishedRendering(first));
  EXPECT_TRUE(p->IsFinishedRendering(second)) << "both renders advance together";
  EXPECT_EQ(p->renderCount(), 2);
}

TEST_F(ReflectionProbeTest, RefreshModesStartRendersOnTheirOwn) {
  auto* onAwake = MakeInactiveObject("awake")->AddComponent<ReflectionProbe>();
  // Must precede activation: the default mode is Baked, for which OnEnable starts no render. The
  // refresh mode is left at its default, OnAwake.
  onAwake->SetMode(ReflectionProbeMode::Realtime);
  auto* everyFrame = MakeInactiveObject("every")->AddComponent<ReflectionProbe>();
  everyFrame->SetMode(ReflectionProbeMode::Realtime);
  everyFrame->SetRefreshMode(ReflectionProbeRefreshMode::EveryFrame);
  everyFrame->SetTimeSlicingMode(ReflectionProbeTimeSlicingMode::IndividualFaces);
  onAwake->gameObject()->SetActive(true);
  everyFrame->gameObject()->SetActive(true);
  // Twelve frames hold two renders of six faces, in frames 1 to 6 and 7 to 12; a third would start
  // in frame 13.
  StepFrames(12);
  EXPECT_EQ(onAwake->renderCount(), 1);
  // Switching off and on runs OnEnable again, where the flag set by the first render blocks
  // another.
  onAwake->SetEnabled(false);
  onAwake->SetEnabled(true);
  EXPECT_EQ(onAwake->renderCount(), 1) << "only the first enabling renders";
  EXPECT_EQ(everyFrame->renderCount(), 2) << "a new render starts when the last one has finished";
}

TEST_F(ReflectionProbeTest, TextureFollowsTheModeAndRealtimeRendersMakeACube) {
  ReflectionProbe* p = MakeProbe(ReflectionProbeTimeSlicingMode::NoTimeSlicing);
  auto* baked = new Cubemap(32, TextureFormat::RGBAHalf, true);
  // Assigned before the null check, so null shows that a realtime probe does not fall back to its
  // baked texture.
  p->SetBakedTexture(baked);
  EXPECT_EQ(p->texture(), nullptr) << "realtime before its first render";
  p->RenderProbe();
  RenderTexture* rt = p->realtimeTexture();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->dimension(), TextureDimension::Cube);
  EXPECT_EQ(rt->width(), 64);
  EXPECT_EQ(p->texture(), rt);
  // The realtime cube still exists at this point; the mode alone decides which texture is
  // returned.
  p->SetMode(ReflectionProbeMode::Baked);
  EXPECT_EQ(p->texture(), baked);

  p->SetResolution(100);
  EXPECT_TRUE(LoggedError("not a power of two"));
  EXPECT_EQ(p->resolution(), 64);
  p->gameObject()->transform()->SetPosition(Vector3(10, 0, 0));
  p->SetCenter(Vector3(0, 1, 0));
  p->SetSize(Vector3(4, 4, 4));
  // Position (10, 0, 0) plus centre offset (0, 1, 0) gives (10, 1, 0).
  EXPECT_EQ(p->bounds().center, Vector3(10, 1, 0));
  EXPECT_EQ(p->bounds().size(), Vector3(4, 4, 4));
}

}  // namespace
}  // namespace engine
