/*
 * Steps the world through spans of stroking and pausing and counts how often ExecOnBirdStroke runs
 * a recorder wired into its execs. The bird is reached through the static FlyingPetBrain::pet,
 * which SetUp assigns before the stepping begins.
 */
#include "game/bird/companion/stroking/exec_on_bird_stroke.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/exec/exec_test_support.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class ExecOnBirdStrokeTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    auto* go = MakeInactiveObject("bird");
    bird = go->AddComponent<FlyingPetBrain>();
    stroke = go->AddComponent<StrokePet>();
    bird->strokePet = stroke;
    go->SetActive(true);
    FlyingPetBrain::pet = bird;
    auto* recorder = MakeComponent<exec_test::ExecRecorder>("wiring");
    recorder->onExecute = [this] { ++runs; };
    auto* holder = MakeInactiveObject("exec");
    exec = holder->AddComponent<ExecOnBirdStroke>();
    exec->execs.emplace_back(recorder);
    holder->SetActive(true);
  }
  // Alternating stroke and pause lengths in seconds, the first a stroke.
  void Run(const std::vector<float>& spans, bool feeding = false) {
    bool on = true;
    for (float s : spans) {
      stroke->isStroking = on;
      stroke->isStrokeFeeding = on && feeding;
      StepSeconds(s);
      on = !on;
    }
    stroke->isStroking = false;
    stroke->isStrokeFeeding = false;
    // The release is noticed only by an Update after isStroking falls, so frames must still run
    // after the last span.
    StepFrames(2);
  }

  FlyingPetBrain* bird = nullptr;
  StrokePet* stroke = nullptr;
  ExecOnBirdStroke* exec = nullptr;
  int runs = 0;
};

TEST_F(ExecOnBirdStrokeTest, StrokeTimeCarriesOverAndRestartsFromMinusOneAfterEachRun) {
  struct Case {
    const char* name;
    std::vector<float> spans;
    int runs;
  };
  // In the last row the run at 2.75 s leaves -1, the rest of that stroke brings it to -0.75, and
  // 1.2 s more reach 0.45, below the 0.5 s minimum, so no second run follows.
  const std::vector<Case> cases = {
      {"a short stroke does nothing", {0.3f}, 0},
      {"two short strokes add up past the minimum", {0.3f, 1.0f, 0.3f}, 1},
      {"a stroke past the minimum runs on release", {0.8f}, 1},
      {"a continuous stroke runs at 2.75 s and 3.75 s later", {6.6f}, 2},
      {"after a run the next stroke starts from -1 s", {3.0f, 1.0f, 1.2f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs = 0;
    // Leftover time would carry into the next row, since the rows share one exec.
    exec->strokeTimeAccum = 0.0f;
    exec->wasStroking = false;
    Run(c.spans);
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(ExecOnBirdStrokeTest, FeedingAndNoBirdCountNothing) {
  // A fed stroke neither adds time nor sets wasStroking, so its end cannot execute either.
  Run({4.0f}, true);
  EXPECT_EQ(runs, 0);
  EXPECT_FLOAT_EQ(exec->strokeTimeAccum, 0.0f);
  FlyingPetBrain::pet = nullptr;
  Run({4.0f});
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace game
