// The highlight kinds: object swaps, text colours and mesh outlines.
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/vr_input/hints/generic_highlight.h"
#include "game/vr_input/hints/glyphane_highlight.h"
#include "game/vr_input/hints/mesh_highlight.h"
#include "game/vr_input/hints/skinned_mesh_highlight.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::CommandBuffer;

// Builders for the objects the highlights act on. Components that read their fields while waking
// are put on an inactive object first, filled in, and then activated, so that Awake sees the
// finished set-up.
class HighlightsTest : public aerie::testing::WorldTest {
 protected:
  engine::Mesh* MakeMesh(int subMeshes) {
    auto* mesh = new engine::Mesh();
    mesh->SetSubMeshCount(subMeshes);
    return mesh;
  }
  // A plain renderer drawing a mesh through its filter.
  engine::Renderer* MakeMeshRenderer(const char* name, int subMeshes, bool staticBatch = false) {
    auto* go = MakeObject(name);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(MakeMesh(subMeshes));
    auto* r = go->AddComponent<engine::Renderer>();
    r->SetPartOfStaticBatch(staticBatch);
    return r;
  }
  engine::Camera* MakeMainCamera(const char* name = "camera") {
    auto* go = MakeObject(name);
    go->SetTag(engine::Camera::kMainCameraTag);
    return go->AddComponent<engine::Camera>();
  }
  // The renderer list is assigned before SetActive(true), because activation runs Awake, which
  // looks at that list. On an active object Awake would run with the list still empty.
  MeshHighlight* MakeHighlight(std::vector<engine::Ref<engine::Renderer>> renderers) {
    auto* go = MakeInactiveObject("outline");
    auto* h = go->AddComponent<MeshHighlight>();
    h->renderers = std::move(renderers);
    go->SetActive(true);
    return h;
  }
  // Counts how often the highlight's own buffer hangs on the camera, so a buffer attached twice
  // gives 2 and fails a check that a plain "is it there" test would pass.
  static size_t Attached(const engine::Camera* cam, const MeshHighlight* h) {
    size_t n = 0;
    for (const auto& b : cam->GetCommandBuffers(MeshHighlight::kCameraEvent)) n += b == h->commandBuffer ? 1 : 0;
    return n;
  }
};

TEST_F(HighlightsTest, AGenericHighlightSwapsItsObjectsAndStartsNotHighlighted) {
  engine::GameObject* glow = MakeObject("glow");
  engine::GameObject* plain = MakeObject("plain");
  // Both objects start in the state opposite to "not highlighted": glow is on and plain is off.
  // Activating the highlight therefore has to change both for the checks below to hold.
  plain->SetActive(false);
  auto* go = MakeInactiveObject("pump");
  auto* h = go->AddComponent<GenericHighlight>();
  // Each list holds a null, once after and once before the real object, so a null entry must be
  // skipped and must not end the loop.
  h->toggleOn = {glow, nullptr};
  h->toggleOff = {nullptr, plain};
  go->SetActive(true);
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_TRUE(plain->activeSelf());

  h->SetHighlight(true);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
  h->ClearHighlight();
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_TRUE(plain->activeSelf());
}

TEST_F(HighlightsTest, AGlyphaneHighlightRecoloursItsTextAndRestoresTheColourItFound) {
  auto* text = MakeComponent<engine::TextMesh>("answer");
  // The colour is set before the highlight is activated, since Awake copies the text's colour into
  // normalColor at that moment and later switches go back to the copy.
  text->SetColor({0.2f, 0.4f, 0.6f, 0.5f});
  auto* go = MakeInactiveObject("highlight");
  auto* h = go->AddComponent<GlyphaneHighlight>();
  h->textMesh = text;
  go->SetActive(true);
  EXPECT_EQ(h->normalColor, engine::Color(0.2f, 0.4f, 0.6f, 0.5f));

  h->SetHighlight(true);
  EXPECT_EQ(text->color(), engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1)) << "yellow unless authored";
  h->SetHighlight(false);
  EXPECT_EQ(text->color(), engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST_F(HighlightsTest, EachRendererDrawsTheSubmeshesOfItsMesh) {
  auto* skinnedObject = MakeObject("bird");
  auto* skinned = skinnedObject->AddComponent<engine::SkinnedMeshRenderer>();
  skinned->SetSharedMesh(MakeMesh(2));
  auto* bareSkinned = MakeComponent<engine::SkinnedMeshRenderer>("no mesh");
  auto* filterless = MakeComponent<engine::Renderer>("no filter");
  // The line has a filter with a four-submesh mesh and is still expected to count 0, which shows
  // that the kind of renderer decides and not just the presence of a mesh.
  auto* lineObject = MakeObject("line");
  lineObject->AddComponent<engine::MeshFilter>()->SetSharedMesh(MakeMesh(4));
  auto* line = lineObject->AddComponent<engine::LineRenderer>();

  struct Case {
    const char* what;
    engine::Renderer* renderer;
    int subMeshes;
  };
  // A static batch counts as one submesh whatever its mesh holds: the wall has 3 and gives 1, and
  // even a mesh with 0 gives 1. The other mesh renderers give their mesh's own count.
  const Case cases[] = {
      {"plain, through its filter", MakeMeshRenderer("rock", 3), 3},
      {"static batch", MakeMeshRenderer("wall", 3, true), 1},
      {"static batch without a mesh", MakeMeshRenderer("hollow", 0, true), 1},
      {"skinned, its own mesh", skinned, 2},
      {"skinned without a mesh", bareSkinned, 0},
      {"plain without a filter", filterless, 0},
      {"not a mesh renderer", line, 0},
      {"none", nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MeshHighlight::SubMeshCount(c.renderer), c.subMeshes) << c.what;

  // The batched renderer whose mesh is gone draws nothing: only a missing mesh counts as none.
  engine::Renderer* hollow = cases[2].renderer;
  // The filter stays and only its mesh is destroyed, so the same renderer that counted 1 in the
  // table now has to count 0.
  engine::Object::Destroy(hollow->GetComponent<engine::MeshFilter>()->sharedMesh());
  StepFrame();
  EXPECT_EQ(MeshHighlight::SubMeshCount(hollow), 0);
}

TEST_F(HighlightsTest, SwitchingOnBuildsTheOutlineDrawsPassByPassAndAttachesThemToTheMainCamera) {
  // The number of passes sets how often the renderer list is repeated in the buffer, so the shader
  // is registered with 6 passes before the outline is first built.
  engine::Shader::Create(MeshHighlight::kShaderName)->SetPassCount(6);
  engine::Camera* cam = MakeMainCamera();
  engine::Renderer* rock = MakeMeshRenderer("rock", 2);
  engine::Renderer* wall = MakeMeshRenderer("wall", 3, true);
  // The null entry adds no draws. The rock gives 2 and the static-batch wall 1, so each pass has 3
  // draws and the buffer holds 2 + 6 * 3 = 20 commands.
  MeshHighlight* h = MakeHighlight({rock, nullptr, wall});
  h->highlightColor = {0, 1, 0, 1};
  // Lets level time advance before switching on, so that a start time left at zero would not match
  // the clock below.
  StepFrames(5);

  h->SetHighlight(true);
  ASSERT_TRUE(h->highlightEnabled);
  EXPECT_EQ(h->bufferCamera.Get(), cam);
  EXPECT_EQ(Attached(cam, h), 1u);
  const std::vector<CommandBuffer::Command>& commands = h->commandBuffer->commands();
  ASSERT_EQ(commands.size(), 2u + 6u * 3u);
  EXPECT_EQ(commands[0].kind, CommandBuffer::CommandKind::SetGlobalColor);
  EXPECT_EQ(commands[0].propertyId, engine::Shader::PropertyToID("_HighlightColor"));
  EXPECT_EQ(commands[0].color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(commands[1].kind, CommandBuffer::CommandKind::SetGlobalFloat);
  EXPECT_EQ(commands[1].propertyId, engine::Shader::PropertyToID("_HighlightStartTime"));
  const float firstStart = commands[1].value;
  EXPECT_FLOAT_EQ(firstStart, engine::Time::timeSinceLevelLoad());
  // Pass-major, renderers in list order, each renderer's submeshes in turn.
  for (int pass = 0; pass < 6; ++pass) {
    // The two global values come first, then 3 draws per pass: pass 2, for example, starts at
    // index 2 + 3 * 2 = 8.
    const CommandBuffer::Command* draws = &commands[2 + 3 * pass];
    const std::pair<engine::Renderer*, int> expected[] = {{rock, 0}, {rock, 1}, {wall, 0}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(draws[i].kind, CommandBuffer::CommandKind::DrawRenderer);
      EXPECT_EQ(draws[i].renderer.Get(), expected[i].first) << "pass " << pass << " draw " << i;
      EXPECT_EQ(draws[i].submeshIndex, expected[i].second);
      EXPECT_EQ(draws[i].shaderPass, pass);
    }
  }
  engine::Material* outline = commands[2].material.Get();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->shader(), engine::Shader::Find(MeshHighlight::kShaderName));
  EXPECT_TRUE(outline->enableInstancing());

  // On twice changes nothing; off detaches; on again rebuilds with a new start time and the
  // same shared material, which every mesh highlight uses.
  h->SetHighlight(true);
  EXPECT_EQ(Attached(cam, h), 1u);
  h->SetHighlight(false);
  EXPECT_FALSE(h->highlightEnabled);
  EXPECT_EQ(Attached(cam, h), 0u);
  EXPECT_EQ(h->bufferCamera.Get(), nullptr);
  // Time has to pass between the two builds, or the second start time could equal the first and
  // the greater-than check would fail.
  StepFrames(5);
  h->SetHighlight(true);
  // Still 20 commands and not 40: the rebuild replaces the earlier commands and does not append to
  // them.
  EXPECT_EQ(h->commandBuffer->commandCount(), 2 + 6 * 3);
  EXPECT_GT(h->commandBuffer->commands()[1].value, firstStart);
  EXPECT_EQ(h->commandBuffer->commands()[2].material.Get(), outline);
  auto* other = MakeHighlight({MakeMeshRenderer("stone", 1)});
  other->SetHighlight(true);
  EXPECT_EQ(other->commandBuffer->commands()[2].material.Get(), outline);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);

  // Destroyed, it takes its outline off the camera.
  engine::Object::Destroy(h->gameObject());
  StepFrame();
  EXPECT_EQ(cam->GetCommandBuffers(MeshHighlight::kCameraEvent).size(), 1u) << "only the other one's";
}

TEST_F(HighlightsTest, WithoutAMainCameraTheOutlineStaysOffAndComesOnOnceThereIsOne) {
  MeshHighlight* h = MakeHighlight({MakeMeshRenderer("rock", 1)});
  h->SetHighlight(true);
  EXPECT_FALSE(h->highlightEnabled);
  // The missing camera is noticed before a buffer is made, and highlightEnabled stays false. Were
  // it set, the second call would count as "already on" and the outline would not appear.
  EXPECT_EQ(h->commandBuffer, nullptr);
  engine::Camera* cam = MakeMainCamera();
  h->SetHighlight(true);
  EXPECT_TRUE(h->highlightEnabled);
  EXPECT_EQ(Attached(cam, h), 1u);
}

TEST_F(HighlightsTest, AnOutlineWhoseCameraWentCanBeSwitchedOnWithTheNextCamera) {
  engine::Camera* first = MakeMainCamera("first");
  MeshHighlight* h = MakeHighlight({MakeMeshRenderer("rock", 1)});
  h->SetHighlight(true);
  ASSERT_EQ(Attached(first, h), 1u);
  engine::Object::Destroy(first->gameObject());
  StepFrame();

  engine::Camera* second = MakeMainCamera("second");
  // The highlight still counts as on after its camera is destroyed, and switching on twice changes
  // nothing, so it is switched off first. That call must also cope with a camera that no longer
  // exists.
  h->SetHighlight(false);
  h->SetHighlight(true);
  EXPECT_TRUE(h->highlightEnabled);
  EXPECT_EQ(h->bufferCamera.Get(), second);
  EXPECT_EQ(Attached(second, h), 1u);
}

TEST_F(HighlightsTest, OlderContentWithOneRendererIsLoggedAndStillOutlined) {
  MakeMainCamera();
  engine::Renderer* rock = MakeMeshRenderer("rock", 2);
  auto* go = MakeInactiveObject("old outline");
  auto* h = go->AddComponent<SkinnedMeshHighlight>();
  // Only the single-renderer field is filled and the list is left empty, the form that Awake logs
  // an error for and copies into the list.
  h->rend = rock;
  go->SetActive(true);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(LoggedError("Mesh Highlight needs to be updated!"));
  ASSERT_EQ(h->renderers.size(), 1u);
  EXPECT_EQ(h->renderers[0].Get(), rock);

  h->SetHighlight(true);
  // The rock's 2 submeshes over 6 passes make 2 + 6 * 2 = 14 commands, so the renderer taken over
  // from the single field is drawn like a listed one.
  EXPECT_EQ(h->commandBuffer->commandCount(), 2 + 6 * 2);

  // With the list filled in, the single renderer is left alone and nothing is logged.
  auto* current = MakeInactiveObject("current outline");
  auto* updated = current->AddComponent<MeshHighlight>();
  updated->rend = rock;
  updated->renderers = {MakeMeshRenderer("wall", 1)};
  current->SetActive(true);
  // The count is still the 1 from the older highlight above, so the updated one added no error of
  // its own.
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_EQ(updated->renderers.size(), 1u);
}

}  // namespace
}  // namespace game
