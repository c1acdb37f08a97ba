// Immediate drawing: what a camera's post-render handler draws is recorded with its material
// values from SetPass, its matrices and its vertices, for the frame it was drawn in.
#include "engine/render/gl.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// Draws a full-view triangle after its camera renders, the way a screen fade does.
class FadeDrawer final : public Behaviour {
  AERIE_COMPONENT(FadeDrawer, Behaviour)
 public:
  static void Describe(TypeBuilder<FadeDrawer>& t) { t.Method("OnPostRender", &FadeDrawer::OnPostRender); }
  void OnPostRender() {
    material->SetColor("_Color", Color(0, 0, 0, opacity));
    material->SetPass(0);
    // White here would show up in the recorded draw if the values were read at Begin instead of at
    // SetPass.
    material->SetColor("_Color", Color(1, 1, 1, 1));  // after SetPass: not what is drawn
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::Begin(GL::TRIANGLES);
    // The coordinate must precede its vertex, which captures it. The corners (0,2), (2,0) and
    // (0,0) cover the whole unit square, whose far corner (1,1) lies on the long edge, and
    // coordinates equal to positions map 0..1 across the view.
    GL::TexCoord2(0, 2);
    GL::Vertex3(0, 2, 1);
    GL::TexCoord2(2, 0);
    GL::Vertex3(2, 0, 1);
    GL::TexCoord2(0, 0);
    GL::Vertex3(0, 0, 1);
    GL::End();
    GL::PopMatrix();
  }
  // Not owned and not checked, so a test must assign it before the first frame is stepped.
  Material* material = nullptr;
  float opacity = 1.0f;
};

class GLTest : public aerie::testing::WorldTest {};

TEST_F(GLTest, APostRenderDrawIsRecordedWithTheValuesAtSetPass) {
  GameObject* rig = MakeObject("rig");
  auto* cam = rig->AddComponent<Camera>();
  auto* fade = rig->AddComponent<FadeDrawer>();
  fade->material = new Material();
  fade->opacity = 0.6f;
  StepFrame();

  auto draws = GL::draws();
  ASSERT_EQ(draws.size(), 1u);
  const GL::Draw& d = draws[0];
  EXPECT_EQ(d.mode, GL::TRIANGLES);
  EXPECT_EQ(d.material.Get(), fade->material);
  EXPECT_EQ(d.pass, 0);
  // Black at 0.6 is the colour set before SetPass, which proves that the later white was ignored.
  EXPECT_EQ(d.values.GetColor(Shader::PropertyToID("_Color")), Color(0, 0, 0, 0.6f));
  EXPECT_TRUE(d.orthographic);
  EXPECT_EQ(d.camera.Get(), cam);
  auto v = GL::vertices(d);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].position, Vector3(0, 2, 1));
  // The second vertex carries the coordinate set just before it, with the zero z that TexCoord2
  // fills in.
  EXPECT_EQ(v[1].uv, Vector3(2, 0, 0));
  EXPECT_EQ(v[2].position, Vector3(0, 0, 1));

  // Each frame keeps its own draws only.
  fade->SetEnabled(false);
  StepFrame();
  EXPECT_TRUE(GL::draws().empty()) << "a disabled behaviour hears no render messages";
}

TEST_F(GLTest, MisuseIsLoggedAndRecordsNothing) {
  const struct {
    const char* what;
    void (*calls)();
    const char* error;
    size_t draws;
  } cases[] = {
      {"vertex outside begin", [] { GL::Vertex3(1, 2, 3); }, "GL.Vertex outside Begin", 0},
      {"end without begin", [] { GL::End(); }, "GL.End without a matching Begin", 0},
      {"pop without push", [] { GL::PopMatrix(); }, "GL.PopMatrix without a matching PushMatrix", 0},
      {"begin inside begin",
       [] {
         // The second Begin logs the error, drops the LINES draw and opens a QUADS one, so exactly
         // one draw remains.
         GL::Begin(GL::LINES);
         GL::Vertex3(0, 0, 0);
         GL::Begin(GL::QUADS);
         GL::End();
       },
       "GL.Begin inside Begin", 1},
      {"not a mode", [] { GL::Begin(3); }, "3 is not a drawing mode", 0},
      {"too many pushes",
       [] {
         // The inclusive bound makes 17 pushes: 16 fit and the last one logs.
         for (int i = 0; i <= GL::kMaxMatrixDepth; ++i) GL::PushMatrix();
       },
       "the matrix stack is full", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left behind, such as a full matrix stack or a recorded draw.
    // The log is emptied too, so an earlier error cannot satisfy this case.
    World::Reset();
    log.Clear();
    c.calls();
    EXPECT_TRUE(LoggedError(c.error));
    EXPECT_EQ(GL::draws().size(), c.draws);
    if (c.draws == 1) {
      EXPECT_EQ(GL::draws()[0].mode, GL::QUADS) << "the unfinished draw was dropped";
    }
  }
}

TEST_F(GLTest, AMatrixStackLeftPushedIsLoggedAtTheEndOfTheRender) {
  auto* cam = MakeComponent<Camera>("cam");
  // The plus turns the lambda into a plain function pointer. The push has no pop, so the stack is
  // still one deep when the render ends.
  Camera::onPostRender().Add(+[](Camera*) { GL::PushMatrix(); });
  StepFrame();
  EXPECT_TRUE(LoggedError("GL.PushMatrix without PopMatrix in the render of camera 'cam'"));
  // The error is only reported; the render itself still completes and is counted.
  EXPECT_EQ(cam->renderCount(), 1);
}

}  // namespace
}  // namespace engine
