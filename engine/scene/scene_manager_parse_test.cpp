// A load's scene file is read and parsed by a worker job from the request on. While time is
// simulated the load reaches 0.9 in the same frame as ever (waiting for the job there); in real
// time it stays where it is until the job is done; with no worker threads the job runs when
// the load needs it. Whatever the file's faults, they are logged when the load reaches 0.9.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/jobs/job_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

// Keeps the one worker thread busy until released, so that a parse job scheduled meanwhile
// waits in the queue.
class BusyWorker {
 public:
  BusyWorker() {
    JobSystem::SetWorkerCount(1);
    JobSystem::Schedule([this] {
      started_ = true;
      while (!released_) std::this_thread::yield();
    });
    JobHandle::ScheduleBatchedJobs();
    while (!started_) std::this_thread::yield();
  }
  ~BusyWorker() {
    Release();
    JobSystem::CompleteAll();
  }
  void Release() { released_ = true; }

 private:
  std::atomic<bool> started_{false};
  std::atomic<bool> released_{false};
};

class SceneManagerParseTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    AddScene("alpha",
             "objects:\n  - {id: 1, name: A1, components: [{type: Probe}]}\n  - {id: 2, name: A2, parent: 1}\n");
  }
};

TEST_F(SceneManagerParseTest, InRealTimeALoadStaysWhereItIsUntilItsParseJobIsDone) {
  Time::SetMode(TimeMode::RealTime);
  AddScene("broken", "objects: [unclosed\n");
  BusyWorker busy;
  auto op = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  auto broken = SceneManager::LoadSceneAsync("broken", LoadSceneMode::Additive);
  StepFrames(3);
  // The frames went on without the parse: nothing read, nothing reported.
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  EXPECT_FLOAT_EQ(broken->progress(), 0.0f);
  EXPECT_FALSE(LoggedError("malformed"));

  busy.Release();
  JobSystem::CompleteAll();
  StepFrame();
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FLOAT_EQ(broken->progress(), 0.0f);  // one file a frame, as ever
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(broken->progress(), 0.9f);
  EXPECT_TRUE(LoggedError("scenes/broken.yaml: malformed YAML"));
  StepFrame();
  EXPECT_TRUE(broken->isDone());
  Scene* alpha = SceneManager::GetSceneByName("alpha");
  ASSERT_NE(ProbeOf(alpha, "A1"), nullptr);
  EXPECT_NE(Find(alpha, "A2"), nullptr);
  EXPECT_EQ(SceneManager::GetSceneByName("broken")->rootCount(), 0);
}

TEST_F(SceneManagerParseTest, WhileTimeIsSimulatedTheLoadWaitsForItsParseInTheFrameItReachesNinetyPercent) {
  AddScene("broken", "objects: [unclosed\n");
  auto busy = std::make_unique<BusyWorker>();
  // The worker stays busy through the preloading step; the frame's end would wait for it.
  FrameLoop loop = FrameLoop::Default();
  loop.Find(StageKind::EarlyUpdate)->InsertAfter("UpdatePreloading", FrameStep{"Release", [&] { busy->Release(); }});
  world().SetFrameLoop(loop);
  auto op = SceneManager::LoadSceneAsync("broken", LoadSceneMode::Additive);
  op->SetAllowSceneActivation(false);
  StepFrame();
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(LoggedError("scenes/broken.yaml: malformed YAML"));
  busy.reset();

  // A synchronous load does not wait for a held asynchronous one, nor for the workers.
  busy = std::make_unique<BusyWorker>();
  ASSERT_TRUE(SceneManager::LoadScene("alpha", LoadSceneMode::Additive));
  StepFrame();
  EXPECT_TRUE(SceneManager::GetSceneByName("alpha")->isLoaded());
  EXPECT_NE(ProbeOf(SceneManager::GetSceneByName("alpha"), "A1"), nullptr);
  EXPECT_FALSE(op->isDone());
}

TEST_F(SceneManagerParseTest, WithoutWorkerThreadsTheParseRunsWhenTheLoadNeedsIt) {
  for (TimeMode mode : {TimeMode::Simulated, TimeMode::RealTime}) {
    SCOPED_TRACE(mode == TimeMode::Simulated ? "simulated" : "real time");
    aerie::testing::ResetEngineState();
    buildList.clear();
    AddScene("alpha", "objects:\n  - {id: 1, name: A1}\n");
    AddScene("beta", "objects:\n  - {id: 1, name: B1}\n");
    JobSystem::SetWorkerCount(0);
    Time::SetMode(mode);
    auto op = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
    ASSERT_TRUE(SceneManager::LoadScene("beta", LoadSceneMode::Additive));
    StepFrame();
    EXPECT_TRUE(SceneManager::GetSceneByName("beta")->isLoaded());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    StepFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(Find(SceneManager::GetSceneByName("alpha"), "A1"), nullptr);
    EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
  }
}

TEST_F(SceneManagerParseTest, AFilesFaultsAreLoggedWhenItsLoadReachesNinetyPercent) {
  struct Case {
    const char* name;
    const char* text;  // null: no text in place of the file
    const char* error;
    size_t errors;
  } cases[] = {
      {"malformed", "objects:\n  - {id: 1, name: [\n", "scenes/malformed.yaml: malformed YAML", 1},
      {"blank", "# nothing yet\n", "scenes/blank.yaml: malformed content: the file is empty", 1},
      {"missing", nullptr, "scenes/missing.yaml: cannot be read", 1},
      // The path's refusal and the content library's message.
      {"../outside", nullptr, "scenes/../outside.yaml: the name leaves the content folder", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aerie::testing::ResetEngineState();
    buildList.clear();
    LogCapture capture;
    if (c.text != nullptr) {
      AddScene(c.name, c.text);
    } else {
      buildList.push_back(c.name);
      ContentLibrary::SetBuildList(buildList);
    }
    auto op = SceneManager::LoadSceneAsync(c.name, LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    EXPECT_EQ(capture.Count(LogType::Error), 0u);
    StepFrame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_TRUE(capture.Contains(LogType::Error, c.error));
    EXPECT_EQ(capture.Count(LogType::Error), c.errors);
    op->SetAllowSceneActivation(true);
    StepFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetSceneByName(c.name)->rootCount(), 0);
    EXPECT_EQ(capture.Count(LogType::Error), c.errors);
  }
}

TEST_F(SceneManagerParseTest, AParseJobOutlivesTheWorldOfItsLoad) {
  BusyWorker busy;
  auto op = SceneManager::LoadSceneAsync("alpha", LoadSceneMode::Additive);
  World::Reset();
  busy.Release();
  JobSystem::CompleteAll();
  StepFrames(2);
  EXPECT_EQ(SceneManager::sceneCount(), 0);
  EXPECT_FALSE(op->isDone());
}

}  // namespace
}  // namespace engine::scene_test
