// The development component: off when created, measuring every frame once switched on, and
// once on request through the next frame's one-shot callback.
#include "game/bird/flight/nav3d/find_path_cost_test_component.h"

#include <gtest/gtest.h>

#include "engine/nav/nav_test_support.h"
#include "game/core/updater/updater.h"

namespace game {
namespace {

using engine::Vector3;

// Gives each test a built floor and a tester whose two end points stand on it, about 4.1 apart.
// Nothing is measured until a test enables the tester or makes a request.
class FindPathCostTestComponentTest : public engine::nav_test::NavTest {
 protected:
  void SetUp() override {
    Floor(10, 10, 20, 20);
    Surface();
    Build();
    Updater::instance();
    tester = MakeObject("tester")->AddComponent<FindPathCostTest>();
    tester->testStart = MakeObject("from")->transform();
    tester->testEnd = MakeObject("to")->transform();
    tester->testStart->SetPosition({18, 0, 20});
    tester->testEnd->SetPosition({22, 0, 21});
  }
  FindPathCostTest* tester = nullptr;
};

TEST_F(FindPathCostTestComponentTest, DisablesItselfWhenCreated) {
  EXPECT_FALSE(tester->enabled());
  // An enabled tester would have counted two results by now: the first frame only starts a search,
  // and each later one takes a result.
  StepFrames(3);
  EXPECT_EQ(tester->measurements, 0);
}

TEST_F(FindPathCostTestComponentTest, MeasuresEveryFrameWhileEnabled) {
  tester->SetEnabled(true);
  StepFrame();  // starts
  EXPECT_EQ(tester->measurements, 0);
  StepFrame();  // takes the first result, starts the next
  EXPECT_EQ(tester->measurements, 1);
  EXPECT_NEAR(tester->lastCost, Vector3::Distance({18, 0, 20}, {22, 0, 21}), 0.5f);
  tester->testEnd->SetPosition({60, 0, 20});  // off the mesh
  // The search already under way still has the old end. The first frame takes it as measurement 2
  // and starts one with the new end; the second takes that as measurement 3, which holds the error
  // code.
  StepFrames(2);
  EXPECT_EQ(tester->measurements, 3);
  EXPECT_FLOAT_EQ(tester->lastCost, FindPathCost::INVALID_END);
}

TEST_F(FindPathCostTestComponentTest, MeasuresOnceOnRequestAndLogsTheResult) {
  tester->FindCostOnce();
  StepFrames(2);  // the job has run by the first frame's end
  EXPECT_EQ(tester->measurements, 1);
  EXPECT_GT(tester->lastCost, 4.0f);
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "FindPathCostTest on 'tester': cost"));
  StepFrames(2);
  EXPECT_EQ(tester->measurements, 1) << "once only";
}

TEST_F(FindPathCostTestComponentTest, AMissingTransformIsLoggedAndNothingStarts) {
  tester->testEnd = nullptr;
  tester->FindCostOnce();
  // Checked before any frame is stepped, so the request itself must log the error.
  EXPECT_TRUE(LoggedError("FindPathCostTest: testStart and testEnd must both be set"));
  StepFrames(2);
  EXPECT_EQ(tester->measurements, 0);
}

TEST_F(FindPathCostTestComponentTest, ADestroyedTesterDropsItsPendingMeasurement) {
  tester->FindCostOnce();
  // Destroyed between the request and the frame that would serve it; the log is checked because
  // the tester can no longer be read.
  engine::Object::DestroyImmediate(tester->gameObject());
  StepFrames(2);
  EXPECT_FALSE(log.Contains(engine::LogType::Log, "FindPathCostTest on"));
}

}  // namespace
}  // namespace game
