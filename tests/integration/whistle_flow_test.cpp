// The whistle on the bundled content, played by the main job's own input timeline after its
// earlier errands: the player raises the glove to the face holding the call button and the
// bird comes to the glove; held still before the face, the perched bird's head locks; aimed at
// the perch, the command button sends the bird there; called back, it is tossed off the glove
// and flies; called once more, it comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"
#include "tests/support/report_events.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using aerie::testing::FrameOf;
using aerie::testing::Whats;

class WhistleFlowTest : public aerie::testing::BootFlowTest {
 protected:
  WhistleFlowTest() : BootFlowTest("aerie-whistle-flow") {}
};

// The first frame at or after `from` the bird was landed on `perch`, or -1.
int LandedOn(const std::vector<MainJob::BirdFlight::Change>& changes, const std::string& perch, int from) {
  for (const auto& c : changes)
    if (c.frame >= from && c.state == "Landed" && c.perch == perch) return c.frame;
  return -1;
}

TEST_F(WhistleFlowTest, TheBirdIsCalledLocksItsHeadIsSentToThePerchTossedAndCalledAgain) {
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 115.0f}});
  session.SetInputTimeline("default");
  ASSERT_TRUE(Run(session, [] {}));
  ExpectNoErrors();
  const MainJob::Whistle& w = MainJob::instance().whistle();
  const auto& flight = MainJob::instance().birdFlight().changes;
  ASSERT_TRUE(w.sampled);
  ASSERT_GE(w.unlockedFrame, 0);

  // Three calls to the glove and one command to the perch, between the first two calls; every
  // blow was counted.
  ASSERT_EQ(Whats(w.calls), (std::vector<std::string>(3, "Left Landing Target")));
  ASSERT_EQ(Whats(w.commands), (std::vector<std::string>{"Bird Perch"}));
  EXPECT_EQ(w.blows, 4);
  EXPECT_EQ(w.counted, 4);
  const int call1 = w.calls[0].frame;
  const int command = w.commands[0].frame;
  const int call2 = w.calls[1].frame;
  const int call3 = w.calls[2].frame;
  EXPECT_LT(call1, command);
  EXPECT_LT(command, call2);
  EXPECT_LT(call2, call3);

  // Called, the bird lands on the glove before it is commanded; there its head locks.
  const int onGlove = LandedOn(flight, "Left Landing Target", call1);
  ASSERT_GE(onGlove, 0);
  EXPECT_LT(onGlove, command);
  const int lockIn = FrameOf(w.lockStates, "TransitionIn", onGlove);
  const int locked = FrameOf(w.lockStates, "Locked", lockIn);
  ASSERT_GE(lockIn, 0) << ::testing::PrintToString(Whats(w.lockStates));
  EXPECT_GT(locked, lockIn);
  EXPECT_LT(locked, command);

  // Commanded, it lands on the perch before it is called back; called back, it lands on the
  // glove again and the toss launches it from there before the last call brings it back.
  const int onPerch = LandedOn(flight, "Bird Perch", command);
  ASSERT_GE(onPerch, 0);
  EXPECT_LT(onPerch, call2);
  const int backOnGlove = LandedOn(flight, "Left Landing Target", call2);
  ASSERT_GE(backOnGlove, 0);
  ASSERT_EQ(w.tosses.size(), 1u);
  EXPECT_GT(w.tosses[0].frame, backOnGlove);
  EXPECT_LT(w.tosses[0].frame, call3);
  EXPECT_GE(LandedOn(flight, "Left Landing Target", call3), 0);

  // It sat on the glove from each landing there until it left.
  EXPECT_GT(w.handSeconds, 10.0f);
}

}  // namespace
}  // namespace game
