// The debugging and editor components do the little they do at run time.
#include "game/core/scenes/debug_components.h"

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game {
namespace {

class DebugComponentsTest : public scene_flow_test::SceneFlowTest {};

TEST_F(DebugComponentsTest, EditorOnlyObjectsRemoveThemselvesAndTheErrorMarkerLogsItsName) {
  // The objects start inactive, so that the components' Awake runs only at the SetActive(true)
  // below, after all three are set up.
  auto* editorOnly = MakeInactiveObject("editor only");
  editorOnly->AddComponent<DestroyIfFinalRelease>();
  auto* preview = MakeInactiveObject("preview");
  preview->AddComponent<SonavixPreview>();
  auto* marker = MakeInactiveObject("Broken Gate");
  marker->AddComponent<LogErrorOnAwake>();
  for (auto* go : {editorOnly, preview, marker}) go->SetActive(true);
  EXPECT_TRUE(editorOnly->IsDestroyRequested());
  EXPECT_TRUE(preview->IsDestroyRequested());
  EXPECT_FALSE(marker->IsDestroyRequested());
  EXPECT_TRUE(LoggedError("LogErrorOnAwake Broken Gate"));
}

TEST_F(DebugComponentsTest, TheTestCollectorCollectsEveryThirtiethFrameOnlyWhenNothingElseDid) {
  MakeObject("gc test")->AddComponent<GCTest>();
  StepFrames(30);
  // Any 30 consecutive frames contain exactly one multiple of 30, so each block of steps gives the
  // component one look.
  EXPECT_EQ(GCManager::ForcedCollections(), 1);
  GCManager::GCNow();  // a collection by someone else
  StepFrames(30);
  // The total of 2 is the component's first collection plus the direct GCNow call; the component
  // added none in this block.
  EXPECT_EQ(GCManager::ForcedCollections(), 2) << "skipped: a collection happened since its last look";
  StepFrames(30);
  // The skipped look stored the new count, so this one sees no change and collects again.
  EXPECT_EQ(GCManager::ForcedCollections(), 3);
}

TEST_F(DebugComponentsTest, VersionLabelShowsItsVersionAndNeverAWarning) {
  auto* go = MakeInactiveObject("label");
  auto* text = go->AddComponent<engine::TextMesh>();
  auto* label = go->AddComponent<BetaVersionLabel>();
  // Set before activation, because Awake composes the text once and does not follow later changes.
  label->versionString = "0.9.1";
  BetaVersionLabel::SetBetaWarning("unstable");
  go->SetActive(true);
  EXPECT_EQ(text->text(), "0.9.1");
  EXPECT_EQ(BetaVersionLabel::instance(), label);
}

TEST_F(DebugComponentsTest, IntArrayComparer) {
  struct Case {
    std::vector<int32_t> a, b;
    bool equal;
  };
  for (const Case& c :
       std::vector<Case>{{{}, {}, true}, {{1, 2}, {1, 2}, true}, {{1, 2}, {2, 1}, false}, {{1}, {1, 1}, false}}) {
    EXPECT_EQ(MultiTerrain::IntArrayComparer::Equals(c.a, c.b), c.equal);
  }
  EXPECT_EQ(TerrainStitch::IntArrayComparer::GetHashCode({}), 17);
  // The steps are 17 * 23 + 1 = 392, then 392 * 23 + 2 = 9018.
  EXPECT_EQ(TerrainStitch::IntArrayComparer::GetHashCode({1, 2}), (17 * 23 + 1) * 23 + 2);
  // 32-bit wrap-around.
  const std::vector<int32_t> big(8, 2000000000);
  // The expected value is computed unsigned, where overflow wraps by definition; in signed
  // arithmetic it would be undefined. The first step gives 2000000391, which still fits, and the
  // multiplication in the second passes 32 bits.
  uint32_t h = 17;
  for (int32_t v : big) h = h * 23u + static_cast<uint32_t>(v);
  EXPECT_EQ(TerrainStitch::IntArrayComparer::GetHashCode(big), static_cast<int32_t>(h));
}

}  // namespace
}  // namespace game
