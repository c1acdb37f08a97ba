// Blits and texture copies: recorded with the material's values at the moment of the call,
// kept for the frame they were made in.
#include "engine/render/graphics.h"

#include <gtest/gtest.h>

#include "engine/render/cubemap.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class GraphicsTest : public aerie::testing::WorldTest {};

// Changes the material between two blits to prove that each record holds its own copy of the
// values, then checks the blit without a material and the blit to the screen.
TEST_F(GraphicsTest, BlitRecordsTheMaterialAsItWasAtTheCall) {
  auto* last = new Texture2D(64, 1);
  auto* ramp = RenderTexture::GetTemporary(64, 1);
  auto* blend = new Material();
  const int blendId = Shader::PropertyToID("_Blend");
  blend->SetTexture("_LastTex", last);
  blend->SetFloat(blendId, 0.25f);
  Graphics::Blit(last, ramp, blend, 0);
  blend->SetFloat(blendId, 0.75f);  // the next step's value, set after the first blit
  Graphics::Blit(last, ramp, blend, 0);
  // Goes through the four-argument overload with a null material, which is why record 2 has no
  // material and an empty sheet.
  Graphics::Blit(last, ramp);  // a plain copy

  auto blits = Graphics::blits();
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_FLOAT_EQ(blits[0].values.GetFloat(blendId), 0.25f);
  EXPECT_FLOAT_EQ(blits[1].values.GetFloat(blendId), 0.75f);
  EXPECT_EQ(blits[0].values.GetTexture(Shader::PropertyToID("_LastTex")), last);
  EXPECT_EQ(blits[0].values.GetTexture(Shader::PropertyToID("_MainTex")), last) << "the source is _MainTex";
  EXPECT_EQ(blits[0].destination.Get(), ramp);
  EXPECT_EQ(blits[0].pass, 0);
  EXPECT_EQ(blits[2].material.Get(), nullptr);
  EXPECT_TRUE(blits[2].values.empty());
  EXPECT_EQ(RenderTexture::active(), ramp) << "the destination becomes the active target";

  // With a material as second argument this picks the screen overload. It is the fourth blit of
  // the same frame, hence index 3 below.
  Graphics::Blit(ramp, blend);
  EXPECT_TRUE(Graphics::blits()[3].toScreen);
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(GraphicsTest, RecordsLastForTheFrameTheyWereMadeIn) {
  auto* a = new Texture2D(4, 4);
  auto* b = new Texture2D(4, 4);
  Graphics::CopyTexture(a, b);
  // Two nulls after the source can only mean destination and material, as nullptr does not convert
  // to the pass number of the screen overload.
  Graphics::Blit(a, nullptr, nullptr);
  StepFrame();
  // Both lists are already empty before anything new is recorded in this frame.
  EXPECT_TRUE(Graphics::copies().empty());
  EXPECT_TRUE(Graphics::blits().empty());
  Graphics::CopyTexture(b, a);
  // One record, not two: the copy from the earlier frame does not come back when recording
  // resumes.
  ASSERT_EQ(Graphics::copies().size(), 1u);
  EXPECT_EQ(Graphics::copies()[0].source.Get(), b);
}

// Runs a table of whole and partial copies. The textures are 64x64 except for the 32-sized cube,
// so the other refusals come from the element and mip checks or the null check, not from the size
// check.
TEST_F(GraphicsTest, CopyTextureRefusesTexturesThatDoNotMatch) {
  auto* probeTarget = new RenderTexture(RenderTextureDescriptor(64, 64));
  RenderTextureDescriptor cubeDesc(64, 64);
  cubeDesc.dimension = TextureDimension::Cube;
  auto* probeCube = new RenderTexture(cubeDesc);
  auto* cube = new Cubemap(64, TextureFormat::RGBAHalf, true);
  auto* small = new Cubemap(32, TextureFormat::RGBAHalf, true);
  // Made without a mip chain, so level 0 is its only level and asking for mip 1 is out of range.
  auto* flat = new Texture2D(64, 64, TextureFormat::RGBA32, false);

  const struct {
    const char* what;
    Texture* source;
    int sourceElement, sourceMip;
    Texture* destination;
    int destinationElement, destinationMip;
    bool copies;
  } cases[] = {
      {"cube to cube", probeCube, -1, -1, cube, -1, -1, true},
      {"one face of a cube to a 2D texture", cube, 2, 0, flat, 0, 0, true},
      {"sizes differ", probeCube, -1, -1, small, -1, -1, false},
      {"a whole cube into a 2D texture", cube, -1, -1, flat, -1, -1, false},
      {"a face the cube does not have", cube, 6, 0, flat, 0, 0, false},
      {"a mip the texture does not have", cube, 0, 0, flat, 0, 1, false},
      {"2D to 2D", probeTarget, -1, -1, flat, -1, -1, true},
      {"no destination", cube, -1, -1, nullptr, -1, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one frame and their records pile up, so each case checks the growth of the
    // list rather than its length. A refused copy must add nothing.
    const size_t before = Graphics::copies().size();
    EXPECT_EQ(Graphics::CopyTexture(c.source, c.sourceElement, c.sourceMip, c.destination, c.destinationElement,
                                    c.destinationMip),
              c.copies);
    EXPECT_EQ(Graphics::copies().size(), before + (c.copies ? 1 : 0));
  }
  // Checked once after the loop: each message must have been logged by at least one of the refused
  // cases. The error for the missing destination is not looked for.
  EXPECT_TRUE(LoggedError("differ in size"));
  EXPECT_TRUE(LoggedError("do not match"));
}

}  // namespace
}  // namespace engine
