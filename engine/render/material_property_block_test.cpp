// Property values of materials, property blocks and renderers: kinds, defaults, ids and
// names, blends and copies, and the copies renderers keep of the blocks set on them.
#include "engine/render/material_property_block.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class PropertyValuesTest : public aerie::testing::WorldTest {};

TEST_F(PropertyValuesTest, EachKindReadsBackByIdAndNameAndDefaultsWhenUnset) {
  auto* tex = new Texture2D(2, 2);
  // The block and the material are filled alike, so one set of checks can cover both.
  MaterialPropertyBlock block;
  auto* mat = new Material();
  EXPECT_TRUE(block.isEmpty());
  // Blocks and materials take the same calls.
  const auto fill = [tex](auto& target) {
    target.SetFloat("_Damaged", 0.4f);
    target.SetColor("_TintColor", Color(1, 0.5f, 0, 1));
    target.SetVector("_GroundNormal", Vector4(0, 1, 0, 0));
    target.SetTexture("_Mask", tex);
    target.SetInt("_TexArrayIndex", 3);
  };
  fill(block);
  fill(*mat);
  // std::as_const selects the const overload of values(). Both pointers then have the same type,
  // which the braced list needs to be deduced.
  for (const ShaderPropertySheet* values : {&std::as_const(block).values(), &mat->properties()}) {
    EXPECT_FLOAT_EQ(values->GetFloat(Shader::PropertyToID("_Damaged")), 0.4f);
    EXPECT_EQ(values->GetColor(Shader::PropertyToID("_TintColor")), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(values->GetVector(Shader::PropertyToID("_GroundNormal")), Vector4(0, 1, 0, 0));
    EXPECT_EQ(values->GetTexture(Shader::PropertyToID("_Mask")), tex);
    // Ints are floats, as the engine keeps them; colours are not vectors.
    EXPECT_FLOAT_EQ(values->GetFloat(Shader::PropertyToID("_TexArrayIndex")), 3.0f);
    // The name was set as a colour, so a vector read finds nothing and gives the zero vector,
    // although both kinds hold four numbers.
    EXPECT_EQ(values->GetVector(Shader::PropertyToID("_TintColor")), Vector4());
    EXPECT_FALSE(values->HasVector(Shader::PropertyToID("_TintColor")));
  }
  EXPECT_EQ(block.GetInt("_TexArrayIndex"), 3);
  block.SetFloat("_Blend", 2.9f);
  EXPECT_EQ(block.GetInt("_Blend"), 2) << "an int read of a float truncates";
  EXPECT_TRUE(block.HasProperty("_Mask"));
  EXPECT_FALSE(block.HasProperty("_Unset"));
  EXPECT_EQ(block.GetColor("_Unset"), Color(0, 0, 0, 0));
  EXPECT_EQ(block.GetTexture("_Unset"), nullptr);

  // The entry outlives the texture: the read gives null, while HasProperty still answers true
  // because the property was set.
  Object::DestroyImmediate(tex);
  EXPECT_EQ(block.GetTexture("_Mask"), nullptr) << "a destroyed texture reads as none";
  EXPECT_TRUE(block.HasProperty("_Mask"));
  block.Clear();
  EXPECT_TRUE(block.isEmpty());
}

TEST_F(PropertyValuesTest, LerpBlendsFloatsAndColoursFromStartToEnd) {
  auto* sky = new Material();
  auto* start = new Material();
  auto* end = new Material();
  auto* cube = new Texture2D(1, 1);
  start->SetFloat("_TexBlend", 0);
  end->SetFloat("_TexBlend", 1);
  start->SetColor("_Tint", Color(0, 0, 0, 1));
  end->SetColor("_Tint", Color(1, 1, 1, 1));
  end->SetFloat("_Exposure", 2);  // only at the end: starts from 0
  start->SetVector("_Rotation", Vector4(1, 0, 0, 0));
  end->SetVector("_Rotation", Vector4(0, 1, 0, 0));
  sky->SetTexture("_Tex", cube);
  // This differs from the vectors of both ends, so a blend or a copy of either would show up in
  // the check below.
  sky->SetVector("_Rotation", Vector4(0, 0, 1, 0));

  // The last two cases lie outside 0..1: 1.5 gives the same result as 1, and -1 the same as 0.
  const struct {
    float t;
    float blend;
    float grey;
  } cases[] = {{0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.5f, 1.0f, 1.0f}, {-1.0f, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    // Each round reads only start and end, so what an earlier round left in sky does not affect
    // the next.
    sky->Lerp(*start, *end, c.t);
    EXPECT_FLOAT_EQ(sky->GetFloat("_TexBlend"), c.blend);
    // Unset at the start, it runs from 0 to 2: at t = 0.25 it is 0.5.
    EXPECT_FLOAT_EQ(sky->GetFloat("_Exposure"), 2 * c.blend);
    EXPECT_EQ(sky->GetColor("_Tint"), Color(c.grey, c.grey, c.grey, 1));
    EXPECT_EQ(sky->GetVector("_Rotation"), Vector4(0, 0, 1, 0)) << "vectors are not blended";
    EXPECT_EQ(sky->GetTexture("_Tex"), cube) << "textures stay";
  }
  // Blending into one of the ends works on the values as they were.
  start->Lerp(*start, *end, 0.5f);
  // Start is both source and target here: (0 + 1) / 2 = 0.5, and for the exposure, unset at the
  // start, (0 + 2) / 2 = 1.
  EXPECT_FLOAT_EQ(start->GetFloat("_TexBlend"), 0.5f);
  EXPECT_FLOAT_EQ(start->GetFloat("_Exposure"), 1.0f);
}

TEST_F(PropertyValuesTest, CopiesTakeValuesAndKeywordsAndStayApart) {
  auto* shader = Shader::Create("Sky", 1000);
  auto* source = new Material(shader);
  source->SetName("Day");
  source->SetFloat("_TexBlend", 0.3f);
  source->SetTexture("_Tex", new Texture2D(1, 1));
  source->EnableKeyword("PS_BLEND_CUBE");
  source->SetEnableInstancing(true);

  Material* copy = Material::CreateCopy(*source);
  EXPECT_EQ(copy->name(), "Day (Instance)");
  EXPECT_TRUE(copy->enableInstancing());
  // The copy refers to the same texture object; only the table of values is separate, as the write
  // below shows.
  EXPECT_EQ(copy->GetTexture("_Tex"), source->GetTexture("_Tex"));
  copy->SetFloat("_TexBlend", 0.9f);
  EXPECT_FLOAT_EQ(source->GetFloat("_TexBlend"), 0.3f);

  auto* other = new Material(Shader::Create("Other"));
  // An explicit queue, a property and a keyword that the source lacks make it visible what the
  // copy replaces and what it leaves.
  other->SetRenderQueue(3000);
  other->SetFloat("_Old", 1);
  other->EnableKeyword("OLD");
  other->CopyPropertiesFromMaterial(*source);
  EXPECT_FLOAT_EQ(other->GetFloat("_TexBlend"), 0.3f);
  EXPECT_FALSE(other->HasProperty("_Old")) << "the copy replaces every value";
  EXPECT_EQ(other->keywords(), std::vector<std::string>{"PS_BLEND_CUBE"});
  EXPECT_EQ(other->shader()->name(), "Other") << "the shader and queue stay";
  EXPECT_EQ(other->renderQueue(), 3000);
}

TEST_F(PropertyValuesTest, SetPassChecksTheShadersPassesAndCounts) {
  auto* shader = Shader::Create("Two passes");
  shader->SetPassCount(2);
  auto* m = new Material(shader);
  EXPECT_EQ(m->passCount(), 2);
  EXPECT_EQ(m->lastPass(), -1);
  // Passes count from 0, so 1 is the last of two and 2 is already out of range.
  EXPECT_TRUE(m->SetPass(1));
  EXPECT_FALSE(m->SetPass(2));
  EXPECT_FALSE(m->SetPass(-1));
  EXPECT_TRUE(LoggedError("pass 2 does not exist (the shader has 2)"));
  // Three calls were made, but the two refused ones neither count nor change the last pass.
  EXPECT_EQ(m->setPassCount(), 1);
  EXPECT_EQ(m->lastPass(), 1);
  EXPECT_EQ((new Material())->passCount(), 1) << "no shader: one pass";
}

TEST_F(PropertyValuesTest, RenderersKeepCopiesOfBlocksForThemselvesAndPerSlot) {
  auto* r = MakeComponent<Renderer>("glow");
  // Two materials give the renderer slots 0 and 1, the valid targets for a block of one slot.
  r->SetSharedMaterials({new Material(), new Material()});
  MaterialPropertyBlock block;
  block.SetColor("_TintColor", Color(1, 1, 1, 0.5f));
  r->SetPropertyBlock(block);
  block.SetColor("_TintColor", Color(1, 0, 0, 1));  // the renderer keeps what it was given
  block.SetFloat("_Damaged", 1.0f);
  // Slot 1 gets the changed block, red tint and damage included, while the block of the whole
  // renderer keeps the white tint.
  r->SetPropertyBlock(block, 1);

  MaterialPropertyBlock read;
  // A leftover value in the reading block shows whether GetPropertyBlock replaces its contents or
  // merges into them.
  read.SetFloat("_Stale", 7);
  r->GetPropertyBlock(read);
  EXPECT_EQ(read.GetColor("_TintColor"), Color(1, 1, 1, 0.5f));
  EXPECT_FALSE(read.HasProperty("_Stale")) << "reading clears the block first";
  EXPECT_FALSE(read.HasProperty("_Damaged"));
  r->GetPropertyBlock(read, 1);
  EXPECT_FLOAT_EQ(read.GetFloat("_Damaged"), 1.0f);
  // Asking for a slot does not fall back on the block of the whole renderer, which is still set at
  // this point.
  r->GetPropertyBlock(read, 0);
  EXPECT_TRUE(read.isEmpty()) << "slot 0 has no block of its own";

  // Slot 2 is one past the end. The refused call is not counted, so the count stays at the two
  // successful ones.
  r->SetPropertyBlock(block, 2);
  EXPECT_TRUE(LoggedError("a property block of material slot 2, but it has 2 materials"));
  EXPECT_EQ(r->propertyBlockSetCount(), 2);

  EXPECT_TRUE(r->HasPropertyBlock());
  // A null block removes what was set; one call is made for the whole renderer and one for slot 1.
  r->SetPropertyBlock(nullptr);
  r->SetPropertyBlock(nullptr, 1);
  EXPECT_FALSE(r->HasPropertyBlock());
}

}  // namespace
}  // namespace engine
