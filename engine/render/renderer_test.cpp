/*
 * Checks how shaders, materials and renderers work together inside a test World: lookup by name,
 * the render queue a material takes from its shader, and the private copy a renderer makes of its
 * first material. The copy is followed from its making, through replacement of the shared
 * material, to its end with the renderer.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class RendererTest : public aerie::testing::WorldTest {};

TEST_F(RendererTest, ShaderFoundByExactName) {
  Shader* standard = Shader::Create("Standard");
  Shader* glass = Shader::Create("Custom/Glass", 3000);
  EXPECT_EQ(Shader::Find("Standard"), standard);
  EXPECT_EQ(Shader::Find("Custom/Glass"), glass);
  // The comparison is exact, so a different case is a different name.
  EXPECT_EQ(Shader::Find("standard"), nullptr);
  EXPECT_EQ(Shader::Find(""), nullptr);
  Object::DestroyImmediate(glass);
  EXPECT_EQ(Shader::Find("Custom/Glass"), nullptr) << "a destroyed shader is not found";
}

TEST_F(RendererTest, RenderQueueFollowsShaderUntilSet) {
  auto* m = new Material(Shader::Create("Custom/Glass", 3000));
  EXPECT_EQ(m->renderQueue(), 3000);
  m->SetRenderQueue(2450);
  EXPECT_EQ(m->renderQueue(), 2450);
  // Minus one withdraws the material's own queue, and the shader's 3000 shows through again.
  m->SetRenderQueue(-1);
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_EQ((new Material())->renderQueue(), Shader::kGeometryQueue) << "no shader: the geometry queue";
}

TEST_F(RendererTest, OwnMaterialIsACopyMadeOnceAndLeavesTheSharedAlone) {
  auto* shared = new Material(Shader::Create("Standard"));
  shared->SetName("Rock");
  shared->SetFloat("_Glossiness", 0.2f);
  shared->EnableKeyword("_EMISSION");
  auto* a = MakeComponent<Renderer>("a");
  auto* b = MakeComponent<Renderer>("b");
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  Material* own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Rock (Instance)");
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.2f);
  EXPECT_TRUE(own->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  // From here on sharedMaterial() of a no longer answers the original, which only b still uses.
  EXPECT_EQ(a->sharedMaterial(), own) << "the copy takes the shared material's place";

  // Writes to the copy must not show in the original: 0.9 and 3100 here, against 0.2 and the
  // geometry queue there.
  own->SetFloat("_Glossiness", 0.9f);
  own->SetRenderQueue(3100);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glossiness"), 0.2f);
  EXPECT_EQ(shared->renderQueue(), Shader::kGeometryQueue);
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Giving the renderer another shared material makes the next copy from that one.
  auto* other = new Material();
  other->SetName("Moss");
  a->SetSharedMaterial(other);
  EXPECT_EQ(a->material()->name(), "Moss (Instance)");
}

TEST_F(RendererTest, NoMaterialGivesNoCopyAndCopyGoesWithRenderer) {
  auto* r = MakeComponent<Renderer>();
  EXPECT_EQ(r->material(), nullptr);
  r->SetSharedMaterial(new Material());
  // A Ref is held instead of a raw pointer because it can still be asked after the material is
  // gone.
  Ref<Material> own = r->material();
  Object::Destroy(r->gameObject());
  // The copy's destruction is requested from the renderer's OnDestroy, so it follows that of the
  // object; the frames leave time for both.
  StepFrames(2);
  EXPECT_EQ(own.Get(), nullptr);
}

TEST_F(RendererTest, EnabledFlag) {
  auto* r = MakeComponent<Renderer>();
  EXPECT_TRUE(r->isVisible());
  r->SetEnabled(false);
  EXPECT_FALSE(r->enabled());
  EXPECT_FALSE(r->isVisible());
  r->SetEnabled(true);
  r->gameObject()->SetActive(false);
  // The flag belongs to the component alone, while isVisible also depends on the object being
  // active.
  EXPECT_TRUE(r->enabled());
  EXPECT_FALSE(r->isVisible());
}

}  // namespace
}  // namespace engine
