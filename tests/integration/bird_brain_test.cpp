// The bird's errands on the bundled content, as the main job plays them after its outing to
// the perch: sent to a stone, it takes it in its beak and, fetching on its own, brings it to
// the glove; sent to a circling target that takes drops, it goes to its drop target over that
// point first, lets the stone fall there and circles on; left alone, it grows bored and flies
// to the perch by the lookout. The command to the circle comes while a forced landing on the
// perch holds the bird, so it is stored and played when the hold ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"
#include "tests/support/report_events.h"
#include "tests/support/test_environment.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using aerie::testing::FrameOf;
using aerie::testing::Whats;

class BirdBrainTest : public aerie::testing::BootFlowTest {
 protected:
  BirdBrainTest() : BootFlowTest("aerie-bird-brain") {}
};

TEST_F(BirdBrainTest, TheBirdFetchesTheStoneDropsItAndGetsBored) {
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 60.0f}});
  session.SetInputTimeline("default");
  ASSERT_TRUE(Run(session, [] {}));
  ExpectNoErrors();
  const MainJob::BirdBrain& b = MainJob::instance().birdBrain();
  ASSERT_TRUE(b.sampled);

  // Sent to the stone, then (fetching it) to the glove, then to its drop target over the
  // circle, on to the circle itself once the stone has fallen, and at last, bored, to the perch.
  const int stone = FrameOf(b.targets, "Bird Stone");
  ASSERT_GE(stone, 0) << ::testing::PrintToString(Whats(b.targets));
  const int fetch = FrameOf(b.targets, "Left Landing Target", stone);
  const int drop = FrameOf(b.targets, "Bird Drop Target", fetch);
  const int circle = FrameOf(b.targets, "Drop Circle", drop);
  const int bored = FrameOf(b.targets, "Bird Perch", circle);
  EXPECT_GT(fetch, stone);
  EXPECT_GT(drop, fetch);
  EXPECT_GT(circle, drop);
  EXPECT_GT(bored, circle) << ::testing::PrintToString(Whats(b.targets));

  // The stone is taken when the bird reaches it, in the frame it is sent to the glove, and let
  // go as it falls on the circle.
  EXPECT_EQ(Whats(b.held), (std::vector<std::string>{"Bird Stone", "none"}));
  ASSERT_EQ(b.held.size(), 2u);
  EXPECT_EQ(b.held[0].frame, fetch);
  ASSERT_EQ(b.drops.size(), 1u);
  EXPECT_EQ(b.drops[0].what, "Bird Stone over Drop Circle");
  EXPECT_EQ(b.drops[0].frame, b.held[1].frame);
  EXPECT_LT(b.drops[0].frame, circle + 1);

  // Bored only once the circle's boredom time has passed after the drop, then once.
  ASSERT_EQ(b.activities.size(), 1u);
  EXPECT_EQ(b.activities[0].what, "Lookout Flight to Bird Perch");
  EXPECT_EQ(b.activities[0].frame, bored);
  EXPECT_EQ(b.commands, static_cast<int>(b.targets.size()));
  // The command to the circle came while the perch held the bird, and went ahead when it let go.
  EXPECT_EQ(b.stored, 1);
  EXPECT_EQ(b.replayed, 1);
}

}  // namespace
}  // namespace game
