// Textures: 2D mip chains and uploads, temporary render textures and their pool, cube maps.
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include "engine/render/cubemap.h"
#include "engine/render/texture_2d.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class TextureTest : public aerie::testing::WorldTest {};

TEST_F(TextureTest, MipChainsCountTheLevelsOfTheLargestSide) {
  // The count is the number of halvings, rounded down, until the larger side is 1. For 100x3 the
  // sides go 100, 50, 25, 12, 6, 3, 1, which makes 7 levels.
  const struct {
    int width, height;
    bool mipChain;
    int levels;
  } cases[] = {{64, 1, false, 1}, {64, 1, true, 7}, {1, 1, true, 1},       {256, 128, true, 9},
               {100, 3, true, 7}, {0, 0, true, 1},  {2048, 2048, true, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << (c.mipChain ? " with mips" : ""));
    EXPECT_EQ((new Texture2D(c.width, c.height, TextureFormat::RGBA32, c.mipChain))->mipmapCount(), c.levels);
    // The render texture is made at least 1x1, so the 0x0 row tests a 1x1 target here, with its
    // single level.
    RenderTextureDescriptor d(std::max(c.width, 1), std::max(c.height, 1));
    d.useMipMap = c.mipChain;
    EXPECT_EQ((new RenderTexture(d))->mipmapCount(), c.width == 0 ? 1 : c.levels);
  }
  EXPECT_EQ((new Texture2D(64, 64))->mipmapCount(), 7) << "a texture has a mip chain unless asked otherwise";
}

TEST_F(TextureTest, UploadsAreCountedAndAnUnreadableTextureRefusesPixelWork) {
  auto& t = *new Texture2D(4, 1, TextureFormat::RGBA32, false);
  t.SetPixel(1, 0, Color::red);
  t.Apply(false);
  EXPECT_EQ(t.applyCount(), 1);
  EXPECT_FALSE(t.lastApplyUpdatedMipmaps());
  // The second argument gives up readability after this upload, so the upload itself still counts
  // and later pixel work is refused.
  t.Apply(true, true);
  EXPECT_EQ(t.applyCount(), 2);
  EXPECT_FALSE(t.lastApplyUpdatedMipmaps()) << "a texture without mips has none to update";
  EXPECT_FALSE(t.isReadable());

  t.SetPixel(1, 0, Color::blue);
  EXPECT_TRUE(LoggedError("is not readable: SetPixel is refused"));
  t.Apply();
  // The refused Apply must not count, so the total stays at the two uploads made while the texture
  // was readable.
  EXPECT_EQ(t.applyCount(), 2);
  // A refused read returns transparent black, not the red that is still stored at index 1.
  EXPECT_EQ(t.GetPixel(1, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(t.GetPixels()[1], Color::red) << "the pixels themselves are kept";
}

TEST_F(TextureTest, TemporariesAreReusedByDescriptorAndCountedUntilReleased) {
  RenderTexture* a = RenderTexture::GetTemporary(64, 1, 0, RenderTextureFormat::ARGB32, RenderTextureReadWrite::sRGB);
  // Differs from the first request only in its colour storage, which is enough to make it a
  // different kind.
  RenderTexture* b = RenderTexture::GetTemporary(64, 1, 0, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Linear);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->isTemporary());
  EXPECT_TRUE(a->IsCreated());
  EXPECT_TRUE(a->sRGB());
  EXPECT_FALSE(b->sRGB());
  EXPECT_EQ(RenderTexture::outstandingTemporaryCount(), 2);

  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::outstandingTemporaryCount(), 1);
  EXPECT_EQ(RenderTexture::pooledTemporaryCount(), 1);
  // The count goes from 2 to 1 on the release, back to 2 here and to 3 with the 32x1 texture
  // below.
  EXPECT_EQ(RenderTexture::GetTemporary(64, 1, 0, RenderTextureFormat::ARGB32, RenderTextureReadWrite::sRGB), a)
      << "a released texture of the same kind comes back";
  EXPECT_NE(RenderTexture::GetTemporary(32, 1), a);
  EXPECT_EQ(RenderTexture::outstandingTemporaryCount(), 3);
}

TEST_F(TextureTest, BadReleasesAndSizesAreRefused) {
  RenderTexture* t = RenderTexture::GetTemporary(16, 16);
  RenderTexture::ReleaseTemporary(t);
  // The second release must change nothing but the log: were the count lowered again, it would
  // read -1 below.
  RenderTexture::ReleaseTemporary(t);
  EXPECT_TRUE(LoggedError("was already released"));
  auto* own = new RenderTexture(16, 16, 0);
  RenderTexture::ReleaseTemporary(own);
  EXPECT_TRUE(LoggedError("is not a temporary texture"));
  EXPECT_EQ(RenderTexture::outstandingTemporaryCount(), 0);
  EXPECT_EQ(RenderTexture::GetTemporary(0, 16), nullptr);
  EXPECT_TRUE(LoggedError("cannot be made"));
  RenderTexture::ReleaseTemporary(nullptr);  // nothing to do, no error
  // One error each for the double release, the texture that is no temporary and the zero width;
  // the null release adds none.
  EXPECT_EQ(log.Count(LogType::Error), 3);
}

TEST_F(TextureTest, PooledTemporariesUnusedForThirtyFramesAreDestroyed) {
  // Held by Ref so that it reads as null once the pool destroys the texture, where a raw pointer
  // would dangle.
  Ref<RenderTexture> t = RenderTexture::GetTemporary(16, 16);
  RenderTexture::ReleaseTemporary(t.Get());
  // After 30 frames the age is exactly 30, which is not over the limit; the next frame makes it
  // 31. The count query does the trimming, so it has to come before the null check on the Ref.
  StepFrames(30);
  EXPECT_EQ(RenderTexture::pooledTemporaryCount(), 1);
  StepFrame();
  EXPECT_EQ(RenderTexture::pooledTemporaryCount(), 0);
  EXPECT_EQ(t.Get(), nullptr);
}

TEST_F(TextureTest, CubeMapFacesHoldTheirOwnPixels) {
  auto& cube = *new Cubemap(4, TextureFormat::RGBA32, false);
  cube.SetPixel(CubemapFace::PositiveY, 1, 2, Color::blue);
  cube.SetPixel(CubemapFace::NegativeZ, 9, 9, Color::red);  // clamps to (3, 3)
  EXPECT_EQ(cube.GetPixel(CubemapFace::PositiveY, 1, 2), Color::blue);
  // The opposite face at the same coordinates must still be blank, which shows that faces do not
  // share storage.
  EXPECT_EQ(cube.GetPixel(CubemapFace::NegativeY, 1, 2), Color(0, 0, 0, 0));
  EXPECT_EQ(cube.GetPixel(CubemapFace::NegativeZ, 3, 3), Color::red);
  EXPECT_EQ(cube.dimension(), TextureDimension::Cube);
  cube.SetPixel(CubemapFace::Unknown, 0, 0, Color::red);
  EXPECT_TRUE(LoggedError("face -1"));
  // Comes after the pixel checks because it makes the cube unreadable; the read that follows must
  // log an error.
  cube.Apply(true, true);
  EXPECT_EQ(cube.applyCount(), 1);
  cube.GetPixel(CubemapFace::PositiveX, 0, 0);
  EXPECT_TRUE(LoggedError("is not readable"));
}

}  // namespace
}  // namespace engine
