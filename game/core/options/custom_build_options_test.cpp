/*
 * Checks the shipped build-options asset and the rule for which asset gets installed. The
 * installation test drives the reference component's Awake by activating objects in a chosen order
 * and watches the shared instance after each stage.
 */
#include "game/core/options/custom_build_options.h"

#include <gtest/gtest.h>

#include "engine/scene/content_library.h"
#include "game/core/options/custom_build_options_ref.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class CustomBuildOptionsTest : public aerie::testing::WorldTest {};

TEST_F(CustomBuildOptionsTest, ShippedAssetLoads) {
  auto* options = dynamic_cast<CustomBuildOptions*>(engine::ContentLibrary::GetAsset("custom_build_options"));
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
  EXPECT_FALSE(options->DeleteSaveDataOnStartup());
  EXPECT_TRUE(options->FPSNavMeshCheck());
  // A flick must be able to span at least one and a half frames at the headset's 72 Hz.
  EXPECT_GE(options->FlickDuration(), 1.5f / 72.0f);
}

TEST_F(CustomBuildOptionsTest, FirstCreatedReferenceWins) {
  EXPECT_EQ(CustomBuildOptions::instance(), nullptr);
  // The two assets differ in flickDuration, so the value read back also tells which one is in use.
  auto* first = new CustomBuildOptions();
  first->flickDuration = 0.2f;
  auto* second = new CustomBuildOptions();
  // The objects start inactive, so Awake waits for SetActive and the references can be filled in
  // first.
  auto* empty = MakeInactiveObject("empty")->AddComponent<CustomBuildOptionsRef>();
  auto* a = MakeInactiveObject("a")->AddComponent<CustomBuildOptionsRef>();
  a->customBuildOptions = first;
  auto* b = MakeInactiveObject("b")->AddComponent<CustomBuildOptionsRef>();
  b->customBuildOptions = second;
  empty->gameObject()->SetActive(true);  // an empty reference installs nothing
  EXPECT_EQ(CustomBuildOptions::instance(), nullptr);
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(CustomBuildOptions::instance(), first);
  EXPECT_FLOAT_EQ(CustomBuildOptions::instance()->FlickDuration(), 0.2f);
  // A direct call is refused just like one from a component: the rule sits in SetInstance.
  CustomBuildOptions::SetInstance(second);
  EXPECT_EQ(CustomBuildOptions::instance(), first);
}

}  // namespace
}  // namespace game
