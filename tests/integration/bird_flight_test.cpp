// The bird's outing on the bundled content, as the main job plays it: landed on the glove at the
// start, it takes off 2 s into play for the perch behind the lookout, follows a route there,
// lands, and is called back to the glove, where it lands again. Two runs from a fresh data
// folder report the same flight, frame for frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"
#include "tests/support/test_environment.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;

class BirdFlightTest : public aerie::testing::BootFlowTest {
 protected:
  BirdFlightTest() : BootFlowTest("aerie-bird-flight") {}

  // One run of the main job's session in a data folder of its own; the bird's report at the end.
  MainJob::BirdFlight Play(const std::string& run) {
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / run;
    std::filesystem::create_directories(data);
    engine::DataFolders::SetPersistentDataPath(data.string());
    BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 24.0f}});
    EXPECT_TRUE(Run(session, [] {}));
    ExpectNoErrors();
    return MainJob::instance().birdFlight();
  }
};

std::vector<std::string> States(const MainJob::BirdFlight& b) {
  std::vector<std::string> out;
  for (const auto& c : b.changes) out.push_back(c.perch == "none" ? c.state : c.state + " on " + c.perch);
  return out;
}

bool Flying(const std::string& state) {
  return state == "Recover" || state == "GainAltitude" || state == "Circle" || state == "FlyDirect" ||
         state == "DiveAttack";
}

TEST_F(BirdFlightTest, TheBirdFliesFromTheGloveToThePerchAndBackTheSameEachRun) {
  const MainJob::BirdFlight first = Play("first");
  const std::vector<std::string> states = States(first);
  ASSERT_FALSE(states.empty());

  // In order: on the glove, taking off, flying, landing, on the perch, and again on the glove.
  const std::vector<std::string> expected = {
      "Landed on Left Landing Target", "TakeOff on Left Landing Target", "flying", "LandOn",
      "Landed on Bird Perch",          "TakeOff on Bird Perch",          "flying", "LandOn",
      "Landed on Left Landing Target"};
  size_t at = 0;
  for (const std::string& s : states) {
    if (at < expected.size() && (s == expected[at] || (expected[at] == "flying" && Flying(s)))) ++at;
  }
  EXPECT_EQ(at, expected.size()) << "the flight stopped matching after " << at
                                 << " steps: " << ::testing::PrintToString(states);
  EXPECT_EQ(first.state, "Landed");
  EXPECT_EQ(first.perch, "Left Landing Target");
  EXPECT_EQ(first.perches, (std::vector<std::string>{"Left Landing Target", "Bird Perch", "Left Landing Target"}));
  EXPECT_GE(first.routeNodesFollowed, 2);

  // The game starts again from nothing, as a second launch of the program would.
  aerie::testing::ResetEngineState();
  const MainJob::BirdFlight second = Play("second");
  EXPECT_EQ(States(second), states);
  ASSERT_EQ(second.changes.size(), first.changes.size());
  for (size_t i = 0; i < first.changes.size(); ++i)
    EXPECT_EQ(second.changes[i].frame, first.changes[i].frame) << states[i];
  EXPECT_EQ(second.routeNodesFollowed, first.routeNodesFollowed);
}

}  // namespace
}  // namespace game
