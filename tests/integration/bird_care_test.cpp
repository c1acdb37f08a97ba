// The care of the bird on the bundled content, played by the main job's own input timeline
// after its earlier flows: with the bird back on the glove the right hand strokes it for a
// minute (the petting trophy), greets it open-handed and then with a fist, holds the berry to
// it (it pecks and eats it, and the berry's SPEED buff raises its top speed), and last draws
// meat from the pouch and throws it (the bird's interest follows the thrown piece). The play
// stops before the later gear flows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"
#include "tests/support/report_events.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using aerie::testing::Whats;

class BirdCareTest : public aerie::testing::BootFlowTest {
 protected:
  BirdCareTest() : BootFlowTest("aerie-bird-care") {}
};

TEST_F(BirdCareTest, StrokedGreetedFedAndTemptedWithMeatInThatOrder) {
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 215.0f}});
  session.SetInputTimeline("default");
  ASSERT_TRUE(Run(session, [] {}));
  ExpectNoErrors();
  const MainJob::BirdCare& c = MainJob::instance().birdCare();
  const MainJob::Whistle& w = MainJob::instance().whistle();
  ASSERT_TRUE(c.sampled);

  // One stroke of over a minute, begun after the last call brought the bird back, earns the
  // petting trophy once.
  ASSERT_EQ(w.calls.size(), 3u);
  EXPECT_EQ(c.strokes, 1);
  EXPECT_GT(c.strokeSeconds, 60.0f);
  ASSERT_EQ(Whats(c.trophies), (std::vector<std::string>{"PETBIRDFORTIME"}));
  const int trophy = c.trophies[0].frame;
  EXPECT_GT(trophy, w.calls[2].frame);

  // Then one handshake, then one fist bump.
  ASSERT_EQ(c.handshakes.size(), 1u);
  ASSERT_EQ(c.fistBumps.size(), 1u);
  EXPECT_LT(trophy, c.handshakes[0]);
  EXPECT_LT(c.handshakes[0], c.fistBumps[0]);

  // Then the berry: pecked once, eaten with its buff, and the top speed rises by half as it is
  // swallowed (the berry is gone at the end of that frame).
  ASSERT_EQ(Whats(c.pecks), (std::vector<std::string>{"Berry"}));
  EXPECT_GT(c.pecks[0].frame, c.fistBumps[0]);
  ASSERT_EQ(Whats(c.foods), (std::vector<std::string>{"Berry: SPEED x1.50 for 20 s"}));
  EXPECT_GT(c.foods[0].frame, c.pecks[0].frame);
  ASSERT_EQ(Whats(c.topSpeeds), (std::vector<std::string>{"6.00 m/s", "9.00 m/s"}));
  EXPECT_GT(c.topSpeeds[1].frame, c.pecks[0].frame);
  EXPECT_LE(c.foods[0].frame - c.topSpeeds[1].frame, 1);

  // Last the meat: the bird's interest goes to it in the hand, then to the thrown piece.
  ASSERT_EQ(Whats(c.meat), (std::vector<std::string>{"in the hand", "thrown"}));
  EXPECT_GT(c.meat[0].frame, c.foods[0].frame);

  // The buff holds on every flight stats of the bird.
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  ASSERT_NE(bird, nullptr);
  const auto stats = bird->GetComponentsInChildren<FlyStats>();
  ASSERT_EQ(stats.size(), 2u);
  for (const FlyStats* s : stats) EXPECT_FLOAT_EQ(s->maxSpeedBuffed(), 1.5f * s->maxSpeed) << s->name();
}

}  // namespace
}  // namespace game
