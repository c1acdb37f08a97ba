// Building a timeline's graph ahead of its first frame: at creation (TimelinePrebuildGraph) or
// a frame after start with the cost reported meanwhile (TimelineSlowStartup).
#include "game/presentation/timeline/timeline_slow_startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/updater/updater.h"
#include "game/presentation/timeline/player_teleport_playable.h"
#include "game/presentation/timeline/timeline_prebuild_graph.h"
#include "game/presentation/timeline/timeline_test_support.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Records every change of the declared expense with its frame and the number of graph builds so
// far. One string comparison then checks the amounts, their timing and whether the build came
// before or after a change.
class TimelineGraphStartupTest : public testing::TimelineClipTest {
 protected:
  // Tests with several cases also call this themselves after an engine reset, which gives the next
  // case a new director with no builds counted.
  void SetUp() override {
    TimelineClipTest::SetUp();
    updater = Updater::instance();
    engine::TimelineAsset* t = MakeTimeline();
    t->CreateTrack("A")->CreateClip<PlayerTeleportPlayable>(0.0, 1.0);
    director = MakeDirector(t);
    // MakeDirector sets manual updating. On game time the director would advance with the stepped
    // frames if something played it, so the Paused checks can catch that.
    director->SetTimeUpdateMode(engine::DirectorUpdateMode::GameTime);
    // Every change of the declared total: "<total>@<frame> built <graph builds>".
    ExpensiveOperationManager::AddNotify(this, [this](float total) {
      changes.push_back(std::to_string(static_cast<int>(total)) + "@" + std::to_string(engine::Time::frameCount()) +
                        " built " + std::to_string(director->graphBuildCount()));
    });
    // Taken before any startup component exists, so an extra entry later is a countdown still
    // registered.
    baseUpdates = updater->UpdateList.size();
  }
  TimelineSlowStartup* MakeSlowStartup(bool playOnAwake) {
    engine::GameObject* go = MakeInactiveObject("slow");
    auto* s = go->AddComponent<TimelineSlowStartup>();
    s->director = director;
    s->playOnAwake = playOnAwake;
    go->SetActive(true);
    return s;
  }
  // "<total>@<frame> built <n>" for the frame `frame` frames from now.
  std::string At(int total, int frame, int built) const {
    // The frame is counted from the moment of the call, so expected values must be built before
    // the test steps.
    return std::to_string(total) + "@" + std::to_string(engine::Time::frameCount() + frame) + " built " +
           std::to_string(built);
  }
  using Strings = std::vector<std::string>;
  Updater* updater = nullptr;
  engine::PlayableDirector* director = nullptr;
  Strings changes;
  size_t baseUpdates = 0;
};

// Awake does the building, so the count goes from 0 to 1 on activation without a stepped frame. It
// stays at 1 through later frames and the first play.
TEST_F(TimelineGraphStartupTest, PrebuildBuildsTheGraphOnceWhenCreatedAndDisablesItself) {
  engine::GameObject* go = MakeInactiveObject("prebuild");
  auto* p = go->AddComponent<TimelinePrebuildGraph>();
  p->director = director;
  EXPECT_EQ(director->graphBuildCount(), 0);
  go->SetActive(true);
  EXPECT_EQ(director->graphBuildCount(), 1);
  EXPECT_TRUE(director->playableGraphValid());
  EXPECT_FALSE(p->enabled());
  StepFrames(3);
  EXPECT_EQ(director->graphBuildCount(), 1);
  EXPECT_EQ(director->state(), engine::PlayState::Paused) << "building is not playing";
  director->Play();
  EXPECT_EQ(director->graphBuildCount(), 1) << "the first play uses the built graph";

  // Without a director nothing is built, but the component still disables itself.
  auto* none = MakeInactiveObject("no director")->AddComponent<TimelinePrebuildGraph>();
  none->gameObject()->SetActive(true);
  EXPECT_FALSE(none->enabled());
}

// The component starts in the first stepped frame and declares 10. What follows depends on whether
// a countdown is wanted or already running, and the three cases cover those branches.
TEST_F(TimelineGraphStartupTest, TheExpenseIsDeclaredAtStartAndLastsThroughTheCountdown) {
  struct Case {
    const char* name;
    bool playOnAwake;
    bool playBeforeStart;  // Play in the frame before the first, before its start runs
  };
  const Case cases[] = {
      {"no play on awake", false, false},
      {"play on awake", true, false},
      {"played before its start", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops changes left over from the previous case.
    changes.clear();
    TimelineSlowStartup* s = MakeSlowStartup(c.playOnAwake);
    if (c.playBeforeStart) s->Play();
    Strings expected;
    if (c.playBeforeStart) {
      // The play's expense, the start's beside it, the start's withdrawn once the graph is
      // built (a countdown runs), the play's three countdown frames later.
      expected = {At(10, 0, 0), At(20, 1, 0), At(10, 1, 1), At(0, 3, 1)};
    } else if (c.playOnAwake) {
      // The start's 10 is not withdrawn after the build. The countdown runs in frames 1, 2 and 3
      // and withdraws it on the third.
      expected = {At(10, 1, 0), At(0, 3, 1)};
    } else {
      // With no countdown the expense is withdrawn in the frame of the start, after the build: the
      // count already reads 1.
      expected = {At(10, 1, 0), At(0, 1, 1)};
    }
    // Six frames outlast the longest countdown, so a late or repeated change would show up in the
    // list.
    StepFrames(6);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(director->graphBuildCount(), 1) << "rebuilt once, after the start";
    EXPECT_EQ(director->state(), engine::PlayState::Paused) << "it never plays the director";
    EXPECT_EQ(updater->UpdateList.size(), baseUpdates) << "the countdown is gone";
    EXPECT_EQ(ExpensiveOperationManager::ExpensiveCount(), 0);
    engine::Object::DestroyImmediate(s->gameObject());
    director->Stop();
    aerie::testing::ResetEngineState();
    SetUp();
  }
}

// Only a valid countdown handle blocks Play, so calls in the same frame and in mid-countdown are
// ignored, while one after the end declares the expense anew.
TEST_F(TimelineGraphStartupTest, PlayDeclaresTheExpenseOnceForThreeCountdownFrames) {
  TimelineSlowStartup* s = MakeSlowStartup(false);
  // Lets the start declare and withdraw its own expense first, so the recorded changes belong to
  // Play alone.
  StepFrames(2);
  changes.clear();
  s->Play();
  s->Play();
  EXPECT_EQ(ExpensiveOperationManager::ExpensiveCount(), 1) << "the second play in the frame is ignored";
  EXPECT_EQ(s->waitFrames, 2);
  // The graph was built by the start, so the build count is already 1 when Play declares, and Play
  // does not build again.
  const Strings expected = {At(10, 0, 1), At(0, 3, 1)};
  StepFrame();
  s->Play();  // still counting down: ignored
  StepFrames(4);
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(director->state(), engine::PlayState::Paused);
  s->Play();
  EXPECT_EQ(ExpensiveOperationManager::ExpensiveCount(), 1) << "a play after the countdown counts again";
}

// Destroys the component before Start has declared anything, after one countdown run and after
// two, when the next run would have ended it. The removal on destruction must cope with all three.
TEST_F(TimelineGraphStartupTest, DestroyedMidCountdownTheExpenseAndTheCountdownGo) {
  struct Case {
    const char* name;
    int framesBefore;
  };
  const Case cases[] = {{"before its start", 0}, {"in the countdown's first frames", 1}, {"on its last", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineSlowStartup* s = MakeSlowStartup(true);
    StepFrames(c.framesBefore);
    engine::Object::DestroyImmediate(s->gameObject());
    EXPECT_EQ(ExpensiveOperationManager::ExpensiveCount(), 0);
    EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f);
    EXPECT_EQ(updater->UpdateList.size(), baseUpdates);
    // Runs past the frames in which a leftover callback would have fired.
    StepFrames(4);
    EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f) << "nothing comes back";
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
    aerie::testing::ResetEngineState();
    SetUp();
  }
}

}  // namespace
}  // namespace game
