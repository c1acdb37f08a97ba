/*
 * Exercises the frame loop as a value: tests copy the default loop, edit its stages and steps, and
 * compare the resulting names in order. Other tests install a loop on the fixture's world, step
 * whole frames and read counters raised by component callbacks, a routine, step handlers or jobs.
 * Registered handlers are tied to a step's name, so they run only in frames whose installed loop
 * holds that step. A loop change takes hold between frames, not within one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/object/world.h"
#include "engine/routine/routine_runner.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::FrameLoop;
using engine::FrameStage;
using engine::FrameStep;
using engine::StageKind;

// Counts its own callbacks. Tests compare the counters before and after some frames to tell which
// parts of the loop reached the component.
class Ticker : public engine::Behaviour {
  AERIE_COMPONENT(Ticker, engine::Behaviour)
 public:
  int fixed = 0, updates = 0, lates = 0, resumes = 0;
  // The routine never ends: each resumption adds one and then yields, so the growth of resumes is
  // the number of times the routine ran.
  engine::Routine Count() {
    while (true) {
      ++resumes;
      co_yield nullptr;
    }
  }

 protected:
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
};

// Copies the names in loop order, so one vector comparison checks both which stages are present
// and their sequence.
std::vector<std::string> StageNames(const FrameLoop& loop) {
  std::vector<std::string> out;
  for (const auto& s : loop.stages()) out.push_back(s.name);
  return out;
}

std::vector<std::string> StepNames(const FrameStage& s) {
  std::vector<std::string> out;
  for (const auto& st : s.steps) out.push_back(st.name);
  return out;
}

class FrameLoopTest : public aerie::testing::WorldTest {};

TEST_F(FrameLoopTest, DefaultLoopHasTheEngineStagesAndNamedSteps) {
  FrameLoop loop = FrameLoop::Default();
  EXPECT_EQ(StageNames(loop), (std::vector<std::string>{"Initialization", "EarlyUpdate", "FixedUpdate", "PreUpdate",
                                                        "Update", "PreLateUpdate", "PostLateUpdate"}));
  // FindStep returns an index, and 0 is a valid hit for a stage's first step, hence the comparison
  // with >= 0.
  EXPECT_GE(loop.Find(StageKind::EarlyUpdate)->FindStep("UpdatePreloading"), 0);
  EXPECT_GE(loop.Find(StageKind::PostLateUpdate)->FindStep("UpdateAudio"), 0);
  EXPECT_GE(loop.Find(StageKind::PostLateUpdate)->FindStep("PlayerSendFrameStarted"), 0);
  EXPECT_NE(loop.Describe().find("Update: ScriptRunDelayedStartupFrame, ScriptRunBehaviourUpdate"), std::string::npos);
}

// While time is simulated the frame's end completes every scheduled job, so that no run
// depends on how fast the workers are; the step's handlers run after that. In real time the
// jobs keep their own pace.
TEST_F(FrameLoopTest, TheFramesEndCompletesScheduledJobsWhileTimeIsSimulated) {
  FrameLoop loop = FrameLoop::Default();
  EXPECT_EQ(loop.Find(StageKind::PreLateUpdate)->steps.front().name, "AIUpdatePostScript");
  const std::vector<std::string> post = StepNames(*loop.Find(StageKind::PostLateUpdate));
  // This must stop the test on failure: with fewer than two steps, post.size() - 2 would wrap
  // around and index far outside the vector.
  ASSERT_GE(post.size(), 2u);
  EXPECT_EQ(post[post.size() - 2], "CompleteScheduledJobs");
  EXPECT_EQ(post.back(), "DestroyPendingObjects");

  engine::JobSystem::SetWorkerCount(0);  // nothing runs unless completed
  bool ran = false, ranBeforeHandler = false;
  // The handler copies ran at the moment it is called, so ranBeforeHandler becomes true only if
  // the job had finished before the handlers of this step.
  world().AddStepHandler("CompleteScheduledJobs", [&] { ranBeforeHandler = ran; });
  engine::JobHandle job = engine::JobSystem::Schedule([&] { ran = true; });
  StepFrame();
  EXPECT_TRUE(job.IsCompleted());
  EXPECT_TRUE(ranBeforeHandler);

  engine::Time::SetMode(engine::TimeMode::RealTime);
  ran = false;
  // There are still no workers, so this job can only run if something completes it. That ran stays
  // false shows that a real-time frame did not.
  job = engine::JobSystem::Schedule([&] { ran = true; });
  StepFrame();
  EXPECT_FALSE(ran);
  // The job writes to ran by reference, so it has to finish before the local goes out of scope.
  job.Complete();
}

TEST_F(FrameLoopTest, StageEditsFindStepsByPartOfTheirName) {
  FrameStage s;
  s.steps = {{"PlayerSendFrameStarted", nullptr},
             {"UpdateAllRenderers", nullptr},
             {"UpdateAudio", nullptr},
             {"PlayerEndOfFrame", nullptr}};
  // A fragment is enough: "Audio" finds UpdateAudio and puts it ahead of the three other steps,
  // which keep their relative order.
  EXPECT_TRUE(s.MoveToFront("Audio"));
  EXPECT_TRUE(s.InsertBefore("FrameStarted", {"hookBefore", nullptr}));
  // The two inserts use the same anchor and land on either side of it, giving hookBefore,
  // PlayerSendFrameStarted, hookAfter.
  EXPECT_TRUE(s.InsertAfter("FrameStarted", {"hookAfter", nullptr}));
  EXPECT_EQ(StepNames(s), (std::vector<std::string>{"UpdateAudio", "hookBefore", "PlayerSendFrameStarted", "hookAfter",
                                                    "UpdateAllRenderers", "PlayerEndOfFrame"}));
  // Missing names change nothing.
  EXPECT_FALSE(s.MoveToFront("Nope"));
  EXPECT_FALSE(s.InsertBefore("Nope", {"x", nullptr}));
  EXPECT_FALSE(s.InsertAfter("Nope", {"x", nullptr}));
  EXPECT_FALSE(s.RemoveStep("Nope"));
  // Four original steps plus two hooks; the refused edits above added and removed nothing.
  EXPECT_EQ(s.steps.size(), 6u);
}

TEST_F(FrameLoopTest, LoopEditsAndTheDefaultStaysApart) {
  FrameLoop loop = FrameLoop::Default();
  EXPECT_TRUE(loop.RemoveStage(StageKind::PreUpdate));
  EXPECT_TRUE(loop.ReplaceStage(StageKind::Update, {"Only", nullptr}));
  FrameStage extra;
  extra.name = "Inserted";
  EXPECT_TRUE(loop.InsertStageAfter(StageKind::Update, extra));
  // The stage is already gone, so removing it again fails, and so does using it as the anchor of
  // an insert.
  EXPECT_FALSE(loop.RemoveStage(StageKind::PreUpdate));
  EXPECT_FALSE(loop.InsertStageAfter(StageKind::PreUpdate, extra));
  EXPECT_EQ(StageNames(loop), (std::vector<std::string>{"Initialization", "EarlyUpdate", "FixedUpdate", "Update",
                                                        "Inserted", "PreLateUpdate", "PostLateUpdate"}));
  EXPECT_EQ(StepNames(*loop.Find(StageKind::Update)), (std::vector<std::string>{"Only"}));
  world().SetFrameLoop(loop);
  // Default() still has the removed stage after the edited loop was installed, so neither the
  // edits nor the installation reach the default.
  EXPECT_TRUE(FrameLoop::Default().Has(StageKind::PreUpdate));
  EXPECT_FALSE(world().frameLoop().Has(StageKind::PreUpdate));
}

// The save's reduced loop: no physics, pre-update or pre-late stage, one save step in place of
// the update stage. None of the game's per-frame work may run in it.
TEST_F(FrameLoopTest, ReducedLoopRunsNoComponentCallbackRoutineOrPhysics) {
  auto* t = MakeComponent<Ticker>();
  t->StartCoroutine(t->Count());
  int physics = 0, preloading = 0, saves = 0;
  world().AddStepHandler("PhysicsFixedUpdate", [&] { ++physics; });
  world().AddStepHandler("UpdatePreloading", [&] { ++preloading; });
  // Two frames are needed for a physics step: one lasts 1/72 s, about 0.0139 s, which is less than
  // the fixed step of 0.02 s, while two reach about 0.0278 s.
  StepFrames(2);
  // These baselines are taken before the loop is swapped, so later differences come from the
  // reduced frames alone.
  const int fixed0 = t->fixed, updates0 = t->updates, lates0 = t->lates, resumes0 = t->resumes, physics0 = physics;
  EXPECT_GT(fixed0, 0);
  EXPECT_GT(physics0, 0);

  FrameLoop reduced = FrameLoop::Default();
  reduced.RemoveStage(StageKind::FixedUpdate);
  reduced.RemoveStage(StageKind::PreUpdate);
  reduced.RemoveStage(StageKind::PreLateUpdate);
  reduced.ReplaceStage(StageKind::Update, {"SaveStep", [&] { ++saves; }});
  reduced.Find(StageKind::PostLateUpdate)->MoveToFront("UpdateAudio");
  world().SetFrameLoop(reduced);
  auto* doomed = MakeObject("doomed");
  engine::Ref<engine::GameObject> doomedRef(doomed);
  // The destroy is deferred: the object goes in the DestroyPendingObjects step, which belongs to
  // the PostLateUpdate stage that the reduced loop keeps.
  engine::Object::Destroy(doomed);
  const int frame0 = engine::Time::frameCount();
  StepFrames(10);

  EXPECT_EQ(saves, 10);
  EXPECT_EQ(t->fixed, fixed0);
  EXPECT_EQ(t->updates, updates0);
  EXPECT_EQ(t->lates, lates0);
  EXPECT_EQ(t->resumes, resumes0);
  EXPECT_EQ(physics, physics0);
  // The handler counted 2 ordinary frames and 10 reduced ones.
  EXPECT_EQ(preloading, 12);                           // early update is kept
  EXPECT_EQ(engine::Time::frameCount(), frame0 + 10);  // so is time
  EXPECT_FALSE(doomedRef);                             // and the deferred destroys

  world().SetFrameLoop(FrameLoop::Default());
  // The ten reduced frames cover about 0.139 s, enough for six steps of 0.02 s. Had the physics
  // clock stayed behind, this frame would run them in one go.
  StepFrame();
  EXPECT_EQ(t->updates, updates0 + 1);
  EXPECT_EQ(t->resumes, resumes0 + 1);
  // The physics clock followed game time: no burst of steps after the reduced frames.
  EXPECT_LE(t->fixed - fixed0, 1);
}

TEST_F(FrameLoopTest, ThrowingStepIsLoggedAndTheFrameGoesOn) {
  FrameLoop loop = FrameLoop::Default();
  int after = 0;
  FrameStage custom;
  custom.name = "Custom";
  // Boom and After share a stage, so after == 1 shows that an exception ends only its own step and
  // not the rest of the stage.
  custom.steps = {{"Boom", [] { throw std::runtime_error("step failed"); }}, {"After", [&] { ++after; }}};
  loop.InsertStageAfter(StageKind::Update, custom);
  // The second exception comes from a handler on a built-in step, a different route from the
  // custom step's own function.
  world().AddStepHandler("UpdateAudio", [] { throw std::logic_error("audio failed"); });
  auto* t = MakeComponent<Ticker>();
  world().SetFrameLoop(loop);
  StepFrame();
  EXPECT_TRUE(LoggedException("step failed"));
  EXPECT_TRUE(LoggedException("audio failed"));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(t->lates, 1);
}

TEST_F(FrameLoopTest, LoopInstalledDuringAFrameTakesEffectNextFrame) {
  int custom = 0;
  FrameLoop only;
  only.AddStage(FrameStage{"Only", StageKind::Custom, {{"Count", [&] { ++custom; }}}});
  auto* t = MakeComponent<Ticker>();
  // The swap happens in the middle of a frame. The new loop lacks this step, so the handler does
  // not fire again in the second frame.
  world().AddStepHandler("ScriptRunBehaviourUpdate", [&] { world().SetFrameLoop(only); });
  StepFrame();
  EXPECT_EQ(t->lates, 1);  // the rest of this frame ran the old loop
  EXPECT_EQ(custom, 0);
  StepFrame();
  EXPECT_EQ(custom, 1);
  // The installed loop has a single custom stage, so the component gets no further LateUpdate.
  EXPECT_EQ(t->lates, 1);
}

TEST_F(FrameLoopTest, StepHandlersRunInOrderAndCanBeRemoved) {
  std::vector<int> order;
  int a = world().AddStepHandler("UpdatePreloading", [&] { order.push_back(1); });
  world().AddStepHandler("UpdatePreloading", [&] { order.push_back(2); });
  StepFrame();
  // The id returned by AddStepHandler removes just that handler: the first frame records 1 and 2,
  // the second only 2.
  world().RemoveStepHandler(a);
  StepFrame();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

}  // namespace
