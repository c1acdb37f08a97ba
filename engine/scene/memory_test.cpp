/*
 * Checks that forced collections are counted per generation until the engine state is reset, and
 * that a release of unused assets waits for the next frame and spares what scene objects reach,
 * even through another asset.
 */
#include <gtest/gtest.h>

#include "engine/scene/gc.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

class MemoryTest : public SceneTest {};

TEST_F(MemoryTest, ForcedCollectionsCountInTheirGenerations) {
  EXPECT_EQ(GC::CollectionCount(0), 0);
  GC::Collect();
  GC::Collect(0);
  // Collect() counts in generations 0, 1 and 2, Collect(0) in generation 0 alone, which gives 2, 1
  // and 1; a generation outside that range reads 0.
  EXPECT_EQ(GC::CollectionCount(0), 2);
  EXPECT_EQ(GC::CollectionCount(1), 1);
  EXPECT_EQ(GC::CollectionCount(2), 1);
  EXPECT_EQ(GC::CollectionCount(3), 0);
  EXPECT_EQ(GC::CollectionCount(-1), 0);
  aerie::testing::ResetEngineState();
  EXPECT_EQ(GC::CollectionCount(0), 0);
}

TEST_F(MemoryTest, UnloadingUnusedAssetsReleasesOnlyWhatNothingRefersTo) {
  AddAsset("kept", "type: ProbeData\nfields: {level: 1, note: {asset: chained}}\n");
  AddAsset("chained", "type: TextAsset\nfields: {text: held through kept}\n");
  AddAsset("loose", "type: ProbeData\nfields: {level: 2}\n");
  AddScene("holder", "objects:\n  - {id: 1, name: H, components: [{type: Probe, fields: {data: {asset: kept}}}]}\n");
  Load("holder");
  Ref<Object> kept = ContentLibrary::GetAsset("kept");
  Ref<Object> chained = ContentLibrary::GetAsset("chained");
  // A Ref held by the test does not keep its asset: this one reads as null after the release.
  Ref<Object> loose = ContentLibrary::GetAsset("loose");
  ASSERT_TRUE(kept && chained && loose);

  auto op = Resources::UnloadUnusedAssets();
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(loose);
  StepFrame();
  EXPECT_TRUE(op->isDone());
  // The scene's probe holds "kept" and its note holds "chained", so "loose" is the one asset
  // counted.
  EXPECT_EQ(Resources::lastReleasedCount(), 1);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(chained);
  EXPECT_FALSE(loose);
  // A released asset is built again when asked for.
  Object* again = ContentLibrary::GetAsset("loose");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<ProbeData*>(again)->level, 2);
}

}  // namespace
}  // namespace engine::scene_test
